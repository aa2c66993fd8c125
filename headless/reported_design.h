#pragma once
// What the reports read of a headless design: the groups they show, not the whole record, and
// what the headless run measured besides.
#include "headless/design_run.h"

namespace zel {

struct ReportedDesign {
    const Specification& spec;
    const CascadeDesign& design;  // normalised
    const Realisation& real;
    const QuantisedCascade& quantised;
    const AnalysisResults& analysis;
    const SectionArray& rawCascade;
    const SweepOverflowLog& sweepOverflows;
    const RunOverflowLog& referenceOverflows;
    const SectionPeaks& largestMagnitude;
    const SectionInstability& unstable;
    const SectionInstability& unstableBefore;
    const RunLength& runLength;
    const std::optional<TargetCascade>& target;  // on a target arithmetic, its packed cascade
    // The scale check, the noise run and the limit-cycle search of the cascade as it ran.
    const ScaleCheckResult& scaleCheck;
    const NoiseSettings& noiseSettings;
    const std::optional<NoiseRun>& noise;  // none when the checks did not run
    const std::optional<LimitCycleSearch>& limitCycles;

    Instability instability(int section) const {
        return instabilityOf(unstableBefore, unstable, section);
    }
};

// The groups of an analysed headless design; valid while `run` lives.
inline ReportedDesign reportedDesign(const HeadlessDesign& run) {
    return {run.state.spec,
            run.state.design,
            run.state.real,
            run.state.quantised,
            run.state.analysis,
            run.state.raw.sectionCoeffs,
            run.arithmetic.sweepOverflows,
            run.arithmetic.referenceOverflows,
            run.arithmetic.largestMagnitude,
            run.arithmetic.unstable,
            run.arithmetic.unstableBefore,
            run.runLength,
            run.arithmetic.target,
            run.arithmetic.scaleCheck,
            run.arithmetic.noiseSettings,
            run.arithmetic.noise,
            run.arithmetic.limitCycles};
}

}  // namespace zel
