#include "pipeline/stages.h"

#include "design/design_chain.h"
#include "fixedpoint/analysis.h"
#include "fixedpoint/cascade_stepper.h"
#include "fixedpoint/quantisation.h"

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <variant>
#include "fixedpoint/simulator.h"
#include "model/section_terms.h"
#include "platform/program_error.h"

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

ScalingNorm scalingNorm(ScalingRule rule) {
    return rule == ScalingRule::L1   ? ScalingNorm::L1
           : rule == ScalingRule::L2 ? ScalingNorm::L2
                                     : ScalingNorm::Linf;
}

// The scaling factor of each section by a rule other than the measured one: the norm's
// factors of the cascade run with its normFactors alone, or 1 without scaling (also for a
// cascade whose sections cannot be folded, which the analysis refuses or reports elsewhere).
std::vector<double> ruleScalingFactors(const CascadeDesign& design, ScalingRule rule) {
    std::vector<double> factors(static_cast<std::size_t>(design.sectionCount), 1.0);
    if (rule == ScalingRule::None) {
        return factors;
    }
    std::vector<double> normFactors;
    for (int k = 1; k <= design.sectionCount; ++k) {
        normFactors.push_back(design.normFactor[k]);
    }
    const ScaleCheckResult unscaled = sectionNorms(sectionsOf(design), normFactors);
    return unscaled.checked() ? normScalingFactors(unscaled.check, scalingNorm(rule)) : factors;
}

// The scaling pass, or the factors of another rule in place of the measured gains (a
// section's gain is 1 / its scaling factor, as the measured one is).
void scaleSections(const Specification& spec, const CascadeDesign& design, const Realisation& real,
                   AnalysisResults& analysis) {
    if (real.scaling == ScalingRule::Measured) {
        runScalingPass(spec, design, real, analysis);
        return;
    }
    const std::vector<double> factors = ruleScalingFactors(design, real.scaling);
    for (int k = 1; k <= design.sectionCount; ++k) {
        analysis.measuredGain[k] = 1 / factors[static_cast<std::size_t>(k - 1)];
    }
}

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
    scaleSections(spec, quantised.cascade, real, analysis);
}

// The gain of each section's input in the fixed-point runs, section 1 first.
std::vector<double> sectionGains(const CascadeDesign& design, const AnalysisResults& analysis) {
    std::vector<double> gains;
    for (int k = 1; k <= design.sectionCount; ++k) {
        gains.push_back(fixedSectionGain(design.normFactor[k], analysis.measuredGain[k]));
    }
    return gains;
}

// The cascade with other coefficients, sections[i] for section i + 1.
CascadeDesign withSections(const CascadeDesign& design, const std::vector<Section>& sections) {
    CascadeDesign changed = design;
    for (int k = 1; k <= design.sectionCount; ++k) {
        changed.sectionCoeffs[k] = sections[static_cast<std::size_t>(k - 1)];
    }
    return changed;
}

// The cascade a target arithmetic packed, with its values as the quantised cascade. A cascade
// the target cannot realise is refused with the target's reason.
void packForTarget(const CascadeDesign& normalised, AnalysisResult& result) {
    const std::vector<double> gains = sectionGains(normalised, result.analysis);
    TargetPacking packing = packTarget(result.real, sectionsOf(normalised), gains);
    if (!packing.packed()) {
        throw ProgramError{ErrorCategory::Refused,
                           "--arithmetic " + std::string(arithmeticName(result.real.arithmetic)) +
                               ": " + packing.refusal};
    }
    result.quantised = {};
    result.quantised.cascade =
        withSections(normalised, targetSectionValues(packing.cascade, gains));
    result.arithmetic.target = std::move(packing.cascade);
}

