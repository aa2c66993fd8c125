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
      sampleCount_(std::max<std::int32_t>(s.sampleCount, 0)),
      chunkCount_((sampleCount_ + kChunk - 1) / kChunk) {
    const auto size = static_cast<std::size_t>(sampleCount_ + 1 + padding);
    local_.assign(size, 0.0);
    if (useThread) {
        for (Slot& slot : slots_) {
            slot.values.assign(size, 0.0);
            for (std::atomic<int>& d : slot.done) {
                d = 0;
            }
        }
        producer_ = std::thread([this] { produce(); });
    }
}

SignalAhead::~SignalAhead() {
    if (producer_.joinable()) {
        stop_ = true;
        wake();
        producer_.join();
    }
}

namespace {

// A chunk takes a few microseconds, less than falling asleep and being woken: spin first.
constexpr int kSpins = 20000;

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

template <typename Ready>
void SignalAhead::waitUntil(Ready ready) {
    for (int i = 0; i < kSpins; ++i) {
        if (ready()) {
            return;
        }
        relax();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, ready);
}

// Taking the lock orders the change before a waiter's test or after it has started waiting,
// so no wake-up is lost.
void SignalAhead::wake() {
    { std::lock_guard<std::mutex> lock(mutex_); }
    changed_.notify_all();
}

double SignalAhead::sample(int run, std::int32_t n) const {
    const PlannedRun& r = runs_[static_cast<std::size_t>(run)];
    if (r.sweep) {
        return sweepSample(n, signalAmplitude_, sampleRateHz_, r.frequencyHz);
    }
    return kindTestSample(filterKind_, n, bandCentreHz_, sampleRateHz_, signalAmplitude_);
}

void SignalAhead::computeChunk(int run, int chunk, double* values) const {
    const std::int32_t first = chunk * kChunk + 1;
    const std::int32_t last = std::min(first + kChunk - 1, sampleCount_);
    for (std::int32_t n = first; n <= last; ++n) {
        values[n] = sample(run, n);
    }
}

bool SignalAhead::computeNextChunk(Slot& slot, int run) {
    const std::int64_t base = run * kRunStride;
    std::int64_t c = slot.claimed.load();
    while (c >= base && c - base < chunkCount_) {
        if (slot.claimed.compare_exchange_weak(c, c + 1)) {
            const int chunk = static_cast<int>(c - base);
            computeChunk(run, chunk, slot.values.data());
            slot.done[chunk].store(run + 1, std::memory_order_release);
            wake();
            return true;
        }
    }
    return false;
}

void SignalAhead::produce() {
    try {
        for (int run = 0; run < static_cast<int>(runs_.size()); ++run) {
            Slot& slot = slots_[run % kSlots];
            // The slot is free once the cascade has finished the run that used it before.
            waitUntil([&] { return stop_ || finishedRuns_ > run - kSlots; });
            if (stop_) {
                return;
            }
            slot.claimed = run * kRunStride;
            wake();
            while (!stop_ && finishedRuns_ <= run && computeNextChunk(slot, run)) {
            }
        }
    } catch (...) {
        stopProducing();
    }
}

// The cascade's thread computes the samples itself from here on and meets the same refusal.
void SignalAhead::stopProducing() {
    failed_ = true;
    wake();
}

bool SignalAhead::shared() const {
    return producer_.joinable() && !failed_;
}

const double* SignalAhead::samples(int run, std::int32_t upTo) {
    upTo = std::min(upTo, sampleCount_);
    if (!shared()) {
        return computeHere(run, upTo);
    }
    if (readyRun_ != run) {
        readyRun_ = run;
        readyChunks_ = 0;
    }
    Slot& slot = slots_[run % kSlots];
    const int needed = (upTo + kChunk - 1) / kChunk;
    waitUntil([&] { return failed_ || slot.claimed >= run * kRunStride; });
    for (; readyChunks_ < needed && !failed_; ++readyChunks_) {
        std::atomic<int>& done = slot.done[readyChunks_];
        const auto ready = [&] { return failed_ || done.load(std::memory_order_acquire) == run + 1; };
        // While the other thread computes the chunk, compute the ones it has not claimed yet.
        while (!ready() && computeNextChunk(slot, run)) {
        }
        waitUntil(ready);
    }
    return failed_ ? computeHere(run, upTo) : slot.values.data();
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
    wake();
}

}  // namespace zel
