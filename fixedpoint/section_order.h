#pragma once
// Other orders and pairings of a cascade's sections: the orders worth evaluating (every
// permutation of a short cascade; by pole radius up and down and the given one beyond), a
// cascade put in an order, and the zeros re-paired with the poles, the poles nearest the unit
// circle first. The product of the sections, and so the ideal response, stays the same.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/design_state.h"

namespace zel {

// An order lists the sections from 1 as they run: {3, 1, 2} runs section 3 first.
using SectionOrder = std::vector<int>;

enum class OrderChoice : std::uint8_t { All, UpDown, Given };
// Every permutation up to this many sections with All.
inline constexpr int kLargestPermutedCascade = 6;

// The largest |pole| of a section: of the roots of a0 z^2 + a1 z + a2 (0 for a section
// without poles).
double poleRadius(const Section& s);

// The given order first, then: with All every other permutation in lexicographic order (up to
// kLargestPermutedCascade sections; beyond, as UpDown), with UpDown the orders by increasing
// and by decreasing pole radius (ties keep the given order; an order already listed is not
// repeated).
std::vector<SectionOrder> sectionOrders(std::span<const Section> sections, OrderChoice choice);

// Why `order` is not a permutation of 1..sectionCount, or empty when it is.
std::string orderRefusal(std::span<const int> order, int sectionCount);

// The values in the order: result[i] = values[order[i] - 1]. The order must be a permutation.
template <typename T>
std::vector<T> inOrder(std::span<const T> values, std::span<const int> order) {
    std::vector<T> ordered;
    for (const int k : order) {
        ordered.push_back(values[static_cast<std::size_t>(k - 1)]);
    }
    return ordered;
}

// The numerators re-paired with the denominators: the denominators whose largest pole lies
// nearest the unit circle (smallest |1 - radius|) first take in turn the remaining numerator whose
// zeros lie nearest their poles (the distance of the pole of non-negative imaginary part to the
// nearest zero). Section i keeps its denominator; numerators move whole, so the product of the
// sections is the same. A numerator without zeros is as far as can be.
std::vector<Section> nearestPairing(std::span<const Section> sections);

}  // namespace zel
