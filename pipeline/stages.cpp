#include "pipeline/stages.h"

#include "design/design_chain.h"
#include "fixedpoint/analysis.h"
#include "fixedpoint/quantisation.h"

#include <memory>
#include <variant>

namespace zel {

DesignedOrRefusal designStages(Specification& spec, StageHooks& hooks) {
    if (auto refusal = checkSpecification(spec)) {
        return *refusal;
    }
    hooks.specificationAccepted(spec);
    const RawOrRefusal raw = designRawCascade(spec);
    if (const auto* refusal = std::get_if<DesignRefusal>(&raw)) {
        return *refusal;
    }
    const NormalisedOrRefusal normalised = normaliseCascade(spec, std::get<CascadeDesign>(raw));
    if (const auto* refusal = std::get_if<DesignRefusal>(&normalised)) {
        return *refusal;
    }
    hooks.rawCascadeDesigned(std::get<CascadeDesign>(raw));
    return DesignedCascade{std::get<CascadeDesign>(raw), std::get<CascadeDesign>(normalised)};
}

std::optional<DesignRefusal> keepDesigned(const DesignedOrRefusal& designed, DesignState& s) {
    if (const auto* refusal = std::get_if<DesignRefusal>(&designed)) {
        return *refusal;
    }
    const auto& cascades = std::get<DesignedCascade>(designed);
    s.raw = cascades.raw;
    s.design = cascades.normalised;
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
