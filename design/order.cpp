/*
 * Turns the attenuations, both in dB, and the stop edge into a real-valued order per
 * approximation, then rounds it up to 16 bits. The three value functions are closed forms without
 * shared state; each estimate passes its value through roundOrderUp, which also absorbs NaN and
 * infinities from degenerate edges such as S = 1.
 */
#include "design/order.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/arith.h"

namespace zel {
namespace {

// 10^(x/10).
double powerRatio(double db) {
    return std::exp((db / 10) * std::log(10.0));
}

}  // namespace

double butterworthOrderValue(double As, double Ap, double S) {
    const double ln10 = std::log(10.0);
    const double es = powerRatio(As);
    const double ep = powerRatio(Ap);
    // The ln10 divisors cancel only mathematically; dropping them can change the last bits, and
    // rounding up has no tolerance. As = 40, Ap = 3, S = 2 gives about 6.65, so order 7.
    return (std::log((es - 1) / (ep - 1)) / ln10) / ((std::log(S) * 2) / ln10);
}

double chebyshevOrderValue(double As, double Ap, double S) {
    const double ln10 = std::log(10.0);
    const double ratio = (powerRatio(As) - 1) / (powerRatio(Ap) - 1);
    const double q = std::sqrt(ratio);
    // The root of the ratio minus one, not of q squared again minus one.
    const double r = std::sqrt(ratio - 1);
    // This is acosh(q) / acosh(S), with acosh written as a logarithm; S below 1 makes the inner
    // root NaN. The same example gives about 4.02, so order 5.
    return (std::log(q + r) / ln10) / (std::log(S + std::sqrt(S * S - 1)) / ln10);
}

double zolotarevOrderValue(double As, double Ap, double S) {
    const double ln10 = std::log(10.0);
    const double ln2 = std::log(2.0);
    const double kc = std::sqrt(S * S - 1) / S;
    // The term 40 log10(2) is a factor of 16 inside the logarithm, so the result equals log(16 *
    // 10^(As/10) / (10^(Ap/10) - 1)) / log(2t); the example gives about 2.98, so order 3.
    const double d = (As + (ln2 * 40) / ln10) - (std::log(powerRatio(Ap) - 1) * 10) / ln10;
    const double t = (std::sqrt(kc) + 1) / (1 - std::sqrt(kc));
    return (d * 2) / ((ln2 * 20) / ln10 + (std::log(t) * 20) / ln10);
}

std::int16_t roundOrderUp(double v) {
    // Tested first because std::clamp would pass a NaN through to the integer conversion.
    if (std::isnan(v)) {
        return 0;
    }
    // Frac of an infinity is NaN, so an infinite v takes the second branch and stays infinite.
    const double up = fracPart(v) == 0 ? v : intPart(v) + 1;
    constexpr double kLowest = std::numeric_limits<std::int16_t>::lowest();
    constexpr double kHighest = std::numeric_limits<std::int16_t>::max();
    // Clamping precedes the conversion so that positive infinity becomes 32767.
    return roundToInt16(std::clamp(up, kLowest, kHighest));
}

std::int16_t estimateButterworthOrder(double As, double Ap, double S) {
    return roundOrderUp(butterworthOrderValue(As, Ap, S));
}

std::int16_t estimateChebyshevOrder(double As, double Ap, double S) {
    return roundOrderUp(chebyshevOrderValue(As, Ap, S));
}

std::int16_t estimateZolotarevOrder(double As, double Ap, double S) {
    return roundOrderUp(zolotarevOrderValue(As, Ap, S));
}

}  // namespace zel
