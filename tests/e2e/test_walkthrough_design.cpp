// Designs typed into the real program and the cascades it shows for them, read back from the
// terminal: a low-pass Chebyshev design whose every digit follows from closed formulas, and a
// band-pass Zolotarev design whose sections come out of the root finder.
//
// The expected numbers were computed apart from the program, following the design chain with
// the circle constant 3.14159: C = cot(theta_p), the prototype poles, their order by |Im|,
// the pair coefficients b1 = -2 Re, b0 = Re^2 + Im^2, and the bilinear section formulas.
#include <cmath>
#include <cstdlib>
#include <set>

#include "tests/e2e/walkthrough_steps.h"

namespace zel::e2e::walk {
namespace {

constexpr const char* kNumeratorHeader = "     A2         A1         A0     ";
constexpr const char* kDenominatorHeader = "     B2         B1         B0     ";

double number(const std::string& shown) {
    char* end = nullptr;
    const double value = std::strtod(shown.c_str(), &end);
    EXPECT_EQ(std::string(end).find_first_not_of(' '), std::string::npos) << "\"" << shown << "\"";
    return value;
}

void expectTextAt(const PtyTerminal& term, int column, int row, const std::string& wanted) {
    EXPECT_EQ(term.text(column, row, cellCount(wanted)), wanted) << "at " << column << "," << row;
}

void typeDesign(PtyTerminal& term, Kind kind, const std::vector<Field>& dialog,
                Approximation approximation) {
    ASSERT_TRUE(pickFilterKind(term, kind));
    ASSERT_TRUE(answerAll(term, dialog));
    ASSERT_TRUE(pickApproximation(term, approximation));
}

// Section k's headers at rows 4k-2 and 4k; nothing below the last section.
void expectSectionLayout(const PtyTerminal& term, int sectionCount) {
    for (int k = 1; k <= sectionCount; ++k) {
        EXPECT_EQ(term.text(2, 4 * k - 2, 34), kNumeratorHeader) << "section " << k;
        EXPECT_EQ(term.text(2, 4 * k, 34), kDenominatorHeader) << "section " << k;
    }
    for (int row = 4 * sectionCount + 2; row <= 23; ++row) {
        EXPECT_EQ(term.text(2, row, 38), std::string(38, ' ')) << "row " << row;
    }
    // White on red in a double frame.
    EXPECT_EQ(term.character(1, 1), U'╔');
    EXPECT_EQ(term.character(40, 24), U'╝');
    EXPECT_EQ(term.foreground(7, 2), kWhite);
    EXPECT_EQ(term.background(7, 2), kRed);
}

// The right half, white on magenta in a double frame.
void expectCascadeForm(const PtyTerminal& term) {
    EXPECT_EQ(term.character(41, 1), U'╔');
    EXPECT_EQ(term.character(80, 24), U'╝');
    EXPECT_EQ(term.background(60, 12), kMagenta);
    expectTextAt(term, 43, 4, "  Искомую передаточную функцию");
    expectTextAt(term, 42, 5, " следует записать в виде");
    expectTextAt(term, 42, 6, " произведения биквадратных блоков :");
    expectTextAt(term, 42, 7, " (A2*Z**(-2)+A1*Z**(-1)+A0)/");
    expectTextAt(term, 42, 8, " (B2*Z**(-2)+B1*Z**(-1)+B0),");
    expectTextAt(term, 42, 9, " знак \"**\" означает возведение");
    expectTextAt(term, 42, 10, " в степень");
    EXPECT_EQ(term.foreground(45, 4), kWhite);
    EXPECT_EQ(term.background(45, 4), kMagenta);
}

void expectGainBox(const PtyTerminal& term) {
    expectTextAt(term, 47, 20, "       Коэффициент        ");
    EXPECT_EQ(term.character(46, 19), U'┌');
    EXPECT_EQ(term.character(75, 22), U'┘');
    EXPECT_EQ(term.foreground(54, 20), kWhite);
    EXPECT_EQ(term.background(54, 20), kBlue);
}

using Coefficients = std::array<const char*, 3>;
struct ExpectedSection {
    Coefficients numerator;
    Coefficients denominator;
};

void expectSections(const std::vector<ShownSection>& shown,
                    const std::vector<ExpectedSection>& expected) {
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t k = 0; k < shown.size(); ++k) {
        for (std::size_t t = 0; t < 3; ++t) {
            EXPECT_EQ(shown[k].numerator[t], expected[k].numerator[t])
                << "section " << k + 1 << ", A" << 2 - t;
            EXPECT_EQ(shown[k].denominator[t], expected[k].denominator[t])
                << "section " << k + 1 << ", B" << 2 - t;
        }
    }
}

// fs 8000, pass edge 1000, stop edge 1500, As 40, Ap 1: Chebyshev order 6, three sections.
TEST(WalkDesign, LowPassChebyshevShowsItsCascadeRawNormalisedAndWithItsGain) {
    PtyTerminal term;
    ASSERT_NO_FATAL_FAILURE(typeDesign(term, LowPass,
                                       lowPassDialog({}, {.passEdgeHighHz = "1000",
                                                          .stopEdgeHighHz = "1500",
                                                          .sampleRateHz = "8000",
                                                          .stopAttenuationDb = "40",
                                                          .passRippleDb = "1"}),
                                       Chebyshev));

    ASSERT_TRUE(waitForRawCascade(term));
    expectSectionLayout(term, 3);
    expectCascadeForm(term);
    constexpr Coefficients kOneTwoOne{"  1.000000", "  2.000000", "  1.000000"};
    expectSections(readCascade(term, 3),
                   {{kOneTwoOne, {"  4.832647", "-11.407461", "  7.073644"}},
                    {kOneTwoOne, {"  5.565897", "-10.541436", "  7.206420"}},
                    {kOneTwoOne, {"  6.518934", " -9.675411", "  7.119407"}}});

    // B divided by B0; A0 is 1 already, so the gain is the product of the three 1/B0.
    term.pressEnter();
    ASSERT_TRUE(waitForNormalisedCascade(term));
    expectSectionLayout(term, 3);
    expectCascadeForm(term);
    expectGainBox(term);
    expectSections(readCascade(term, 3),
                   {{kOneTwoOne, {"  0.683191", " -1.612671", "  1.000000"}},
                    {kOneTwoOne, {"  0.772353", " -1.462784", "  1.000000"}},
                    {kOneTwoOne, {"  0.915657", " -1.359019", "  1.000000"}}});
    EXPECT_EQ(shownGain(term), " 2.75545542390265E-0003");

    term.pressEnter();
    EXPECT_TRUE(term.waitForTextAt(6, "Введите разрядность АЦП"));
}

// The same specification with Butterworth: order 12, six sections. Five fill the page; the
// sixth comes after an Enter without a prompt, alone on a cleared page.
TEST(WalkDesign, ASixthSectionWaitsForEnterAndStartsAFreshPage) {
    PtyTerminal term;
    ASSERT_NO_FATAL_FAILURE(typeDesign(term, LowPass,
                                       lowPassDialog({}, {.passEdgeHighHz = "1000",
                                                          .stopEdgeHighHz = "1500",
                                                          .sampleRateHz = "8000",
                                                          .stopAttenuationDb = "40",
                                                          .passRippleDb = "1"}),
                                       Butterworth));
    constexpr Coefficients kOneTwoOne{"  1.000000", "  2.000000", "  1.000000"};
    const auto shows = [&](int sectionCount, const std::vector<ExpectedSection>& sections,
                           const char* what) {
        return term.waitUntil(
            [&] {
                const auto shown = readCascade(term, sectionCount);
                for (std::size_t k = 0; k < sections.size(); ++k) {
                    if (shown[k].denominator[0] != sections[k].denominator[0] ||
                        shown[k].denominator[2] != sections[k].denominator[2]) {
                        return false;
                    }
                }
                return true;
            },
            what);
    };
    ASSERT_TRUE(shows(5,
                      {{kOneTwoOne, {"  1.883251", " -9.418505", " 12.011996"}},
                       {kOneTwoOne, {"  2.228381", " -9.418505", " 11.666866"}},
                       {kOneTwoOne, {"  2.895119", " -9.418505", " 11.000128"}},
                       {kOneTwoOne, {"  3.838028", " -9.418505", " 10.057220"}},
                       {kOneTwoOne, {"  4.992850", " -9.418505", "  8.902397"}}},
                      "the first page of five sections"));
    expectSectionLayout(term, 5);
    // The cascade form follows the last page: the right half is still the cleared black.
    EXPECT_EQ(term.background(60, 12), kBlack);
    EXPECT_EQ(term.character(41, 1), U' ');
    // A key other than Enter is read and ignored; no hint is shown meanwhile.
    term.typeText("x");
    term.settle();
    EXPECT_EQ(term.text(2, 21, 10), "  4.992850");
    EXPECT_EQ(term.screenText().find("Выход - клавиша"), std::string::npos);

    term.pressEnter();
    ASSERT_TRUE(shows(1, {{kOneTwoOne, {"  6.280887", " -9.418505", "  7.614360"}}},
                      "the sixth section on the second page"));
    ASSERT_TRUE(waitForRawCascade(term));
    expectSectionLayout(term, 1);
    expectCascadeForm(term);
    expectSections(readCascade(term, 1),
                   {{kOneTwoOne, {"  6.280887", " -9.418505", "  7.614360"}}});
}

// Monic quadratic factors (linear, constant) of one quartic, as a set: the root finder may
// give them in either order.
using Factor = std::pair<double, double>;

void expectFactors(const std::vector<Factor>& shown, const std::vector<Factor>& expected,
                   const char* what) {
    // The root finder's factors agree with the exact ones far below the six decimals shown.
    constexpr double kShownPrecision = 1.5e-6;
    ASSERT_EQ(shown.size(), 2u);
    const bool inOrder = std::fabs(shown[0].first - expected[0].first) < kShownPrecision;
    const Factor& first = inOrder ? expected[0] : expected[1];
    const Factor& second = inOrder ? expected[1] : expected[0];
    EXPECT_NEAR(shown[0].first, first.first, kShownPrecision) << what;
    EXPECT_NEAR(shown[0].second, first.second, kShownPrecision) << what;
    EXPECT_NEAR(shown[1].first, second.first, kShownPrecision) << what;
    EXPECT_NEAR(shown[1].second, second.second, kShownPrecision) << what;
}

// fs 8000, stop edges 800 and 1800, pass edges 1000 and 1500, As 40, Ap 1: Zolotarev order 4,
// two prototype pairs, each split into two sections. The expected factors are the conjugate
// root pairs of the two denominator and the two numerator quartics, found apart from the
// program.
TEST(WalkDesign, BandPassZolotarevShowsFourSectionsOfMonicFactors) {
    PtyTerminal term;
    ASSERT_NO_FATAL_FAILURE(typeDesign(term, BandPass,
                                       bandDialog({}, {.passEdgeHighHz = "1500",
                                                       .passEdgeLowHz = "1000",
                                                       .stopEdgeLowHz = "800",
                                                       .stopEdgeHighHz = "1800",
                                                       .sampleRateHz = "8000",
                                                       .stopAttenuationDb = "40",
                                                       .passRippleDb = "1"}),
                                       Zolotarev));

    ASSERT_TRUE(waitForRawCascade(term));
    expectSectionLayout(term, 4);
    expectCascadeForm(term);
    const std::vector<ShownSection> raw = readCascade(term, 4);
    ASSERT_EQ(raw.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(raw[k].numerator[0], "  1.000000") << "A2 of section " << k + 1;
        EXPECT_EQ(raw[k].denominator[0], "  1.000000") << "B2 of section " << k + 1;
        // A palindromic numerator quartic: both factors have their zeros on the unit circle.
        EXPECT_EQ(raw[k].numerator[2], "  1.000000") << "A0 of section " << k + 1;
    }
    const auto factors = [&](std::size_t first, bool numerator) {
        std::vector<Factor> pair;
        for (std::size_t k = first; k < first + 2; ++k) {
            const auto& part = numerator ? raw[k].numerator : raw[k].denominator;
            pair.emplace_back(number(part[1]), number(part[2]));
        }
        return pair;
    };
    expectFactors(factors(0, false), {{-1.356739, 1.138972}, {-1.057382, 1.158108}},
                  "denominators of pair 1");
    expectFactors(factors(0, true), {{-1.866377, 1.0}, {0.756386, 1.0}}, "numerators of pair 1");
    expectFactors(factors(2, false), {{-1.441117, 1.041724}, {-0.790761, 1.054710}},
                  "denominators of pair 2");
    expectFactors(factors(2, true), {{-1.639706, 1.0}, {-0.255016, 1.0}}, "numerators of pair 2");

    // Normalised: every B0 and A0 is 1; the gain is the product of the quartics' leading
    // coefficients over their constant terms (the numerators' are equal).
    term.pressEnter();
    ASSERT_TRUE(waitForNormalisedCascade(term));
    expectSectionLayout(term, 4);
    expectGainBox(term);
    for (const ShownSection& section : readCascade(term, 4)) {
        EXPECT_EQ(section.numerator[2], "  1.000000");
        EXPECT_EQ(section.denominator[2], "  1.000000");
    }
    const std::string gain = shownGain(term);
    EXPECT_EQ(gain.substr(0, 3), " 6.") << gain;
    EXPECT_EQ(gain.substr(17), "E-0001") << gain;
    EXPECT_NEAR(number(gain), 6.90005317545465E-01, 1e-12) << gain;
}

}  // namespace
}  // namespace zel::e2e::walk
