#pragma once
// The prototype section list: conjugate pole pairs as factors s^2 + b1 s + b0 in
// poleRe/poleIm (b1, b0), and the real pole of an odd order in realPole[1].
#include <cstdint>

#include "model/design_state.h"

namespace zel {

struct PrototypePair {
    double b1;
    double b0;
};

// The factor of the pair holding pole re + j im.
PrototypePair pairFromPole(double re, double im);

// Sorts the n Butterworth or Chebyshev poles in poleRe/poleIm by |Im| and rewrites them,
// from the front, as the section list. An order below 1 has no sections.
void groupPolePairs(std::int16_t n, CascadeDesign& design);

}  // namespace zel
