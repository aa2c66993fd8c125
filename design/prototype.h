#pragma once
// Poles (and the Zolotarev transmission zeros) of the normalised analogue low-pass prototype
// with its pass edge at 1.
#include <cstdint>

#include "model/design_state.h"

namespace zel {

// Poles 1..n into poleRe/poleIm, on the circle that gives exactly Ap at the pass edge.
void butterworthPoles(std::int16_t n, double Ap, CascadeDesign& design);
// Poles 1..n into poleRe/poleIm, on the ellipse of the ripple Ap.
void chebyshevPoles(std::int16_t n, double Ap, CascadeDesign& design);
// The constants of the elliptic construction that every pair shares, for the order n, the
// stop edge S and the ripple Ap.
struct ZolotarevConstants {
    double kc;  // k', the complementary modulus of the selectivity 1/S
    double t;
    double l;  // L, the n-th root of (g + 1)/(g - 1) with g = 10^(Ap/20)
    double m;
    double r;  // the square root of k'
    double h;
    double d;
};
ZolotarevConstants zolotarevConstants(std::int16_t n, double S, double Ap);

// The whole prototype section list in closed form: pairs as (b1, b0) in poleRe/poleIm, their
// zeros in zeroFreq, the real pole of an odd order, halfOrder and both counts.
void zolotarevPrototype(std::int16_t n, double S, double Ap, CascadeDesign& design);

}  // namespace zel
