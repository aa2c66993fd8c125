#include "design/grouping.h"

#include <cmath>
#include <utility>

#include "platform/arith.h"

namespace zel {
namespace {

// One bubble-sort pass over entries 1..n; equal magnitudes stay where they are.
bool sortPass(int n, CascadeDesign& design) {
    bool swapped = false;
    for (int i = 1; i <= n - 1; ++i) {
        if (std::fabs(design.poleIm[i + 1]) < std::fabs(design.poleIm[i])) {
            std::swap(design.poleRe[i], design.poleRe[i + 1]);
            std::swap(design.poleIm[i], design.poleIm[i + 1]);
            swapped = true;
        }
    }
    return swapped;
}

void sortByImaginaryMagnitude(int n, CascadeDesign& design) {
    while (sortPass(n, design)) {
    }
}

// After the sort the (nearly) real pole of an odd order is entry 1.
void takeRealPole(int n, CascadeDesign& design) {
    if (fracPart(n / 2.0) != 0) {
        design.realPoleCount = 1;
        design.realPole[1] = design.poleRe[1];
    } else {
        design.realPoleCount = 0;
        design.realPole[1] = 0;
    }
}

// Entry 2m is a member of pair m for both parities; since m < 2m, every entry is read before
// the front of the arrays is overwritten.
void formPairs(int n, CascadeDesign& design) {
    const std::int16_t pairs = roundToInt16(intPart(n / 2.0));
    for (int m = 1; m <= pairs; ++m) {
        const PrototypePair pair = pairFromPole(design.poleRe[2 * m], design.poleIm[2 * m]);
        design.poleRe[m] = pair.b1;
        design.poleIm[m] = pair.b0;
    }
    design.complexPairCount = pairs;
}

}  // namespace

PrototypePair pairFromPole(double re, double im) {
    return {-2 * re, re * re + im * im};
}

void groupPolePairs(std::int16_t n, CascadeDesign& design) {
    if (n < 1) {
        design.complexPairCount = 0;
        design.realPoleCount = 0;
        design.realPole[1] = 0;
        return;
    }
    sortByImaginaryMagnitude(n, design);
    takeRealPole(n, design);
    formPairs(n, design);
}

}  // namespace zel
