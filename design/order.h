#pragma once
// The order of the normalised low-pass prototype that meets the attenuation As from the stop
// edge S on with at most the ripple Ap up to the pass edge 1, one estimate per approximation.
#include <cstdint>

namespace zel {

// The real order values, before rounding.
double butterworthOrderValue(double As, double Ap, double S);
double chebyshevOrderValue(double As, double Ap, double S);
double zolotarevOrderValue(double As, double Ap, double S);

// The next integer at or above v, without tolerance. A v that is NaN or beyond 16 bits has no
// order: NaN gives 0 and a value beyond the range its nearest end, both of which the order
// check refuses, so a broken estimate never ends the program.
std::int16_t roundOrderUp(double v);

std::int16_t estimateButterworthOrder(double As, double Ap, double S);
std::int16_t estimateChebyshevOrder(double As, double Ap, double S);
std::int16_t estimateZolotarevOrder(double As, double Ap, double S);

}  // namespace zel
