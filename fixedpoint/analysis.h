#pragma once
// The analysis runs: run length, floating-point scaling pass, fixed-point sweep.
#include <cstdint>
#include <vector>

#include "fixedpoint/overflow_log.h"
#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep.h"
#include "fixedpoint/sweep_plan.h"
#include "model/design_state.h"

namespace zel {

// sweepPointCount := Round(Int((sweepEndHz - sweepStartHz) / sweepStepHz)), the number of
// points the result views are given (the dialog accepts only sweeps whose count fits).
void countSweepPoints(Realisation& real);
// The number of periods from the filter kind's reference frequency; beyond 16 bits it
// saturates.
std::int16_t computePeriodCount(const Specification& spec, const CascadeDesign& design);
// The run length from the number of periods, at most 6000 samples (and never below 0).
std::int32_t computeSampleCount(const Specification& spec, std::int16_t periodCount);
// measuredGain of sections 1..sectionCount at the test signal of the filter kind over a run of
// sampleCount samples, in floating point. A gain that cannot be measured (a peak of 0 before
// or in the section, or no finite quotient) is stored as 0, and the section then runs unscaled.
void runScalingPass(const Specification& spec, const CascadeDesign& design, const Realisation& real,
                    AnalysisResults& analysis);
// What the scaling pass measures from: the outputs of every section, section 1 first, over
// the second half of its run, at places 1..storedCount (the last place is never filled).
struct ScalingOutputs {
    OutputSamples outputs{};
    int storedCount = 0;
};
ScalingOutputs storeScalingOutputs(const TestSignal& signal, const CascadeDesign& design,
                                   std::int32_t sampleCount);

// The working values one fixed-point run reads and updates.
struct RunWork {
    double peakMagnitude = 0;       // running peak of |output| in the run's last quarter
    double settleThreshold = 0;     // closeness to the peak that counts as settled
    std::uint8_t settleCount = 0;   // samples of the last quarter that came that close
    SectionPeaks sectionPeak{};     // largest |output| of each section in this run
    RunOverflowLog overflows{};     // this run's, cleared by the sweep before it
    CascadeRegisters cascade{};     // carried from one run to the next, cleared by the sweep
    OutputSamples outputSamples{};  // the run's outputs, sample n at place n
    // On a target arithmetic, its state instead of the registers: carried and cleared the same.
    std::vector<std::int32_t> targetState;
};

// What one fixed-point run reads: the sweep's cascade, signals and run length, and which run
// of the sweep it is.
struct RunSetup : SweepCascade {
    PlannedRun run;
};

// One fixed-point run at the sweep frequency of a sweep run, or with the test signal of the
// filter kind in the reference run: samples n = 1..sampleCount, ending early once settled.
// work.cascade is carried in and out; work.sectionPeak and work.overflows are cleared by the
// caller and take this run's peaks and every section output at the limit.
//  Settle rule: from n = Round(3·sampleCount/4) on, a sample within settleThreshold of the
//           peak before it counts; the 21st such sample ends the run before the peak is
//           updated; a sample at least as large as the one before and above the peak raises
//           it (the first sample has no predecessor and counts as rising).
// Returns the last sample simulated.
std::int32_t runFixedPoint(const RunSetup& setup, RunWork& work);

// The first sample the settle rule looks at.
std::int64_t settleStart(std::int32_t sampleCount);
// work.outputSamples[n] := out and the settle rule, for the outputs of `count` samples in a
// row from `first` on. Returns the sample at which the run ends, 0 when it goes on.
std::int32_t settleSamples(RunWork& work, std::int32_t first, const double* outputs,
                           std::int32_t count, std::int64_t settleFrom);

// What every run of a fresh sequence starts from: the first frequency of the sweep and the
// reference run after it.
void startRun(std::int16_t adcBits, RunWork& work);

}  // namespace zel
