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

RunOutcome analysisStages(const Specification& spec, CascadeDesign& design, Realisation& real,
                          QuantisedDigits& quant, AnalysisResults& analysis, StageHooks& hooks,
                          AnalysisSink& sink) {
    countSweepPoints(real);
    quant = quantiseDigits(design, real.coeffBits, real.rounding);
    hooks.digitsQuantised(quant, design, real);
    analysis.periodCount = computePeriodCount(spec, design);
    applyQuantisation(real.coeffBits, design, real.rounding);
    hooks.cascadeQuantised(design);
    hooks.sweepStarting();
    analysis.sampleCount =
        hooks.runLength(design, real, computeSampleCount(spec, analysis.periodCount));
    runScalingPass(spec, design, real, analysis);
    return runSweep(spec, design, real, analysis, sink);
}

RunOutcome analysisStages(const Specification& spec, CascadeDesign& design, Realisation& real,
                          QuantisedDigits& quant, AnalysisResults& analysis, AnalysisSink& sink) {
    StageHooks nothingBetween;
    return analysisStages(spec, design, real, quant, analysis, nothingBetween, sink);
}

}  // namespace zel
