/*
 * Drives the result menu with scripted keys and checks the screen it leaves and the item it
 * returns. Each test queues its keys first, then calls chooseResult, which takes them up to Enter.
 * The fixture dirties the screen beforehand, so leftovers from an earlier screen would show up in
 * the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/screen_fixture.h"
#include "ui/result_menu.h"

namespace zel {
namespace {

constexpr int kBarRow = 10;
const std::string kBar = "ТАБЛИЦА      КОЭФФИЦИЕНТЫ      ГРАФИК      ПОВТ.РАСЧЕТ      ВЫХОД   ";
// First column and length of each item on the bar.
constexpr int kItemColumns[5] = {8, 21, 39, 51, 68};
// Tied to kBar: six blanks separate the items, so each column is the previous one plus its length
// plus 6, as in 8 + 7 + 6 = 21. A changed label moves every later column.
constexpr int kItemLengths[5] = {7, 12, 6, 11, 5};

class ResultMenuTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Whatever the previous screen left: magenta, with text.
        setColors(Yellow, Magenta);
        // Comes after setColors so that the cleared cells take the magenta background.
        clrScr();
        for (int row = 1; row <= 25; ++row) {
            gotoXY(1, row);
            write("старый экран");
        }
    }

    DesignState s;
};

TEST_F(ResultMenuTest, DrawsAFramedGreenBarOnABlackScreen) {
    keys.pressEnter();
    s.kept.menuChoice = chooseResult();

    // Rows 8 and 12 touch the frame in rows 9 to 11, so a box drawn one row off is caught too.
    for (int row : {1, 8, 12, 15, 25}) {
        EXPECT_EQ(text(row), std::string(80, ' ')) << row;
        for (int column = 1; column <= 80; ++column) {
            EXPECT_EQ(bg(column, row), 0) << column << "," << row;
        }
    }
    EXPECT_EQ(text(9), "┌" + repeated("─", 78) + "┐");
    EXPECT_EQ(text(11), "└" + repeated("─", 78) + "┘");
    EXPECT_EQ(text(kBarRow), "│      " + kBar + "    │");
    expectColours(9, 1, 80, Black, Green);
    expectColours(11, 1, 80, Black, Green);
    expectColours(kBarRow, 1, 7, Black, Green);
    expectColours(kBarRow, 8, 14, Yellow, Black);  // the first item is selected
    expectColours(kBarRow, 15, 80, Black, Green);
}

TEST_F(ResultMenuTest, HidesTheCursorWhileChoosingAndRestoresIt) {
    setCursorShape({4, 8});
    keys.pressEnter();
    s.kept.menuChoice = chooseResult();
    // The hidden cursor is visible only in the frame kept from the call, since the shape is back
    // once chooseResult returns.
    EXPECT_FALSE(keys.lastFrame().cursorShape().visible());
    EXPECT_EQ(cursorShape(), (CursorShape{4, 8}));
}

struct ChoiceCase : NamedCase {
    std::vector<std::uint8_t> scans;  // arrow keys pressed before Enter
    int choice;
};

// WithParamInterface adds the parameter to a fixture that already has its own test base.
class ResultChoice : public ResultMenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ResultChoice, SetsMenuChoiceAndLeavesTheChosenItemHighlighted) {
    for (std::uint8_t scan : GetParam().scans) {
        keys.pressExtended(scan);
    }
    keys.pressEnter();
    s.kept.menuChoice = static_cast<ResultMenuItem>(99);

    s.kept.menuChoice = chooseResult();

    EXPECT_EQ(s.kept.menuChoice, static_cast<ResultMenuItem>(GetParam().choice));
    // Nothing left over means that no arrow ended the menu early.
    EXPECT_EQ(keys.keysLeft(), 0u);
    for (int i = 0; i < 5; ++i) {
        // Choices count from 1, the arrays from 0: choice 3 is index 2, columns 39 to 44. Checking
        // all five items also catches an old highlight left behind.
        const bool chosen = i + 1 == GetParam().choice;
        expectColours(kBarRow, kItemColumns[i], kItemColumns[i] + kItemLengths[i] - 1,
                      chosen ? 14 : 0, chosen ? 0 : 2);
    }
}

constexpr std::uint8_t R = kScanRight;
constexpr std::uint8_t L = kScanLeft;

// The ends differ: Right on item 5 goes round to 1, while Left on item 1 stays there.
INSTANTIATE_TEST_SUITE_P(Keys, ResultChoice,
                         ::testing::Values(ChoiceCase{"EnterAtOnce", {}, 1},
                                           ChoiceCase{"RightOnce", {R}, 2},
                                           ChoiceCase{"RightTwice", {R, R}, 3},
                                           ChoiceCase{"RightThrice", {R, R, R}, 4},
                                           ChoiceCase{"RightFourTimes", {R, R, R, R}, 5},
                                           ChoiceCase{"RightFromLastWraps", {R, R, R, R, R}, 1},
                                           ChoiceCase{"LeftOnFirstDoesNothing", {L}, 1},
                                           ChoiceCase{"LeftFromLastGoesBack", {R, R, R, R, L}, 4}),
                         CaseName());

// Both calls draw on one queue: the first takes two Rights and Enter, the second just the last
// Enter. A remembered selection would give Graph twice.
TEST_F(ResultMenuTest, StartsAtTheFirstItemOnEveryCall) {
    keys.pressExtended(R);
    keys.pressExtended(R);
    keys.pressEnter();
    keys.pressEnter();
    s.kept.menuChoice = chooseResult();
    EXPECT_EQ(s.kept.menuChoice, ResultMenuItem::Graph);
    s.kept.menuChoice = chooseResult();
    EXPECT_EQ(s.kept.menuChoice, ResultMenuItem::Table);
}

}  // namespace
}  // namespace zel
