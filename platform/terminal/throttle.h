#pragma once
// Decides cheaply, once per call of a hot loop, whether it is time to do something costly
// again: send a frame, or ask the terminal for a key. The sweep calls this once per simulated
// sample, so a call is a countdown, and only every few calls a look at a coarse clock (a vDSO
// read, no system call). Header-only so the benchmark measures this very code without a tty.
#include <chrono>
#include <ctime>

namespace zel {

// A frame at most every 30 ms looks live; the keyboard is asked every 5 ms, so Esc in a long
// computation is felt at once.
inline constexpr std::chrono::milliseconds kFrameInterval{30};
inline constexpr std::chrono::milliseconds kKeyPollInterval{5};

// CLOCK_MONOTONIC_COARSE: a few ns to read, ticks of a few ms; plenty for pacing at 5-30 ms.
struct CoarseClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<CoarseClock, duration>;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
        return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
    }
};

template <class Clock>
class BasicThrottle {
  public:
    using duration = typename Clock::duration;

    // Calls between two looks at the clock: small enough that a loop slowed down by pauses
    // (1 ms after each overflow box) is still looked at every few tens of ms.
    static constexpr int kCallsPerLook = 16;

    explicit BasicThrottle(duration interval) : interval_(interval), last_(Clock::now()) {}

    // True at most once per interval, on the first look at the clock after it has passed.
    bool due() {
        if (--countdown_ > 0) {
            return false;
        }
        countdown_ = kCallsPerLook;
        return dueNow();
    }

    // As due(), but looks at the clock now: for callers that come rarely (a pause, say).
    bool dueNow() {
        const auto now = Clock::now();
        if (now - last_ < interval_) {
            return false;
        }
        last_ = now;
        return true;
    }

    // The costly thing was just done from elsewhere (a frame sent by a wait, say): the next
    // one is due an interval from now.
    void restart() { last_ = Clock::now(); }

  private:
    duration interval_;
    typename Clock::time_point last_;
    int countdown_ = 1;
};

using Throttle = BasicThrottle<CoarseClock>;

}  // namespace zel
