/*
 * Checks how a filter specification is read as a mask, in two ways: as a query that places one
 * frequency in the pass band, the stop band or neither, and as a list of bands from 0 Hz up to
 * half the sampling rate. Both take their specifications from one builder with a fixed rate of
 * 8000 Hz, so a full list ends at 4000 Hz. The last check expects an empty list when an edge the
 * kind needs is zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "headless/mask_bands.h"

namespace zel {
namespace {

// The pass edges come first, then the stop edges. A kind with one edge per band gets 0 for the
// others: low-pass uses the two high edges, high-pass the two low ones.
Specification edges(FilterKind kind, double passLow, double passHigh, double stopLow,
                    double stopHigh) {
    Specification spec;
    spec.filterKind = kind;
    spec.sampleRateHz = 8000;
    spec.passEdgeLowHz = passLow;
    spec.passEdgeHighHz = passHigh;
    spec.stopEdgeLowHz = stopLow;
    spec.stopEdgeHighHz = stopHigh;
    return spec;
}

struct BandCase {
    const char* name;
    Specification spec;
    double hertz;
    // Two flags rather than one, because a frequency in the transition has both false; no row has
    // both true.
    bool pass, stop;
};

// An edge belongs to its band; between the bands lies the transition, in neither; the outer
// bands run on beyond half the sampling rate.
const BandCase kBandCases[] = {
    {"LowPassAtItsPassEdge", edges(FilterKind::LowPass, 0, 1000, 0, 1500), 1000, true, false},
    {"LowPassInTransition", edges(FilterKind::LowPass, 0, 1000, 0, 1500), 1200, false, false},
    {"LowPassAtItsStopEdge", edges(FilterKind::LowPass, 0, 1000, 0, 1500), 1500, false, true},
    {"LowPassAboveHalfTheRate", edges(FilterKind::LowPass, 0, 1000, 0, 1500), 5000, false, true},
    {"HighPassAtZero", edges(FilterKind::HighPass, 1500, 0, 1000, 0), 0, false, true},
    {"HighPassAtItsPassEdge", edges(FilterKind::HighPass, 1500, 0, 1000, 0), 1500, true, false},
    {"BandPassBelow", edges(FilterKind::BandPass, 1000, 1500, 800, 1800), 800, false, true},
    {"BandPassInside", edges(FilterKind::BandPass, 1000, 1500, 800, 1800), 1250, true, false},
    {"BandPassAbove", edges(FilterKind::BandPass, 1000, 1500, 800, 1800), 1800, false, true},
    {"BandPassInTransition", edges(FilterKind::BandPass, 1000, 1500, 800, 1800), 900, false, false},
    {"BandStopBelow", edges(FilterKind::BandStop, 800, 1800, 1000, 1500), 800, true, false},
    {"BandStopInside", edges(FilterKind::BandStop, 800, 1800, 1000, 1500), 1250, false, true},
    {"BandStopAbove", edges(FilterKind::BandStop, 800, 1800, 1000, 1500), 1800, true, false},
};

TEST(MaskBandsTest, AFrequencyLiesInThePassBandTheStopBandOrNeither) {
    for (const BandCase& c : kBandCases) {
        EXPECT_EQ(inPassBand(c.spec, c.hertz), c.pass) << c.name;
        EXPECT_EQ(inStopBand(c.spec, c.hertz), c.stop) << c.name;
    }
}

TEST(MaskBandsTest, TheMaskRunsFromZeroToHalfTheRateLowestBandFirst) {
    using Bands = std::vector<MaskBand>;
    // A band reads as pass or not, lower end, upper end. Here 1000 to 1500 Hz is the transition
    // and appears in no band.
    EXPECT_EQ(maskBands(edges(FilterKind::LowPass, 0, 1000, 0, 1500)),
              (Bands{{true, 0, 1000}, {false, 1500, 4000}}));
    EXPECT_EQ(maskBands(edges(FilterKind::HighPass, 1500, 0, 1000, 0)),
              (Bands{{false, 0, 1000}, {true, 1500, 4000}}));
    EXPECT_EQ(maskBands(edges(FilterKind::BandPass, 1000, 1500, 800, 1800)),
              (Bands{{false, 0, 800}, {true, 1000, 1500}, {false, 1800, 4000}}));
    EXPECT_EQ(maskBands(edges(FilterKind::BandStop, 800, 1800, 1000, 1500)),
              (Bands{{true, 0, 800}, {false, 1000, 1500}, {true, 1800, 4000}}));
}

TEST(MaskBandsTest, AMissingEdgeLeavesNoMask) {
    EXPECT_TRUE(maskBands(edges(FilterKind::LowPass, 0, 0, 0, 1500)).empty());
    // Three of the four band-pass edges are given, yet the whole mask goes, not just the band
    // below 800 Hz.
    EXPECT_TRUE(maskBands(edges(FilterKind::BandPass, 1000, 1500, 0, 1800)).empty());
}

}  // namespace
}  // namespace zel
