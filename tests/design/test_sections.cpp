/*
 * Checks the step that turns a prototype's poles and zeros into digital filter sections, first
 * term by term and then on whole designs. Whole designs go through designed(), which builds a
 * specification, runs the chain up to the unscaled cascade and leaves the sections to be compared
 * with fixed values. One test fills the design by hand to reach the section formulas alone, and
 * the last one forces orders onto a finished design. Section and pole arrays count from 1, the
 * expected triples from 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "design/design_chain.h"
#include "design/sections.h"
#include "tests/support/example_designs.h"

// Exact expected values come from an independent python3 evaluation of the same formulas in
// the same order (P = 3.14159, P2 = 6.28318); rounded ones are the coefficients of the
// low-pass 1000/1500 Hz at 8 kHz with As = 40 dB, Ap = 1 dB to three significant digits.

namespace zel {
namespace {

// The chain up to the raw cascade for a low-pass (pass, stop) or high-pass (stop, pass) at
// 8 kHz.
DesignState designed(FilterKind kind, std::uint8_t approximation, double lowEdgeHz,
                     double highEdgeHz, double As, double Ap) {
    DesignState s = specification(kind, approximation, {lowEdgeHz, highEdgeHz}, As, Ap);
    s.design = rawCascadeOf(s.spec);
    return s;
}

TEST(SectionsTest, CoefficientFunctionsEvaluateTheirTerms) {
    // C of the first low-pass example, pair 1 of its Chebyshev order 6, Wz of its Zolotarev
    // pair 1, and a real pole -0.7.
    const double C = 2.4142158273554744;
    const double b1 = 0.46412534262160987;
    const double b0 = 0.12470744598515454;
    const double p0 = -0.7;
    const double Wz = 3.816387636617285;
    struct Case {
        const char* name;
        double value;
        double expected;
    };
    // With C² = 5.82844, b1·C = 1.12050 and b0 = 0.12471, the pair sums are C² ∓ b1·C + b0, giving
    // 4.83265 and 7.07364. The middle term is 2(b0 − C²) = −11.40746 for a low-pass, with the sign
    // flipped for a high-pass. The real pole gives C − p0 = 3.11422 and C + p0 = 1.71422, and
    // zeroSum is C² + Wz² = 5.82844 + 14.56482.
    const Case cases[] = {
        {"pairSumMinus", pairSumMinus(C, b1, b0), 4.83264675900496},
        {"pairSumPlus", pairSumPlus(C, b1, b0), 7.073644255072705},
        {"pairMiddleLowPass", pairMiddleLowPass(C, b0), -11.407461230137047},
        {"pairMiddleHighPass", pairMiddleHighPass(C, b0), 11.407461230137047},
        {"realPoleMinus", realPoleMinus(C, p0), 3.1142158273554745},
        {"realPolePlus", realPolePlus(C, p0), 1.7142158273554744},
        {"zeroSum", zeroSum(C, Wz), 20.39325265397894},
    };
    for (const Case& c : cases) {
        expectSameDigits(c.value, c.expected, c.name);
    }
}

// Second-order Butterworth with C = 1 (pass edge at a quarter of the sampling rate, without the
// circle-constant error): b1 = √2, b0 = 1. A first-order section with C = 1, p0 = -1.
TEST(SectionsTest, ButterworthPairAndFirstOrderSectionAtCOne) {
    const double r2 = std::sqrt(2.0);
    struct Case {
        const char* what;
        FilterKind kind;
        std::int16_t pairs;
        std::int16_t realPoles;
        SectionValues expected;
    };
    // Putting C = 1 into the pair terms gives 1 ∓ √2 + 1 and a middle term of 2(1 − 1) = 0 for
    // both kinds. The real pole gives C + p0 = 0 and C − p0 = 2. Each triple starts with the
    // second-order term, which is why a first-order section begins with 0.
    const Case cases[] = {
        {"low-pass pair", FilterKind::LowPass, 1, 0, {{1, 2, 1}, {2 - r2, 0, 2 + r2}}},
        {"high-pass pair", FilterKind::HighPass, 1, 0, {{1, -2, 1}, {2 - r2, 0, 2 + r2}}},
        {"low-pass first order", FilterKind::LowPass, 0, 1, {{0, 1, 1}, {0, 0, 2}}},
        {"high-pass first order", FilterKind::HighPass, 0, 1, {{0, -1, 1}, {0, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Specification spec;
        spec.filterKind = c.kind;
        spec.approximationKind = Butterworth;
        CascadeDesign design;
        design.bilinearConstant = 1;
        design.complexPairCount = c.pairs;
        design.realPoleCount = c.realPoles;
        // poleRe and poleIm hold the coefficients b1 and b0 of the pair's quadratic here, not a
        // real and an imaginary part. All three entries are filled in every case, and the two
        // counts above decide which of them are used.
        design.poleRe[1] = r2;
        design.poleIm[1] = 1;
        design.realPole[1] = -1;
        computeSections(spec, design);
        expectSections(design, {c.expected});
    }
}

TEST(SectionsTest, ChebyshevOrderSixOfTheLowPass1000To1500) {
    const DesignState s = designed(FilterKind::LowPass, Chebyshev, 1000, 1500, 40, 1);
    // The usual Chebyshev order estimate for these edges and levels is acosh(196.5) /
    // acosh(1.613), about 5.65, which rounds up to 6. The section list below fits only that order,
    // so the test stops here on another one.
    ASSERT_EQ(s.design.order, 6);
    expectSections(s.design,
                   {
                       {{1, 2, 1}, {4.83264675900496, -11.407461230137047, 7.073644255072705}},
                       {{1, 2, 1}, {5.565896607265685, -10.541435605222242, 7.206420031726784}},
                       {{1, 2, 1}, {6.518933892731445, -9.675411307100301, 7.119407044382966}},
                   });
    // The same coefficients to three significant digits.
    const double rounded[3][3] = {{4.83, -11.4, 7.07}, {5.57, -10.5, 7.21}, {6.52, -9.68, 7.12}};
    for (int k = 1; k <= 3; ++k) {
        for (int term = 1; term <= 3; ++term) {
            const double expected = rounded[k - 1][term - 1];
            EXPECT_NEAR(screenValuesOf(s.design.sectionCoeffs[k]).denominator[term - 1], expected,
                        0.005 * std::fabs(expected))
                << k << " " << term;
        }
    }
}

TEST(SectionsTest, ZolotarevOrderFourOfTheLowPass1000To1500) {
    const DesignState s = designed(FilterKind::LowPass, Zolotarev, 1000, 1500, 40, 1);
    ASSERT_EQ(s.design.order, 4);
    // The numerators are no longer 1, 2, 1 because this approximation has finite zeros. The cosine
    // of a zero's angle is −middle / (2 · outer), so −0.428 and 0.328 for the two sections. At 8
    // kHz these are about 2564 Hz and 1575 Hz, both beyond the 1500 Hz stop edge.
    expectSections(s.design, {
                                 {{20.39325265397894, 17.472753063743173, 20.39325265397894},
                                  {4.43639354062021, -10.959985747452631, 7.917372956141871}},
                                 {{8.779128410781315, -5.755495422652084, 8.779128410781315},
                                  {6.294097021230977, -9.662766833589142, 7.356888389394593}},
                             });
    const SectionValues rounded[] = {
        {{20.4, 17.5, 20.4}, {4.44, -11.0, 7.92}},
        {{8.78, -5.76, 8.78}, {6.29, -9.66, 7.36}},
    };
    for (int k = 1; k <= 2; ++k) {
        for (int term = 1; term <= 3; ++term) {
            const SectionValues actual = screenValuesOf(s.design.sectionCoeffs[k]);
            const double a = rounded[k - 1].numerator[term - 1];
            const double b = rounded[k - 1].denominator[term - 1];
            EXPECT_NEAR(actual.numerator[term - 1], a, 0.005 * std::fabs(a));
            EXPECT_NEAR(actual.denominator[term - 1], b, 0.005 * std::fabs(b));
        }
    }
}

// Order 7 (1000/1200 Hz, As = 50, Ap = 0.5): three pairs with the zeros' numerators and the
// first-order section last, for both kinds.
TEST(SectionsTest, ZolotarevOddOrderLowPassAndHighPass) {
    const DesignState low = designed(FilterKind::LowPass, Zolotarev, 1000, 1200, 50, 0.5);
    ASSERT_EQ(low.design.order, 7);
    // The last row shows the real pole: C + p0 = 2.0781 enters negated beside C − p0 = 2.7503, so
    // C = 2.4142 and p0 = −0.3361.
    expectSections(low.design, {
                                   {{11.227702602243696, -0.8583470397273221, 11.227702602243696},
                                    {4.9962094122099305, -10.886522896140963, 7.431019935863818}},
                                   {{7.8975092268139955, -7.518733790586721, 7.8975092268139955},
                                    {6.055624388400257, -10.05570025886654, 7.202427596947914}},
                                   {{7.38602835047365, -8.541695543267412, 7.38602835047365},
                                    {6.68662508571615, -9.634652759925286, 6.992474398573275}},
                                   {{0, 1, 1}, {0, -2.0780834617210746, 2.750348192989874}},
                               });
    const DesignState high = designed(FilterKind::HighPass, Zolotarev, 1000, 1200, 50, 0.5);
    ASSERT_EQ(high.design.order, 7);
    // The real pole of the prototype is again −0.3361. With C = 0.5095 it gives C + p0 = 0.1734,
    // this time with a plus sign, and C − p0 = 0.8457.
    expectSections(high.design,
                   {
                       {{5.658880213945516, -10.279297736869035, 5.658880213945516},
                        {0.3878565363150662, -0.25112188045539374, 0.9017280351623262}},
                       {{2.328686838515818, -3.6189109860096376, 2.328686838515818},
                        {0.9391860800276755, -1.0819445177298164, 1.1812211287241396}},
                       {{1.8172059621754721, -2.5959492333289456, 1.8172059621754721},
                        {1.238452307535449, -1.5029920166710706, 1.3030024001576204}},
                       {{0, -1, 1}, {0, 0.1733925824844334, 0.845657313753233}},
                   });
}

TEST(SectionsTest, SectionCountAndFirstOrderSectionLast) {
    for (FilterKind kind : {FilterKind::LowPass, FilterKind::HighPass}) {
        for (std::uint8_t approximation : {Butterworth, Chebyshev, Zolotarev}) {
            for (std::int16_t order = 1; order <= 9; ++order) {
                SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + " approximation " +
                             std::to_string(approximation) + " order " + std::to_string(order));
                // designed() supplies what depends on the specification, such as the prototype
                // stop edge, and the order it chose is then overwritten. The prototype must be
                // rebuilt before the sections, since computeSections reads the stored poles and
                // counts.
                DesignState s = designed(kind, approximation, 1000, 1500, 40, 1);
                s.design.order = order;
                buildPrototype(s.spec, order, s.design.prototypeStopEdge, s.design);
                computeSections(s.spec, s.design);
                const bool odd = order % 2 == 1;
                // The unpaired real pole of an odd order takes a section of its own: order 7 has 4
                // sections, order 6 has 3.
                ASSERT_EQ(s.design.sectionCount, odd ? (order + 1) / 2 : order / 2);
                for (int k = 1; k <= s.design.sectionCount; ++k) {
                    const Section& section = s.design.sectionCoeffs[k];
                    const bool firstOrder = odd && k == s.design.sectionCount;
                    // This works both ways: a first-order section must have no second-order term,
                    // and a pair section must have one.
                    EXPECT_EQ(section.b2 == 0, firstOrder) << k;
                    EXPECT_EQ(section.a2 == 0, firstOrder) << k;
                    if (approximation == Zolotarev && !firstOrder) {
                        // A symmetric numerator: zeros on the unit circle.
                        EXPECT_EQ(section.b2, section.b0) << k;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace zel
