#pragma once
// The cascade of the band-pass and band-stop kinds: every prototype pair becomes a quartic in
// w = z^-1, which the root finder splits into the quadratics of two sections; the real pole of
// an odd order becomes one section of its own, the last.
#include <cstdint>

#include "design/root_finder.h"
#include "model/design_state.h"

namespace zel {

// Image of the prototype pair s^2 + b1 s + b0, multiplied through by the square of the
// substitution's denominator; C the bilinear constant, alpha the band centre factor.
void bandPassDenominatorQuartic(Quartic& q, double C, double alpha, double b1, double b0);
void bandStopDenominatorQuartic(Quartic& q, double C, double alpha, double b1, double b0);
// Image of the Zolotarev pair numerator s^2 + Wz^2; palindromic, so its zeros lie on the unit
// circle.
void bandPassNumeratorQuartic(Quartic& q, double C, double alpha, double Wz);
void bandStopNumeratorQuartic(Quartic& q, double C, double alpha, double Wz);

// Write sectionCoeffs[1..sectionCount] and sectionCount from bilinearConstant,
// bandCentreFactor and the prototype list; Zolotarev pairs also have the zeros in zeroFreq.
// Throw RootFinderFailure when a quartic cannot be split.
void fillBandPassSections(std::uint8_t approximationKind, CascadeDesign& design);
void fillBandStopSections(std::uint8_t approximationKind, CascadeDesign& design);

}  // namespace zel
