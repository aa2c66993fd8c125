#pragma once
// The fixed-point sweep as one call: it returns what happened (the responses, the overflow log
// of every run, the largest outputs, the state it left) instead of reporting every sample. The
// numerics never draw and never read keys: a display is told once a run has ended and replays
// the log; whoever wants the runs stopped says so through a token they check between runs.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fixedpoint/overflow_log.h"
#include "fixedpoint/simulator.h"
#include "fixedpoint/wavefront_kernel.h"
#include "model/design_state.h"

namespace zel {

// How a sequence of runs ended: through to its end, or cut short because someone asked it to
// stop. The numerics never end the program; their caller decides.
enum class RunOutcome { Completed, Cancelled };

// Asked from any thread (a key, a signal, a caller's own reason); the sweep looks at it before
// every run.
class CancelToken {
  public:
    void request() { requested_.store(true, std::memory_order_relaxed); }
    bool requested() const { return requested_.load(std::memory_order_relaxed); }

  private:
    std::atomic<bool> requested_{false};
};

struct TargetCascade;

// What a sweep runs: the quantised cascade with its input gains and word length, the test
// signals and the length of every run; on a target arithmetic, its packed cascade, which the
// runs step instead.
struct SweepCascade {
    FixedPointCascade cascade;
    TestSignal signal;
    std::int32_t sampleCount;
    const TargetCascade* target = nullptr;
};
// The sweep of a quantised cascade with the gains and the run length already in the analysis.
SweepCascade sweepCascadeOf(const Specification& spec, const CascadeDesign& quantised,
                            const Realisation& real, const AnalysisResults& analysis);

// One run that has ended, as a display replays it: its place (1..responseCount for a sweep
// frequency, 0 for the reference run), the sweep's count of samples at its first sample (the
// first sample of the sweep is 1), how many samples it simulated, and its overflows.
struct RunReport {
    std::int16_t index;
    std::int32_t firstCount;
    std::int32_t samples;
    const RunOverflowLog& overflows;
    // The cascade's sections, whose last one's overflow brings the progress frame back, and the
    // frame's numbers: the run length and the sweep's point count.
    std::int16_t sectionCount;
    std::int32_t sampleCount;
    std::int16_t sweepPointCount;
};

// Told once a run has ended, on the sweep's thread; either may be empty.
struct SweepProgress {
    std::function<void(const RunReport&)> runDone;
    const CancelToken* cancel = nullptr;
};

// Which runs make the samples: the fast engine on the processor's widest lanes (or the lanes
// a test or a benchmark names), or the plain per-sample run the engine must match bit for bit.
struct SweepEngineOptions {
    LaneIsa isa = bestLaneIsa();
    bool plainRuns = false;
};

// What a sweep measured and what happened in it. About 250 KB with the overflow log: on the
// heap.
struct SweepResult {
    CheckedArray<double, 1, kMaxResponses> responseAmplitude{};
    std::int16_t responseCount = 0;
    double referenceAmplitude = 0;
    // The samples simulated, plus one: the count the progress display would show next.
    std::int32_t iterationCount = 0;
    SweepOverflowLog sweepOverflows{};
    RunOverflowLog referenceOverflows{};
    SectionPeaks largestMagnitude{};             // of each section over every run
    CascadeRegisters finalState{};               // the cascade as the last run left it
    std::vector<std::int32_t> finalTargetState;  // the same on a target arithmetic
    RunOutcome outcome = RunOutcome::Completed;
};

// The runs of planRuns(real), the sweep's frequencies and then the reference run. Cancelled,
// right after the run at whose end the token was found set, leaves the results unfinished.
std::unique_ptr<SweepResult> runSweep(const SweepCascade& cascade, const Realisation& real,
                                      const SweepProgress& progress = {},
                                      SweepEngineOptions options = {});

// The responses of the sweep, into the analysis's record the screens and reports read.
void keepResponses(const SweepResult& sweep, AnalysisResults& analysis);

}  // namespace zel
