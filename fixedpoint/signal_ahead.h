#pragma once
// The test-signal samples of the coming fixed-point runs, computed ahead of the cascade on a
// second thread with the very calls the per-sample runs make, so the bits are the same. The
// sine costs about as much as a whole cascade of sections; beside it, it costs nothing.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "app/design_state.h"

namespace zel {

// One planned run: a sweep frequency, or the test signal of the filter kind.
struct PlannedRun {
    bool sweep = false;
    double frequencyHz = 0;
};

// The runs runSweep makes from this state: each sweep frequency while below sweepEndHz (at
// least one, at most kMaxResponses), then the reference run; only the reference run when the
// sweep is over already.
std::vector<PlannedRun> planRuns(const DesignState& s);

class SignalAhead {
  public:
    // Beyond the samples of a run the buffers hold `padding` zeros.
    SignalAhead(const DesignState& s, std::int32_t padding, bool useThread);
    ~SignalAhead();
    SignalAhead(const SignalAhead&) = delete;
    SignalAhead& operator=(const SignalAhead&) = delete;

    const std::vector<PlannedRun>& runs() const { return runs_; }
    // Samples 1..upTo (at most sampleCount) of planned run `run` at [1..upTo]; waits for them
    // when the other thread is behind. A sample the signal functions refuse throws here.
    const double* samples(int run, std::int32_t upTo);
    // The cascade is done with run `run`: the other thread need not finish it.
    void finished(int run);

  private:
    struct Slot {
        std::vector<double> values;
        // run * kRunStride + samples ready, so that it only ever grows.
        std::atomic<std::int64_t> progress{-1};
    };
    static constexpr int kSlots = 4;
    static constexpr std::int64_t kRunStride = 1 << 16;
    static constexpr std::int32_t kChunk = 256;

    double sample(int run, std::int32_t n) const;
    void produce();
    bool produceRun(int run, Slot& slot);
    const double* computeHere(int run, std::int32_t upTo);

    std::vector<PlannedRun> runs_;
    std::uint8_t filterKind_;
    double bandCentreHz_;
    double sampleRateHz_;
    double signalAmplitude_;
    std::int32_t sampleCount_;
    Slot slots_[kSlots];
    std::atomic<int> finishedRuns_{0};
    std::atomic<bool> failed_{false};
    std::atomic<bool> stop_{false};
    // Used when there is no other thread, or it stopped at a sample it could not compute.
    std::vector<double> local_;
    int localRun_ = -1;
    std::int32_t localReady_ = 0;
    std::thread producer_;
};

}  // namespace zel
