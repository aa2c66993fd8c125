#include "headless/kind_check.h"

#include <cmath>

#include "headless/design_options.h"
#include "headless/ideal_response.h"
#include "headless/report_numbers.h"
#include "model/kind_rules.h"
#include "model/section_terms.h"

namespace zel {
namespace {

// Below the largest gain by more than this, a test signal measures nothing but rounding.
constexpr double kBlockedDb = 100;
// Within this of the largest gain a band counts as passed, when the cascade's shape is told.
constexpr double kPassedDb = 20;
// Frequencies from 0 to fs/2 at which the largest gain is looked for.
constexpr int kGridPoints = 4096;

double testFrequencyHz(const Specification& spec, const CascadeDesign& design) {
    switch (kindRules(spec.filterKind).testWave) {
        case TestWave::Constant:
            return 0;
        case TestWave::HalfRateCosine:
            return spec.sampleRateHz / 2;
        case TestWave::CentreSine:
            return design.bandCentreHz;
    }
    failRangeCheck();
}

struct CascadeResponse {
    const CascadeDesign& design;
    double sampleRateHz;
    double at(double hertz) const {
        return cascadeMagnitudeDb(sectionsOf(design), 1, hertz, sampleRateHz);
    }
};

// The largest gain on the grid; a pole on the unit circle (an infinite gain) is no measure.
double largestFiniteDb(const CascadeResponse& response) {
    double largest = -INFINITY;
    for (int i = 0; i <= kGridPoints; ++i) {
        const double decibels = response.at(response.sampleRateHz / 2 * i / kGridPoints);
        if (std::isfinite(decibels) && decibels > largest) {
            largest = decibels;
        }
    }
    return largest;
}

// The kind whose test the cascade would pass: where it passes 0 Hz and fs/2.
FilterKind kindItLooksLike(const CascadeResponse& response, double largestDb) {
    const bool low = response.at(0) >= largestDb - kPassedDb;
    const bool high = response.at(response.sampleRateHz / 2) >= largestDb - kPassedDb;
    if (low && high) {
        return FilterKind::BandStop;
    }
    if (low || high) {
        return low ? FilterKind::LowPass : FilterKind::HighPass;
    }
    return FilterKind::BandPass;
}

}  // namespace

std::string kindTestSignal(const Specification& spec, const CascadeDesign& design) {
    const std::string where = kindRules(spec.filterKind).testWave == TestWave::HalfRateCosine
                                  ? "fs/2"
                                  : shortNumber(testFrequencyHz(spec, design)) + " Гц";
    return std::string(kindRules(spec.filterKind).caption) + " (" + where + ")";
}

void refuseKindTheCascadeBlocks(const Specification& spec, const CascadeDesign& design,
                                const std::string& kindName) {
    const CascadeResponse response{design, spec.sampleRateHz};
    const double largestDb = largestFiniteDb(response);
    // Not a number (a zero over a pole) proves nothing: only a clear shortfall is refused.
    if (!(response.at(testFrequencyHz(spec, design)) < largestDb - kBlockedDb)) {
        return;
    }
    const FilterKind looksLike = kindItLooksLike(response, largestDb);
    const std::string blocked = withoutControls(kindName) +
                                ": каскад почти не пропускает частоту теста " +
                                kindTestSignal(spec, design);
    if (looksLike == spec.filterKind) {
        throw ProgramError{ErrorCategory::Refused,
                           blocked + ": задайте --centre в его полосе пропускания"};
    }
    throw ProgramError{ErrorCategory::Refused,
                       blocked + ": это не " + std::string(kindRules(looksLike).caption) + "?"};
}

}  // namespace zel
