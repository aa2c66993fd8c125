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

namespace {

// The quantised cascade shown, the period count, the run length (the hooks may change it) and
// the gains of the scaling pass.
void scalingStages(const Specification& spec, const CascadeDesign& normalised,
                   const QuantisedCascade& quantised, const Realisation& real, StageHooks& hooks,
                   AnalysisResults& analysis) {
    analysis.periodCount = computePeriodCount(spec, normalised);
    hooks.cascadeQuantised(quantised.cascade);
    hooks.sweepStarting();
    analysis.sampleCount =
        hooks.runLength(quantised.cascade, real, computeSampleCount(spec, analysis.periodCount));
    runScalingPass(spec, quantised.cascade, real, analysis);
}

// What the sweep measured, into the analysis's record and its report on the arithmetic.
void keepSweep(const SweepResult& sweep, AnalysisResults& analysis, ArithmeticReport& arithmetic) {
    keepResponses(sweep, analysis);
    arithmetic.sweepOverflows = sweep.sweepOverflows;
    arithmetic.referenceOverflows = sweep.referenceOverflows;
    arithmetic.largestMagnitude = sweep.largestMagnitude;
}

// The sweep, its overflow map and largest outputs, and the sections unstable before and after
// the quantisation.
RunOutcome sweepAndReport(const Specification& spec, const CascadeDesign& normalised,
                          AnalysisResult& result, const SweepProgress& progress) {
    const CascadeDesign& quantised = result.quantised.cascade;
    const auto sweep = runSweep(sweepCascadeOf(spec, quantised, result.real, result.analysis),
                                result.real, progress);
    keepSweep(*sweep, result.analysis, result.arithmetic);
    ArithmeticReport& arithmetic = result.arithmetic;
    arithmetic.unstableBefore = unstableSections(normalised.sectionCoeffs, normalised.sectionCount);
    arithmetic.unstable = unstableSections(quantised.sectionCoeffs, quantised.sectionCount);
    return sweep->outcome;
}

}  // namespace

std::unique_ptr<AnalysisResult> analysisStages(const Specification& spec,
                                               const CascadeDesign& normalised,
                                               const Realisation& entered, StageHooks& hooks,
                                               const SweepProgress& progress) {
    auto result = std::make_unique<AnalysisResult>();
    result->real = entered;
    countSweepPoints(result->real);
    result->quantised = quantiseCascade(normalised, result->real.coeffBits, result->real.rounding);
    hooks.digitsQuantised(result->quantised.digits, normalised, result->real);
    scalingStages(spec, normalised, result->quantised, result->real, hooks, result->analysis);
    result->outcome = sweepAndReport(spec, normalised, *result, progress);
    return result;
}

std::unique_ptr<AnalysisResult> analysisStages(const Specification& spec,
                                               const CascadeDesign& normalised,
                                               const Realisation& entered,
                                               const SweepProgress& progress) {
    StageHooks nothingBetween;
    return analysisStages(spec, normalised, entered, nothingBetween, progress);
}

void keepAnalysis(const AnalysisResult& result, DesignState& s) {
    s.real = result.real;
    s.quantised = result.quantised;
    s.analysis = result.analysis;
}

}  // namespace zel