// On a target arithmetic, which quantises the coefficients itself: the run length and the
// scaling pass of the normalised cascade, whose measured gains the packed cascade folds in.
void targetStages(const Specification& spec, const CascadeDesign& normalised, StageHooks& hooks,
                  AnalysisResult& result) {
    AnalysisResults& analysis = result.analysis;
    analysis.periodCount = computePeriodCount(spec, normalised);
    hooks.sweepStarting();
    analysis.sampleCount =
        hooks.runLength(normalised, result.real, computeSampleCount(spec, analysis.periodCount));
    scaleSections(spec, normalised, result.real, analysis);
    packForTarget(normalised, result);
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
    SweepCascade cascade = sweepCascadeOf(spec, quantised, result.real, result.analysis);
    if (result.arithmetic.target) {
        cascade.target = &*result.arithmetic.target;
    }
    const auto sweep = runSweep(cascade, result.real, progress);
    keepSweep(*sweep, result.analysis, result.arithmetic);
    ArithmeticReport& arithmetic = result.arithmetic;
    arithmetic.sweepFinalState = arithmetic.target
                                     ? sweep->finalTargetState
                                     : nativeStateOf(sweep->finalState, quantised.sectionCount);
    arithmetic.unstableBefore = unstableSections(sectionsOf(normalised));
    arithmetic.unstable = unstableSections(sectionsOf(quantised));
    return sweep->outcome;
}

}  // namespace

std::unique_ptr<AnalysisResult> realisationStages(const Specification& spec,
                                                  const CascadeDesign& normalised,
                                                  const Realisation& entered, StageHooks& hooks) {
    auto result = std::make_unique<AnalysisResult>();
    result->real = entered;
    countSweepPoints(result->real);
    if (result->real.arithmetic == ArithmeticKind::Native) {
        result->quantised =
            quantiseCascade(normalised, result->real.coeffBits, result->real.rounding);
        hooks.digitsQuantised(result->quantised.digits, normalised, result->real);
        scalingStages(spec, normalised, result->quantised, result->real, hooks, result->analysis);
    } else {
        targetStages(spec, normalised, hooks, *result);
    }
    return result;
}

std::unique_ptr<AnalysisResult> analysisStages(const Specification& spec,
                                               const CascadeDesign& normalised,
                                               const Realisation& entered, StageHooks& hooks,
                                               const SweepProgress& progress) {
    auto result = realisationStages(spec, normalised, entered, hooks);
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

namespace {

// The noise run and the limit-cycle search on the cascade as the sweep ran it.
void stepArithmetic(const NoiseSettings& noise, std::span<const RoundingError> errors,
                    CascadeStepper& stepper, ArithmeticReport& arithmetic) {
    arithmetic.noise = runNoise(stepper, errors, noise);
    std::vector<std::vector<std::int32_t>> given;
    if (!arithmetic.sweepFinalState.empty()) {
        given.push_back(arithmetic.sweepFinalState);
    }
    arithmetic.limitCycles = searchLimitCycles(stepper, given, {});
}

}  // namespace

void checkArithmetic(double noiseLevelDbfs, AnalysisResult& result) {
    const CascadeDesign& quantised = result.quantised.cascade;
    ArithmeticReport& arithmetic = result.arithmetic;
    arithmetic.scaleCheck =
        sectionNorms(sectionsOf(quantised), sectionGains(quantised, result.analysis));
    arithmetic.noiseSettings = {std::ldexp(1.0, result.real.adcBits - 1), noiseLevelDbfs};
    const NoiseSettings& noise = arithmetic.noiseSettings;
    if (arithmetic.target) {
        const auto stepper = makeStepper(*arithmetic.target);
        stepArithmetic(noise, roundingErrorsOf(*arithmetic.target), *stepper, arithmetic);
    } else {
        const FixedPointCascade cascade =
            fixedPointCascadeOf(quantised, result.analysis.measuredGain, result.real.aluBits);
        const auto stepper = makeStepper(cascade);
        stepArithmetic(noise, roundingErrorsOf(cascade), *stepper, arithmetic);
    }
}

void keepAnalysis(const AnalysisResult& result, DesignState& s) {
    s.real = result.real;
    s.quantised = result.quantised;
    s.analysis = result.analysis;
}

}  // namespace zel
