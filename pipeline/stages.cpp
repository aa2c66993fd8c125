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
    countSweepPoints(s.real);
    s.quant = quantiseDigits(s.design, s.real.coeffBits);
    hooks.digitsQuantised(s.quant, s.design, s.real);
    s.analysis.periodCount = computePeriodCount(s.spec, s.design);
    applyQuantisation(s.real.coeffBits, s.design);
    hooks.cascadeQuantised(s.design);
    hooks.sweepStarting();
    s.analysis.sampleCount = computeSampleCount(s.spec, s.analysis.periodCount);
    runScalingPass(s.spec, s.design, s.real, s.analysis);
    return runSweep(s.spec, s.design, s.real, s.analysis, sink);
}

RunOutcome analysisStages(DesignState& s, AnalysisSink& sink) {
    StageHooks nothingBetween;
    return analysisStages(s, nothingBetween, sink);
}

}  // namespace zel
