#pragma once
// The scale check: for each section the l1, l2 and L-infinity norms of the transfer function
// from the cascade's input to that section's output, in double precision, and the scaling
// factors that make a chosen norm 1 at every section's output. docs/noise-and-limit-cycles.md
// gives the formulas, the decay rule and the frequency grid.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fixedpoint/target_cascade.h"
#include "model/design_state.h"

namespace zel {

// The impulse response is followed until every value the cascade holds (each section's
// output and its four delayed values) stays below kImpulseTolerance times the largest output
// so far, and for at most kImpulseCap samples.
inline constexpr double kImpulseTolerance = 1e-17;
inline constexpr std::int64_t kImpulseCap = std::int64_t{1} << 20;
// |H| is evaluated at kFrequencyGridPoints + 1 frequencies from 0 to half the sample rate,
// and the largest of them refined between its neighbours.
inline constexpr int kFrequencyGridPoints = 8192;

// One section in direct form I in double precision, its four delayed values held.
struct DoubleSectionState {
    double x1 = 0;
    double x2 = 0;
    double y1 = 0;
    double y2 = 0;
    double step(const TargetSection& s, double x) {
        const double y = s.b0 * x + s.b1 * x1 + s.b2 * x2 + s.na1 * y1 + s.na2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    double largest() const;
};

// Sums over the impulse response h_k[n] at each section's output: sum |h|, sum h^2 and sum h
// (the gain at 0 Hz). decayed is false when the cap or a value that is not finite ended the
// response first (an unstable or very slow cascade).
struct ImpulseSums {
    double absolute = 0;
    double squares = 0;
    double plain = 0;
};
struct ImpulseResponse {
    std::vector<ImpulseSums> sections;
    std::int64_t length = 0;
    bool decayed = false;
    bool unstable = false;  // a value grew beyond any bound
};
ImpulseResponse impulseResponse(std::span<const TargetSection> sections,
                                double tolerance = kImpulseTolerance,
                                std::int64_t cap = kImpulseCap);

struct SectionNorms {
    double l1 = 0;    // sum |h[n]|
    double l2 = 0;    // sqrt(sum h[n]^2)
    double linf = 0;  // max |H(e^jw)|
    bool operator==(const SectionNorms&) const = default;
};

// Every section's norms. When the response did not decay, l1 and l2 are +infinity for an
// unstable cascade (a value grew without bound) and the sums so far otherwise.
struct ScaleCheck {
    std::vector<SectionNorms> sections;
    std::int64_t impulseLength = 0;
    bool decayed = false;
};
ScaleCheck sectionNorms(std::span<const TargetSection> sections);

// The same for the cascade's sections with the input gains the analysis applies (the scaling
// factor times the normFactor of each section), folded as targetSections folds them; the
// refusal of targetSections when the sections cannot be realised.
struct ScaleCheckResult {
    ScaleCheck check;
    std::string refusal;
    bool checked() const { return refusal.empty(); }
};
ScaleCheckResult sectionNorms(std::span<const Section> sections, std::span<const double> gains);

// |H(e^jw)| of the whole cascade at w (radians per sample).
double cascadeMagnitude(std::span<const TargetSection> sections, double w);

enum class ScalingNorm : std::uint8_t { L1, L2, Linf };
// The factor each section's input gain is multiplied by so that the chosen norm is 1 at every
// section's output: s[k] = 1 / (norm[k] * s[0] * ... * s[k-1]). A section whose norm is 0 or
// not finite keeps the factor 1.
std::vector<double> normScalingFactors(const ScaleCheck& check, ScalingNorm norm);

}  // namespace zel
