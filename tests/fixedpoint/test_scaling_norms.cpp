/*
 * Checks the l1, l2 and Linf norms of a cascade and the scaling factors derived from them. A norm
 * at section k belongs to the path from the cascade's input to that section's output, not to the
 * section alone. The expected values come from closed forms, from impulse responses computed here
 * and convolved, and from a finer frequency grid. The scaling tests then apply the factors to the
 * numerators and measure again, the last step being a simulation with the worst input.
 */
#include "fixedpoint/scaling_norms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace zel {
namespace {

// The tolerance is a fraction of the expected value, so an expected 0 would demand an exact match.
void expectRelative(double actual, double expected, double tolerance, const char* what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

// b / (1 - p z^-1): l1 = |b| / (1 - |p|), l2 = |b| / sqrt(1 - p^2), and |H| is largest at 0 or
// at half the sample rate, |b| / (1 - |p|).
TEST(SectionNorms, FirstOrderClosedForms) {
    for (const double p : {0.0, 0.5, -0.8, 0.99}) {
        // The fourth number is the feedback factor as it is added in the recursion, so p itself
        // goes in, not -p. For p = 0.5 the l1 norm is 0.3 / 0.5 = 0.6.
        const std::vector<TargetSection> section{{0.3, 0, 0, p, 0}};
        const ScaleCheck check = sectionNorms(section);
        ASSERT_TRUE(check.decayed);
        expectRelative(check.sections[0].l1, 0.3 / (1 - std::fabs(p)), 1e-9, "l1");
        expectRelative(check.sections[0].l2, 0.3 / std::sqrt(1 - p * p), 1e-9, "l2");
        expectRelative(check.sections[0].linf, 0.3 / (1 - std::fabs(p)), 1e-9, "linf");
    }
}

// Each section's impulse response by its own recursion over a fixed length, long after it has
// died out, and the cascade's by convolving them.
std::vector<double> ownImpulseResponse(const TargetSection& s, std::size_t length) {
    // The feedback terms are added, so the denominator is 1 - na1 z^-1 - na2 z^-2.
    std::vector<double> h(length, 0.0);
    for (std::size_t n = 0; n < length; ++n) {
        h[n] = (n == 0 ? s.b0 : 0) + (n == 1 ? s.b1 : 0) + (n == 2 ? s.b2 : 0) +
               (n >= 1 ? s.na1 * h[n - 1] : 0) + (n >= 2 ? s.na2 * h[n - 2] : 0);
    }
    return h;
}
// Cut to the length of a, and b must be at least as long. The samples kept are complete, because
// sample n depends on no later sample of either response.
std::vector<double> convolved(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> c(a.size(), 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; i + j < a.size(); ++j) {
            c[i + j] += a[i] * b[j];
        }
    }
    return c;
}

const std::vector<TargetSection> kThreeSections{
    {0.2, 0.4, 0.2, 1.1, -0.6},
    {1.0, -1.6, 1.0, 1.5, -0.9},  // a resonance near the unit circle
    {0.5, 0.5, 0, -0.3, 0},
};

TEST(SectionNorms, AreTheSumsOverTheImpulseResponseAtEverySection) {
    const ScaleCheck check = sectionNorms(kThreeSections);
    ASSERT_TRUE(check.decayed);
    // The slowest poles here have the radius sqrt(0.9), about 0.95, so what lies beyond 3000
    // samples is negligible.
    constexpr std::size_t kLength = 3000;
    std::vector<double> h = ownImpulseResponse(kThreeSections[0], kLength);
    for (std::size_t k = 0; k < kThreeSections.size(); ++k) {
        if (k > 0) {
            // Carries the response on from the previous section's output, so h runs from the
            // cascade's input to section k.
            h = convolved(h, ownImpulseResponse(kThreeSections[k], kLength));
        }
        double l1 = 0;
        double squares = 0;
        for (const double v : h) {
            l1 += std::fabs(v);
            squares += v * v;
        }
        expectRelative(check.sections[k].l1, l1, 1e-9, "l1");
        expectRelative(check.sections[k].l2, std::sqrt(squares), 1e-9, "l2");
    }
}

// A grid twenty times finer than the norms' own never finds a larger |H|, nor one much smaller.
TEST(SectionNorms, LinfIsThePeakOfTheMagnitude) {
    const ScaleCheck check = sectionNorms(kThreeSections);
    for (std::size_t k = 0; k < kThreeSections.size(); ++k) {
        // A view of the first k + 1 sections, matching the cumulative norms.
        const std::span<const TargetSection> upTo(kThreeSections.data(), k + 1);
        double peak = 0;
        constexpr int kPoints = 20 * kFrequencyGridPoints;
        // Both ends are included, since a peak may lie at 0 or at half the sample rate.
        for (int i = 0; i <= kPoints; ++i) {
            peak = std::max(peak, cascadeMagnitude(upTo, std::numbers::pi * i / kPoints));
        }
        EXPECT_GE(check.sections[k].linf, peak * (1 - 1e-12)) << k;
        expectRelative(check.sections[k].linf, peak, 1e-6, "linf");
        // Every norm bounds the next: l2 <= Linf <= l1.
        EXPECT_LE(check.sections[k].l2, check.sections[k].linf * (1 + 1e-12));
        EXPECT_LE(check.sections[k].linf, check.sections[k].l1 * (1 + 1e-12));
    }
}

TEST(SectionNorms, UnstableAndSlowCascadesAreCapped) {
    // A pole outside the unit circle has no finite sum, so the norms are reported as infinite.
    const ScaleCheck unstable = sectionNorms(std::vector<TargetSection>{{1, 0, 0, 1.01, 0}});
    EXPECT_FALSE(unstable.decayed);
    EXPECT_TRUE(std::isinf(unstable.sections[0].l1));
    EXPECT_TRUE(std::isinf(unstable.sections[0].l2));
    // Stable, but it decays by only 1e-7 of its value per sample. The sum stops at the cap and
    // stays finite, and decayed is what tells that it is incomplete.
    const ScaleCheck slow = sectionNorms(std::vector<TargetSection>{{1, 0, 0, 0.9999999, 0}});
    EXPECT_FALSE(slow.decayed);
    EXPECT_EQ(slow.impulseLength, kImpulseCap);
    EXPECT_TRUE(std::isfinite(slow.sections[0].l1));
}

// The gains are folded into the numerators, each section divided by its a0.
TEST(SectionNorms, OfTheCascadesSectionsWithTheirGains) {
    const std::vector<Section> sections{{1, 0, 0, -1, 0.5, 0}, {1, 1, 0, 2, 0, 0}};
    const std::vector<double> gains{0.5, 4};
    const ScaleCheckResult result = sectionNorms(sections, gains);
    ASSERT_TRUE(result.checked());
    // -0.5 / (1 - 0.5 z^-1), then 2 (1 + z^-1).
    expectRelative(result.check.sections[0].l1, 1, 1e-12, "l1 of section 1");
    // The cascade's response is -1, -1.5, -0.75, ..., whose absolute values sum to 1 + 3 = 4.
    expectRelative(result.check.sections[1].l1, 4, 1e-12, "l1 of section 2");
    // An empty cascade is answered with a message instead of norms.
    EXPECT_EQ(sectionNorms(std::vector<Section>{}, std::vector<double>{}).refusal,
              "в каскаде нет звеньев");
}

// Works on its own copy and touches only the numerators, so the poles, and with them the
// stability, stay as they were.
std::vector<TargetSection> scaled(std::vector<TargetSection> sections,
                                  const std::vector<double>& factors) {
    for (std::size_t k = 0; k < sections.size(); ++k) {
        sections[k].b0 *= factors[k];
        sections[k].b1 *= factors[k];
        sections[k].b2 *= factors[k];
    }
    return sections;
}

double normOf(const SectionNorms& n, ScalingNorm norm) {
    return norm == ScalingNorm::L1 ? n.l1 : norm == ScalingNorm::L2 ? n.l2 : n.linf;
}

TEST(NormScaling, MakesTheChosenNormOneAtEverySection) {
    for (const ScalingNorm norm : {ScalingNorm::L1, ScalingNorm::L2, ScalingNorm::Linf}) {
        // The norms are cumulative, so a factor must allow for the scaling already applied by the
        // sections before it.
        const std::vector<double> factors = normScalingFactors(sectionNorms(kThreeSections), norm);
        const ScaleCheck after = sectionNorms(scaled(kThreeSections, factors));
        for (const SectionNorms& n : after.sections) {
            EXPECT_NEAR(normOf(n, norm), 1, 1e-9);
        }
    }
}

// After l1 scaling the worst input of each section's output, full scale with the signs of its
// time-reversed impulse response, reaches full scale there and no further.
TEST(NormScaling, AfterL1TheWorstCaseInputDoesNotOverflow) {
    const std::vector<TargetSection> sections =
        scaled(kThreeSections, normScalingFactors(sectionNorms(kThreeSections), ScalingNorm::L1));
    constexpr std::size_t kLength = 3000;
    std::vector<double> h = ownImpulseResponse(sections[0], kLength);
    for (std::size_t k = 0; k < sections.size(); ++k) {
        if (k > 0) {
            h = convolved(h, ownImpulseResponse(sections[k], kLength));
        }
        // Fresh states for each k, so that no earlier simulation leaks into this peak.
        std::vector<DoubleSectionState> states(k + 1);
        double peak = 0;
        for (std::size_t n = 0; n < kLength; ++n) {
            // At the last sample each term of the convolution becomes |h|, so the output there is
            // the l1 norm, which scaling has made 1.
            double y = h[kLength - 1 - n] >= 0 ? 1.0 : -1.0;
            for (std::size_t j = 0; j <= k; ++j) {
                y = states[j].step(sections[j], y);
            }
            peak = std::max(peak, std::fabs(y));
        }
        EXPECT_LE(peak, 1 + 1e-9) << k;
        // The lower side matters too: factors that are too small would also avoid overflow, but
        // waste range.
        EXPECT_NEAR(peak, 1, 1e-6) << k;
    }
}

TEST(NormScaling, ASilentSectionKeepsFactorOne) {
    ScaleCheck check;
    check.sections = {{2, 1, 1}, {0, 0, 0}, {8, 4, 4}};
    // A factor is the previous norm over the section's own: 1/2, then 2/8 = 0.25 for the third.
    // The zero norm is passed over, which avoids a division by 0 and keeps 2 as the reference.
    EXPECT_EQ(normScalingFactors(check, ScalingNorm::L1), (std::vector<double>{0.5, 1, 0.25}));
}

}  // namespace
}  // namespace zel
