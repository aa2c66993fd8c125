#include <gtest/gtest.h>

#include <cmath>

#include "model/band_centre.h"

namespace zel {
namespace {

struct CentreCase {
    const char* name;
    FilterKind kind;
    double passLowHz, passHighHz, stopLowHz, stopHighHz;
    double designedHz, readHz;
};

// Band-pass: the design takes the middle of the pass band, a cascade read from a file the
// geometric mean of the same edges; band-stop: both the middle of the stop band.
const CentreCase kCentres[] = {
    {"LowPassHasNone", FilterKind::LowPass, 0, 1000, 0, 1500, 0, 0},
    {"HighPassHasNone", FilterKind::HighPass, 1500, 0, 1000, 0, 0, 0},
    {"BandPass", FilterKind::BandPass, 1000, 1500, 800, 1800, 1250, std::sqrt(1000.0 * 1500.0)},
    {"BandStop", FilterKind::BandStop, 800, 1800, 1000, 1500, 1250, 1250},
    {"BandStopIgnoresThePassBand", FilterKind::BandStop, 100, 3900, 1000, 2000, 1500, 1500},
};

TEST(BandCentreTest, TheDesignedAndTheReadCentreOfEachKind) {
    for (const CentreCase& c : kCentres) {
        Specification spec;
        spec.filterKind = c.kind;
        spec.passEdgeLowHz = c.passLowHz;
        spec.passEdgeHighHz = c.passHighHz;
        spec.stopEdgeLowHz = c.stopLowHz;
        spec.stopEdgeHighHz = c.stopHighHz;
        EXPECT_EQ(designedCentreHz(spec), c.designedHz) << c.name;
        EXPECT_EQ(readCascadeCentreHz(spec), c.readHz) << c.name;
    }
}

}  // namespace
}  // namespace zel
