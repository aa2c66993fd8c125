#include "model/band_centre.h"

#include <cmath>

namespace zel {
namespace {

double bandMiddleHz(double lowHz, double highHz) {
    return (highHz - lowHz) / 2 + lowHz;
}

}  // namespace

double designedCentreHz(const Specification& spec) {
    switch (spec.filterKind) {
        case FilterKind::LowPass:
        case FilterKind::HighPass:
            return 0;
        case FilterKind::BandPass:
            return bandMiddleHz(spec.passEdgeLowHz, spec.passEdgeHighHz);
        case FilterKind::BandStop:
            return bandMiddleHz(spec.stopEdgeLowHz, spec.stopEdgeHighHz);
    }
    failRangeCheck();
}

double readCascadeCentreHz(const Specification& spec) {
    switch (spec.filterKind) {
        case FilterKind::LowPass:
        case FilterKind::HighPass:
        case FilterKind::BandStop:
            return designedCentreHz(spec);
        case FilterKind::BandPass:
            return std::sqrt(spec.passEdgeLowHz * spec.passEdgeHighHz);
    }
    failRangeCheck();
}

}  // namespace zel
