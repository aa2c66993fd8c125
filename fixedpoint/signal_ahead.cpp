#include "fixedpoint/signal_ahead.h"

#include <algorithm>
#include <chrono>
#include <system_error>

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
      signal_(testSignalOf(s)),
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
        // The first run is open at once, so the cascade need not wait for the thread to start.
        slots_[0].claimed = 0;
        try {
            producer_ = std::thread([this] { produce(); });
        } catch (const std::system_error&) {
            // No thread to be had: the cascade's thread computes every sample.
        }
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

// A chunk takes a few microseconds. The cascade's thread waits for one that the other thread
// is computing at most this long; beyond it, that thread is not running (a loaded machine) and
// the cascade's thread computes the rest of the run itself.
constexpr auto kLongestWait = std::chrono::microseconds(50);

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

template <typename Ready>
bool spinUntil(Ready ready) {
    if (ready()) {
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; !ready(); ++i) {
        relax();
        if (i % 64 == 0 && std::chrono::steady_clock::now() - start > kLongestWait) {
            return ready();
        }
    }
    return true;
}

}  // namespace

// Only the signal thread sleeps here, waiting for a free slot or for the end.
template <typename Ready>
void SignalAhead::waitUntil(Ready ready) {
    if (ready()) {
        return;
    }
    ++sleepers_;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, ready);
    }
    --sleepers_;
}

// A waiter counts itself before its last test, so a change made before that test is seen by
// it and one made after finds it counted. Taking the lock orders the change before the test
// under the lock or after the waiter has started waiting, so no wake-up is lost.
void SignalAhead::wake() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (sleepers_ == 0) {
        return;
    }
    { std::lock_guard<std::mutex> lock(mutex_); }
    changed_.notify_all();
}

double SignalAhead::sample(int run, std::int32_t n) const {
    const PlannedRun& r = runs_[static_cast<std::size_t>(run)];
    return runInputSample(signal_, r.sweep, r.frequencyHz, n);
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
            if (run > 0) {
                slot.claimed = run * kRunStride;
            }
            while (!stop_ && finishedRuns_ <= run && computeNextChunk(slot, run)) {
            }
        }
    } catch (...) {
        // The cascade's thread computes the samples itself from here on and meets the same
        // refusal.
        failed_ = true;
    }
}

bool SignalAhead::shared() const {
    return producer_.joinable() && !failed_;
}

const double* SignalAhead::samples(int run, std::int32_t upTo) {
    upTo = std::min(upTo, sampleCount_);
    if (!shared() || localRun_ == run) {
        return computeHere(run, upTo);
    }
    Slot& slot = slots_[run % kSlots];
    if (readyRun_ != run) {
        readyRun_ = run;
        readyChunks_ = 0;
        if (!spinUntil([&] { return failed_ || slot.claimed >= run * kRunStride; })) {
            return takeOver(run, slot, upTo);
        }
    }
    const int needed = (upTo + kChunk - 1) / kChunk;
    if (readyChunks_ >= needed) {
        return slot.values.data();  // without touching what the other thread writes
    }
    for (; readyChunks_ < needed && !failed_; ++readyChunks_) {
        std::atomic<int>& done = slot.done[readyChunks_];
        const auto ready = [&] {
            return failed_ || done.load(std::memory_order_acquire) == run + 1;
        };
        // While the other thread computes the chunk, compute the ones it has not claimed yet.
        while (!ready() && computeNextChunk(slot, run)) {
        }
        if (!spinUntil(ready)) {
            return takeOver(run, slot, upTo);
        }
    }
    return failed_ ? computeHere(run, upTo) : slot.values.data();
}

// The rest of the run on this thread: the chunks known to be complete are copied.
const double* SignalAhead::takeOver(int run, const Slot& slot, std::int32_t upTo) {
    const std::int32_t ready = std::min(readyChunks_ * kChunk, sampleCount_);
    std::copy(slot.values.begin() + 1, slot.values.begin() + 1 + ready, local_.begin() + 1);
    localRun_ = run;
    localReady_ = ready;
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
    wake();
}

}  // namespace zel
