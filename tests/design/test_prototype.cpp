#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "design/design_chain.h"
#include "design/normalisation.h"
#include "design/prototype.h"

// Exact values: an independent python3 evaluation of the same formulas, in the same order, with
// P = 3.14159. Rounded values: the same designs to a few significant digits, as a second
// check that does not depend on the order of the operations.

namespace zel {
namespace {

// 10 log10 2 dB: epsilon = 1, the poles lie on the unit circle.
const double kHalfPowerDb = 10 * std::log10(2.0);

TEST(PrototypeTest, ButterworthHalfPowerPolesLieOnTheUnitCircle) {
    CascadeDesign design;
    butterworthPoles(4, kHalfPowerDb, design);
    const double re[] = {-0.3826831259154065, -0.9238791517040105, -0.9238801671880474,
                         -0.38268557751169385};
    const double im[] = {0.9238796594468422, 0.38268435171388704, -0.38268190011625247,
                         -0.9238786439595523};
    for (int k = 1; k <= 4; ++k) {
        const double theta = ((2 * k - 1) * kP) / 8;
        EXPECT_DOUBLE_EQ(design.poleRe[k], -std::sin(theta)) << k;
        EXPECT_DOUBLE_EQ(design.poleIm[k], std::cos(theta)) << k;
        EXPECT_DOUBLE_EQ(design.poleRe[k], re[k - 1]) << k;
        EXPECT_DOUBLE_EQ(design.poleIm[k], im[k - 1]) << k;
    }
    EXPECT_EQ(design.poleRe[5], 0);
}

TEST(PrototypeTest, ButterworthMiddlePoleOfAnOddOrderIsNotQuiteReal) {
    CascadeDesign design;
    butterworthPoles(3, kHalfPowerDb, design);
    EXPECT_DOUBLE_EQ(design.poleRe[2], -0.9999999999991198);
    EXPECT_DOUBLE_EQ(design.poleIm[2], 1.3267948968995774e-06);
    EXPECT_GT(design.poleIm[2], 0);
}

// The poles lie on a circle of radius epsilon^(-1/n) with epsilon^2 = 10^(Ap/10) - 1.
TEST(PrototypeTest, ButterworthPolesLieOnTheCircleOfTheRipple) {
    for (const double ap : {0.1, 1.0, 3.0}) {
        for (std::int16_t n = 1; n <= 9; ++n) {
            CascadeDesign design;
            butterworthPoles(n, ap, design);
            const double radius = std::pow(std::pow(10.0, ap / 10) - 1, -0.5 / n);
            for (int k = 1; k <= n; ++k) {
                EXPECT_NEAR(std::hypot(design.poleRe[k], design.poleIm[k]), radius, 1e-14)
                    << ap << " " << n << " " << k;
                EXPECT_LT(design.poleRe[k], 0);
            }
        }
    }
}

// (Re/sh)^2 + (Im/ch)^2 = 1 with sh, ch = sinh, cosh of arsinh(1/epsilon)/n.
TEST(PrototypeTest, ChebyshevPolesLieOnTheEllipseOfTheRipple) {
    for (const double ap : {0.1, 0.5, 1.0, 3.0}) {
        const double epsilon = std::sqrt(std::pow(10.0, ap / 10) - 1);
        for (std::int16_t n = 1; n <= 10; ++n) {
            CascadeDesign design;
            chebyshevPoles(n, ap, design);
            const double v = std::asinh(1 / epsilon) / n;
            for (int k = 1; k <= n; ++k) {
                const double x = design.poleRe[k] / std::sinh(v);
                const double y = design.poleIm[k] / std::cosh(v);
                EXPECT_NEAR(x * x + y * y, 1, 1e-13) << ap << " " << n << " " << k;
                EXPECT_LT(design.poleRe[k], 0);
            }
        }
    }
}

TEST(PrototypeTest, ChebyshevOrderSixPoles) {
    CascadeDesign design;
    chebyshevPoles(6, 1, design);
    const double re[] = {-0.062180972476399976, -0.16988160357002177, -0.23206267131080494,
                         -0.2320628363135988,   -0.16988205436611106, -0.062181588275535965};
    const double im[] = {0.9934112613441706,  0.7272279554658462,  0.2661848278344351,
                         -0.2661821917284514, -0.7272260257011662, -0.9934105549988282};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_DOUBLE_EQ(design.poleRe[k], re[k - 1]) << k;
        EXPECT_DOUBLE_EQ(design.poleIm[k], im[k - 1]) << k;
    }
}

// The low-pass 1000/1500 Hz at 8 kHz with Ap = 1, order 4.
TEST(PrototypeTest, ZolotarevOrderFourOfTheLowPass1000To1500) {
    const double stopEdge = normaliseLowPass(8000, 1000, 1500).prototypeStopEdge;

    const ZolotarevConstants z = zolotarevConstants(4, stopEdge, 1);
    EXPECT_DOUBLE_EQ(z.kc, 0.7846693726880369);
    EXPECT_DOUBLE_EQ(z.t, 16.515535782695455);
    EXPECT_DOUBLE_EQ(z.l, 2.042118357115465);
    EXPECT_DOUBLE_EQ(z.m, 1.0328823643389236);
    EXPECT_DOUBLE_EQ(z.h, 0.9926944087825903);
    EXPECT_DOUBLE_EQ(z.d, 0.06684597856236474);
    EXPECT_NEAR(z.kc, 0.78, 0.005);
    EXPECT_NEAR(z.t, 16.5, 0.05);
    EXPECT_NEAR(z.l, 2.04, 0.005);
    EXPECT_NEAR(z.m, 1.03, 0.005);

    CascadeDesign design;
    design.realPole[1] = 7;  // a stale value: an even order has no real pole
    design.realPoleCount = 1;
    zolotarevPrototype(4, stopEdge, 1, design);
    EXPECT_EQ(design.halfOrder, 2);
    EXPECT_EQ(design.complexPairCount, 2);
    EXPECT_EQ(design.realPoleCount, 0);
    EXPECT_EQ(design.realPole[1], 0);

    struct Pair {
        double wz, b1, b0;
    };
    // Poles -0.360466882877526 - 0.467449263210375j and -0.11005554641398764 - 0.9924426537400662j.
    const Pair exact[] = {{3.816387636617285, 0.720933765755052, 0.3484451873273625},
                          {1.717757360551145, 0.22011109282797528, 0.9970546442591064}};
    const Pair rounded[] = {{3.82, 0.72, 0.35}, {1.72, 0.22, 1.0}};
    for (int i = 1; i <= 2; ++i) {
        EXPECT_DOUBLE_EQ(design.zeroFreq[i], exact[i - 1].wz) << i;
        EXPECT_DOUBLE_EQ(design.poleRe[i], exact[i - 1].b1) << i;
        EXPECT_DOUBLE_EQ(design.poleIm[i], exact[i - 1].b0) << i;
        EXPECT_NEAR(design.zeroFreq[i], rounded[i - 1].wz, 0.005) << i;
        EXPECT_NEAR(design.poleRe[i], rounded[i - 1].b1, 0.005) << i;
        EXPECT_NEAR(design.poleIm[i], rounded[i - 1].b0, 0.005) << i;
        EXPECT_GE(design.zeroFreq[i], stopEdge) << i;
    }
    EXPECT_EQ(design.poleRe[3], 0);
}

// The low-pass 1000/1200 Hz at 8 kHz with Ap = 0.5, order 7: odd angles i P / n and a real
// pole -sqrt(d) S.
TEST(PrototypeTest, ZolotarevOddOrderHasARealPole) {
    const double stopEdge = normaliseLowPass(8000, 1000, 1200).prototypeStopEdge;
    EXPECT_DOUBLE_EQ(stopEdge, 1.230103194180964);

    CascadeDesign design;
    zolotarevPrototype(7, stopEdge, 0.5, design);
    EXPECT_EQ(design.halfOrder, 3);
    EXPECT_EQ(design.complexPairCount, 3);
    EXPECT_EQ(design.realPoleCount, 1);
    EXPECT_DOUBLE_EQ(design.realPole[1], -0.33613236563439974);
    EXPECT_DOUBLE_EQ(design.realPole[1],
                     -std::sqrt(zolotarevConstants(7, stopEdge, 0.5).d) * stopEdge);

    const double wz[] = {2.3236317567958173, 1.4384266285634166, 1.2480345706029028};
    const double b1[] = {0.5042652972582347, 0.2375104983475861, 0.06334340728603206};
    const double b0[] = {0.38517661298319644, 0.800587931620408, 1.011111681091035};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_DOUBLE_EQ(design.zeroFreq[i], wz[i - 1]) << i;
        EXPECT_DOUBLE_EQ(design.poleRe[i], b1[i - 1]) << i;
        EXPECT_DOUBLE_EQ(design.poleIm[i], b0[i - 1]) << i;
    }
}

