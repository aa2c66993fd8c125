#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "design/design_chain.h"
#include "tests/support/example_designs.h"

// The finished designs must meet their specifications: the magnitude of the normalised cascade
// times overallGain, on a dense grid of the unit circle, relative to its pass-band peak. The
// edges are those of the example designs at 8 kHz; their orders, and the attenuation margins
// the Zolotarev low-pass and the band designs reach, are checked as well. The frequencies are
// evaluated with pi itself: the design's circle constant 3.14159 is part of the filter, not of
// the measurement.

namespace zel {
namespace {

constexpr double kSampleRateHz = 8000;
constexpr int kGridPoints = 20000;  // per band
// The design's circle constant 3.14159 moves the edges by about a millionth and the closed-form
// Zolotarev construction is not exactly equiripple; both leave the ripple a few ten-thousandths
// of a decibel above its nominal value, far below what anyone could notice.
constexpr double kRippleTolerance = 0.002;

struct Band {
    double lowHz;
    double highHz;
};

struct ResponseCase {
    const char* what;
    FilterKind kind;
    std::uint8_t approximation;
    // Low-pass: pass, stop. High-pass: stop, pass. Band kinds: the four edges upwards.
    std::vector<double> edges;
    double As;
    double Ap;
    std::int16_t order;
    std::int16_t sections;
    double stopAttenuation;  // the least attenuation the stop band must show
};

DesignState finishedDesign(const ResponseCase& c) {
    DesignState s = specification(c.kind, c.approximation, c.edges, c.As, c.Ap, kSampleRateHz);
    s.design = normaliseSections(rawCascadeOf(s.spec));
    return s;
}

// 20·log10 |H(e^jω)| of overallGain times the cascade, ω = 2π f / fs.
double gainDb(const CascadeDesign& design, double f) {
    const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi * f / kSampleRateHz);
    std::complex<double> h = design.overallGain;
    for (int k = 1; k <= design.sectionCount; ++k) {
        const Section& s = design.sectionCoeffs[k];
        h *= (s.b2 * w * w + s.b1 * w + s.b0) / (s.a2 * w * w + s.a1 * w + s.a0);
    }
    return 20 * std::log10(std::abs(h));
}

std::vector<double> gainsOver(const CascadeDesign& design, const std::vector<Band>& bands) {
    std::vector<double> gains;
    for (const Band& band : bands) {
        for (int i = 0; i <= kGridPoints; ++i) {
            gains.push_back(
                gainDb(design, band.lowHz + (band.highHz - band.lowHz) * i / kGridPoints));
        }
    }
    return gains;
}

std::vector<Band> passBands(const ResponseCase& c) {
    const auto& e = c.edges;
    switch (c.kind) {
        case FilterKind::LowPass:
            return {{0, e[0]}};
        case FilterKind::HighPass:
            return {{e[1], kSampleRateHz / 2}};
        case FilterKind::BandPass:
            return {{e[1], e[2]}};
        case FilterKind::BandStop:
            return {{0, e[0]}, {e[3], kSampleRateHz / 2}};
    }
    failRangeCheck();
}

std::vector<Band> stopBands(const ResponseCase& c) {
    const auto& e = c.edges;
    switch (c.kind) {
        case FilterKind::LowPass:
            return {{e[1], kSampleRateHz / 2}};
        case FilterKind::HighPass:
            return {{0, e[0]}};
        case FilterKind::BandPass:
            return {{0, e[0]}, {e[3], kSampleRateHz / 2}};
        case FilterKind::BandStop:
            return {{e[1], e[2]}};
    }
    failRangeCheck();
}

const std::vector<double> kLowPass{1000, 1500};
const std::vector<double> kHighPass{1000, 1500};
const std::vector<double> kBandPass{800, 1000, 1500, 1800};
const std::vector<double> kBandStop{1000, 1200, 1600, 1900};

const ResponseCase kCases[] = {
    {"low-pass Butterworth", FilterKind::LowPass, Butterworth, kLowPass, 40, 1, 12, 6, 40},
    {"low-pass Chebyshev", FilterKind::LowPass, Chebyshev, kLowPass, 40, 1, 6, 3, 40},
    // Order 4 reaches at least 42.8 dB from 1.5 kHz on, beyond the 40 dB asked for.
    {"low-pass Zolotarev", FilterKind::LowPass, Zolotarev, kLowPass, 40, 1, 4, 2, 42.8},
    // Order 7 on the narrower transition reaches at least 60.9 dB from 1.2 kHz on, with 0.5 dB
    // of ripple.
    {"low-pass Zolotarev order 7",
     FilterKind::LowPass,
     Zolotarev,
     {1000, 1200},
     50,
     0.5,
     7,
     4,
     60.9},
    {"high-pass Butterworth", FilterKind::HighPass, Butterworth, kHighPass, 40, 1, 12, 6, 40},
    {"high-pass Chebyshev", FilterKind::HighPass, Chebyshev, kHighPass, 40, 1, 6, 3, 40},
    {"high-pass Zolotarev", FilterKind::HighPass, Zolotarev, kHighPass, 40, 1, 4, 2, 40},
    {"band-pass Butterworth", FilterKind::BandPass, Butterworth, kBandPass, 40, 1, 8, 8, 40},
    {"band-pass Chebyshev", FilterKind::BandPass, Chebyshev, kBandPass, 40, 1, 5, 5, 40},
    {"band-pass Zolotarev", FilterKind::BandPass, Zolotarev, kBandPass, 40, 1, 4, 4, 40},
    {"band-stop Butterworth", FilterKind::BandStop, Butterworth, kBandStop, 40, 1, 8, 8, 40},
    {"band-stop Chebyshev", FilterKind::BandStop, Chebyshev, kBandStop, 40, 1, 5, 5, 40},
    {"band-stop Zolotarev", FilterKind::BandStop, Zolotarev, kBandStop, 40, 1, 4, 4, 40},
};

TEST(ResponseTest, EveryKindAndApproximationMeetsItsSpecification) {
    for (const ResponseCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const DesignState s = finishedDesign(c);
        EXPECT_EQ(s.design.order, c.order);
        ASSERT_EQ(s.design.sectionCount, c.sections);

        const std::vector<double> pass = gainsOver(s.design, passBands(c));
        const double peak = *std::max_element(pass.begin(), pass.end());
        const double trough = *std::min_element(pass.begin(), pass.end());
        ASSERT_TRUE(std::isfinite(peak));
        // Within the ripple, and using it: every approximation reaches Ap somewhere in the pass
        // band (Butterworth at the edge, the others in their equiripple troughs).
        EXPECT_LE(peak - trough, c.Ap + kRippleTolerance);
        EXPECT_GE(peak - trough, c.Ap - 0.01);

        const std::vector<double> stop = gainsOver(s.design, stopBands(c));
        const double loudest = *std::max_element(stop.begin(), stop.end());
        EXPECT_GE(peak - loudest, c.stopAttenuation);
    }
}

// Relative to the band centre 1.25 kHz (band-pass) or to zero frequency (band-stop): about
// 1 dB, not noticeably more, at the pass edges, and at least 40 dB (band-pass) or 45 dB
// (band-stop) at the stop edges. An independent evaluation of these designs gives 1.000 dB at
// the pass edges for Butterworth, but only 0.88 dB for the band-pass Chebyshev and 0.05 dB for
// the band-pass Zolotarev design, whose ripple troughs lie inside the band.
TEST(ResponseTest, BandDesignsAtTheirEdges) {
    for (const ResponseCase& c : kCases) {
        if (c.kind != FilterKind::BandPass && c.kind != FilterKind::BandStop) {
            continue;
        }
        SCOPED_TRACE(c.what);
        const DesignState s = finishedDesign(c);
        const bool bandPass = c.kind == FilterKind::BandPass;
        const double reference = gainDb(s.design, bandPass ? 1250 : 0);
        const double passEdges[] = {bandPass ? c.edges[1] : c.edges[0],
                                    bandPass ? c.edges[2] : c.edges[3]};
        const double stopEdges[] = {bandPass ? c.edges[0] : c.edges[1],
                                    bandPass ? c.edges[3] : c.edges[2]};
        for (double f : passEdges) {
            EXPECT_LE(reference - gainDb(s.design, f), 1 + kRippleTolerance) << f << " Hz";
        }
        for (double f : stopEdges) {
            EXPECT_GE(reference - gainDb(s.design, f), bandPass ? 40 : 45) << f << " Hz";
        }
    }
}

// The largest designs the cascade holds still factor every quartic and give a stable cascade:
// all coefficients finite and every pole (root of B0 z^2 + B1 z + B2) inside the unit circle.
TEST(ResponseTest, LargestDesignsAreFiniteAndStable) {
    struct Largest {
        FilterKind kind;
        std::uint8_t approximation;
        std::int16_t order;
        std::int16_t sections;
    };
    std::vector<Largest> designs;
    for (std::uint8_t approximation : {Butterworth, Chebyshev, Zolotarev}) {
        const std::int16_t lowOrder = approximation == Zolotarev ? 40 : 30;
        designs.push_back(
            {FilterKind::LowPass, approximation, lowOrder, std::int16_t(lowOrder / 2)});
        designs.push_back(
            {FilterKind::HighPass, approximation, lowOrder, std::int16_t(lowOrder / 2)});
        designs.push_back({FilterKind::BandPass, approximation, 20, 20});
        designs.push_back({FilterKind::BandStop, approximation, 20, 20});
        designs.push_back({FilterKind::BandPass, approximation, 19, 19});
        designs.push_back({FilterKind::BandStop, approximation, 19, 19});
    }
    for (const Largest& d : designs) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(d.kind)) + " approximation " +
                     std::to_string(d.approximation) + " order " + std::to_string(d.order));
        const ResponseCase* example = nullptr;
        for (const ResponseCase& c : kCases) {
            if (c.kind == d.kind && c.approximation == d.approximation) {
                example = &c;
                break;
            }
        }
        ASSERT_NE(example, nullptr);
        DesignState s = finishedDesign(*example);
        s.design.order = d.order;
        buildPrototype(s.spec, s.design.order, s.design.prototypeStopEdge, s.design);
        computeSections(s.spec, s.design);
        s.design = normaliseSections(s.design);
        ASSERT_EQ(s.design.sectionCount, d.sections);
        EXPECT_TRUE(std::isfinite(s.design.overallGain));
        for (int k = 1; k <= s.design.sectionCount; ++k) {
            const Section& c = s.design.sectionCoeffs[k];
            for (const double v : {c.b0, c.b1, c.b2, c.a0, c.a1, c.a2}) {
                EXPECT_TRUE(std::isfinite(v)) << k;
            }
            // The poles: the roots of a0 z^2 + a1 z + a2.
            const std::complex<double> root =
                std::sqrt(std::complex<double>(c.a1 * c.a1 - 4 * c.a0 * c.a2));
            EXPECT_LT(std::abs((-c.a1 + root) / (2 * c.a0)), 1) << "section " << k;
            EXPECT_LT(std::abs((-c.a1 - root) / (2 * c.a0)), 1) << "section " << k;
        }
    }
}

}  // namespace
}  // namespace zel
