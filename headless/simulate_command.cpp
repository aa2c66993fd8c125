/*
 * Carries out one simulation from the command line to the delivered report. The options lead to a
 * cascade, the cascade to its realisation, and the realisation fixes the converter word the input
 * samples are checked against, so the steps cannot be reordered freely.
 */
#include "headless/simulate_command.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "fixedpoint/cascade_simulation.h"
#include "fixedpoint/simulator.h"
#include "headless/design_command.h"
#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/simulate_input.h"
#include "headless/simulate_report.h"

namespace zel {
namespace {

// The realised cascade run on the samples: the target's packed cascade, or the program's own
// with the gains the scaling pass measured.
Simulation simulateRealised(const AnalysisResult& realised, std::span<const std::int32_t> input) {
    if (realised.arithmetic.target) {
        return simulateCascade(*realised.arithmetic.target, input);
    }
    // The measured gains come from the analysis, so the cascade must have been realised before
    // this runs.
    return simulateCascade(
        fixedPointCascadeOf(realised.quantised.cascade, realised.analysis.measuredGain,
                            realised.real.aluBits),
        input);
}

}  // namespace

int runSimulateCommand(const std::vector<std::string>& arguments) {
    const DesignOptions options = parseHeadlessOptions(HeadlessCommand::Simulate, arguments);
    if (options.helpWanted) {
        std::fputs(kSimulateUsage, stdout);
        return 0;
    }
    Outputs outputs;
    // Done before any design work, so a failure here costs no computation.
    openOutputs(outputs, options);
    auto design = std::make_unique<HeadlessDesign>();
    // From here on the completed options are used, not the parsed ones, so that realisation, input
    // and report agree.
    const DesignOptions completed = prepareCascade(options, *design);
    noteUnstableFirstSection(HeadlessCommand::Simulate, completed, *design);
    const std::unique_ptr<AnalysisResult> realised = realiseCascade(completed, *design);
    // Needs the realised converter width, so a bad sample is refused only after the cascade has
    // been realised.
    const std::vector<std::int32_t> input =
        simulatedSamples(completed, design->state.spec, realised->real);
    const Simulation simulation = simulateRealised(*realised, input);
    const SimulationRun run{realised->real, realised->arithmetic.target,
                            realised->quantised.cascade.sectionCount, input, simulation};
    deliver(outputs, simulationReport(run, completed), std::nullopt);
    return 0;
}

}  // namespace zel