// |H(j w)| of the prototype section list: the pairs (s^2 + Wz^2)/(s^2 + b1 s + b0) and the
// real pole 1/(s - p0).
double zolotarevMagnitude(const CascadeDesign& design, double w) {
    const std::complex<double> jw(0, w);
    std::complex<double> h = 1;
    for (int i = 1; i <= design.complexPairCount; ++i) {
        h *= (jw * jw + design.zeroFreq[i] * design.zeroFreq[i]) /
             (jw * jw + design.poleRe[i] * jw + design.poleIm[i]);
    }
    if (design.realPoleCount == 1) {
        h /= jw - design.realPole[1];
    }
    return std::abs(h);
}

// The prototype's response is equiripple within Ap up to 1 and stays below the pass-band peak
// by the stated margin from the stop edge on: 0.5 dB and 60.9 dB for the order-7 example,
// 1.0 dB and 42.8 dB for the order-4 example (the python evaluation of the same response:
// 0.5007 dB / 60.914 dB and 1.0000005 dB / 42.847 dB).
TEST(PrototypeTest, ZolotarevResponseMeetsTheExamples) {
    struct Case {
        double passEdge, stopEdgeHz, as, ap;
        std::int16_t order;
        double variationDb, variationTolerance, marginDb;
    };
    const Case cases[] = {
        {1000, 1200, 50, 0.5, 7, 0.5, 0.001, 60.9},
        {1000, 1500, 40, 1, 4, 1.0, 0.0001, 42.8},
    };
    for (const Case& c : cases) {
        Specification spec;
        spec.filterKind = FilterKind::LowPass;
        spec.approximationKind = Zolotarev;
        spec.sampleRateHz = 8000;
        spec.passEdgeHighHz = c.passEdge;
        spec.stopEdgeHighHz = c.stopEdgeHz;
        spec.stopAttenuationDb = c.as;
        spec.passRippleDb = c.ap;
        CascadeDesign design;
        normaliseSpecification(spec, design);
        const std::int16_t order = estimateOrder(spec, design.prototypeStopEdge);
        ASSERT_EQ(order, c.order);
        buildPrototype(spec, order, design.prototypeStopEdge, design);

        double peak = 0;
        double trough = INFINITY;
        for (int k = 0; k <= 20000; ++k) {
            const double a = zolotarevMagnitude(design, k / 20000.0);
            peak = std::max(peak, a);
            trough = std::min(trough, a);
        }
        double stopPeak = 0;
        for (int k = 0; k <= 40000; ++k) {
            stopPeak = std::max(stopPeak, zolotarevMagnitude(design, design.prototypeStopEdge *
                                                                         std::exp(k / 2000.0)));
        }
        EXPECT_NEAR(20 * std::log10(peak / trough), c.variationDb, c.variationTolerance)
            << int(c.order);
        const double margin = 20 * std::log10(peak / stopPeak);
        EXPECT_GE(margin, c.marginDb) << int(c.order);
        EXPECT_LT(margin, c.marginDb + 0.1) << int(c.order);
    }
}

