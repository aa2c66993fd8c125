#pragma once
// The zero-input search for limit cycles: from a table of initial states (seeded random
// states within the words, states given by the caller such as the one a sweep left behind,
// and states near full scale for the overflow search) the cascade runs with zero input, and
// an output that keeps going is reported with its period, its peak and its section:
// granular when no section saturated or wrapped while it lasted, overflow when it needs
// saturation or wrap to go on. docs/noise-and-limit-cycles.md describes the search.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fixedpoint/cascade_stepper.h"

namespace zel {

inline constexpr std::uint64_t kLimitCycleSeed = 0x2026;
inline constexpr int kRandomStartStates = 16;
// The near-full-scale states: every state word at this fraction of the largest word, with
// the signs all +, all -, alternating from + and alternating from -.
inline constexpr double kNearFullScale = 0.9;
// A period longer than this is not looked for.
inline constexpr std::int64_t kLongestPeriod = 4096;
// The zero-input run is twice the decay length, at most this.
inline constexpr std::int64_t kLongestDecay = std::int64_t{1} << 16;

enum class LimitCycleKind : std::uint8_t { Granular, Overflow };
enum class StartKind : std::uint8_t { Random, Given, NearFullScale };

struct LimitCycle {
    LimitCycleKind kind{};
    // The samples after which the cascade's whole state repeats; 0 when the output went on
    // without repeating within kLongestPeriod samples.
    std::int64_t period = 0;
    int section = 0;           // from 1: the first that overflowed, or else the first not quiet
    double peakSteps = 0;      // the section's largest |output| over the period, converter steps
    double peakFullScale = 0;  // the same as a fraction of the largest state word
    StartKind start{};
    int startIndex = 0;  // among the states of its kind, from 0
    bool operator==(const LimitCycle&) const = default;
};

struct LimitCycleSettings {
    int randomStates = kRandomStartStates;
    std::uint64_t seed = kLimitCycleSeed;
    bool nearFullScale = true;
};

// The largest cycle of each kind found, and how many initial states were tried.
struct LimitCycleSearch {
    std::optional<LimitCycle> granular;
    std::optional<LimitCycle> overflow;
    int trials = 0;
    std::int64_t zeroInputSamples = 0;
    bool found() const { return granular.has_value() || overflow.has_value(); }
};

// The zero-input run's length: twice the samples after which the cascade's impulse response
// stays below one word of its peak (kImpulseTolerance's rule with 1 / the largest word), at
// most kLongestDecay.
std::int64_t zeroInputSamples(const CascadeStepper& stepper);

// The random states: each word drawn from std::mt19937_64 seeded with `seed` as lowest +
// (draw mod (highest - lowest + 1)).
std::vector<std::vector<std::int32_t>> randomStartStates(const CascadeStepper& stepper, int count,
                                                         std::uint64_t seed);
std::vector<std::vector<std::int32_t>> nearFullScaleStates(const CascadeStepper& stepper);

// One zero-input run from `start` for at most `samples` samples plus the room to see a period:
// the cycle it ends in, none when the output dies out. The stepper's state is left at the end.
std::optional<LimitCycle> zeroInputRun(CascadeStepper& stepper, std::span<const std::int32_t> start,
                                       std::int64_t samples);

// The whole search: the random states, the given ones, then the near-full-scale ones.
LimitCycleSearch searchLimitCycles(CascadeStepper& stepper,
                                   std::span<const std::vector<std::int32_t>> givenStates,
                                   const LimitCycleSettings& settings);

// "none found in N trials", for a search that found none.
std::string noneFoundText(int trials);

}  // namespace zel
