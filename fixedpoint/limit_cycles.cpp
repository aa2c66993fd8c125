/*
 * Looks for output that keeps going once the input is zero. Each start state is loaded into the
 * caller's stepper and run until the whole state repeats, dies out or uses up the sample budget.
 * The same stepper then goes on from that point while its sections are watched, which gives the
 * section, the peak and the kind to report. The search repeats this over its tables of start
 * states and keeps the largest cycle of each kind. All trials share the one stepper, so whatever
 * state it held before is lost.
 */
#include "fixedpoint/limit_cycles.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "fixedpoint/scaling_norms.h"

namespace zel {
namespace {

bool quiet(std::span<const std::int32_t> state) {
    return std::all_of(state.begin(), state.end(), [](std::int32_t w) { return w == 0; });
}

// Brent's cycle search on the whole state under zero input: the period once the state has
// repeated, 0 when it did not within `budget` samples, -1 when the state died out.
std::int64_t repeatingPeriod(CascadeStepper& stepper, std::int64_t budget) {
    std::vector<std::int32_t> saved(stepper.state().begin(), stepper.state().end());
    std::int64_t power = 1;
    std::int64_t lambda = 0;
    for (std::int64_t n = 0; n < budget; ++n) {
        // Tested before the step: a zero state that stays zero would otherwise match itself and
        // come back as a cycle of period 1.
        if (quiet(stepper.state())) {
            return -1;
        }
        stepper.step(0);
        ++lambda;
        const auto state = stepper.state();
        if (std::equal(state.begin(), state.end(), saved.begin(), saved.end())) {
            return lambda;
        }
        // The snapshot moves up after 1, 3, 7, 15, ... steps, with twice the room each time, until
        // it lies on the cycle with room for a full period. With 5 samples of transient and a
        // period of 6, the snapshot taken at step 7 has 8 steps of room and is matched at step 13,
        // which gives 6.
        if (lambda == power) {
            saved.assign(state.begin(), state.end());
            power *= 2;
            lambda = 0;
        }
    }
    return 0;
}

// Each section's largest |output| and whether it overflowed, over `samples` zero-input steps.
struct Window {
    std::vector<double> peak;
    std::vector<bool> overflowed;
};
// Goes on from the stepper's present state, so a window of one period begun on the cycle covers
// all of it.
Window watch(CascadeStepper& stepper, std::int64_t samples) {
    const auto count = static_cast<std::size_t>(stepper.sectionCount());
    Window w{std::vector<double>(count, 0.0), std::vector<bool>(count, false)};
    for (std::int64_t n = 0; n < samples; ++n) {
        stepper.step(0);
        for (std::size_t k = 0; k < count; ++k) {
            w.peak[k] = std::max(w.peak[k], std::fabs(stepper.sectionOutputs()[k]));
            w.overflowed[k] = w.overflowed[k] || stepper.sectionEvents()[k] != OverflowKind::None;
        }
    }
    return w;
}

// Returns `count`, one past the last index, when nothing matches.
template <typename Pick>
std::size_t firstWhere(std::size_t count, Pick pick) {
    for (std::size_t k = 0; k < count; ++k) {
        if (pick(k)) {
            return k;
        }
    }
    return count;
}

// The larger of two cycles of a kind, the one found first on a tie.
void keepLarger(std::optional<LimitCycle>& kept, const LimitCycle& found) {
    if (!kept || found.peakFullScale > kept->peakFullScale) {
        kept = found;
    }
}

}  // namespace

std::int64_t zeroInputSamples(const CascadeStepper& stepper) {
    const double tolerance = 1.0 / stepper.highestStateWord();
    const std::int64_t decay =
        impulseResponse(stepper.realisedSections(), tolerance, kLongestDecay).length;
    // A decay of 40000 samples doubles to 80000 and is cut to 65536.
    return std::min(2 * decay, kLongestDecay);
}

std::vector<std::vector<std::int32_t>> randomStartStates(const CascadeStepper& stepper, int count,
                                                         std::uint64_t seed) {
    std::mt19937_64 draws(seed);
    const std::int64_t lowest = stepper.lowestStateWord();
    // Formed in 64 bits because a full 32-bit word has 2^32 values; a 16-bit word gives 32767 +
    // 32768 + 1 = 65536.
    const auto span =
        static_cast<std::uint64_t>(std::int64_t{stepper.highestStateWord()} - lowest + 1);
    std::vector<std::vector<std::int32_t>> states(static_cast<std::size_t>(std::max(count, 0)));
    for (auto& state : states) {
        for (std::size_t i = 0; i < stepper.state().size(); ++i) {
            state.push_back(
                static_cast<std::int32_t>(lowest + static_cast<std::int64_t>(draws() % span)));
        }
    }
    return states;
}

std::vector<std::vector<std::int32_t>> nearFullScaleStates(const CascadeStepper& stepper) {
    // A largest word of 32767 gives 29490.3, rounded to 29490.
    const auto near =
        static_cast<std::int32_t>(std::round(kNearFullScale * stepper.highestStateWord()));
    const std::size_t words = stepper.state().size();
    std::vector<std::vector<std::int32_t>> states;
    for (const bool alternating : {false, true}) {
        for (const std::int32_t first : {near, -near}) {
            std::vector<std::int32_t> state;
            for (std::size_t i = 0; i < words; ++i) {
                state.push_back(alternating && i % 2 == 1 ? -first : first);
            }
            states.push_back(std::move(state));
        }
    }
    return states;
}

std::optional<LimitCycle> zeroInputRun(CascadeStepper& stepper, std::span<const std::int32_t> start,
                                       std::int64_t samples) {
    stepper.setState(start);
    const std::int64_t period = repeatingPeriod(stepper, samples + 2 * kLongestPeriod);
    if (period < 0) {
        return std::nullopt;
    }
    const Window w = watch(stepper, period > 0 ? period : kLongestPeriod);
    const std::size_t overflowed =
        firstWhere(w.peak.size(), [&w](std::size_t k) { return w.overflowed[k]; });
    const std::size_t loud =
        firstWhere(w.peak.size(), [&w](std::size_t k) { return w.peak[k] > 0; });
    // The state can stay off zero while every section's output is zero, and that does not count as
    // a cycle.
    if (loud == w.peak.size()) {
        return std::nullopt;
    }
    const bool overflow = overflowed < w.peak.size();
    // An overflowing section goes before an earlier one that merely sounds: if section 1 sounds
    // and section 2 overflows, k is 1 and section 2 is reported.
    const std::size_t k = overflow ? overflowed : loud;
    const double peak = w.peak[k];
    // Dividing by stepsPerWord turns the peak from converter steps into words before it is scaled
    // by the largest word. searchLimitCycles overwrites the start kind and index set here.
    return LimitCycle{overflow ? LimitCycleKind::Overflow : LimitCycleKind::Granular,
                      period,
                      static_cast<int>(k) + 1,
                      peak,
                      peak / stepper.stepsPerWord() / stepper.highestStateWord(),
                      StartKind::Given,
                      0};
}

LimitCycleSearch searchLimitCycles(CascadeStepper& stepper,
                                   std::span<const std::vector<std::int32_t>> givenStates,
                                   const LimitCycleSettings& settings) {
    LimitCycleSearch search;
    search.zeroInputSamples = zeroInputSamples(stepper);
    const auto tryAll = [&](StartKind kind, std::span<const std::vector<std::int32_t>> states) {
        for (std::size_t i = 0; i < states.size(); ++i) {
            ++search.trials;
            std::optional<LimitCycle> cycle =
                zeroInputRun(stepper, states[i], search.zeroInputSamples);
            if (cycle) {
                cycle->start = kind;
                cycle->startIndex = static_cast<int>(i);
                keepLarger(
                    cycle->kind == LimitCycleKind::Granular ? search.granular : search.overflow,
                    *cycle);
            }
        }
    };
    // The order of the tables settles ties, since keepLarger replaces a cycle only for a strictly
    // larger peak.
    tryAll(StartKind::Random, randomStartStates(stepper, settings.randomStates, settings.seed));
    tryAll(StartKind::Given, givenStates);
    if (settings.nearFullScale) {
        tryAll(StartKind::NearFullScale, nearFullScaleStates(stepper));
    }
    stepper.clearState();
    return search;
}

std::string noneFoundText(int trials) {
    return "none found in " + std::to_string(trials) + " trials";
}

}  // namespace zel
