#pragma once
// The test-signal samples of the fixed-point runs, computed with the very calls the per-sample
// runs make (so the bits are the same) by a second thread running ahead of the cascade and by
// the cascade's own thread whenever it would otherwise wait: the sine costs about as much as a
// whole cascade of sections, and the two threads share it. The cascade's thread never sleeps:
// when the other thread does not get to run, it computes the samples itself.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "app/design_state.h"
#include "fixedpoint/simulator.h"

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
    // Samples 1..upTo (at most sampleCount) of planned run `run`, at [1..upTo]. Runs are asked
    // for in order. A sample the signal functions refuse throws here, on the caller's thread.
    const double* samples(int run, std::int32_t upTo);
    // The cascade is done with run `run`: the other thread need not finish it.
    void finished(int run);

  private:
    static constexpr int kSlots = 4;
    static constexpr std::int32_t kChunk = 256;
    static constexpr int kMaxChunks = (kMaxOutputSamples + kChunk - 1) / kChunk;
    static constexpr std::int64_t kRunStride = 1 << 16;

    // The samples of one run at a time, computed a chunk at a time by whichever thread claims
    // the chunk first. The counters sit on cache lines of their own: both threads write them.
    struct Slot {
        std::vector<double> values;
        alignas(64) std::atomic<std::int64_t> claimed{-1};  // run * kRunStride + chunks claimed
        alignas(64) std::atomic<int> done[kMaxChunks];      // run + 1 once the chunk holds that run
    };

    double sample(int run, std::int32_t n) const;
    void computeChunk(int run, int chunk, double* values) const;
    // Claims the next chunk of run `run` that no thread has claimed and computes it; false
    // when every chunk of the run is claimed.
    bool computeNextChunk(Slot& slot, int run);
    // Blocks the signal thread until ready() holds; wake() follows every change it tests.
    template <typename Ready>
    void waitUntil(Ready ready);
    void wake();
    void produce();
    bool shared() const;
    const double* computeHere(int run, std::int32_t upTo);
    const double* takeOver(int run, const Slot& slot, std::int32_t upTo);

    std::vector<PlannedRun> runs_;
    TestSignal signal_;
    std::int32_t sampleCount_;
    int chunkCount_;
    Slot slots_[kSlots];
    std::atomic<int> finishedRuns_{0};
    std::atomic<bool> failed_{false};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<int> sleepers_{0};
    // The cascade's thread: chunks of the current run it knows to be complete.
    int readyRun_ = -1;
    int readyChunks_ = 0;
    // The run's samples when there is no other thread, when it met a sample it could not
    // compute, or when the cascade's thread took the run over.
    std::vector<double> local_;
    int localRun_ = -1;
    std::int32_t localReady_ = 0;
    std::thread producer_;
};

}  // namespace zel
