#include "headless/mask_bands.h"

namespace zel {

bool inPassBand(const Specification& spec, double hertz) {
    switch (spec.filterKind) {
        case LowPass:
            return hertz <= spec.passEdgeHighHz;
        case HighPass:
            return hertz >= spec.passEdgeLowHz;
        case BandPass:
            return hertz >= spec.passEdgeLowHz && hertz <= spec.passEdgeHighHz;
        default:
            return hertz <= spec.passEdgeLowHz || hertz >= spec.passEdgeHighHz;
    }
}

bool inStopBand(const Specification& spec, double hertz) {
    switch (spec.filterKind) {
        case LowPass:
            return hertz >= spec.stopEdgeHighHz;
        case HighPass:
            return hertz <= spec.stopEdgeLowHz;
        case BandPass:
            return hertz <= spec.stopEdgeLowHz || hertz >= spec.stopEdgeHighHz;
        default:
            return hertz >= spec.stopEdgeLowHz && hertz <= spec.stopEdgeHighHz;
    }
}

std::vector<MaskBand> maskBands(const Specification& spec) {
    const double half = spec.sampleRateHz / 2;
    const double passLow = spec.passEdgeLowHz;
    const double passHigh = spec.passEdgeHighHz;
    const double stopLow = spec.stopEdgeLowHz;
    const double stopHigh = spec.stopEdgeHighHz;
    std::vector<MaskBand> bands;
    switch (spec.filterKind) {
        case LowPass:
            bands = {{true, 0, passHigh}, {false, stopHigh, half}};
            break;
        case HighPass:
            bands = {{false, 0, stopLow}, {true, passLow, half}};
            break;
        case BandPass:
            bands = {{false, 0, stopLow}, {true, passLow, passHigh}, {false, stopHigh, half}};
            break;
        case BandStop:
            bands = {{true, 0, passLow}, {false, stopLow, stopHigh}, {true, passHigh, half}};
            break;
        default:
            break;
    }
    for (const MaskBand& band : bands) {
        if (!(band.lowHz < band.highHz) || band.highHz <= 0) {
            return {};
        }
    }
    return bands;
}

}  // namespace zel
