#pragma once
// The stage sequence of every design, written once: specification check, design, normalisation,
// then the analysis of the realised cascade. The interactive program, the headless commands,
// the benchmarks, the fuzz targets and the screenshot tool all run it through here; what each
// shows or asks between the stages comes through the hooks.
#include <cstdint>
#include <optional>

#include "design/validation.h"
#include "fixedpoint/analysis_sink.h"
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

// From the specification to the normalised cascade (the specification is written only by the
// hook that chooses the approximation). The first refusal, of the specification
// or of a design result, ends the stages and is returned; RootFinderFailure is thrown as the
// design throws it.
std::optional<DesignRefusal> designStages(Specification& spec, CascadeDesign& design,
                                          StageHooks& hooks);

// The analysis of a normalised cascade with its word lengths and sweep entered: the point
// count, the quantised cascade (rounded as the realisation says), the period count, the run
// length, the scaling pass and the sweep of the quantised cascade, whose events go to the sink.
// The realisation gets its point count. Returns how the sweep ended.
RunOutcome analysisStages(const Specification& spec, const CascadeDesign& design, Realisation& real,
                          QuantisedCascade& quantised, AnalysisResults& analysis, StageHooks& hooks,
                          AnalysisSink& sink);
// The same with nothing shown between the stages.
RunOutcome analysisStages(const Specification& spec, const CascadeDesign& design, Realisation& real,
                          QuantisedCascade& quantised, AnalysisResults& analysis,
                          AnalysisSink& sink);

}  // namespace zel