// Order 5, Ap = 1: the poles, sorted and grouped into the real pole and two pairs.
TEST(PrototypeTest, BuildPrototypeGroupsButterworthAndChebyshevPoles) {
    struct Case {
        std::uint8_t approximation;
        double realPole;
        double b1[2];
        double b0[2];
    };
    const Case cases[] = {
        {Butterworth,
         -1.1446758819604907,
         {1.8521269826697522, 0.7074538010543598},
         {1.3102828747443336, 1.3102828747443336}},
        {Chebyshev,
         -0.2894933412353581,
         {0.46841069778365024, 0.17891803947691617},
         {0.42929613083364615, 0.9883134880357667}},
    };
    for (const Case& c : cases) {
        Specification spec;
        spec.approximationKind = c.approximation;
        spec.passRippleDb = 1;
        CascadeDesign design;
        buildPrototype(spec, 5, 0, design);
        EXPECT_EQ(design.complexPairCount, 2) << int(c.approximation);
        EXPECT_EQ(design.realPoleCount, 1) << int(c.approximation);
        EXPECT_DOUBLE_EQ(design.realPole[1], c.realPole) << int(c.approximation);
        for (int m = 1; m <= 2; ++m) {
            EXPECT_DOUBLE_EQ(design.poleRe[m], c.b1[m - 1]) << int(c.approximation) << " " << m;
            EXPECT_DOUBLE_EQ(design.poleIm[m], c.b0[m - 1]) << int(c.approximation) << " " << m;
        }
    }
}

}  // namespace
}  // namespace zel
