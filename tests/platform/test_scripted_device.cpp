/*
 * Checks that a test device hands out queued keys in order, copies the screens presented to it and
 * adds up pauses and tones on a virtual clock. Keys go in through the type and press calls and
 * come out through waitKey, which also presents the screen passed to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/text_screen.h"
#include "tests/support/scripted_device.h"

namespace zel {
namespace {

TEST(ScriptedDeviceTest, KeysComeOutInTheOrderTheyWereQueued) {
    ScriptedDevice device;
    // In code page 866 "Я" is the single byte 0x9F, and typeLine adds Enter after the text, so
    // this call queues three keys.
    device.typeLine("Я1");
    device.pressExtended(kScanDown);
    device.pressKey(kEscape);
    const TextScreen screen;
    const Key expected[] = {ordinaryKey(0x9F), ordinaryKey('1'), ordinaryKey(kEnter),
                            extendedKey(kScanDown), ordinaryKey(kEscape)};
    for (const Key& key : expected) {
        EXPECT_TRUE(device.keyWaiting());
        EXPECT_EQ(device.waitKey(screen), key);
    }
    EXPECT_FALSE(device.keyWaiting());
    // An empty queue throws instead of blocking, so a script that is short of keys ends rather
    // than hangs.
    EXPECT_THROW(device.waitKey(screen), ScriptExhausted);
}

TEST(ScriptedDeviceTest, AUserWhoWaitsHandsKeysOnlyToAWait) {
    ScriptedDevice device;
    device.setKeysOnlyWhenAsked(true);
    device.pressKey('x');
    EXPECT_FALSE(device.keyWaiting()) << "a poll sees no key";
    EXPECT_EQ(device.waitKey(TextScreen{}), ordinaryKey('x'));
    device.setKeysOnlyWhenAsked(false);
    device.pressKey('y');
    EXPECT_TRUE(device.keyWaiting());
}

TEST(ScriptedDeviceTest, WaitingPresentsTheScreenAndThrottledFramesAreNotCopied) {
    ScriptedDevice device;
    TextScreen screen;
    screen.write("abc");
    device.presentThrottled(screen);
    EXPECT_EQ(device.presentCount(), 0);
    device.pressKey('x');
    device.waitKey(screen);
    EXPECT_EQ(device.presentCount(), 1);
    EXPECT_EQ(device.lastFrame().text(1, 1, 3), "abc");
    screen.write("d");
    EXPECT_EQ(device.lastFrame().text(1, 4, 4), " ") << "the frame is a copy";
}

TEST(ScriptedDeviceTest, PausesAndTonesTakeVirtualTimeAndAreRecorded) {
    ScriptedDevice device;
    const TextScreen screen;
    device.pause(screen, 40);
    device.tone(screen, 1000, 1000);
    device.pause(screen, 1);
    EXPECT_EQ(device.pauses(), (std::vector<int>{40, 1}));
    EXPECT_EQ(device.tones(), (std::vector<RecordedTone>{{1000, 1000}}));
    // 40 + 1000 + 1 = 1041: a tone lasts its full duration on the clock, just as a pause does.
    EXPECT_EQ(device.clockMs(), 1041);
}

}  // namespace
}  // namespace zel
