#include "pipeline/stages.h"

#include "design/design_chain.h"
#include "fixedpoint/analysis.h"
#include "fixedpoint/quantisation.h"

#include <variant>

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
    NormalisedOrRefusal normalised = normaliseCascade(spec, design);
    if (const auto* refusal = std::get_if<DesignRefusal>(&normalised)) {
        return *refusal;
    }
    hooks.rawCascadeDesigned(design);
    design = std::get<CascadeDesign>(normalised);
    return std::nullopt;
}

RunOutcome analysisStages(const Specification& spec, const CascadeDesign& design, Realisation& real,
                          QuantisedCascade& quantised, AnalysisResults& analysis, StageHooks& hooks,
                          AnalysisSink& sink) {
    countSweepPoints(real);
    quantised = quantiseCascade(design, real.coeffBits, real.rounding);
    hooks.digitsQuantised(quantised.digits, design, real);
    analysis.periodCount = computePeriodCount(spec, design);
    const CascadeDesign& cascade = quantised.cascade;
    hooks.cascadeQuantised(cascade);
    hooks.sweepStarting();
    analysis.sampleCount =
        hooks.runLength(cascade, real, computeSampleCount(spec, analysis.periodCount));
    runScalingPass(spec, cascade, real, analysis);
    return runSweep(spec, cascade, real, analysis, sink);
}

RunOutcome analysisStages(const Specification& spec, const CascadeDesign& design, Realisation& real,
                          QuantisedCascade& quantised, AnalysisResults& analysis,
                          AnalysisSink& sink) {
    StageHooks nothingBetween;
    return analysisStages(spec, design, real, quantised, analysis, nothingBetween, sink);
}

}  // namespace zel
