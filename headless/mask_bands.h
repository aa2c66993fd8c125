#pragma once
// The bands of a filter's mask: where the pass band's ripple and the stop band's attenuation
// are judged. A frequency on a band's edge belongs to the band.
#include <vector>

#include "model/design_state.h"

namespace zel {

bool inPassBand(const Specification& spec, double hertz);
bool inStopBand(const Specification& spec, double hertz);

// A band of the mask between 0 and half the sampling rate, its edges included.
struct MaskBand {
    bool pass;
    double lowHz;
    double highHz;
    bool operator==(const MaskBand&) const = default;
};
// The pass and stop bands of the kind, lowest first; none when an edge is missing (a cascade
// read from a file without --pass or --stop).
std::vector<MaskBand> maskBands(const Specification& spec);

}  // namespace zel
