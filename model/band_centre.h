#pragma once
// The centre of a band kind's band: where the band-pass test signal stands and what the
// band-stop run length is measured against. There are two, giving different numbers, and both
// are kept because the designs and the reports made with them rely on their values.
#include "model/design_state.h"

namespace zel {

// The centre of a cascade designed here: the middle of the band, (high - low) / 2 + low, of the
// pass band for band-pass and of the stop band for band-stop; 0 for the kinds without a band.
double designedCentreHz(const Specification& spec);

// The centre of a cascade read from a file, designed elsewhere: band-pass takes the geometric
// mean of its pass edges, sqrt(low high), the middle of the band on a logarithmic scale;
// band-stop takes the designed centre; 0 for the kinds without a band.
double readCascadeCentreHz(const Specification& spec);

}  // namespace zel
