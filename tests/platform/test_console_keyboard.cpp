/*
 * Drives the console's key reading and line input from a scripted queue of keys and checks the
 * returned text, the screen cells and the cursor. The keys are queued before readKey or readLine
 * is called, because a read from an exhausted script throws instead of waiting. Positions given to
 * gotoXY and returned by whereX and whereY count from the window's corner, while text, fg and bg
 * take whole-screen positions. The argument order differs too: text takes the row first, fg and bg
 * the column.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/cp866.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/scripted_device.h"

namespace zel {
namespace {

class ConsoleKeyboardTest : public ScreenTest {};

TEST_F(ConsoleKeyboardTest, AnExtendedKeyReadsAsZeroAndThenItsScanCode) {
    keys.pressKey('a');
    keys.pressExtended(kScanUp);
    keys.pressKey(kEnter);
    EXPECT_TRUE(keyPressed());
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(readKey(), 0);
    EXPECT_TRUE(keyPressed()) << "the scan code still waits";
    EXPECT_EQ(keys.keysLeft(), 1u) << "the scan code comes from the console, not the device";
    EXPECT_EQ(readKey(), kScanUp);
    EXPECT_EQ(readKey(), kEnter);
    EXPECT_FALSE(keyPressed());
    EXPECT_THROW(readKey(), ScriptExhausted);
}

TEST_F(ConsoleKeyboardTest, KeyPressedDoesNotTakeTheKey) {
    EXPECT_FALSE(keyPressed());
    keys.pressKey('x');
    EXPECT_TRUE(keyPressed());
    EXPECT_TRUE(keyPressed());
    EXPECT_EQ(readKey(), 'x');
    EXPECT_FALSE(keyPressed());
}

// A computation that polls the keyboard shows its progress: every poll offers the device a
// frame (the device decides whether it is due), and polling never waits for the whole frame.
TEST_F(ConsoleKeyboardTest, PollingTheKeyboardOffersTheScreenToTheDevice) {
    for (int i = 0; i < 3; ++i) {
        keyPressed();
    }
    EXPECT_EQ(keys.frameOffers(), 3);
    EXPECT_EQ(keys.presentCount(), 0);
}

TEST_F(ConsoleKeyboardTest, WaitingForAKeyShowsTheScreenFirst) {
    gotoXY(3, 2);
    write("видно");
    keys.pressKey('k');
    readKey();
    // readKey presents the screen once even when a key is already queued.
    EXPECT_EQ(keys.presentCount(), 1);
    EXPECT_EQ(keys.lastFrame().text(2, 3, 7), "видно");
}

TEST_F(ConsoleKeyboardTest, ALineIsEchoedAtTheCursorAndEnterMovesToTheNextRow) {
    window(11, 6, 40, 12);
    textColor(Yellow);
    textBackground(Blue);
    gotoXY(5, 3);
    keys.typeLine("12.5");
    EXPECT_EQ(readLine(), "12.5");
    // Window column 5 is screen column 11 + 4 = 15, and window row 3 is screen row 6 + 2 = 8.
    EXPECT_EQ(text(8, 15, 19), "12.5 ");
    for (int column = 15; column <= 18; ++column) {
        EXPECT_EQ(fg(column, 8), 14);
        EXPECT_EQ(bg(column, 8), 1);
    }
    EXPECT_EQ(whereX(), 1);
    EXPECT_EQ(whereY(), 4);
}

TEST_F(ConsoleKeyboardTest, CyrillicCharactersAreTakenAsCodePage866) {
    keys.typeLine("Да ё");
    EXPECT_EQ(readLine(), toCp866("Да ё"));
    EXPECT_EQ(text(1, 1, 4), "Да ё");
}

TEST_F(ConsoleKeyboardTest, BackspaceRemovesTheLastCharacterFromLineAndScreen) {
    write("ab:");
    keys.pressKey(kBackspace);  // nothing typed yet: the prompt stays
    keys.typeText("123");
    keys.pressKey(kBackspace);
    keys.typeText("4");
    keys.pressEnter();
    EXPECT_EQ(readLine(), "124");
    EXPECT_EQ(text(1, 1, 7), "ab:124 ");
}

TEST_F(ConsoleKeyboardTest, EscapeClearsTheLineAndItsPartOfTheScreen) {
    gotoXY(10, 1);
    keys.typeText("12345");
    keys.pressKey(kEscape);
    keys.typeText("7");
    keys.pressEnter();
    EXPECT_EQ(readLine(), "7");
    // The line began in column 10, so column 9 was not part of it, and columns 11 to 14 must be
    // blank again.
    EXPECT_EQ(text(1, 9, 15), " 7     ");
}

TEST_F(ConsoleKeyboardTest, ExtendedAndControlKeysDoNotEditTheLine) {
    keys.typeText("1");
    // An extended key arrives as two reads, so the line editor must take the second one too; a 13
    // read on its own would end the line early.
    keys.pressExtended(kScanLeft);
    keys.pressExtended(kEnter);      // a scan code of 13 is not Enter
    keys.pressExtended(kBackspace);  // nor is a scan code of 8 Backspace
    keys.pressKey(9);
    keys.pressKey(1);
    keys.pressKey(127);
    keys.typeText("2");
    keys.pressEnter();
    EXPECT_EQ(readLine(), "12");
    EXPECT_EQ(text(1, 1, 3), "12 ");
    EXPECT_EQ(keys.keysLeft(), 0u);
}

TEST_F(ConsoleKeyboardTest, EnterOnTheWindowsLastRowScrollsTheWindow) {
    window(1, 1, 10, 2);
    gotoXY(1, 2);
    write("ab");
    keys.typeLine("cd");
    EXPECT_EQ(readLine(), "cd");
    EXPECT_EQ(text(1, 1, 10), "abcd      ");
    EXPECT_EQ(text(2, 1, 10), std::string(10, ' '));
    EXPECT_EQ(whereX(), 1);
    EXPECT_EQ(whereY(), 2);
}

TEST_F(ConsoleKeyboardTest, BackspaceReachesACharacterThatWrappedToTheNextRow) {
    window(1, 1, 10, 3);
    gotoXY(8, 1);
    keys.typeText("abcd");  // "abc" ends row 1, "d" starts row 2
    keys.pressKey(kBackspace);
    // This second Backspace has to step from the start of row 2 back to column 10 of row 1, where
    // the c stands.
    keys.pressKey(kBackspace);
    keys.typeText("X");
    keys.pressEnter();
    EXPECT_EQ(readLine(), "abX");
    EXPECT_EQ(text(1, 8, 10), "abX");
    EXPECT_EQ(text(2, 1, 10), std::string(10, ' '));
}

TEST_F(ConsoleKeyboardTest, EscapeClearsALineThatScrolledTheWindow) {
    window(1, 1, 4, 2);
    gotoXY(3, 2);
    keys.typeText("abcd");  // "ab" fills the last row and scrolls; "cd" on the new one
    keys.pressKey(kEscape);
    keys.pressEnter();
    // The scroll moved the start of the line from row 2 up to row 1, so clearing has to begin
    // there, at column 3, and not at the position where typing began.
    EXPECT_EQ(readLine(), "");
    EXPECT_EQ(text(1, 1, 4), "    ");
    EXPECT_EQ(text(2, 1, 4), "    ");
}

TEST_F(ConsoleKeyboardTest, TheLongestLineHas127Characters) {
    keys.typeText(std::string(130, '7'));
    keys.pressEnter();
    EXPECT_EQ(readLine(), std::string(127, '7'));
    EXPECT_EQ(text(1), std::string(80, '7'));
    // 127 characters take a full row of 80 and 47 of the next; the last three are neither kept nor
    // echoed.
    EXPECT_EQ(text(2), std::string(47, '7') + std::string(33, ' '));
    EXPECT_EQ(whereY(), 3);
}

TEST_F(ConsoleKeyboardTest, AFullLineStillTakesBackspace) {
    keys.typeText(std::string(127, 'q'));
    keys.pressKey('z');
    // The z was refused, so this removes the 127th q and leaves room for the y.
    keys.pressKey(kBackspace);
    keys.pressKey('y');
    keys.pressEnter();
    EXPECT_EQ(readLine(), std::string(126, 'q') + "y");
}

}  // namespace
}  // namespace zel
