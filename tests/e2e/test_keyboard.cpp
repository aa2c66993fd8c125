// Keys typed on a real terminal reach the program as its key codes: arrows and Enter in
// the menu, characters, Backspace and Esc in a field, with the cursor where the typing goes.
#include "tests/e2e/pty_terminal.h"

namespace zel::e2e {
namespace {

// The low-pass dialog's first field starts at window column 41 of the window from column 8,
// row 11: screen column 48, row 14.
constexpr int kFieldColumn = 48;
constexpr int kFieldRow = 14;

class LowPassDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
        term.pressEnter();
        ASSERT_TRUE(term.waitForTextAt(kFieldRow, "граничная пропускания"));
    }
    std::string field(int length = 10) const { return term.text(kFieldColumn, kFieldRow, length); }

    PtyTerminal term;
};

TEST_F(LowPassDialog, TypedCharactersShowAtTheVisibleCursor) {
    EXPECT_TRUE(term.cursorVisible());
    EXPECT_EQ(term.cursorPosition(), std::pair(kFieldColumn, kFieldRow));
    term.typeText("12.5");
    ASSERT_TRUE(term.waitUntil([&] { return field(4) == "12.5"; }, "12.5 in the field"));
    EXPECT_EQ(term.cursorPosition(), std::pair(kFieldColumn + 4, kFieldRow));
}

TEST_F(LowPassDialog, BackspaceRemovesTheLastCharacter) {
    term.typeText("125");
    ASSERT_TRUE(term.waitUntil([&] { return field(3) == "125"; }, "125 in the field"));
    term.pressBackspace();
    ASSERT_TRUE(term.waitUntil([&] { return field(3) == "12 "; }, "12 in the field"));
    EXPECT_EQ(term.cursorPosition(), std::pair(kFieldColumn + 2, kFieldRow));
}

// Esc arrives on its own (no second-long wait for a sequence) and clears the line.
TEST_F(LowPassDialog, EscapeClearsTheLine) {
    term.typeText("999");
    ASSERT_TRUE(term.waitUntil([&] { return field(3) == "999"; }, "999 in the field"));
    term.pressEscape();
    ASSERT_TRUE(term.waitUntil([&] { return field(3) == "   "; }, "the field cleared", 500ms));
    term.typeLine("8000");
    ASSERT_TRUE(term.waitUntil([&] { return field(4) == "8000"; }, "8000 in the field"));
    EXPECT_TRUE(term.waitForTextAt(kFieldRow + 1, "граничная задержки"));
    EXPECT_EQ(term.cursorPosition().second, kFieldRow + 1);
}

}  // namespace
}  // namespace zel::e2e
