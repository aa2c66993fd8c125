// The numerics must give the same results on every machine: a product-sum that a fused
// multiply-add would round only once must be rounded twice, as written.
#include <gtest/gtest.h>

#include <cmath>

#include "fixedpoint/simulator.h"

namespace zel {
namespace {

// a * b = 1 - 2^-60 exactly, which rounds to 1; a fused a * b - 1 keeps -2^-60.
constexpr double kA = 1 + 0x1p-30;
constexpr double kB = 1 - 0x1p-30;

TEST(NoContraction, TheCaseTellsRoundedFromFused) {
    EXPECT_EQ(std::fma(kA, kB, -1.0), -0x1p-60);
}

TEST(NoContraction, ScalingStepRoundsTheProductBeforeTheSum) {
    DesignState s{};
    s.design.sectionCount = 1;
    s.design.normFactor[1] = kA;
    CascadeRegisters r;
    r.sectionState1[1] = -1;
    floatStep(s.design, r, kB);
    EXPECT_EQ(r.sectionOutput[1], 0.0);
}

TEST(NoContraction, FixedPointStepRoundsTheProductBeforeTheSum) {
    // g x = kA * 2^20 kB = 2^20 - 2^-40, which rounds to 2^20; plus the state 1.5 - 2^20 it is
    // 1.5 and quantises to 2. Fused, 1.5 - 2^-40 would quantise to 1.
    DesignState s{};
    s.design.sectionCount = 1;
    s.real.aluBits = 24;
    s.design.normFactor[1] = kA;
    s.analysis.measuredGain[1] = 1;
    CascadeRegisters r;
    r.sectionState1[1] = 1.5 - 0x1p20;
    RunOverflowLog overflows;
    fixedStep(fixedPointCascadeOf(s.design, s.analysis.measuredGain, s.real.aluBits), r,
              0x1p20 * kB, 1, overflows);
    EXPECT_EQ(r.sectionOutput[1], 2.0);
}

}  // namespace
}  // namespace zel
