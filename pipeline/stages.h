#pragma once
// The stage sequence of every design, written once: specification check, design, normalisation,
// then the analysis of the realised cascade, its overflow map and stability included. The
// interactive program, the headless commands, the benchmarks, the fuzz targets and the screenshot
// tool all run it through here; what each shows or asks between the stages comes through the hooks.
#include <cstdint>
#include <memory>
#include <optional>

#include "design/design_chain.h"
#include "design/validation.h"
#include "fixedpoint/limit_cycles.h"
#include "fixedpoint/overflow_log.h"
#include "fixedpoint/roundoff_noise.h"
#include "fixedpoint/scaling_norms.h"
#include "fixedpoint/stability.h"
#include "fixedpoint/sweep.h"
#include "fixedpoint/target_engine.h"
#include "model/design_state.h"

namespace zel {

// The points between the stages. Every hook does nothing unless the caller has something to
// show or to ask there.
class StageHooks {
  public:
    virtual ~StageHooks() = default;
    // The specification passed its check: the interactive program asks for the approximation
    // here, which the check does not depend on.
    virtual void specificationAccepted(Specification&) {}
    // The cascade as designed, before it is normalised.
    virtual void rawCascadeDesigned(const CascadeDesign&) {}
    // The digits of the quantised coefficients, before their values are shown.
    virtual void digitsQuantised(const QuantisedDigits&, const CascadeDesign&, const Realisation&) {
    }
    // The cascade with its quantised coefficients, before the analysis runs it.
    virtual void cascadeQuantised(const CascadeDesign&) {}
    // The word lengths and the sweep are final: the interactive program remembers its inputs.
    virtual void sweepStarting() {}
    // The run length of the scaling pass and the sweep, given the rule's: the screens keep the
    // rule, the commands may lengthen it for the quantised cascade.
    virtual std::int32_t runLength(const CascadeDesign& /*quantised*/, const Realisation& /*real*/,
                                   std::int32_t ruleSamples) {
        return ruleSamples;
    }
};

// What the design stages hand on: the cascade as designed and the same normalised.
struct DesignedCascade {
    CascadeDesign raw;
    CascadeDesign normalised;
};
using DesignedOrRefusal = std::variant<DesignedCascade, DesignRefusal>;

// From the specification to the raw and the normalised cascade (the specification is written
// only by the hook that chooses the approximation). The first refusal, of the specification or
// of a design result, ends the stages and is returned; RootFinderFailure is thrown as the
// design throws it.
DesignedOrRefusal designStages(Specification& spec, StageHooks& hooks);
// The cascades of the design stages into the state's raw and normalised cascade, or their
// refusal, which leaves both as they were.
std::optional<DesignRefusal> keepDesigned(const DesignedOrRefusal& designed, DesignState& s);

// What the fixed-point runs and the quantisation told about the arithmetic.
struct ArithmeticReport {
    // The overflow map: per sweep frequency 1..responseCount, and the reference run.
    SweepOverflowLog sweepOverflows{};
    RunOverflowLog referenceOverflows{};
    // The largest |output| of each section over every fixed-point run.
    SectionPeaks largestMagnitude{};
    // The sections whose normalised denominator has a pole on or outside the unit circle, and
    // those whose quantised one has.
    SectionInstability unstableBefore{};
    SectionInstability unstable{};
    // On a target arithmetic, the cascade as it packed it.
    std::optional<TargetCascade> target;
    // The state the sweep left behind, in the layout of the cascade's stepper.
    std::vector<std::int32_t> sweepFinalState;
    // What checkArithmetic adds: the scale check of the cascade as it runs, the noise run and
    // the limit-cycle search.
    ScaleCheckResult scaleCheck;
    NoiseSettings noiseSettings;
    std::optional<NoiseRun> noise;
    std::optional<LimitCycleSearch> limitCycles;
};

// What the analysis of a cascade hands on.
struct AnalysisResult {
    Realisation real{};  // as entered, with its point count
    QuantisedCascade quantised{};
    AnalysisResults analysis{};
    ArithmeticReport arithmetic{};
    // Cancelled, when the user asked to leave: the results are then unfinished.
    RunOutcome outcome = RunOutcome::Completed;
};

// The analysis up to its sweep: the point count, the cascade as the realisation quantises it
// (or a target arithmetic packs it), the period count, the run length and the scaling pass.
// The result's sweep and arithmetic report are left empty, apart from a target's packed
// cascade. A cascade a target arithmetic cannot realise is refused (ProgramError).
std::unique_ptr<AnalysisResult> realisationStages(const Specification& spec,
                                                  const CascadeDesign& normalised,
                                                  const Realisation& entered, StageHooks& hooks);

// The analysis of a normalised cascade with its word lengths and sweep entered: the point
// count, the quantised cascade (rounded as the realisation says), the period count, the run
// length, the scaling pass and the sweep of the quantised cascade, which tells `progress` of
// every run it ends, and what the runs and the quantisation tell about the arithmetic. The result
// is large (the overflow map alone is 80 KB): it lives on the heap.
std::unique_ptr<AnalysisResult> analysisStages(const Specification& spec,
                                               const CascadeDesign& normalised,
                                               const Realisation& entered, StageHooks& hooks,
                                               const SweepProgress& progress);
// The same with nothing shown between the stages.
std::unique_ptr<AnalysisResult> analysisStages(const Specification& spec,
                                               const CascadeDesign& normalised,
                                               const Realisation& entered,
                                               const SweepProgress& progress = {});

// The scale check, the noise run at `noiseLevelDbfs` and the limit-cycle search (the state the
// sweep left behind among its start states) of an analysed cascade, into its arithmetic report:
// what the commands report besides the sweep. The screens do not run them.
void checkArithmetic(double noiseLevelDbfs, AnalysisResult& result);

// The groups of the state an analysis fills: the realisation, the quantised cascade and the
// results.
void keepAnalysis(const AnalysisResult& result, DesignState& s);

}  // namespace zel
