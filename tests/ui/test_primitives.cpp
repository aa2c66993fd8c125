/*
 * Draws with the basic screen routines and inspects the result cell by cell: frames, blank fills,
 * a shadow, colours and the cursor shape. The usual path is to mark the screen with '#', open a
 * window, draw in window coordinates, and then check the painted cells and their neighbours in
 * screen coordinates. Several tests also check where the cursor ends, because the next text starts
 * there and a step past a window's last cell scrolls it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "tests/support/screen_fixture.h"
#include "ui/primitives.h"

namespace zel {
namespace {

class PrimitivesTest : public ScreenTest {
  protected:
    // The whole screen in '#' on cyan, so that every cell a primitive leaves alone shows.
    void markScreen() {
        setColors(Black, Cyan);
        window(1, 1, 80, 25);
        clrScr();
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column) {
                // Writing to the last cell would scroll the screen up a row, so (80, 25) stays a
                // plain blank and untouched() is false for it.
                if (column != 80 || row != 25) {
                    gotoXY(column, row);
                    writeChar('#');
                }
            }
        }
    }
    bool untouched(int column, int row) const {
        return ch(column, row) == '#' && fg(column, row) == 0 && bg(column, row) == 3;
    }
    void expectCell(int column, int row, const char* utf8, int foreground, int background) {
        EXPECT_EQ(text(row, column, column), utf8) << column << "," << row;
        EXPECT_EQ(fg(column, row), foreground) << column << "," << row;
        EXPECT_EQ(bg(column, row), background) << column << "," << row;
    }
};

TEST_F(PrimitivesTest, ASingleFrameTwoRowsHighHasNoVerticalLine) {
    markScreen();
    setColors(White, Magenta);
    window(5, 5, 20, 10);
    drawSingleFrame(1, 1, 3, 2);
    expectCell(5, 5, "┌", 15, 5);
    expectCell(6, 5, "─", 15, 5);
    expectCell(7, 5, "┐", 15, 5);
    expectCell(5, 6, "└", 15, 5);
    expectCell(6, 6, "─", 15, 5);
    expectCell(7, 6, "┘", 15, 5);
    // Cells bordering the frame: right of both rows, below the two bottom corners, and left of and
    // above the top-left one.
    for (const auto& [column, row] : {std::pair{8, 5}, {8, 6}, {5, 7}, {7, 7}, {4, 5}, {5, 4}}) {
        EXPECT_TRUE(untouched(column, row)) << column << "," << row;
    }
    // The cursor counts from the window's corner: 4 is screen column 8.
    EXPECT_EQ(whereX(), 4) << "the cursor stands after the bottom-right corner";
    EXPECT_EQ(whereY(), 2);
}

TEST_F(PrimitivesTest, ADoubleFrameTwoByTwoIsItsFourCorners) {
    markScreen();
    setColors(Yellow, Blue);
    window(30, 10, 40, 15);
    drawDoubleFrame(1, 1, 2, 2);
    // One more column is read on either side, so a stray line cell would show in place of a '#'.
    EXPECT_EQ(text(10, 29, 32), "#╔╗#");
    EXPECT_EQ(text(11, 29, 32), "#╚╝#");
    EXPECT_TRUE(untouched(30, 12));
    EXPECT_EQ(fg(31, 11), 14);
    EXPECT_EQ(bg(31, 11), 1);
}

TEST_F(PrimitivesTest, AFrameLeavesItsInsideAlone) {
    markScreen();
    setColors(White, Red);
    window(11, 3, 30, 12);
    // The window starts at (11, 3), so its (2, 2) is screen (12, 4).
    drawDoubleFrame(2, 2, 6, 5);
    EXPECT_EQ(text(4, 12, 16), "╔═══╗");
    EXPECT_EQ(text(5, 12, 16), "║###║");
    EXPECT_EQ(text(6, 12, 16), "║###║");
    EXPECT_EQ(text(7, 12, 16), "╚═══╝");
    for (int row = 5; row <= 6; ++row) {
        for (int column = 13; column <= 15; ++column) {
            EXPECT_TRUE(untouched(column, row)) << column << "," << row;
        }
    }
    EXPECT_EQ(whereX(), 7);
    EXPECT_EQ(whereY(), 5);
}

TEST_F(PrimitivesTest, FillBlanksWritesTheRectanglesCellCountFromTheCursor) {
    // The count is (x2 - x1 + 1) * (y2 - y1 + 1): rows 0 to 24 of 55 columns give 25 * 55 = 1375,
    // while x2 = x1 - 1 or y2 = y1 - 1 gives 0. The coordinates set the number of blanks and not
    // their place.
    const struct {
        std::uint8_t x1, y1, x2, y2;
        int blanks;
    } cases[] = {{1, 1, 13, 8, 104}, {1, 1, 44, 8, 352}, {1, 0, 55, 24, 1375}, {5, 5, 5, 5, 1},
                 {3, 7, 10, 7, 8},   {3, 3, 2, 5, 0},    {3, 5, 4, 4, 0}};
    for (const auto& c : cases) {
        // GoogleTest calls SetUp once per test, so it is repeated here to give every table row the
        // same start.
        SetUp();
        markScreen();
        // Homes the cursor, which markScreen left on the bottom row; the position checks rely on
        // starting at (1, 1).
        window(1, 1, 80, 25);
        setColors(LightGray, Blue);
        fillBlanks(c.x1, c.y1, c.x2, c.y2);
        // Fewer than 2000 blanks from (1, 1) of the whole screen: the cursor tells the count.
        EXPECT_EQ(whereX(), c.blanks % 80 + 1) << c.blanks;
        // For instance, 104 blanks are one full row and 24 cells, which puts the cursor at column
        // 25 of row 2.
        EXPECT_EQ(whereY(), c.blanks / 80 + 1) << c.blanks;
        // Without blanks there is no last cell, and last would be -1.
        if (c.blanks > 0) {
            const int last = c.blanks - 1;
            expectCell(last % 80 + 1, last / 80 + 1, " ", 7, 1);
        }
        EXPECT_TRUE(untouched(c.blanks % 80 + 1, c.blanks / 80 + 1)) << c.blanks;
    }
}

TEST_F(PrimitivesTest, FillBlanksOfEightRowsInANineRowWindowLeavesTheLastRow) {
    markScreen();
    setColors(Yellow, Red);
    window(6, 6, 18, 14);  // 13 columns, 9 rows
    // 13 * 8 = 104 blanks are exactly eight window rows, so the cursor wraps to row 9 without
    // scrolling.
    fillBlanks(1, 1, 13, 8);
    for (int row = 6; row <= 13; ++row) {
        for (int column = 6; column <= 18; ++column) {
            expectCell(column, row, " ", 14, 4);
        }
    }
    for (int column = 5; column <= 19; ++column) {
        EXPECT_TRUE(untouched(column, 14)) << column;
    }
    EXPECT_TRUE(untouched(5, 6));
    EXPECT_TRUE(untouched(19, 6));
    EXPECT_EQ(whereX(), 1);
    EXPECT_EQ(whereY(), 9);
}

TEST_F(PrimitivesTest, FillBlanksBeyondTheWindowScrollsItAndPaintsItAll) {
    markScreen();
    setColors(White, Red);
    window(8, 8, 53, 14);     // 46 columns, 7 rows: 322 cells
    fillBlanks(1, 1, 44, 8);  // 352 blanks
    // The window scrolls once its 322 cells are full. The other 30 blanks cover part of the new
    // bottom row, and the scroll has cleared the rest of it in the current colours, so the whole
    // window looks alike.
    for (int row = 8; row <= 14; ++row) {
        for (int column = 8; column <= 53; ++column) {
            expectCell(column, row, " ", 15, 4);
        }
        EXPECT_TRUE(untouched(7, row)) << row;
        EXPECT_TRUE(untouched(54, row)) << row;
    }
    for (int column = 7; column <= 54; ++column) {
        EXPECT_TRUE(untouched(column, 7)) << column;
        EXPECT_TRUE(untouched(column, 15)) << column;
    }
    EXPECT_EQ(whereX(), 31);  // 352 - 322 = 30 blanks on the row that scrolled in
    EXPECT_EQ(whereY(), 7);
}

TEST_F(PrimitivesTest, SetColorsSetsTextThenBackgroundAndDrawsNothing) {
    const struct {
        Colour foreground, background;
        // The low three bits of the background: LightGreen is 10 and shows as 2, DarkGray is 8 and
        // shows as 0.
        int shownBackground;
    } cases[] = {{Yellow, LightGreen, 2}, {LightBlue, White, 7}, {White, LightCyan, 3},
                 {Blue, LightGray, 7},    {Black, Black, 0},     {LightGray, DarkGray, 0}};
    for (const auto& c : cases) {
        SetUp();
        markScreen();
        gotoXY(10, 10);
        setColors(c.foreground, c.background);
        for (int row = 1; row <= 25; ++row) {
            // markScreen leaves the last cell of row 25 blank, hence 79 marks and a space.
            EXPECT_EQ(text(row), std::string(row == 25 ? 79 : 80, '#') + (row == 25 ? " " : ""));
        }
        EXPECT_EQ(whereX(), 10);
        // The new colours show only once a character is written with them.
        writeChar('x');
        expectCell(10, 10, "x", c.foreground, c.shownBackground);
    }
}

TEST_F(PrimitivesTest, HidingTwiceAndRestoringOnceBringsBackTheShapeBeforeTheFirstHide) {
    setCursorShape({4, 6});
    setCursorVisible(false);
    // Hiding puts 32 in the first value and keeps the second.
    EXPECT_EQ(cursorShape(), (CursorShape{32, 6}));
    EXPECT_FALSE(cursorShape().visible());
    // The shape is already invisible here; remembering it would overwrite {4, 6}, and the restore
    // would bring back a hidden cursor.
    setCursorVisible(false);
    EXPECT_EQ(cursorShape(), (CursorShape{32, 6}));
    setCursorVisible(true);
    EXPECT_EQ(cursorShape(), (CursorShape{4, 6}));
    EXPECT_TRUE(cursorShape().visible());
}

TEST_F(PrimitivesTest, AnInvisibleShapeIsNeverRemembered) {
    setCursorVisible(true);  // nothing hidden yet: the start-up shape
    EXPECT_EQ(cursorShape(), (CursorShape{6, 7}));
    setCursorShape({0x26, 5});  // invisible, from elsewhere
    setCursorVisible(false);
    EXPECT_EQ(cursorShape(), (CursorShape{32, 5}));
    setCursorVisible(true);
    // {0x26, 5} was in place when the cursor was hidden but was not remembered, so the restore
    // falls back to the start-up shape.
    EXPECT_EQ(cursorShape(), (CursorShape{6, 7}));
}

TEST_F(PrimitivesTest, AFrameEndingInTheWindowsLastCellScrollsTheWindow) {
    markScreen();
    setColors(White, Blue);
    window(10, 10, 14, 12);  // 5 columns, 3 rows
    // The bottom-right corner fills the window's last cell, so the cursor wraps and the contents
    // move up: the top border is lost, the sides stand on row 10 and the bottom border on row 11.
    drawSingleFrame(1, 1, 5, 3);
    EXPECT_EQ(text(10, 10, 14), "│###│");
    EXPECT_EQ(text(11, 10, 14), "└───┘");
    EXPECT_EQ(text(12, 10, 14), "     ");
    expectCell(12, 12, " ", 15, 1);
    EXPECT_TRUE(untouched(10, 9));
    EXPECT_TRUE(untouched(14, 9));
    EXPECT_TRUE(untouched(10, 13));
    EXPECT_EQ(whereX(), 1);
    EXPECT_EQ(whereY(), 3);
}

TEST_F(PrimitivesTest, ABoxOverItsShadowLeavesTheShadowOneColumnRightAndOneRowBelow) {
    textBackground(Cyan);
    window(1, 1, 80, 25);
    clrScr();
    // The shadow must come first: the box then covers the overlap and leaves column 19 and row 14
    // showing.
    drawShadow(7, 7, 19, 14);
    // The window has nine rows, of which eight are filled. The spare row 14 keeps the shadow and
    // lets the cursor move on from the frame's last corner without scrolling.
    openFilledBox({.foreground = Yellow,
                   .background = Red,
                   .window = {6, 6, 18, 14},
                   .fillWidth = 13,
                   .fillRows = 8});
    // Draws in the window and colours that openFilledBox left set, so (1, 1) is screen (6, 6).
    drawSingleFrame(1, 1, 13, 8);
    for (int row = 6; row <= 13; ++row) {
        for (int column = 6; column <= 18; ++column) {
            EXPECT_EQ(fg(column, row), 14) << column << "," << row;
            EXPECT_EQ(bg(column, row), 4) << column << "," << row;
        }
    }
    for (int row = 7; row <= 14; ++row) {
        EXPECT_EQ(bg(19, row), 0) << row;
        EXPECT_EQ(ch(19, row), ' ') << row;
    }
    for (int column = 7; column <= 19; ++column) {
        EXPECT_EQ(bg(column, 14), 0) << column;
    }
    EXPECT_EQ(bg(19, 6), 3) << "the shadow starts one row below the box";
    EXPECT_EQ(bg(6, 14), 3) << "and one column right of it";
    EXPECT_EQ(bg(20, 10), 3);
    EXPECT_EQ(bg(10, 15), 3);
    EXPECT_EQ(text(6, 6, 18), "┌───────────┐");
    EXPECT_EQ(text(13, 6, 18), "└───────────┘");
}

}  // namespace
}  // namespace zel
