/*
 * Makes the planned runs one after another on a single RunWork, through one engine. Each run's
 * measurements are copied into the result before the next run clears them, and a sweep run's peak
 * also sets the settle threshold of the run after it. Cancellation is looked at between runs, so a
 * run once begun is not interrupted.
 */
#include "fixedpoint/sweep.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "fixedpoint/analysis.h"
#include "fixedpoint/sweep_engine.h"
#include "fixedpoint/target_engine.h"

namespace zel {
namespace {

bool cancelRequested(const SweepProgress& progress) {
    return progress.cancel != nullptr && progress.cancel->requested();
}

void keepLargest(const SectionPeaks& peaks, SectionPeaks& largest) {
    for (int k = 1; k <= kMaxSections; ++k) {
        largest[k] = std::max(largest[k], peaks[k]);
    }
}

// What a finished run measured, into the result: a sweep run's peak as the next response,
// whose fiftieth is the settle threshold of the run after it, or the reference run's peak; its
// overflows and its section peaks. Returns the run's place.
std::int16_t recordRun(const PlannedRun& run, RunWork& work, SweepResult& result) {
    keepLargest(work.sectionPeak, result.largestMagnitude);
    if (!run.sweep) {
        result.referenceAmplitude = work.peakMagnitude;
        result.referenceOverflows = work.overflows;
        return 0;
    }
    // Raised before use: sweep places start at 1, and 0 stands for the reference run.
    const std::int16_t index = ++result.responseCount;
    result.responseAmplitude[index] = work.peakMagnitude;
    result.sweepOverflows[index] = work.overflows;
    work.settleThreshold = work.peakMagnitude / 50;
    // The next sweep run continues on the same RunWork without startRun, so the peak must be
    // cleared here, after the threshold is taken from it.
    work.peakMagnitude = 0;
    return index;
}

}  // namespace

std::unique_ptr<SweepResult> runSweep(const SweepCascade& cascade, const Realisation& real,
                                      const SweepProgress& progress, SweepEngineOptions options) {
    auto result = std::make_unique<SweepResult>();
    // The stored outputs alone are 48 KB: on the heap, like the result.
    const auto work = std::make_unique<RunWork>();
    SweepEngine engine(options);
    std::optional<TargetEngine> target;
    if (cascade.target != nullptr) {
        target.emplace(*cascade.target);
    }
    result->iterationCount = 1;
    startRun(real.adcBits, *work);
    RunSetup setup{cascade, {}};
    for (const PlannedRun& run : planRuns(real)) {
        if (cancelRequested(progress)) {
            result->outcome = RunOutcome::Cancelled;
            break;
        }
        // Sweep runs inherit the registers their predecessor left; only the reference run starts
        // afresh.
        if (!run.sweep) {
            startRun(real.adcBits, *work);
        }
        work->settleCount = 0;
        work->sectionPeak.fill(0);
        work->overflows = {};
        setup.run = run;
        // A target cascade takes precedence over plainRuns.
        const std::int32_t samples = target              ? target->run(setup, *work)
                                     : options.plainRuns ? runFixedPoint(setup, *work)
                                                         : engine.run(setup, *work);
        const std::int16_t index = recordRun(run, *work, *result);
        if (progress.runDone) {
            // The report refers to the log in work, which the next run empties, so a display must
            // replay or copy it before returning.
            progress.runDone({index, result->iterationCount, samples, work->overflows,
                              cascade.cascade.design.sectionCount, cascade.sampleCount,
                              real.sweepPointCount});
        }
        // Added after the report, which needs the count at the run's first sample: runs of 200 and
        // 150 samples report 1 and 201, and leave 351.
        result->iterationCount += samples;
    }
    // Catches a request made during the last run, which no further pass of the loop would see.
    if (result->outcome == RunOutcome::Completed && cancelRequested(progress)) {
        result->outcome = RunOutcome::Cancelled;
    }
    result->finalState = work->cascade;
    result->finalTargetState = work->targetState;
    return result;
}

void keepResponses(const SweepResult& sweep, AnalysisResults& analysis) {
    analysis.responseAmplitude = sweep.responseAmplitude;
    analysis.responseCount = sweep.responseCount;
    analysis.referenceAmplitude = sweep.referenceAmplitude;
    analysis.iterationCount = sweep.iterationCount;
}

}  // namespace zel
