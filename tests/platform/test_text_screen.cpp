/*
 * Checks an 80 by 25 text screen that is written through a window, with cell colours, scrolling,
 * control characters and a cursor shape. Window corners and cell reads use screen coordinates from
 * 1, while gotoXY, whereX and whereY count from the window's corner. Writes go through the cursor
 * and the current attribute, so the tests set the window, then the position and colours, then
 * write, and read the cells back. Several tests first fill the screen with marks to show that
 * nothing outside the window changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/cp866.h"
#include "platform/text_screen.h"

namespace zel {
namespace {

// The background takes the high four bits and the text colour the low four: attrOf(14, 2) is 0x2E.
// The foreground must be 0 to 15 or it would spill into the background.
constexpr std::uint8_t attrOf(int foreground, int background) {
    return static_cast<std::uint8_t>(background << 4 | foreground);
}

// Marks every cell of the screen with '#' in attribute 0x1E so that untouched cells show.
void markWholeScreen(TextScreen& s) {
    s.window(1, 1, TextScreen::kColumns, TextScreen::kRows);
    s.setTextAttr(0x1E);
    // One cell short of the full 80 * 25 = 2000, because writing the last cell would scroll the
    // screen. Cell (80, 25) therefore stays unmarked, and the window and attribute set here remain
    // in force for the caller.
    for (int i = 0; i < TextScreen::kColumns * TextScreen::kRows - 1; ++i) {
        s.writeChar('#');
    }
}

bool isMark(const Cell& c) {
    return c == Cell{'#', 0x1E};
}

struct Rect {
    int x1, y1, x2, y2;
};

TEST(TextScreenTest, AWindowInScreenCoordinatesHomesTheCursorAndABadOneIsIgnored) {
    TextScreen s;
    s.window(10, 5, 20, 8);
    EXPECT_EQ(s.windowLeft(), 10);
    EXPECT_EQ(s.windowTop(), 5);
    EXPECT_EQ(s.windowRight(), 20);
    EXPECT_EQ(s.windowBottom(), 8);
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 1);
    EXPECT_EQ(s.cursorColumn(), 10);
    EXPECT_EQ(s.cursorRow(), 5);

    // The cursor leaves the home position first; otherwise a refused window that still homed it
    // would go unnoticed.
    s.gotoXY(4, 3);
    // The first six break one rule each: left or top below 1, right past 80, bottom past 25, left
    // beyond right, top beyond bottom.
    const Rect ignored[] = {{0, 1, 10, 10},  {1, 0, 10, 10},  {1, 1, 81, 10}, {1, 1, 10, 26},
                            {11, 1, 10, 10}, {1, 11, 10, 10}, {-5, -5, 3, 3}};
    for (const auto& r : ignored) {
        s.window(r.x1, r.y1, r.x2, r.y2);
        EXPECT_EQ(s.windowLeft(), 10) << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2;
        EXPECT_EQ(s.windowTop(), 5);
        EXPECT_EQ(s.windowRight(), 20);
        EXPECT_EQ(s.windowBottom(), 8);
        EXPECT_EQ(s.whereX(), 4);
        EXPECT_EQ(s.whereY(), 3);
    }

    s.window(80, 25, 80, 25);  // a single cell is a window
    EXPECT_EQ(s.cursorColumn(), 80);
    EXPECT_EQ(s.cursorRow(), 25);
    s.window(1, 1, 80, 25);
    EXPECT_EQ(s.windowRight(), 80);
    EXPECT_EQ(s.windowBottom(), 25);
}

TEST(TextScreenTest, ClearPaintsOnlyTheWindowInTheCurrentColoursAndHomesTheCursor) {
    TextScreen s;
    markWholeScreen(s);
    s.window(3, 4, 6, 5);
    s.gotoXY(2, 2);
    s.textColor(14);
    s.textBackground(2);
    s.clear();
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 1);
    for (int row = 1; row <= TextScreen::kRows; ++row) {
        for (int column = 1; column <= TextScreen::kColumns; ++column) {
            const bool inside = column >= 3 && column <= 6 && row >= 4 && row <= 5;
            const Cell& c = s.cell(column, row);
            if (inside) {
                // The corner cell (80, 25) is left out of the check below because markWholeScreen
                // does not mark it.
                EXPECT_EQ(c, (Cell{' ', attrOf(14, 2)})) << column << "," << row;
            } else if (column != 80 || row != 25) {
                EXPECT_TRUE(isMark(c)) << column << "," << row;
            }
        }
    }
}

TEST(TextScreenTest, GoToIsWindowRelativeAndIgnoredOutsideTheWindow) {
    TextScreen s;
    s.window(10, 5, 20, 8);  // 11 columns, 4 rows
    s.gotoXY(3, 2);
    EXPECT_EQ(s.whereX(), 3);
    EXPECT_EQ(s.whereY(), 2);
    // Window positions start at 1, so column 3 of a window whose left edge is 10 is 10 + 3 - 1 =
    // 12, and row 2 is 5 + 2 - 1 = 6.
    EXPECT_EQ(s.cursorColumn(), 12);
    EXPECT_EQ(s.cursorRow(), 6);
    s.gotoXY(11, 4);
    EXPECT_EQ(s.cursorColumn(), 20);
    EXPECT_EQ(s.cursorRow(), 8);

    const struct { int x, y; } outside[] = {{0, 1}, {1, 0}, {12, 1}, {1, 5}, {-1, 2}, {200, 200}};
    for (const auto& p : outside) {
        s.gotoXY(p.x, p.y);
        EXPECT_EQ(s.whereX(), 11) << p.x << "," << p.y;
        EXPECT_EQ(s.whereY(), 4) << p.x << "," << p.y;
    }
}

TEST(TextScreenTest, SixteenTextColoursAndBackgroundsEightToFifteenShowAsZeroToSeven) {
    TextScreen s;
    s.textBackground(5);
    for (int colour = 0; colour <= 15; ++colour) {
        s.textColor(colour);
        EXPECT_EQ(foregroundOf(s.textAttr()), colour);
        EXPECT_EQ(backgroundOf(s.textAttr()), 5) << "the text colour keeps the background";
    }
    s.textColor(14);
    for (int colour = 0; colour <= 15; ++colour) {
        s.textBackground(colour);
        // Background 13, for example, is kept as 13 % 8 = 5, because bit 7 of the attribute must
        // stay clear.
        EXPECT_EQ(backgroundOf(s.textAttr()), colour % 8) << colour;
        EXPECT_EQ(foregroundOf(s.textAttr()), 14) << "the background keeps the text colour";
        EXPECT_EQ(s.textAttr() & 0x80, 0) << "no blink bit from a background";
    }
}

TEST(TextScreenTest, WritesWrapAtTheWindowsRightEdge) {
    TextScreen s;
    s.window(11, 11, 15, 13);  // 5 columns, 3 rows
    s.setTextAttr(attrOf(15, 4));
    s.write("abcdefg");
    // Columns 10 to 16 take in one cell on each side of the window, so a character written past
    // either edge would show.
    EXPECT_EQ(s.text(11, 10, 16), " abcde ");
    EXPECT_EQ(s.text(12, 10, 16), " fg    ");
    EXPECT_EQ(s.cell(11, 12), (Cell{'f', attrOf(15, 4)}));
    EXPECT_EQ(s.whereX(), 3);
    EXPECT_EQ(s.whereY(), 2);

    s.gotoXY(4, 1);
    s.write("xy");  // the last column: the cursor goes on to the next row
    EXPECT_EQ(s.text(11, 11, 15), "abcxy");
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 2);
}

TEST(TextScreenTest, AWriteIntoTheLastCellScrollsOnlyTheWindowWithABlankRowInTheCurrentColours) {
    TextScreen s;
    markWholeScreen(s);
    s.window(20, 10, 22, 11);  // 3 columns, 2 rows
    s.setTextAttr(attrOf(1, 2));
    // Five characters in six cells leave the mark in the window's last cell, so nothing has
    // scrolled yet.
    s.write("abcde");
    EXPECT_EQ(s.text(10, 20, 22), "abc");
    EXPECT_EQ(s.text(11, 20, 22), "de#");
    s.setTextAttr(attrOf(3, 4));
    // The scroll comes with this write and not with the next one. The old row moves up with its
    // own colours, and the freed row is blank in the attribute in force at that moment, 3 on 4.
    s.writeChar('f');  // the last cell of the window
    EXPECT_EQ(s.text(10, 20, 22), "def");
    EXPECT_EQ(s.cell(20, 10), (Cell{'d', attrOf(1, 2)}));
    EXPECT_EQ(s.cell(22, 10), (Cell{'f', attrOf(3, 4)}));
    for (int column = 20; column <= 22; ++column) {
        EXPECT_EQ(s.cell(column, 11), (Cell{' ', attrOf(3, 4)})) << column;
    }
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 2);
    // Nothing around the window moved.
    for (int column = 19; column <= 23; ++column) {
        EXPECT_TRUE(isMark(s.cell(column, 9))) << column;
        EXPECT_TRUE(isMark(s.cell(column, 12))) << column;
    }
    for (int row = 10; row <= 11; ++row) {
        EXPECT_TRUE(isMark(s.cell(19, row))) << row;
        EXPECT_TRUE(isMark(s.cell(23, row))) << row;
    }
}

TEST(TextScreenTest, TheWholeScreenScrollsWhenItsLastCellIsWritten) {
    TextScreen s;
    s.gotoXY(1, 1);
    s.write("top");
    s.gotoXY(80, 25);
    s.writeChar('z');
    EXPECT_EQ(s.text(1, 1, 3), "   ");
    // The character is written before the scroll, so it ends up one row higher, in row 24.
    EXPECT_EQ(s.cell(80, 24).ch, 'z');
    EXPECT_EQ(s.text(25), std::string(80, ' '));
    EXPECT_EQ(s.cursorColumn(), 1);
    EXPECT_EQ(s.cursorRow(), 25);
}

TEST(TextScreenTest, LineEndGoesToColumnOneOfTheNextRowAndScrollsAtTheBottom) {
    TextScreen s;
    s.window(1, 1, 4, 2);
    s.write("ab");
    s.writeLn();
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 2);
    s.write("cd");
    // The cursor is already on the window's last row, so this line end scrolls: "ab" is lost and
    // "cd" moves up to row 1.
    s.writeLn();
    EXPECT_EQ(s.text(1, 1, 4), "cd  ");
    EXPECT_EQ(s.text(2, 1, 4), "    ");
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 2);
}

TEST(TextScreenTest, ControlCharactersActAsOnTheConsole) {
    TextScreen s;
    s.window(5, 5, 9, 6);  // 5 columns, 2 rows
    s.write("abc\r");
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 1);
    // After the carriage return 'X' replaces 'a' and the cursor stands in column 2, which the line
    // feed then keeps on row 2.
    s.write("X\n");  // line feed keeps the column
    EXPECT_EQ(s.whereX(), 2);
    EXPECT_EQ(s.whereY(), 2);
    EXPECT_EQ(s.text(5, 5, 9), "Xbc  ");
    s.write("\n");  // at the bottom: scrolls, column kept
    EXPECT_EQ(s.text(5, 5, 9), "     ");
    EXPECT_EQ(s.whereX(), 2);
    EXPECT_EQ(s.whereY(), 2);

    // The letters go to columns 2 and 3, leaving the cursor in column 4. Three backspaces bring it
    // to column 1 and the fourth has no effect.
    s.write("pq\b\b\b\b");  // backspace moves back without erasing, never past column 1
    EXPECT_EQ(s.text(6, 5, 9), " pq  ");
    EXPECT_EQ(s.whereX(), 1);

    const TextScreen before = s;
    s.writeChar(7);  // the bell writes nothing and moves nothing
    for (int row = 1; row <= TextScreen::kRows; ++row) {
        EXPECT_EQ(s.text(row), before.text(row));
    }
    EXPECT_EQ(s.whereX(), before.whereX());
    EXPECT_EQ(s.whereY(), before.whereY());
}

TEST(TextScreenTest, TextReadsRowsBackAsUnicode) {
    TextScreen s;
    s.gotoXY(2, 3);
    // Converted to code page 866 each character is one byte and fills one cell, so these 15
    // characters take columns 2 to 16.
    s.write(toCp866("ТИП ФИЛЬТРА ╔═╗"));
    EXPECT_EQ(s.text(3, 2, 16), "ТИП ФИЛЬТРА ╔═╗");
    EXPECT_EQ(s.text(3, 1, 1), " ");
}

TEST(TextScreenTest, TheCursorShapeIsInvisibleWhenItsStartLineHasBitFive) {
    // Bit 5 alone decides: 0x40 is larger than 32 but has the bit clear, so the cursor shows,
    // while 0x26 and 0x60 have it set among other bits.
    const struct {
        CursorShape shape;
        bool visible;
    } cases[] = {{{6, 7}, true},     {{0, 7}, true},     {{0x1F, 0x1F}, true}, {{32, 7}, false},
                 {{0x26, 7}, false}, {{0x60, 0}, false}, {{0x40, 7}, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.shape.visible(), c.visible) << int{c.shape.startLine};
    }
    TextScreen s;
    EXPECT_EQ(s.cursorShape(), (CursorShape{6, 7}));
    s.setCursorShape({32, 7});
    EXPECT_EQ(s.cursorShape(), (CursorShape{32, 7}));
}

}  // namespace
}  // namespace zel
