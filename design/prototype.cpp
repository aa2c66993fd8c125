#include "design/prototype.h"

#include <cmath>

#include "design/grouping.h"
#include "design/normalisation.h"
#include "platform/arith.h"

namespace zel {
namespace {

// 10^(x/20).
double amplitudeRatio(double db) {
    return std::exp((db / 20) * std::log(10.0));
}

// Poles k and n + 1 - k are conjugate; the middle pole of an odd order sits at P/2, so its
// imaginary part is tiny but not zero.
double poleAngle(int k, int n) {
    return ((2 * k - 1) * kP) / (2 * n);
}

// An even order's pairs sit at the Butterworth angles; an odd order's at i P / n, between them.
double zolotarevPairAngle(int i, int n, bool oddOrder) {
    if (oddOrder) {
        return (i * kP) / n;
    }
    return poleAngle(i, n);
}

// One pole of pair i and the frequency of the pair's zeros.
void zolotarevPair(const ZolotarevConstants& z, int i, double theta, double S,
                   CascadeDesign& design) {
    const double cot = std::cos(theta) / std::sin(theta);
    const double c = cot * cot;
    const double wz = ((z.r * c + 1) * S) / std::sqrt(z.h * c + 1);
    design.zeroFreq[i] = wz;
    const double x = wz / S;
    const double den = z.d + x * x;
    design.poleRe[i] = -std::sqrt((z.d * (wz * wz - 1)) * (x * x - 1)) / den;
    design.poleIm[i] = -(z.m * std::sqrt(z.d + 1 / (S * S)) * wz) / den;
}

// Turns the poles of the pairs into their factors in place, in the given order.
void zolotarevPairsToSections(CascadeDesign& design) {
    design.complexPairCount = 0;
    for (int i = 1; i <= design.halfOrder; ++i) {
        ++design.complexPairCount;
        const PrototypePair pair = pairFromPole(design.poleRe[i], design.poleIm[i]);
        design.poleRe[i] = pair.b1;
        design.poleIm[i] = pair.b0;
    }
}

}  // namespace

ZolotarevConstants zolotarevConstants(std::int16_t n, double S, double Ap) {
    ZolotarevConstants z{};
    z.kc = std::sqrt(S * S - 1) / S;
    z.t = (std::sqrt(z.kc) + 1) / (1 - std::sqrt(z.kc));
    const double g = amplitudeRatio(Ap);
    z.l = (g + 1) / (g - 1);
    z.l = std::exp((1.0 / n) * std::log(z.l));
    z.m = std::sqrt(z.kc) * ((2 * z.t + z.l) + 1 / z.l) / ((2 * z.t - z.l) - 1 / z.l);
    z.r = std::sqrt(z.kc);
    z.h = (2 * z.r) / (z.kc + 1);
    z.d = z.m * z.m - 1;
    return z;
}

void butterworthPoles(std::int16_t n, double Ap, CascadeDesign& design) {
    const double e = std::exp((std::log(10.0) * Ap) / 10) - 1;
    const double r = std::exp((std::log(e) * 1.0) / (2 * n));
    for (int k = 1; k <= n; ++k) {
        const double theta = poleAngle(k, n);
        design.poleRe[k] = -std::sin(theta) / r;
        design.poleIm[k] = std::cos(theta) / r;
    }
}

void chebyshevPoles(std::int16_t n, double Ap, CascadeDesign& design) {
    const double g = amplitudeRatio(Ap);
    const double u = std::exp((std::log((g + 1) / (g - 1)) * 1.0) / (2 * n));
    const double sh = (u - 1 / u) / 2;
    const double ch = (u + 1 / u) / 2;
    for (int k = 1; k <= n; ++k) {
        const double theta = poleAngle(k, n);
        design.poleRe[k] = -sh * std::sin(theta);
        design.poleIm[k] = ch * std::cos(theta);
    }
}

void zolotarevPrototype(std::int16_t n, double S, double Ap, CascadeDesign& design) {
    design.realPoleCount = 0;
    design.realPole[1] = 0;
    const ZolotarevConstants z = zolotarevConstants(n, S, Ap);
    design.halfOrder = roundToInt16(intPart(n / 2.0));
    const bool oddOrder = 2 * design.halfOrder < n;
    if (oddOrder) {
        design.realPole[1] = -std::sqrt(z.d) * S;
        design.realPoleCount = 1;
    }
    for (int i = 1; i <= design.halfOrder; ++i) {
        zolotarevPair(z, i, zolotarevPairAngle(i, n, oddOrder), S, design);
    }
    zolotarevPairsToSections(design);
}

}  // namespace zel
