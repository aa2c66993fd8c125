#include "fixedpoint/signal_ahead.h"

#include <algorithm>

#include "fixedpoint/simulator.h"

namespace zel {

std::vector<PlannedRun> planRuns(const DesignState& s) {
    std::vector<PlannedRun> runs;
    if (s.sweepActive == 1) {
        // The same sums, in the same order, as the sweep advances its frequency.
        double frequency = s.sweepFreqHz;
        do {
            runs.push_back({true, frequency});
            frequency = frequency + s.sweepStepHz;
        } while (s.sweepEndHz > frequency && runs.size() < kMaxResponses);
    }
    runs.push_back({false, 0});
    return runs;
}

SignalAhead::SignalAhead(const DesignState& s, std::int32_t padding, bool useThread)
    : runs_(planRuns(s)),
      filterKind_(s.filterKind),
      bandCentreHz_(s.bandCentreHz),
      sampleRateHz_(s.sampleRateHz),
      signalAmplitude_(s.signalAmplitude),
      sampleCount_(std::max<std::int32_t>(s.sampleCount, 0)) {
    const auto size = static_cast<std::size_t>(sampleCount_ + 1 + padding);
    local_.assign(size, 0.0);
    if (useThread) {
        for (Slot& slot : slots_) {
            slot.values.assign(size, 0.0);
        }
        producer_ = std::thread([this] { produce(); });
    }
}

SignalAhead::~SignalAhead() {
    if (producer_.joinable()) {
        stop_ = true;
        finishedRuns_ = static_cast<int>(runs_.size()) + kSlots;
        finishedRuns_.notify_all();
        producer_.join();
    }
}

double SignalAhead::sample(int run, std::int32_t n) const {
    const PlannedRun& r = runs_[static_cast<std::size_t>(run)];
    if (r.sweep) {
        return sweepSample(n, signalAmplitude_, sampleRateHz_, r.frequencyHz);
    }
    return kindTestSample(filterKind_, n, bandCentreHz_, sampleRateHz_, signalAmplitude_);
}

void SignalAhead::produce() {
    try {
        for (int run = 0; run < static_cast<int>(runs_.size()); ++run) {
            Slot& slot = slots_[run % kSlots];
            // The slot is free once the cascade has finished the run that used it before.
            for (int done = finishedRuns_.load(); done <= run - kSlots;
                 done = finishedRuns_.load()) {
                finishedRuns_.wait(done);
            }
            if (!produceRun(run, slot)) {
                return;
            }
        }
    } catch (...) {
        // The cascade computes the samples itself from here on and meets the same refusal.
        failed_ = true;
        for (Slot& slot : slots_) {
            slot.progress = std::numeric_limits<std::int64_t>::max();
            slot.progress.notify_all();
        }
    }
}

bool SignalAhead::produceRun(int run, Slot& slot) {
    const std::int64_t base = run * kRunStride;
    slot.progress = base;
    for (std::int32_t n = 1; n <= sampleCount_;) {
        if (stop_) {
            return false;
        }
        if (finishedRuns_.load(std::memory_order_relaxed) > run) {
            break;
        }
        const std::int32_t end = std::min(n + kChunk - 1, sampleCount_);
        for (; n <= end; ++n) {
            slot.values[static_cast<std::size_t>(n)] = sample(run, n);
        }
        slot.progress.store(base + end, std::memory_order_release);
        slot.progress.notify_one();
    }
    return true;
}

const double* SignalAhead::samples(int run, std::int32_t upTo) {
    upTo = std::min(upTo, sampleCount_);
    if (producer_.joinable() && !failed_) {
        Slot& slot = slots_[run % kSlots];
        const std::int64_t wanted = run * kRunStride + upTo;
        for (std::int64_t p = slot.progress.load(std::memory_order_acquire); p < wanted;
             p = slot.progress.load(std::memory_order_acquire)) {
            slot.progress.wait(p, std::memory_order_acquire);
        }
        if (!failed_) {
            return slot.values.data();
        }
    }
    return computeHere(run, upTo);
}

const double* SignalAhead::computeHere(int run, std::int32_t upTo) {
    if (localRun_ != run) {
        localRun_ = run;
        localReady_ = 0;
    }
    for (; localReady_ < upTo; ++localReady_) {
        local_[static_cast<std::size_t>(localReady_ + 1)] = sample(run, localReady_ + 1);
    }
    return local_.data();
}

void SignalAhead::finished(int run) {
    finishedRuns_.store(run + 1);
    finishedRuns_.notify_all();
}

}  // namespace zel
