#include "design/grouping.h"

#include <cmath>
#include <utility>

#include "platform/arith.h"

namespace zel {
namespace {

// One bubble-sort pass over entries 1..n; equal magnitudes stay where they are.
bool sortPass(DesignState& s, int n) {
    bool swapped = false;
    for (int i = 1; i <= n - 1; ++i) {
        if (std::fabs(s.design.poleIm[i + 1]) < std::fabs(s.design.poleIm[i])) {
            std::swap(s.design.poleRe[i], s.design.poleRe[i + 1]);
            std::swap(s.design.poleIm[i], s.design.poleIm[i + 1]);
            swapped = true;
        }
    }
    return swapped;
}

void sortByImaginaryMagnitude(DesignState& s, int n) {
    while (sortPass(s, n)) {
    }
}

// After the sort the (nearly) real pole of an odd order is entry 1.
void takeRealPole(DesignState& s, int n) {
    if (fracPart(n / 2.0) != 0) {
        s.design.realPoleCount = 1;
        s.design.realPole[1] = s.design.poleRe[1];
    } else {
        s.design.realPoleCount = 0;
        s.design.realPole[1] = 0;
    }
}

// Entry 2m is a member of pair m for both parities; since m < 2m, every entry is read before
// the front of the arrays is overwritten.
void formPairs(DesignState& s, int n) {
    const std::int16_t pairs = roundToInt16(intPart(n / 2.0));
    for (int m = 1; m <= pairs; ++m) {
        const PrototypePair pair = pairFromPole(s.design.poleRe[2 * m], s.design.poleIm[2 * m]);
        s.design.poleRe[m] = pair.b1;
        s.design.poleIm[m] = pair.b0;
    }
    s.design.complexPairCount = pairs;
}

}  // namespace

PrototypePair pairFromPole(double re, double im) {
    return {-2 * re, re * re + im * im};
}

void groupPolePairs(DesignState& s, std::uint8_t /*approximationKind*/, std::int16_t n) {
    if (n < 1) {
        s.design.complexPairCount = 0;
        s.design.realPoleCount = 0;
        s.design.realPole[1] = 0;
        return;
    }
    sortByImaginaryMagnitude(s, n);
    takeRealPole(s, n);
    formPairs(s, n);
}

}  // namespace zel
