#include <gtest/gtest.h>

#include <cmath>

#include "design/design_chain.h"
#include "design/normalisation.h"

// Exact values: an independent python3 evaluation of the same formulas, in the same order, with
// P = 3.14159 and P2 = 6.28318. Rounded values:
// the same designs to a few significant digits, as a second check that does not depend on the
// order of the operations.

namespace zel {
namespace {

struct Expected {
    double c;
    double alpha;  // band kinds only
    double prototypeStopEdge;
    double bandCentreHz;  // band kinds only
};

struct Case {
    const char* name;
    FilterKind kind;
    double stopLow, passLow, passHigh, stopHigh;
    Expected exact;
    Expected rounded;
    double roundedTolerance;
};

Specification specOf(const Case& c) {
    Specification spec;
    spec.filterKind = c.kind;
    spec.sampleRateHz = 8000;
    spec.stopEdgeLowHz = c.stopLow;
    spec.passEdgeLowHz = c.passLow;
    spec.passEdgeHighHz = c.passHigh;
    spec.stopEdgeHighHz = c.stopHigh;
    return spec;
}

const Case kCases[] = {
    {"low-pass 1000/1500",
     FilterKind::LowPass,
     0,
     0,
     1000,
     1500,
     {2.4142158273554744, 0, 1.613125705691871, 0},
     {2.41, 0, 1.61, 0},
     0.005},
    {"low-pass 2000/3000",
     FilterKind::LowPass,
     0,
     0,
     2000,
     3000,
     {1.0000013267957768, 0, 2.414209970607066, 0},
     {1, 0, 2.41, 0},
     0.005},
    {"high-pass 1000/1500",
     FilterKind::HighPass,
     1000,
     1500,
     0,
     0,
     {0.6681779182347938, 0, 1.613125705691871, 0},
     {0.67, 0, 1.61, 0},
     0.005},
    {"band-pass 800/1000/1500/1800",
     FilterKind::BandPass,
     800,
     1000,
     1500,
     1800,
     {5.027343849679233, 0.5664551816647683, 2.074642212573347, 1250},
     {5.03, 0.57, 2.07, 1250},
     0.005},
    {"band-stop 1000/1200/1600/1900",
     FilterKind::BandStop,
     1200,
     1000,
     1900,
     1600,
     {0.3689191379507642, 0.44624219918212715, 2.1086186494803494, 1400},
     {0.37, 0.45, 2.11, 1400},
     0.005},
};

TEST(NormalisationTest, EveryKindGivesItsConstantsAndPrototypeStopEdge) {
    for (const Case& c : kCases) {
        CascadeDesign design;
        normaliseSpecification(specOf(c), design);
        EXPECT_DOUBLE_EQ(design.bilinearConstant, c.exact.c) << c.name;
        EXPECT_DOUBLE_EQ(design.prototypeStopEdge, c.exact.prototypeStopEdge) << c.name;
        EXPECT_NEAR(design.bilinearConstant, c.rounded.c, c.roundedTolerance) << c.name;
        EXPECT_NEAR(design.prototypeStopEdge, c.rounded.prototypeStopEdge, c.roundedTolerance)
            << c.name;
        if (c.kind == FilterKind::BandPass || c.kind == FilterKind::BandStop) {
            EXPECT_DOUBLE_EQ(design.bandCentreFactor, c.exact.alpha) << c.name;
            EXPECT_NEAR(design.bandCentreFactor, c.rounded.alpha, c.roundedTolerance) << c.name;
            EXPECT_EQ(design.bandCentreHz, c.exact.bandCentreHz) << c.name;
        }
    }
}

TEST(NormalisationTest, AQuarterRatePassEdgeShowsTheErrorOfTheCircleConstant) {
    const double c = normaliseLowPass(8000, 2000, 3000).bilinearConstant;
    // With pi itself C would be 1 to the last digit.
    EXPECT_NEAR(c - 1, 1.3267957768e-6, 1e-15);
}

TEST(NormalisationTest, LowAndHighPassLeaveTheBandFieldsAlone) {
    for (const FilterKind kind : {FilterKind::LowPass, FilterKind::HighPass}) {
        CascadeDesign design;
        design.bandCentreHz = 1234.5;
        design.bandCentreFactor = 0.25;
        normaliseSpecification(specOf(kCases[kind == FilterKind::LowPass ? 0 : 2]), design);
        EXPECT_EQ(design.bandCentreHz, 1234.5) << int(kind);
        EXPECT_EQ(design.bandCentreFactor, 0.25) << int(kind);
    }
}

// The prototype stop edge is the smaller of the magnitudes of the two stop edges' images.
// Images from the python evaluation: band-pass Ω(800) = -2.074642212573347,
// Ω(1700) = 1.72172109045123, Ω(1800) = 2.0870040718091465; band-stop with pass edges 1000 and
// 1900: Ω(1200) = -2.1086186494803494, Ω(1600) = 2.5568583463355865,
// Ω(1800) = 1.2573113213520517. Equal stop edges have images of equal magnitude.
TEST(NormalisationTest, TheStricterStopEdgeSetsThePrototype) {
    struct BandCase {
        FilterKind kind;
        double stopLow, stopHigh;
        double prototypeStopEdge;
    };
    const BandCase cases[] = {
        {FilterKind::BandPass, 800, 1800, 2.074642212573347},    // lower edge stricter
        {FilterKind::BandPass, 800, 1700, 1.72172109045123},     // upper edge stricter
        {FilterKind::BandPass, 1800, 1800, 2.0870040718091465},  // equal magnitudes
        {FilterKind::BandStop, 1200, 1600, 2.1086186494803494},  // lower edge stricter
        {FilterKind::BandStop, 1200, 1800, 1.2573113213520517},  // upper edge stricter
        {FilterKind::BandStop, 1600, 1600, 2.5568583463355865},  // equal magnitudes
    };
    for (const BandCase& c : cases) {
        Specification spec;
        spec.filterKind = c.kind;
        spec.sampleRateHz = 8000;
        spec.passEdgeLowHz = 1000;
        spec.passEdgeHighHz = c.kind == FilterKind::BandPass ? 1500 : 1900;
        spec.stopEdgeLowHz = c.stopLow;
        spec.stopEdgeHighHz = c.stopHigh;
        CascadeDesign design;
        normaliseSpecification(spec, design);
        EXPECT_DOUBLE_EQ(design.prototypeStopEdge, c.prototypeStopEdge)
            << int(c.kind) << " " << c.stopLow << " " << c.stopHigh;
    }
}

}  // namespace
}  // namespace zel
