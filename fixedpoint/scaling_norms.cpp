/*
 * Measures how large the output of each section can become, counted from the cascade's input, and
 * derives scaling factors from it. impulseResponse runs the sections in double precision and sums
 * their outputs for the L1 and L2 norms; peakMagnitudes searches the frequency response for the
 * largest gain. sectionNorms joins the two into one check, and normScalingFactors turns a chosen
 * norm into one factor per section. Entry k covers sections 0..k together, not section k alone.
 */
#include "fixedpoint/scaling_norms.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace zel {
namespace {

// Beyond this a response has left every bound a stable cascade could reach.
constexpr double kUnbounded = 1e150;

// Both polynomials are evaluated by Horner's rule in z1 = z^-1. The words na1 and na2 are added in
// the feedback, so they are subtracted in the denominator.
std::complex<double> sectionResponse(const TargetSection& s, std::complex<double> z1) {
    const std::complex<double> numerator = s.b0 + z1 * (s.b1 + z1 * s.b2);
    const std::complex<double> denominator = 1.0 - z1 * (s.na1 + z1 * s.na2);
    return numerator / denominator;
}

// |H_k(e^jw)| for every section k at once.
std::vector<double> sectionMagnitudes(std::span<const TargetSection> sections, double w) {
    const std::complex<double> z1 = std::polar(1.0, -w);
    std::vector<double> magnitudes;
    std::complex<double> h = 1;
    for (const TargetSection& s : sections) {
        h *= sectionResponse(s, z1);
        magnitudes.push_back(std::abs(h));
    }
    return magnitudes;
}

// The largest |H_k| between the grid's neighbours of its best grid point, by golden section.
double refinedPeak(std::span<const TargetSection> sections, std::size_t k, double low,
                   double high) {
    // Evaluates the cascade at w and picks entry k, so the search follows the product of sections
    // 0..k.
    const auto magnitude = [&](double w) { return sectionMagnitudes(sections, w)[k]; };
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double a = low;
    double b = high;
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    // Each pass keeps about 0.618 of the interval, so 60 passes shrink it to some 3e-13 of its
    // width.
    for (int i = 0; i < 60; ++i) {
        if (magnitude(c) > magnitude(d)) {
            b = d;
        } else {
            a = c;
        }
        c = b - ratio * (b - a);
        d = a + ratio * (b - a);
    }
    return magnitude((a + b) / 2);
}

std::vector<double> peakMagnitudes(std::span<const TargetSection> sections) {
    const double step = std::numbers::pi / kFrequencyGridPoints;
    std::vector<double> peak(sections.size(), -1.0);
    std::vector<int> at(sections.size(), 0);
    // Both ends count, 0 and pi, because a lowpass or highpass response can peak exactly there.
    for (int i = 0; i <= kFrequencyGridPoints; ++i) {
        const std::vector<double> m = sectionMagnitudes(sections, i * step);
        for (std::size_t k = 0; k < sections.size(); ++k) {
            if (m[k] > peak[k]) {
                peak[k] = m[k];
                at[k] = i;
            }
        }
    }
    for (std::size_t k = 0; k < sections.size(); ++k) {
        // The neighbours are clamped to the grid, so a peak at either end is searched on one side
        // only.
        const double low = std::max(0, at[k] - 1) * step;
        const double high = std::min(kFrequencyGridPoints, at[k] + 1) * step;
        // The search assumes a single hump between the neighbours; taking the maximum ensures that
        // it can't return less than the grid already found.
        peak[k] = std::max(peak[k], refinedPeak(sections, k, low, high));
    }
    return peak;
}

}  // namespace

double DoubleSectionState::largest() const {
    return std::max({std::fabs(x1), std::fabs(x2), std::fabs(y1), std::fabs(y2)});
}

ImpulseResponse impulseResponse(std::span<const TargetSection> sections, double tolerance,
                                std::int64_t cap) {
    ImpulseResponse result{std::vector<ImpulseSums>(sections.size()), 0, false, false};
    std::vector<DoubleSectionState> delays(sections.size());
    double peak = 0;
    while (result.length < cap) {
        double x = result.length == 0 ? 1.0 : 0.0;
        double held = 0;
        for (std::size_t k = 0; k < sections.size(); ++k) {
            x = delays[k].step(sections[k], x);
            ImpulseSums& sums = result.sections[k];
            sums.absolute += std::fabs(x);
            sums.squares += x * x;
            sums.plain += x;
            peak = std::max(peak, std::fabs(x));
            // The delays are watched as well as the outputs, since an output can pass through zero
            // while its section is still ringing.
            held = std::max(held, delays[k].largest());
        }
        ++result.length;
        if (!std::isfinite(held) || held > kUnbounded) {
            result.unstable = true;
            return result;
        }
        // Relative to the largest output so far, so the cascade's gain does not matter. With no
        // sections both sides are 0 and the response counts as decayed after one sample.
        if (held <= tolerance * peak) {
            result.decayed = true;
            return result;
        }
    }
    // The cap was reached: neither flag is set, and the sums cover only the samples up to it.
    return result;
}

ScaleCheck sectionNorms(std::span<const TargetSection> sections) {
    const ImpulseResponse impulse = impulseResponse(sections);
    const std::vector<double> peaks = peakMagnitudes(sections);
    ScaleCheck check{{}, impulse.length, impulse.decayed};
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const ImpulseSums& sums = impulse.sections[k];
        // The sums of a growing response depend on where it was stopped, so they are replaced by
        // infinity, which normScalingFactors then passes over. The peak gain comes from the
        // frequency response and is kept.
        check.sections.push_back({impulse.unstable ? kInfinite : sums.absolute,
                                  impulse.unstable ? kInfinite : std::sqrt(sums.squares),
                                  peaks[k]});
    }
    return check;
}

ScaleCheckResult sectionNorms(std::span<const Section> sections, std::span<const double> gains) {
    const TargetSections folded = targetSections(sections, gains);
    if (!folded.realisable()) {
        return {{}, folded.refusal};
    }
    return {sectionNorms(folded.sections), {}};
}

double cascadeMagnitude(std::span<const TargetSection> sections, double w) {
    return sections.empty() ? 1.0 : sectionMagnitudes(sections, w).back();
}

std::vector<double> normScalingFactors(const ScaleCheck& check, ScalingNorm norm) {
    std::vector<double> factors;
    double applied = 1;
    for (const SectionNorms& n : check.sections) {
        const double value = norm == ScalingNorm::L1   ? n.l1
                             : norm == ScalingNorm::L2 ? n.l2
                                                       : n.linf;
        const bool usable = std::isfinite(value) && value > 0;
        // The norms are those of the unscaled cascade, so the factors already applied are divided
        // out. Norms 4 and 2 give 1/4, then 1 / (2 * 1/4) = 2, and each scaled output has norm 1.
        // A zero or non-finite norm gives the factor 1 and leaves the product unchanged.
        const double factor = usable ? 1 / (value * applied) : 1.0;
        factors.push_back(factor);
        applied *= factor;
    }
    return factors;
}

}  // namespace zel
