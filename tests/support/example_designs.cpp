/*
 * Builds filter specifications for the numeric tests, runs them through the design chain and
 * compares the resulting cascades with expected coefficients. A test fills a DesignState from a
 * list of edges, has its spec designed into a raw cascade and checks that section by section. Both
 * sides of the check use the screens' coefficient order, so expected values can be typed as
 * displayed. Mismatches are reported as gtest failures, not exceptions.
 */
#include "tests/support/example_designs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "design/design_chain.h"

namespace zel {

DesignState specification(FilterKind kind, std::uint8_t approximation,
                          const std::vector<double>& edgesHz, double As, double Ap,
                          double sampleRateHz) {
    DesignState s;
    s.spec.filterKind = kind;
    s.spec.approximationKind = approximation;
    s.spec.sampleRateHz = sampleRateHz;
    s.spec.stopAttenuationDb = As;
    s.spec.passRippleDb = Ap;
    // Pointers to the edge fields of the kind, in ascending frequency, so one loop can fill them
    // from the list.
    std::vector<double*> fields;
    switch (kind) {
        case FilterKind::LowPass:
            fields = {&s.spec.passEdgeHighHz, &s.spec.stopEdgeHighHz};
            break;
        case FilterKind::HighPass:
            fields = {&s.spec.stopEdgeLowHz, &s.spec.passEdgeLowHz};
            break;
        case FilterKind::BandPass:
            fields = {&s.spec.stopEdgeLowHz, &s.spec.passEdgeLowHz, &s.spec.passEdgeHighHz,
                      &s.spec.stopEdgeHighHz};
            break;
        case FilterKind::BandStop:
            fields = {&s.spec.passEdgeLowHz, &s.spec.stopEdgeLowHz, &s.spec.stopEdgeHighHz,
                      &s.spec.passEdgeHighHz};
            break;
    }
    // A wrong number of edges fails the test but does not stop here, so the loop is bounded by
    // both lists; fields without an edge keep their defaults.
    EXPECT_EQ(fields.size(), edgesHz.size()) << "edges of filter kind " << static_cast<int>(kind);
    for (std::size_t i = 0; i < fields.size() && i < edgesHz.size(); ++i) {
        *fields[i] = edgesHz[i];
    }
    return s;
}

SectionValues screenValuesOf(const Section& s) {
    return {{s.b2, s.b1, s.b0}, {s.a2, s.a1, s.a0}};
}

void expectSameDigits(double actual, double expected, const std::string& where) {
    // The tolerance scales with the expected value: 0.5 allows a difference of 5e-15.
    EXPECT_NEAR(actual, expected, 1e-14 * std::fabs(expected)) << where;
}

namespace {

// The sections and terms are counted from 1, as the design counts them; the values from 0.
std::size_t slot(int counted) {
    return static_cast<std::size_t>(counted - 1);
}

}  // namespace

void expectSections(const CascadeDesign& design, const std::vector<SectionValues>& expected) {
    // Must be fatal: the loop below indexes `expected` by the design's count. It ends only this
    // function, and the calling test runs on.
    ASSERT_EQ(design.sectionCount, static_cast<int>(expected.size()));
    for (int k = 1; k <= design.sectionCount; ++k) {
        const SectionValues actual = screenValuesOf(design.sectionCoeffs[k]);
        for (int term = 1; term <= 3; ++term) {
            const std::string where =
                "section " + std::to_string(k) + " term " + std::to_string(term);
            // Term 1 is the highest delay: for section 2 the label "A section 2 term 1" means its
            // b2.
            expectSameDigits(actual.numerator[slot(term)], expected[slot(k)].numerator[slot(term)],
                             "A " + where);
            expectSameDigits(actual.denominator[slot(term)],
                             expected[slot(k)].denominator[slot(term)], "B " + where);
        }
    }
}

CascadeDesign rawCascadeOf(const Specification& spec) {
    const RawOrRefusal raw = designRawCascade(spec);
    if (const auto* design = std::get_if<CascadeDesign>(&raw)) {
        return *design;
    }
    ADD_FAILURE() << "the design refused the specification";
    return {};
}

}  // namespace zel
