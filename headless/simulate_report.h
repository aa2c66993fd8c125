#pragma once
// The reports of `zelmorin simulate`: the arithmetic and its words, then every input and output
// sample and every overflow, as text, CSV or JSON (schema "zelmorin-simulate/1").
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "fixedpoint/cascade_simulation.h"
#include "fixedpoint/target_engine.h"
#include "headless/design_options.h"
#include "model/design_state.h"

namespace zel {

inline constexpr std::string_view kSimulateSchema = "zelmorin-simulate/1";

// What a simulation ran on and what it gave: the realisation, the target's packed cascade on a
// target arithmetic, the section count, the converter's samples and the simulation of them.
struct SimulationRun {
    const Realisation& real;
    const std::optional<TargetCascade>& target;
    int sectionCount;
    std::span<const std::int32_t> input;
    const Simulation& simulation;
};

// "saturated" or "wrapped", as JSON and CSV name an overflow.
std::string_view overflowKindName(OverflowKind kind);

// The report in options.format.
std::string simulationReport(const SimulationRun& run, const DesignOptions& options);

}  // namespace zel
