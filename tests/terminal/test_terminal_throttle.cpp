// The pacing of frames and key polls in hot loops, on a clock the test moves.
#include <gtest/gtest.h>

#include <thread>

#include "platform/terminal/throttle.h"

namespace zel {
namespace {

using namespace std::chrono_literals;

struct TestClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<TestClock, duration>;
    static inline time_point current{};
    static inline int looks = 0;
    static time_point now() {
        ++looks;
        return current;
    }
};

class ThrottleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestClock::current = TestClock::time_point{};
        TestClock::looks = 0;
    }
    static void advance(std::chrono::nanoseconds step) { TestClock::current += step; }
    // How many calls of due() it takes until it says yes, up to `limit`.
    static int callsUntilDue(BasicThrottle<TestClock>& throttle, int limit) {
        for (int call = 1; call <= limit; ++call) {
            if (throttle.due()) {
                return call;
            }
        }
        return -1;
    }
};

constexpr int kLook = BasicThrottle<TestClock>::kCallsPerLook;

TEST_F(ThrottleTest, NotDueBeforeTheIntervalHasPassed) {
    BasicThrottle<TestClock> throttle(30ms);
    advance(29ms);
    EXPECT_EQ(callsUntilDue(throttle, 10 * kLook), -1);
}

TEST_F(ThrottleTest, DueWithinOneLookAfterTheInterval) {
    BasicThrottle<TestClock> throttle(30ms);
    advance(30ms);
    const int calls = callsUntilDue(throttle, 10 * kLook);
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, kLook);
}

TEST_F(ThrottleTest, DueOncePerIntervalNotOncePerCall) {
    BasicThrottle<TestClock> throttle(30ms);
    advance(31ms);
    ASSERT_GT(callsUntilDue(throttle, kLook), 0);
    EXPECT_EQ(callsUntilDue(throttle, 10 * kLook), -1);  // the clock has not moved on
    advance(30ms);
    EXPECT_GT(callsUntilDue(throttle, kLook), 0);
}

// The point of the throttle: a hot loop costs a clock read only every kCallsPerLook calls.
TEST_F(ThrottleTest, LooksAtTheClockOnlyEveryFewCalls) {
    BasicThrottle<TestClock> throttle(30ms);
    const int looksAtStart = TestClock::looks;
    for (int call = 0; call < 100 * kLook; ++call) {
        throttle.due();
    }
    EXPECT_EQ(TestClock::looks - looksAtStart, 100);
}

TEST_F(ThrottleTest, RestartPostponesTheNextFrame) {
    BasicThrottle<TestClock> throttle(30ms);
    advance(25ms);
    throttle.restart();
    advance(25ms);  // 50 ms since the start, but only 25 since the restart
    EXPECT_EQ(callsUntilDue(throttle, 10 * kLook), -1);
    EXPECT_FALSE(throttle.dueNow());
    advance(5ms);
    EXPECT_TRUE(throttle.dueNow());
}

TEST_F(ThrottleTest, DueNowLooksAtOnce) {
    BasicThrottle<TestClock> throttle(30ms);
    throttle.due();  // the countdown starts over
    advance(30ms);
    const int looksBefore = TestClock::looks;
    EXPECT_TRUE(throttle.dueNow());
    EXPECT_EQ(TestClock::looks, looksBefore + 1);
    EXPECT_FALSE(throttle.dueNow());
}

TEST(CoarseClock, MovesForward) {
    const auto first = CoarseClock::now();
    std::this_thread::sleep_for(20ms);
    EXPECT_GT(CoarseClock::now(), first);
}

}  // namespace
}  // namespace zel
