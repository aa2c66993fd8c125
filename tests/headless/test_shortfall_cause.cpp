#include "headless/shortfall_cause.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_names.h"

namespace zel {
namespace {

// A mask of 0.5 dB ripple and 40 dB attenuation; the runs long enough.
const Mask kMask{0.5, 40, 0, std::nullopt, false};

struct FiguresCase : NamedCase {
    double rippleDb;
    double attenuationDb;
    double expectedRippleDb;
    double expectedAttenuationDb;
    const char* cause;
};

class ShortfallCause : public ::testing::TestWithParam<FiguresCase> {};

// The coefficients are blamed only for a figure the measurement misses; a figure the
// measurement meets says nothing about the cause of the one it misses.
TEST_P(ShortfallCause, BlamesTheCoefficientsOnlyForAFigureTheMeasurementMisses) {
    const FiguresCase& c = GetParam();
    CombinationFigures f;
    f.rippleDb = c.rippleDb;
    f.attenuationDb = c.attenuationDb;
    f.expectedRippleDb = c.expectedRippleDb;
    f.expectedAttenuationDb = c.expectedAttenuationDb;
    const std::string cause = shortfallCause(f, kMask);
    EXPECT_EQ(cause.rfind(c.cause, 0), 0u) << cause;
}

INSTANTIATE_TEST_SUITE_P(
    Figures, ShortfallCause,
    ::testing::Values(
        // The attenuation misses by 0.6 dB, the exact response keeps it: the arithmetic; the
        // exact ripple's excess of 0.0002 dB does not matter, the measured ripple holds.
        FiguresCase{{"AttenuationMissedRippleHeld"}, 0.4965, 39.4, 0.5002, 40.0, "шум арифметики"},
        // The exact ripple already misses as much as the measured one.
        FiguresCase{
            {"RippleMissedByTheCoefficients"}, 0.6, 41, 0.58, 41.5, "квантование коэффициентов"},
        FiguresCase{{"AttenuationMissedByTheCoefficients"},
                    0.4,
                    38,
                    0.4,
                    38.5,
                    "квантование коэффициентов"},
        FiguresCase{{"RippleMissedByTheArithmetic"}, 0.7, 41, 0.45, 41.5, "шум арифметики"}),
    CaseName{});

}  // namespace
}  // namespace zel
