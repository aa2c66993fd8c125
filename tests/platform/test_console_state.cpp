#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/console.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/scripted_device.h"

namespace zel {
namespace {

class ConsoleStateTest : public ScreenTest {};

TEST_F(ConsoleStateTest, AnAttachedDeviceLastsAsLongAsItsAttachment) {
    ScriptedDevice other;
    other.pressKey('o');
    keys.pressKey('k');
    {
        const AttachedDevice attached(other);
        EXPECT_EQ(&device(), &other);
        EXPECT_EQ(readKey(), 'o');
    }
    EXPECT_EQ(&device(), &keys);
    EXPECT_EQ(readKey(), 'k');
}

TEST_F(ConsoleStateTest, AttachmentsNestAndUnwindInTurn) {
    ScriptedDevice outer;
    ScriptedDevice inner;
    {
        const AttachedDevice first(outer);
        {
            const AttachedDevice second(inner);
            EXPECT_EQ(&device(), &inner);
        }
        EXPECT_EQ(&device(), &outer);
    }
    EXPECT_EQ(&device(), &keys);
}

// Without a device no key is waiting, and a wait for a key is an error rather than a read
// through a device that is gone.
TEST_F(ConsoleStateTest, ADetachedConsoleHasNoKeyAndRefusesToWaitForOne) {
    keys.pressKey('x');
    detachDevice();
    EXPECT_NE(&device(), &keys);
    EXPECT_FALSE(keyPressed());
    EXPECT_THROW(readKey(), std::logic_error);
    EXPECT_EQ(keys.keysLeft(), 1u);
}

TEST_F(ConsoleStateTest, AResetStartsAfreshButKeepsTheDevice) {
    window(10, 10, 20, 20);
    textColor(Yellow);
    setCursorShape({32, 7});
    keepCursorShape({3, 9});
    keys.pressExtended(kScanUp);
    EXPECT_EQ(readKey(), 0);  // the scan code now waits in the console

    resetConsole();

    EXPECT_EQ(&device(), &keys);
    EXPECT_EQ(screen().windowLeft(), 1);
    EXPECT_EQ(screen().windowBottom(), TextScreen::kRows);
    EXPECT_EQ(foregroundOf(screen().textAttr()), LightGray);
    EXPECT_EQ(cursorShape(), CursorShape{});
    EXPECT_EQ(keptCursorShape(), CursorShape{});
    EXPECT_FALSE(keyPressed()) << "the pending scan code is forgotten";
}

}  // namespace
}  // namespace zel
