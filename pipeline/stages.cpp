#include "pipeline/stages.h"

#include "design/design_chain.h"
#include "fixedpoint/analysis.h"
#include "fixedpoint/quantisation.h"

#include <memory>
#include <variant>

namespace zel {

NormalisedOrRefusal designStages(Specification& spec, CascadeDesign& raw, StageHooks& hooks) {
    if (auto refusal = checkSpecification(spec)) {
        return *refusal;
    }
    hooks.specificationAccepted(spec);
    if (auto refusal = designRawCascade(spec, raw)) {
        return *refusal;
    }
    NormalisedOrRefusal normalised = normaliseCascade(spec, raw);
    if (std::holds_alternative<CascadeDesign>(normalised)) {
        hooks.rawCascadeDesigned(raw);
    }
    return normalised;
}

std::optional<DesignRefusal> keepNormalised(const NormalisedOrRefusal& designed,
                                            CascadeDesign& normalised) {
    if (const auto* refusal = std::get_if<DesignRefusal>(&designed)) {
        return *refusal;
    }
    normalised = std::get<CascadeDesign>(designed);
    return std::nullopt;
}

std::unique_ptr<AnalysisResult> analysisStages(const Specification& spec,
                                               const CascadeDesign& normalised,
                                               const Realisation& entered, StageHooks& hooks,
                                               AnalysisSink& sink) {
    auto result = std::make_unique<AnalysisResult>();
    Realisation& real = result->real;
    AnalysisResults& analysis = result->analysis;
    real = entered;
    countSweepPoints(real);
    result->quantised = quantiseCascade(normalised, real.coeffBits, real.rounding);
    const CascadeDesign& quantised = result->quantised.cascade;
    hooks.digitsQuantised(result->quantised.digits, normalised, real);
    analysis.periodCount = computePeriodCount(spec, normalised);
    hooks.cascadeQuantised(quantised);
    hooks.sweepStarting();
    analysis.sampleCount =
        hooks.runLength(quantised, real, computeSampleCount(spec, analysis.periodCount));
    runScalingPass(spec, quantised, real, analysis);
    ArithmeticReport& arithmetic = result->arithmetic;
    OverflowCounter counter(sink, arithmetic.sweepOverflows, arithmetic.referenceOverflows,
                            arithmetic.largestMagnitude);
    result->outcome = runSweep(spec, quantised, real, analysis, counter);
    arithmetic.unstableBefore = unstableSections(normalised.sectionCoeffs, normalised.sectionCount);
    arithmetic.unstable = unstableSections(quantised.sectionCoeffs, quantised.sectionCount);
    return result;
}

std::unique_ptr<AnalysisResult> analysisStages(const Specification& spec,
                                               const CascadeDesign& normalised,
                                               const Realisation& entered, AnalysisSink& sink) {
    StageHooks nothingBetween;
    return analysisStages(spec, normalised, entered, nothingBetween, sink);
}

void keepAnalysis(const AnalysisResult& result, DesignState& s) {
    s.real = result.real;
    s.quantised = result.quantised;
    s.analysis = result.analysis;
}

}  // namespace zel
