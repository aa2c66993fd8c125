#pragma once
// A realised cascade run over samples a user gives, from zero state: every output and every
// overflow, sample by sample, in the very arithmetic the analysis ran. This is what a capture
// from the hardware is compared with.
#include <cstdint>
#include <span>
#include <vector>

#include "fixedpoint/simulator.h"
#include "fixedpoint/target_cascade.h"
#include "fixedpoint/target_engine.h"

namespace zel {

// One section's overflow at one sample: sample and section from 1. The program's own arithmetic
// only saturates; a target's stage says which happened, a wrap if both did.
struct SimulatedOverflow {
    std::int32_t sample = 0;
    std::int16_t section = 0;
    OverflowKind kind = OverflowKind::None;
    bool operator==(const SimulatedOverflow&) const = default;
};

// A cascade that overflows everywhere would list up to 2 * 10^8 events: the first this many
// are kept, the rest only counted.
inline constexpr std::size_t kListedOverflows = 1'000'000;

struct Simulation {
    // Per input sample: the program's own output in converter steps, or the target's output
    // word.
    std::vector<std::int32_t> output;
    std::vector<SimulatedOverflow> overflows;  // in order of sample, then section
    std::int64_t overflowCount = 0;            // every event, listed or not
};

// The converter's words (|x| <= 2^(adcBits - 1)) through the cascade of the program's own
// arithmetic, as fixedStep runs it.
Simulation simulateCascade(const FixedPointCascade& cascade, std::span<const std::int32_t> input);
// The same through a packed target cascade, each word made the cascade's input word as the
// sweep makes it (targetInputWord), one reference step a sample.
Simulation simulateCascade(const TargetCascade& cascade, std::span<const std::int32_t> input);

}  // namespace zel
