/*
 * Builds candidate running orders for a cascade and redistributes numerators among its sections,
 * both steered by each section's pole of largest radius. The quadratic formula in complex
 * arithmetic yields the roots; the dominant pole then serves as a sort key through its radius and
 * as the point from which zeros are measured. Orders carry section numbers from 1 while the
 * pairing works on indices from 0, so mixing the two shifts every access by one. The input
 * sections are only read, and results are returned as new vectors.
 */
#include "fixedpoint/section_order.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numeric>
#include <utility>

namespace zel {
namespace {

using Root = std::complex<double>;

// The roots of c0 z^2 + c1 z + c2 (of the linear part when c0 is 0).
std::vector<Root> quadraticRoots(double c0, double c1, double c2) {
    // A zero c0 would divide by zero below. The linear rest 2z - 1 gives the single root 0.5, and
    // a bare constant gives an empty list.
    if (c0 == 0) {
        return c1 == 0 ? std::vector<Root>{} : std::vector<Root>{Root(-c2 / c1)};
    }
    // The discriminant is made complex before the square root, so a negative one yields a
    // conjugate pair instead of NaN: 1, -1, 0.5 gives -1, root i, and the roots 0.5 + 0.5i and 0.5
    // - 0.5i.
    const Root root = std::sqrt(Root(c1 * c1 - 4 * c0 * c2));
    return {(-c1 + root) / (2 * c0), (-c1 - root) / (2 * c0)};
}

std::vector<Root> zerosOf(const Section& s) {
    return quadraticRoots(s.b0, s.b1, s.b2);
}
std::vector<Root> polesOf(const Section& s) {
    return quadraticRoots(s.a0, s.a1, s.a2);
}

// The pole of largest radius, taken with a non-negative imaginary part.
Root dominantPole(const Section& s) {
    Root dominant = 0;
    for (const Root& p : polesOf(s)) {
        if (std::abs(p) > std::abs(dominant)) {
            dominant = p;
        }
    }
    return {dominant.real(), std::fabs(dominant.imag())};
}

double zeroDistance(const Root& pole, const Section& numerator) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const Root& z : zerosOf(numerator)) {
        nearest = std::min(nearest, std::abs(pole - z));
    }
    return nearest;
}

SectionOrder givenOrder(int count) {
    SectionOrder order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 1);
    return order;
}

SectionOrder byRadius(std::span<const Section> sections, bool increasing) {
    SectionOrder order = givenOrder(static_cast<int>(sections.size()));
    // Ties keep the given order: std::sort with the index as the tie-break, as std::stable_sort
    // would give, whose temporary buffer the address sanitizer reports as freed by another
    // allocator than it was taken from in the headless commands' binaries.
    std::sort(order.begin(), order.end(), [&](int i, int j) {
        const double ri = poleRadius(sections[static_cast<std::size_t>(i - 1)]);
        const double rj = poleRadius(sections[static_cast<std::size_t>(j - 1)]);
        // Negating the radius reverses the sort without reversing the indices. Radii 0.9, 0.5, 0.9
        // give {2, 1, 3} increasing and {1, 3, 2} decreasing, with section 1 ahead of 3 both
        // times.
        return increasing ? std::pair(ri, i) < std::pair(rj, j)
                          : std::pair(-ri, i) < std::pair(-rj, j);
    });
    return order;
}

void addOnce(std::vector<SectionOrder>& orders, SectionOrder order) {
    if (std::find(orders.begin(), orders.end(), order) == orders.end()) {
        orders.push_back(std::move(order));
    }
}

}  // namespace

double poleRadius(const Section& s) {
    return std::abs(dominantPole(s));
}

std::vector<SectionOrder> sectionOrders(std::span<const Section> sections, OrderChoice choice) {
    const int count = static_cast<int>(sections.size());
    std::vector<SectionOrder> orders{givenOrder(count)};
    if (choice == OrderChoice::Given) {
        return orders;
    }
    if (choice == OrderChoice::All && count <= kLargestPermutedCascade) {
        SectionOrder next = orders.front();
        // Reaching every permutation depends on starting from the ascending order, the
        // lexicographically first. The call returns false on wrapping round, so three sections
        // give 6 orders and six give 720.
        while (std::next_permutation(next.begin(), next.end())) {
            orders.push_back(next);
        }
        return orders;
    }
    addOnce(orders, byRadius(sections, true));
    addOnce(orders, byRadius(sections, false));
    return orders;
}

std::string orderRefusal(std::span<const int> order, int sectionCount) {
    std::vector<int> sorted(order.begin(), order.end());
    std::sort(sorted.begin(), sorted.end());
    // One comparison catches duplicates, gaps, numbers out of range and a wrong length: {1, 1, 3}
    // for three sections differs from {1, 2, 3}. inOrder indexes without checking and relies on
    // this property.
    if (sorted == givenOrder(sectionCount)) {
        return {};
    }
    return "порядок звеньев должен назвать каждое из звеньев 1.." + std::to_string(sectionCount) +
           " ровно один раз";
}

std::vector<Section> nearestPairing(std::span<const Section> sections) {
    std::vector<std::size_t> byCircle(sections.size());
    std::iota(byCircle.begin(), byCircle.end(), std::size_t{0});
    // Ties keep the given order (std::sort for the reason byRadius gives).
    std::sort(byCircle.begin(), byCircle.end(), [&](std::size_t i, std::size_t j) {
        return std::pair(std::fabs(1 - poleRadius(sections[i])), i) <
               std::pair(std::fabs(1 - poleRadius(sections[j])), j);
    });
    std::vector<bool> taken(sections.size(), false);
    std::vector<Section> paired(sections.begin(), sections.end());
    for (const std::size_t d : byCircle) {
        const Root pole = dominantPole(sections[d]);
        std::size_t best = sections.size();
        for (std::size_t n = 0; n < sections.size(); ++n) {
            // The first free numerator is accepted whatever its distance, because an infinite
            // distance would never pass the strict comparison. With as many numerators as
            // denominators, best is therefore a valid index after the loop. Distances are read
            // from sections, not paired, so earlier moves do not disturb later choices.
            if (!taken[n] && (best == sections.size() || zeroDistance(pole, sections[n]) <
                                                             zeroDistance(pole, sections[best]))) {
                best = n;
            }
        }
        taken[best] = true;
        paired[d].b0 = sections[best].b0;
        paired[d].b1 = sections[best].b1;
        paired[d].b2 = sections[best].b2;
    }
    return paired;
}

}  // namespace zel
