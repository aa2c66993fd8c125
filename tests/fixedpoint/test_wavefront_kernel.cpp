#include "fixedpoint/wavefront_kernel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "fixedpoint/simulator.h"

namespace zel {
namespace {

// Values around every place where the quantiser or the overflow test changes its answer for
// this word length: halves, the limits and their neighbours, zeros, huge values, NaN.
std::vector<double> probeValues(std::int16_t aluBits, std::mt19937_64& rng) {
    const double power = powerOfTwo(aluBits - 1);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.3,
                                  -0.3,
                                  0.5,
                                  -0.5,
                                  1.5,
                                  -1.5,
                                  2.5,
                                  -2.5,
                                  1e300,
                                  -1e300,
                                  3e9,
                                  -3e9,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (double edge : {power, 32765.0, std::nearbyint(power)}) {
        for (double offset : {-1.0, -0.5, -1e-9, 0.0, 1e-9, 0.5, 1.0}) {
            for (double sign : {1.0, -1.0}) {
                const double v = sign * (edge + offset);
                values.push_back(v);
                values.push_back(std::nextafter(v, 0.0));
                values.push_back(std::nextafter(v, 2 * v));
            }
        }
    }
    std::uniform_real_distribution<double> wide(-1.2 * std::min(power, 40000.0),
                                                1.2 * std::min(power, 40000.0));
    for (int i = 0; i < 200; ++i) {
        values.push_back(wide(rng));
        values.push_back(std::round(wide(rng)) + 0.5);
    }
    return values;
}

// One section with g = 1 and no other coefficient: each step's output is the quantised input.
// Where the engine promises that no value can be infinite or NaN, the kernel may saturate in
// another way: that one is tried on the finite values.
TEST(WavefrontKernel, QuantiserAndOverflowTestAgreeWithTheLiteralSteps) {
    std::mt19937_64 rng(7);
    for (LaneIsa isa : availableLaneIsas()) {
        for (bool neverNaN : {false, true}) {
            for (int bits = -2; bits <= 40; ++bits) {
                const auto aluBits = static_cast<std::int16_t>(bits);
                std::vector<double> values = probeValues(aluBits, rng);
                if (neverNaN) {
                    std::erase_if(values, [](double v) { return !std::isfinite(v); });
                }
                WavefrontCascade c;
                c.sectionCount = 1;
                c.g.lane[0] = 1;
                setAluWordLength(c, aluBits);
                c.neverNaN = neverNaN;
                auto h = std::make_unique<WavefrontHistory>();
                std::vector<double> input{0.0};  // step t reads input[t], from 1 on
                input.insert(input.end(), values.begin(), values.end());
                for (std::int32_t t = 1; t <= static_cast<std::int32_t>(values.size()); ++t) {
                    c.state1.lane[0] = -0.0;  // x + (-0) is x, -0 included
                    c.peak.lane[0] = 0;       // each value its own run: the peak tells of it
                    const bool reached = advanceWavefront(isa, c, *h, input.data(), t, t);
                    const double v = input[static_cast<std::size_t>(t)];
                    double expected = v;
                    aluQuantise(expected, aluBits);
                    const double got = h->output[t % kHistorySteps].lane[0];
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(got),
                              std::bit_cast<std::uint64_t>(expected))
                        << "aluBits " << bits << " v " << v << " isa " << static_cast<int>(isa)
                        << (neverNaN ? " finite" : "");
                    ASSERT_EQ(reached ? 1 : 0, overflowEvents(expected, aluBits))
                        << "aluBits " << bits << " v " << v;
                }
            }
        }
    }
}

// The kernel tells of an output at the reported magnitude through the run's peak: in the steps
// where it happened and in every later one of the run, on every kind of lanes.
TEST(WavefrontKernel, AnOutputAtTheLimitIsToldUntilTheRunsPeakIsCleared) {
    for (LaneIsa isa : availableLaneIsas()) {
        WavefrontCascade c;
        c.sectionCount = 1;
        c.g.lane[0] = 1;
        setAluWordLength(c, 16);
        c.neverNaN = stepsStayFinite(c);
        auto h = std::make_unique<WavefrontHistory>();
        const std::vector<double> input{0.0, 12.0, 40000.0, 3.0, 4.0};
        EXPECT_FALSE(advanceWavefront(isa, c, *h, input.data(), 1, 1));
        EXPECT_TRUE(advanceWavefront(isa, c, *h, input.data(), 2, 2));
        EXPECT_EQ(h->output[2].lane[0], c.limit);
        c.state1.lane[0] = 0;
        EXPECT_TRUE(advanceWavefront(isa, c, *h, input.data(), 3, 3));
        EXPECT_EQ(h->lastOutput[3], 3.0);
        c.peak.lane[0] = 0;
        EXPECT_FALSE(advanceWavefront(isa, c, *h, input.data(), 4, 4));
    }
}

// The promise holds for every cascade the design makes, not for absurd scaling factors.
TEST(WavefrontKernel, StepsStayFiniteUnlessAConstantIsHuge) {
    WavefrontCascade c;
    c.sectionCount = 2;
    c.g.lane[1] = 1e300;
    c.a1.lane[0] = -1e300;
    setAluWordLength(c, 16);
    EXPECT_TRUE(stepsStayFinite(c));
    c.gB2.lane[1] = 2e300;
    EXPECT_FALSE(stepsStayFinite(c));
    c.gB2.lane[1] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(stepsStayFinite(c));
    c.gB2.lane[1] = 0;
    c.g.lane[2] = 1e308;  // beyond the sections: never used
    EXPECT_TRUE(stepsStayFinite(c));
}

}  // namespace
}  // namespace zel
