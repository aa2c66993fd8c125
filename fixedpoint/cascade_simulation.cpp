/*
 * Runs a whole input through a cascade from zero state and keeps one output per sample together
 * with a list of overflows. Both overloads follow the same loop: step the arithmetic, append the
 * output, then hand each section's outcome to record, so the list comes out ordered by sample and
 * then by section. They differ in where an outcome comes from: growth of the log's counters on the
 * program's own arithmetic, the events written by the reference step on a target.
 */
#include "fixedpoint/cascade_simulation.h"

#include <variant>

#include "fixedpoint/cmsis_biquad.h"
#include "fixedpoint/general_biquad.h"

namespace zel {
namespace {

void record(Simulation& simulation, std::int32_t sample, int section, OverflowKind kind) {
    if (kind == OverflowKind::None) {
        return;
    }
    // Counted before the list's limit is tested, so the total stays exact once the list is full.
    ++simulation.overflowCount;
    if (simulation.overflows.size() < kListedOverflows) {
        simulation.overflows.push_back({sample, static_cast<std::int16_t>(section), kind});
    }
}

}  // namespace

Simulation simulateCascade(const FixedPointCascade& cascade, std::span<const std::int32_t> input) {
    const int sectionCount = cascade.design.sectionCount;
    Simulation simulation;
    simulation.output.reserve(input.size());
    CascadeRegisters registers;
    // The log counts a section's events; a count that grew at a sample is an overflow there.
    RunOverflowLog log{};
    std::int32_t n = 0;
    for (const std::int32_t x : input) {
        ++n;
        const RunOverflowLog before = log;
        fixedStep(cascade, registers, x, n, log);
        // The place after the last section's input holds the last section's output, which is the
        // output of the cascade.
        simulation.output.push_back(
            static_cast<std::int32_t>(registers.sectionInput[sectionCount + 1]));
        for (int k = 1; k <= sectionCount; ++k) {
            record(simulation, n, k,
                   log[k].count != before[k].count ? OverflowKind::Saturated : OverflowKind::None);
        }
    }
    return simulation;
}

Simulation simulateCascade(const TargetCascade& cascade, std::span<const std::int32_t> input) {
    Simulation simulation;
    simulation.output.reserve(input.size());
    std::vector<std::int32_t> state = targetInitialState(cascade);
    const int stageCount = cascade.stageCount();
    std::vector<OverflowKind> events(static_cast<std::size_t>(stageCount));
    const int wordBits = cascade.wordBits();
    std::int32_t n = 0;
    for (const std::int32_t x : input) {
        ++n;
        simulation.output.push_back(targetReferenceStep(
            cascade, state, targetInputWord(x, cascade.inputShift, wordBits), events));
        for (int k = 1; k <= stageCount; ++k) {
            record(simulation, n, k, events[static_cast<std::size_t>(k - 1)]);
        }
    }
    return simulation;
}

}  // namespace zel
