#pragma once
// Round-off noise: the noise run (a seeded white input through the fixed-point cascade and,
// on the same integer input, through the same quantised coefficients and gains in double
// precision) and the prediction from the rounding points of the arithmetic, per section and
// for the cascade. docs/noise-and-limit-cycles.md gives the model and its formulas.
#include <cstdint>
#include <span>
#include <vector>

#include "fixedpoint/cascade_stepper.h"
#include "fixedpoint/simulator.h"
#include "fixedpoint/target_engine.h"

namespace zel {

// What one stage's rounding points add to its output together, in converter steps: each
// point's error reaches the output through the stage's recursive part 1/A(z) (a delay
// apart), so a stage's points add up.
struct RoundingError {
    double mean = 0;
    double variance = 0;
    bool operator==(const RoundingError&) const = default;
};

// The error of narrowing a value with d fraction bits (d >= 1) to a word whose unit is `unit`
// converter steps: floor or to nearest with halves up.
RoundingError floorError(int fractionBits, double unit);
RoundingError nearestHalfUpError(int fractionBits, double unit);
// Rounding of a value with an arbitrary fraction to the nearest, halves to even.
RoundingError continuousError(double unit);

// Each stage's rounding error as the arithmetic makes it (index k for section k + 1).
std::vector<RoundingError> roundingErrorsOf(const FixedPointCascade& cascade);
std::vector<RoundingError> roundingErrorsOf(const TargetCascade& cascade);

// The noise run's input: uniform whole converter steps in -A..A, A = round(fullScale *
// 10^(levelDbfs / 20)) kept within the converter's word -fullScale..fullScale - 1, drawn from
// std::mt19937_64 seeded with `seed` as -A + (draw mod (2A + 1)). The run is settled for
// settleSamples() samples, then measured over `samples` samples.
inline constexpr std::uint64_t kNoiseSeed = 0x2026;
inline constexpr std::int32_t kNoiseSamples = 1 << 16;
struct NoiseSettings {
    double converterFullScale = 2048;  // 2^(adcBits - 1)
    double levelDbfs = -20;
    std::uint64_t seed = kNoiseSeed;
    std::int32_t samples = kNoiseSamples;
};
// The settling: the length after which the cascade's impulse response stays below 1e-9 of
// its peak, at most 2^16 samples.
std::int64_t noiseSettleSamples(std::span<const TargetSection> realised);

// Powers are mean squares in converter steps^2; powerDbfs gives them against fullScale^2
// (-infinity for no error at all).
double powerDbfs(double power, double fullScale);

// At section k's output: the error of sections 1..k against the same sections in double
// precision, measured and predicted, and what section k's own rounding predicts at the
// cascade's output.
struct SectionNoise {
    double measuredPower = 0;
    double predictedPower = 0;
    double ownPredictedPower = 0;
};
struct NoiseRun {
    std::vector<SectionNoise> sections;
    double signalPower = 0;  // the double-precision output's
    double measuredPower = 0;
    double predictedPower = 0;
    std::int64_t settleSamples = 0;
    // Samples of the whole run in which a section saturated or wrapped: then the measured
    // error is not round-off alone.
    std::int64_t overflowSamples = 0;
    double snrDb() const;
};

// The noise run on any stepper with the rounding errors of its stages; the stepper's state is
// cleared first.
NoiseRun runNoise(CascadeStepper& stepper, std::span<const RoundingError> errors,
                  const NoiseSettings& settings);
// The same on the cascade's own stepper and rounding errors.
NoiseRun roundoffNoise(const FixedPointCascade& cascade, const NoiseSettings& settings);
NoiseRun roundoffNoise(const TargetCascade& cascade, const NoiseSettings& settings);

// The prediction alone: per section k, the predicted power at its output and of its own
// rounding at the cascade's output (measuredPower left 0).
std::vector<SectionNoise> predictedNoise(std::span<const TargetSection> realised,
                                         std::span<const RoundingError> errors);

}  // namespace zel
