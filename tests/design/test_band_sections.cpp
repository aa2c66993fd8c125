/*
 * Checks how a band-pass or band-stop design turns each prototype pole pair into two second-order
 * sections. A pair maps to one quartic in w, which is then split into two quadratics. The tests
 * follow that path: the quartic formulas alone, whole cascades against stored digits, the sections
 * multiplied back into their quartics, and the place of the Zolotarev zeros. Quartics count from 1
 * with w^0 first, while section values run from w^2 down, so joining them means reversing one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design/band_sections.h"
#include "design/design_chain.h"
#include "tests/support/example_designs.h"

// Exact expected values come from an independent python3 evaluation of the same formulas and
// of the same root-finder steps in the same order (P = 3.14159, P2 = 6.28318). The designs are
// the band-pass (stop 800/1800 Hz, pass 1000/1500 Hz) and the band-stop (pass 1000/1900 Hz,
// stop 1200/1600 Hz) examples at 8 kHz with As = 40 dB and Ap = 1 dB.

namespace zel {
namespace {

// Edges are listed in ascending frequency, so the band-pass list starts with a stop edge (800 Hz)
// and the band-stop list with a pass edge (1000 Hz). The specification must be filled before
// rawCascadeOf reads it.
DesignState bandDesign(FilterKind kind, std::uint8_t approximation) {
    const std::vector<double> edges = kind == FilterKind::BandPass
                                          ? std::vector<double>{800, 1000, 1500, 1800}
                                          : std::vector<double>{1000, 1200, 1600, 1900};
    DesignState s = specification(kind, approximation, edges, 40, 1);
    s.design = rawCascadeOf(s.spec);
    return s;
}

TEST(BandSectionsTest, QuarticsOfOnePair) {
    // C and alpha of the two examples; b1, b0 of pair 1 of the low-pass Chebyshev order 6 and
    // Wz of pair 1 of the low-pass Zolotarev order 4 stand in for any prototype entry.
    const double bpC = 5.027343849679233, bpAlpha = 0.5664551816647683;
    const double bsC = 0.3689191379507642, bsAlpha = 0.44624219918212715;
    // The pair is the pole -0.23206 + 0.26618j and its conjugate: b1 = -2 Re = 0.46412, and b0 =
    // Re^2 + Im^2 = 0.05385 + 0.07085 = 0.12471.
    const double b1 = 0.46412534262160987, b0 = 0.12470744598515454;
    const double Wz = 3.816387636617285;
    struct Case {
        const char* what;
        Quartic q;
        double expected[5];  // coefficients of w^0 .. w^4
    };
    // Each q starts empty and is filled by the calls below, so their indices must follow the order
    // of these rows. The end coefficients can be checked by hand: for the band-pass denominator,
    // w^0 is C^2 + b1 C + b0 = 25.2742 + 2.3333 + 0.1247 = 27.7322, and w^4 has the sign of b1 C
    // reversed, 23.0656.
    Case cases[] = {
        {"band-pass denominator",
         {},
         {27.73221131560178, -59.91021469088517, 82.73801885469362, -54.62333511445967,
          23.06557594218375}},
        {"band-stop denominator",
         {},
         {0.4320334976325569, -0.375414292178677, 0.07654525386134409, -0.06978350742773654,
          0.08958405503042213}},
        {"band-pass numerator",
         {},
         {39.83900077583287, -57.266774902672424, 53.85780456081339, -57.266774902672424,
          39.83900077583287}},
        {"band-stop numerator",
         {},
         {14.7009159232716, -25.997739578507634, 40.458715008435334, -25.997739578507634,
          14.7009159232716}},
    };
    bandPassDenominatorQuartic(cases[0].q, bpC, bpAlpha, b1, b0);
    bandStopDenominatorQuartic(cases[1].q, bsC, bsAlpha, b1, b0);
    // A numerator has no linear term in s, so both ends are C^2 + Wz^2: here 25.2742 + 14.5648 =
    // 39.8390.
    bandPassNumeratorQuartic(cases[2].q, bpC, bpAlpha, Wz);
    bandStopNumeratorQuartic(cases[3].q, bsC, bsAlpha, Wz);
    for (const Case& c : cases) {
        for (int i = 1; i <= 5; ++i) {
            expectSameDigits(c.q[i], c.expected[i - 1],
                             std::string(c.what) + " " + std::to_string(i));
        }
    }
}

struct BandCase {
    const char* what;
    FilterKind kind;
    std::uint8_t approximation;
    std::int16_t order;
    // In cascade order; each entry is the numerator, then the denominator, both written from w^2
    // down to w^0.
    std::vector<SectionValues> sections;
};

// Butterworth and Chebyshev rows repeat one numerator: 1 - w^2 for band-pass, and w^2 - 2 alpha w
// + 1 for band-stop (2 * 0.44624 = 0.89248). The last section of an order-5 row comes from the
// real pole p0 = -0.28949 and keeps its own leading coefficient: for band-pass C + p0 = 5.02734 -
// 0.28949 = 4.73785 at w^2, and C - p0 = 5.31684 at w^0.
const BandCase kBandCases[] = {
    {"band-pass Butterworth",
     FilterKind::BandPass,
     Butterworth,
     8,
     {
         {{-1, 0, 1}, {1, -1.5138671880350323, 1.5173760277942812}},
         {{-1, 0, 1}, {1, -1.3543250877206117, 1.558302599284029}},
         {{-1, 0, 1}, {1, -1.5737881933556428, 1.38786783025569}},
         {{-1, 0, 1}, {1, -1.1311221356156702, 1.4756047112288773}},
         {{-1, 0, 1}, {1, -1.5523564049013143, 1.2276530574329516}},
         {{-1, 0, 1}, {1, -0.9197195951055739, 1.300451109005914}},
         {{-1, 0, 1}, {1, -1.481465668604773, 1.0718625932179195}},
         {{-1, 0, 1}, {1, -0.7734755499681403, 1.096690048819076}},
     }},
    {"band-pass Chebyshev",
     FilterKind::BandPass,
     Chebyshev,
     5,
     {
         {{-1, 0, 1}, {1, -1.3743175697239847, 1.087898229767955}},
         {{-1, 0, 1}, {1, -0.9641044086102052, 1.104619066257187}},
         {{-1, 0, 1}, {1, -1.4332582765889832, 1.0301969681687944}},
         {{-1, 0, 1}, {1, -0.7844487684168243, 1.0395377782750201}},
         {{-1, 0, 1}, {4.7378505084438745, -5.69552994732261, 5.316837190914591}},
     }},
    {"band-pass Zolotarev",
     FilterKind::BandPass,
     Zolotarev,
     4,
     {
         {{1, -1.8663768652918349, 0.9999999999999999},
          {1, -1.3567392870733692, 1.138971653537571}},
         {{1, 0.7563862908274598, 1.0}, {1, -1.0573824959951532, 1.15810794435127}},
         {{1, -1.6397062211430622, 0.9999999999999998},
          {1, -1.4411172594128254, 1.0417239118284956}},
         {{1, -0.2550164557992735, 0.9999999999999999},
          {1, -0.7907605176003475, 1.0547097793935354}},
     }},
    {"band-stop Butterworth",
     FilterKind::BandStop,
     Butterworth,
     8,
     {
         {{1, -0.8924843983642543, 1}, {1, -1.4910427168019131, 1.9374598167538952}},
         {{1, -0.8924843983642543, 1}, {1, -1.1571747004345445, 2.042109035338681}},
         {{1, -0.8924843983642543, 1}, {1, -1.6002980526011832, 1.6494544708889052}},
         {{1, -0.8924843983642543, 1}, {1, -0.7253782548070654, 1.8466455787043259}},
         {{1, -0.8924843983642543, 1}, {1, -1.5578295258408694, 1.3534884005450607}},
         {{1, -0.8924843983642543, 1}, {1, -0.4046431355921472, 1.4928975051406261}},
         {{1, -0.8924843983642543, 1}, {1, -1.449041586915514, 1.1058338186385543}},
         {{1, -0.8924843983642543, 1}, {1, -0.24727270832900772, 1.1477708251559}},
     }},
    {"band-stop Chebyshev",
     FilterKind::BandStop,
     Chebyshev,
     5,
     {
         {{1, -0.8924843983642543, 1}, {1, -1.7759544274437238, 1.2740441956513227}},
         {{1, -0.8924843983642543, 1}, {1, 0.21694619554401093, 1.4758770388675908}},
         {{1, -0.8924843983642543, 1}, {1, -1.4504799863883036, 1.0499566129464342}},
         {{1, -0.8924843983642543, 1}, {1, -0.16061734227561472, 1.0712132463594863}},
         {{1, -0.8924843983642543, 1},
          {-0.07942579671540612, -0.25836829048289633, 0.6584124791861223}},
     }},
    {"band-stop Zolotarev",
     FilterKind::BandStop,
     Zolotarev,
     4,
     {
         {{1, -1.01420804235195, 0.9999999999999978}, {1, -2.0736348605622035, 1.6277329949219157}},
         {{1, -0.7619042606785155, 1.0}, {1, 0.3544503222503257, 2.260639842525853}},
         {{1, -1.1583829959010399, 1.0}, {1, -1.4621991379501742, 1.0694559708377476}},
         {{1, -0.5803388701290675, 0.9999999999999996},
          {1, -0.1669805136858832, 1.0992475075350578}},
     }},
};

// Orders 8, 5 and 4 give 8, 5 and 4 sections (two per pair, the real-pole section last).
TEST(BandSectionsTest, ExamplesOfBothBandKinds) {
    for (const BandCase& c : kBandCases) {
        SCOPED_TRACE(c.what);
        const DesignState s = bandDesign(c.kind, c.approximation);
        // ASSERT rather than EXPECT: with a wrong order or section count the stored sections would
        // not line up, so the test stops here, before the remaining rows.
        ASSERT_EQ(s.design.order, c.order);
        ASSERT_EQ(s.design.sectionCount, 2 * s.design.complexPairCount + s.design.realPoleCount);
        expectSections(s.design, c.sections);
    }
}

// The quadratic w^2 + linear w + constant times the other, as coefficients of w^0 .. w^4.
std::vector<double> productOf(const double (&f)[3], const double (&g)[3]) {
    // In the screens' order: the coefficients of w^2, w^1, w^0.
    const double f0 = f[2], f1 = f[1], f2 = f[0];
    const double g0 = g[2], g1 = g[1], g2 = g[0];
    return {f0 * g0, f0 * g1 + f1 * g0, f0 * g2 + f1 * g1 + f2 * g0, f1 * g2 + f2 * g1, f2 * g2};
}

// Independent of the reference values: the two sections of a pair, times the quartic's leading
// coefficient, give back the quartic the pair maps to.
TEST(BandSectionsTest, SectionsOfAPairMultiplyBackToItsQuartics) {
    for (const BandCase& c : kBandCases) {
        SCOPED_TRACE(c.what);
        const DesignState s = bandDesign(c.kind, c.approximation);
        const double C = s.design.bilinearConstant;
        const double alpha = s.design.bandCentreFactor;
        for (int m = 1; m <= s.design.complexPairCount; ++m) {
            // Pair m owns sections 2m - 1 and 2m, counted from 1. A real-pole section comes after
            // all the pairs and belongs to no quartic, so this loop does not reach it.
            const SectionValues first = screenValuesOf(s.design.sectionCoeffs[2 * m - 1]);
            const SectionValues second = screenValuesOf(s.design.sectionCoeffs[2 * m]);
            Quartic denominator;
            Quartic numerator;
            if (c.kind == FilterKind::BandPass) {
                // Despite their names, poleRe[m] and poleIm[m] hold b1 and b0 of the pair's s^2 +
                // b1 s + b0 by now, not the parts of a pole.
                bandPassDenominatorQuartic(denominator, C, alpha, s.design.poleRe[m],
                                           s.design.poleIm[m]);
                bandPassNumeratorQuartic(numerator, C, alpha, s.design.zeroFreq[m]);
            } else {
                bandStopDenominatorQuartic(denominator, C, alpha, s.design.poleRe[m],
                                           s.design.poleIm[m]);
                bandStopNumeratorQuartic(numerator, C, alpha, s.design.zeroFreq[m]);
            }
            const auto den = productOf(first.denominator, second.denominator);
            for (int i = 1; i <= 5; ++i) {
                // Both factors lead with 1, so the product has to be scaled by the w^4
                // coefficient. For pair 1 of the band-pass Chebyshev, the constants give 1.087898
                // * 1.104619 = 1.201713, and the quartic's ends give 28.0584 / 23.3486, the same
                // ratio. The tolerance follows the constant term because the quartics differ
                // widely in size.
                EXPECT_NEAR(denominator[5] * den[static_cast<std::size_t>(i - 1)], denominator[i],
                            1e-11 * std::fabs(denominator[1]))
                    << "pair " << m << " denominator w^" << i - 1;
            }
            // Only Zolotarev pairs have finite zeros in zeroFreq; the other two approximations use
            // the fixed numerators of the table, which this quartic does not describe.
            if (c.approximation == Zolotarev) {
                const auto num = productOf(first.numerator, second.numerator);
                for (int i = 1; i <= 5; ++i) {
                    EXPECT_NEAR(numerator[5] * num[static_cast<std::size_t>(i - 1)], numerator[i],
                                1e-11 * std::fabs(numerator[1]))
                        << "pair " << m << " numerator w^" << i - 1;
                }
            }
        }
    }
}

// The Zolotarev numerator quartics are palindromic, so each factor w^2 + b1 w + b0 has its
// two zeros on the unit circle: b0 = 1 and |b1| < 2.
TEST(BandSectionsTest, ZolotarevNumeratorZerosLieOnTheUnitCircle) {
    for (FilterKind kind : {FilterKind::BandPass, FilterKind::BandStop}) {
        SCOPED_TRACE(kind == FilterKind::BandPass ? "band-pass" : "band-stop");
        const DesignState s = bandDesign(kind, Zolotarev);
        for (int k = 1; k <= s.design.sectionCount; ++k) {
            const Section& section = s.design.sectionCoeffs[k];
            // With b0 = 1 the zeros multiply to 1, and |b1| < 2 makes them a complex pair, hence
            // of modulus 1. For b1 = -1.0142 the discriminant is 1.0286 - 4, below zero. Only b0
            // carries rounding from the split, so it alone gets a tolerance.
            EXPECT_EQ(section.b2, 1) << k;
            EXPECT_NEAR(section.b0, 1, 1e-14) << k;
            EXPECT_LT(std::fabs(section.b1), 2) << k;
        }
    }
}

}  // namespace
}  // namespace zel
