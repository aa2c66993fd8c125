#pragma once
// The fast fixed-point runs of the sweep: the same results as the per-sample runs, bit for
// bit (outputs, peaks, settling, cascade state, overflow reports and the progress the sink
// sees), from a wavefront of the sections in vector lanes and a test signal computed ahead.
#include <cstdint>
#include <memory>
#include <thread>

#include "app/design_state.h"
#include "fixedpoint/analysis.h"
#include "fixedpoint/analysis_sink.h"
#include "fixedpoint/signal_ahead.h"
#include "fixedpoint/wavefront_kernel.h"

namespace zel {

struct SweepEngineOptions {
    LaneIsa isa = bestLaneIsa();
    // A second thread for the test signal only helps when there is a second processor.
    bool signalThread = std::thread::hardware_concurrency() > 1;
};

class SweepEngine {
  public:
    // Plans the runs runSweep will make from this state and starts computing their signals.
    explicit SweepEngine(const DesignState& s, SweepEngineOptions options = {});

    // One fixed-point run, as runFixedPoint makes it. Runs that differ from the plan (another
    // frequency, another order) are made by runFixedPoint itself.
    std::int32_t run(DesignState& s, RunWork& work, AnalysisSink& sink);

  private:
    bool followsPlan(const DesignState& s, int run) const;
    void loadCascade(const DesignState& s, const RunWork& work);
    double lastOutput(std::int32_t n) const;
    bool finishSample(DesignState& s, RunWork& work, AnalysisSink& sink, std::int32_t n,
                      bool overflowPossible);
    std::int32_t finishQuietSamples(DesignState& s, RunWork& work, AnalysisSink& sink,
                                    std::int32_t first, std::int32_t last);
    void rollBackTo(DesignState& s, RunWork& work, const double* input, std::int32_t n) const;

    SweepEngineOptions options_;
    SignalAhead signal_;
    int nextRun_ = 0;
    std::int64_t settleFrom_ = 0;
    std::unique_ptr<WavefrontCascade> cascade_;
    std::unique_ptr<WavefrontHistory> history_;
};

// runSweep on the engine with these options (tests and benchmarks choose the lanes and
// whether the signal is computed on a second thread).
void runSweepOnEngine(DesignState& s, AnalysisSink& sink, SweepEngineOptions options);

}  // namespace zel
