#include "fixedpoint/sweep_engine.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "fixedpoint/simulator.h"

namespace zel {
namespace {

// Steps past a run's last sample that the kernel may read input for.
constexpr std::int32_t kInputPadding = kLaneCapacity + kWavefrontBlock;

int slotOf(std::int32_t step) {
    return step & (kHistorySteps - 1);
}

}  // namespace

SweepEngine::SweepEngine(SweepEngineOptions options)
    : options_(options),
      cascade_(std::make_unique<WavefrontCascade>()),
      history_(std::make_unique<WavefrontHistory>()),
      overflows_(std::make_unique<LaneOverflows>()) {}

void SweepEngine::startInput(const RunSetup& setup) {
    inputEnd_ = setup.sampleCount;
    inputUsed_ = 0;
    const auto size = static_cast<std::size_t>(setup.sampleCount + 1 + kInputPadding);
    if (input_.size() != size) {
        input_.assign(size, 0.0);
    }
    runInput_ =
        startRunInput({setup.signal, setup.run.sweep, setup.run.frequencyHz}, input_.data());
}

// Samples 1..n of the run (at most sampleCount) done, as the kernel is about to read them, and
// the next block's left to the kernel to compute between its steps.
const double* SweepEngine::inputThrough(std::int32_t n) {
    const std::int32_t last = std::min(n, inputEnd_);
    completeThrough(options_.isa, runInput_, last, std::min(n + kWavefrontBlock, inputEnd_),
                    signalFallbacks_);
    signalSamples_ += last - inputUsed_;
    inputUsed_ = last;
    return input_.data();
}

void SweepEngine::loadCascade(const FixedPointCascade& cascade, const RunWork& work) {
    const CascadeDesign& design = cascade.design;
    WavefrontCascade& c = *cascade_;
    c = WavefrontCascade{};
    c.sectionCount = design.sectionCount;
    for (int k = 1; k <= design.sectionCount; ++k) {
        const int lane = k - 1;
        const Section& s = design.sectionCoeffs[k];
        const double g = cascade.inputGain[k];
        c.g.lane[lane] = g;
        c.gB1.lane[lane] = g * s.b1;
        c.a1.lane[lane] = s.a1;
        c.gB2.lane[lane] = g * s.b2;
        c.a2.lane[lane] = s.a2;
        c.output.lane[lane] = work.cascade.sectionOutput[k];
        c.state1.lane[lane] = work.cascade.sectionState1[k];
        c.state2.lane[lane] = work.cascade.sectionState2[k];
        c.peak.lane[lane] = work.sectionPeak[k];
    }
    setAluWordLength(c, cascade.aluBits);
    c.neverNaN = stepsStayFinite(c);
}

double SweepEngine::lastOutput(std::int32_t n) const {
    return history_->lastOutput[slotOf(n + cascade_->sectionCount - 1)];
}

// Samples first..last, which every section has computed: the settle rule over all of them,
// then the overflows of those up to where the run ends (none when no output can be at the
// limit). Returns the sample at which the run ends, 0 when it goes on.
std::int32_t SweepEngine::finishSamples(RunWork& work, std::int32_t first, std::int32_t last,
                                        bool overflowPossible) {
    double outputs[kWavefrontBlock];
    const std::int32_t count = last - first + 1;
    for (std::int32_t i = 0; i < count; ++i) {
        outputs[i] = lastOutput(first + i);
    }
    const std::int32_t end = settleSamples(work, first, outputs, count, settleFrom_);
    if (overflowPossible) {
        countOverflows(options_.isa, *cascade_, *history_, first, end == 0 ? last : end,
                       *overflows_);
    }
    return end;
}

// The run's overflow log into the lanes, and back once the run has ended.
void SweepEngine::loadOverflows(std::int16_t sectionCount, const RunOverflowLog& overflows) {
    *overflows_ = LaneOverflows{};
    for (int k = 1; k <= sectionCount; ++k) {
        overflows_->count.lane[k - 1] = overflows[k].count;
        overflows_->firstSample.lane[k - 1] = overflows[k].firstSample;
        overflows_->lastSample.lane[k - 1] = overflows[k].lastSample;
    }
}

void SweepEngine::keepOverflows(std::int16_t sectionCount, RunOverflowLog& overflows) const {
    for (int k = 1; k <= sectionCount; ++k) {
        overflows[k].count = static_cast<std::int32_t>(overflows_->count.lane[k - 1]);
        overflows[k].firstSample = static_cast<std::int32_t>(overflows_->firstSample.lane[k - 1]);
        overflows[k].lastSample = static_cast<std::int32_t>(overflows_->lastSample.lane[k - 1]);
    }
}

// Every section back to the state it had right after sample n, where the run ended; the
// earlier sections have gone further.
void SweepEngine::rollBackTo(std::int16_t sectionCount, RunWork& work, const double* input,
                             std::int32_t n) const {
    const WavefrontHistory& h = *history_;
    CascadeRegisters& r = work.cascade;
    r.sectionInput[1] = input[n];
    for (int k = 1; k <= sectionCount; ++k) {
        const int slot = slotOf(n + k - 1);
        const int lane = k - 1;
        r.sectionOutput[k] = h.output[slot].lane[lane];
        r.sectionInput[k + 1] = h.output[slot].lane[lane];
        r.sectionState1[k] = h.state1[slot].lane[lane];
        r.sectionState2[k] = h.state2[slot].lane[lane];
        work.sectionPeak[k] = h.peak[slot].lane[lane];
    }
}

std::int32_t SweepEngine::run(const RunSetup& setup, RunWork& work) {
    const std::int16_t sectionCount = setup.cascade.design.sectionCount;
    const std::int32_t sampleCount = setup.sampleCount;
    if (sectionCount < 1 || sectionCount > kLaneCapacity) {
        return runFixedPoint(setup, work);
    }
    if (sampleCount <= 0) {
        return 0;
    }
    startInput(setup);
    loadCascade(setup.cascade, work);
    loadOverflows(sectionCount, work.overflows);
    settleFrom_ = settleStart(sampleCount);
    const std::int32_t lag = sectionCount - 1;
    std::int32_t step = 0;
    std::int32_t done = 0;
    for (;;) {
        const std::int32_t last = step + kWavefrontBlock;
        const double* input = inputThrough(last);
        // An output at the reported magnitude, in these steps or before in the run.
        const bool overflowPossible =
            advanceWavefront(options_.isa, *cascade_, *history_, input, step + 1, last, &runInput_);
        // The samples every section has now computed.
        const std::int32_t through = std::min(last - lag, sampleCount);
        if (done < through) {
            if (const std::int32_t end = finishSamples(work, done + 1, through, overflowPossible)) {
                rollBackTo(sectionCount, work, input, end);
                keepOverflows(sectionCount, work.overflows);
                return end;
            }
        }
        if (through == sampleCount) {
            rollBackTo(sectionCount, work, input, through);
            keepOverflows(sectionCount, work.overflows);
            return through;
        }
        done = through;
        step = last;
    }
}

}  // namespace zel
