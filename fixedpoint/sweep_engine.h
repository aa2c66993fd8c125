#pragma once
// The fast fixed-point runs of the sweep: the same results as the per-sample runs, bit for
// bit (outputs, peaks, settling, cascade state and the overflow log), from a wavefront of the
// sections in vector lanes and a vectorised test signal, on the caller's thread alone.
#include <cstdint>
#include <memory>
#include <vector>

#include "fixedpoint/analysis.h"
#include "fixedpoint/fast_signal.h"
#include "fixedpoint/wavefront_kernel.h"
#include "model/design_state.h"

namespace zel {

class SweepEngine {
  public:
    explicit SweepEngine(SweepEngineOptions options = {});

    // One fixed-point run, as runFixedPoint makes it. A cascade too long for the lanes is run
    // by runFixedPoint itself.
    std::int32_t run(const RunSetup& setup, RunWork& work);

    // Test-signal samples the runs have used so far, and the samples whose fast value was too
    // close to a half-integer and were taken from std::sin (or std::cos) instead.
    std::int64_t signalSamples() const { return signalSamples_; }
    std::int64_t signalFallbacks() const { return signalFallbacks_; }

  private:
    void startInput(const RunSetup& setup);
    const double* inputThrough(std::int32_t n);
    void loadCascade(const FixedPointCascade& cascade, const RunWork& work);
    double lastOutput(std::int32_t n) const;
    std::int32_t finishSamples(RunWork& work, std::int32_t first, std::int32_t last,
                               bool overflowPossible);
    void loadOverflows(std::int16_t sectionCount, const RunOverflowLog& overflows);
    void keepOverflows(std::int16_t sectionCount, RunOverflowLog& overflows) const;
    void rollBackTo(std::int16_t sectionCount, RunWork& work, const double* input,
                    std::int32_t n) const;

    SweepEngineOptions options_;
    // The run's input samples at [1..sampleCount], zeros beyond.
    std::vector<double> input_;
    RunInput runInput_;
    std::int32_t inputEnd_ = 0;
    std::int32_t inputUsed_ = 0;  // samples given to the kernel
    std::int64_t signalSamples_ = 0;
    std::int64_t signalFallbacks_ = 0;
    std::int64_t settleFrom_ = 0;
    std::unique_ptr<WavefrontCascade> cascade_;
    std::unique_ptr<WavefrontHistory> history_;
    std::unique_ptr<LaneOverflows> overflows_;  // the run's overflow log while it runs
};

}  // namespace zel
