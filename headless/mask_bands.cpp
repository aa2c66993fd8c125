#include "headless/mask_bands.h"

namespace zel {

bool inPassBand(const Specification& spec, double hertz) {
    switch (spec.filterKind) {
        case FilterKind::LowPass:
            return hertz <= spec.passEdgeHighHz;
        case FilterKind::HighPass:
            return hertz >= spec.passEdgeLowHz;
        case FilterKind::BandPass:
            return hertz >= spec.passEdgeLowHz && hertz <= spec.passEdgeHighHz;
        case FilterKind::BandStop:
            return hertz <= spec.passEdgeLowHz || hertz >= spec.passEdgeHighHz;
    }
    failRangeCheck();
}

bool inStopBand(const Specification& spec, double hertz) {
    switch (spec.filterKind) {
        case FilterKind::LowPass:
            return hertz >= spec.stopEdgeHighHz;
        case FilterKind::HighPass:
            return hertz <= spec.stopEdgeLowHz;
        case FilterKind::BandPass:
            return hertz <= spec.stopEdgeLowHz || hertz >= spec.stopEdgeHighHz;
        case FilterKind::BandStop:
            return hertz >= spec.stopEdgeLowHz && hertz <= spec.stopEdgeHighHz;
    }
    failRangeCheck();
}

std::vector<MaskBand> maskBands(const Specification& spec) {
    const double half = spec.sampleRateHz / 2;
    const double passLow = spec.passEdgeLowHz;
    const double passHigh = spec.passEdgeHighHz;
    const double stopLow = spec.stopEdgeLowHz;
    const double stopHigh = spec.stopEdgeHighHz;
    std::vector<MaskBand> bands;
    switch (spec.filterKind) {
        case FilterKind::LowPass:
            bands = {{true, 0, passHigh}, {false, stopHigh, half}};
            break;
        case FilterKind::HighPass:
            bands = {{false, 0, stopLow}, {true, passLow, half}};
            break;
        case FilterKind::BandPass:
            bands = {{false, 0, stopLow}, {true, passLow, passHigh}, {false, stopHigh, half}};
            break;
        case FilterKind::BandStop:
            bands = {{true, 0, passLow}, {false, stopLow, stopHigh}, {true, passHigh, half}};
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
