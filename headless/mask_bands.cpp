/*
 * Judges frequencies against the pass and stop bands that kindRules lists for the filter's kind,
 * the edges being read from the specification through pointers to its members. A null pointer
 * leaves that side of the band open.
 */
#include "headless/mask_bands.h"

#include "model/kind_rules.h"

namespace zel {
namespace {

bool inBand(const Specification& spec, const KindBand& band, double hertz) {
    return (!band.low || hertz >= spec.*band.low) && (!band.high || hertz <= spec.*band.high);
}

bool inBandOf(const Specification& spec, bool pass, double hertz) {
    for (const KindBand& band : kindRules(spec.filterKind).bands) {
        if (band.pass == pass && inBand(spec, band, hertz)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool inPassBand(const Specification& spec, double hertz) {
    return inBandOf(spec, true, hertz);
}

bool inStopBand(const Specification& spec, double hertz) {
    return inBandOf(spec, false, hertz);
}

std::vector<MaskBand> maskBands(const Specification& spec) {
    const double half = spec.sampleRateHz / 2;
    std::vector<MaskBand> bands;
    for (const KindBand& band : kindRules(spec.filterKind).bands) {
        bands.push_back(
            {band.pass, band.low ? spec.*band.low : 0, band.high ? spec.*band.high : half});
    }
    for (const MaskBand& band : bands) {
        // One empty or reversed band drops the whole mask. The negated comparison refuses NaN
        // edges too, and a band from 0 to 0.
        if (!(band.lowHz < band.highHz) || band.highHz <= 0) {
            return {};
        }
    }
    return bands;
}

}  // namespace zel
