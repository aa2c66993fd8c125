#include "pipeline/stages.h"

#include "design/design_chain.h"
#include "fixedpoint/analysis.h"
#include "fixedpoint/quantisation.h"

namespace zel {

std::optional<DesignRefusal> designStages(Specification& spec, CascadeDesign& design,
                                          StageHooks& hooks) {
    if (auto refusal = checkSpecification(spec)) {
        return refusal;
    }
    hooks.specificationAccepted(spec);
    if (auto refusal = designRawCascade(spec, design)) {
        return refusal;
    }
    hooks.rawCascadeDesigned(design);
    normaliseSections(design);
    return std::nullopt;
}

RunOutcome analysisStages(DesignState& s, StageHooks& hooks, AnalysisSink& sink) {
    countSweepPoints(s);
    s.quant = quantiseDigits(s.design, s.real.coeffBits);
    hooks.digitsQuantised(s.quant, s.design, s.real);
    computePeriodCount(s);
    applyQuantisation(s.real.coeffBits, s.design);
    hooks.cascadeQuantised(s.design);
    s.real.sweepStartHz = s.real.sweepFreqHz;
    s.analysis.sweepActive = true;
    hooks.sweepStarting();
    computeSampleCount(s);
    runScalingPass(s);
    return runSweep(s, sink);
}

RunOutcome analysisStages(DesignState& s, AnalysisSink& sink) {
    StageHooks nothingBetween;
    return analysisStages(s, nothingBetween, sink);
}

}  // namespace zel
