/*
 * Draws the coefficient screens through the scripted fixture and reads them back cell by cell. A
 * test builds its data, queues the keys it expects to be consumed, calls one show function and
 * then inspects the screen left behind. Keys must be queued first because the waits happen inside
 * that call, so a table of several pages is seen only in its last state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/screen_fixture.h"
#include "views/coefficient_screens.h"

namespace zel {
namespace {

class CoefficientScreenTest : public ScreenTest {
  protected:
    // The coefficients as the screen shows them, A2 A1 A0 over B2 B1 B0.
    static Section section(double A2, double A1, double A0, double B2, double B1, double B0) {
        // A goes to b and B to a: section(1, 2, 3, -1, 0.5, 1) stores b2 = 1, b0 = 3 and a2 = -1.
        // Designated initialisers must follow the member order of Section, hence the turned-round
        // order here.
        return {.b0 = A0, .b1 = A1, .b2 = A2, .a0 = B0, .a1 = B1, .a2 = B2};
    }
    // Section k gets A = (k, 2k, 3k), B = (-k, 0.5, 1).
    static std::vector<Section> numberedSections(int count) {
        std::vector<Section> sections;
        for (int k = 1; k <= count; ++k) {
            // Counting from 1 lets the first value name its section, so a row tells which section
            // was drawn there.
            sections.push_back(section(k, 2 * k, 3 * k, -k, 0.5, 1));
        }
        return sections;
    }
};

TEST_F(CoefficientScreenTest, SectionTableStandsInADoubleFrameOnTheLeftHalf) {
    showSectionCoefficients(numberedSections(2));
    // ch, fg and bg take the column before the row; text takes the row, then the first and last
    // column, both included.
    EXPECT_EQ(ch(1, 1), 0xC9);
    EXPECT_EQ(ch(40, 1), 0xBB);
    EXPECT_EQ(ch(1, 24), 0xC8);
    EXPECT_EQ(ch(40, 24), 0xBC);
    EXPECT_EQ(ch(1, 12), 0xBA);
    EXPECT_EQ(fg(20, 1), 15);
    EXPECT_EQ(bg(20, 1), 4);
    EXPECT_EQ(bg(20, 25), 0) << "row 25 is not painted";
    EXPECT_EQ(bg(41, 1), 0) << "the right half is cleared black";
    EXPECT_FALSE(screen().cursorShape().visible());
    // Section k: rows 4k-2 .. 4k+1.
    EXPECT_EQ(text(2, 2, 35), "     A2         A1         A0     ");
    EXPECT_EQ(text(3, 2, 34), "  1.000000   2.000000   3.000000 ");
    EXPECT_EQ(text(4, 2, 35), "     B2         B1         B0     ");
    EXPECT_EQ(text(5, 2, 34), " -1.000000   0.500000   1.000000 ");
    // Section 2 starts at row 4 · 2 - 2 = 6 with a heading, so its values stand on rows 7 and 9.
    // Each number takes 10 columns and a blank, 33 for three: columns 2 to 34.
    EXPECT_EQ(text(7, 2, 34), "  2.000000   4.000000   6.000000 ");
    EXPECT_EQ(text(9, 2, 34), " -2.000000   0.500000   1.000000 ");
    EXPECT_EQ(text(10, 2, 39), std::string(38, ' '));
    EXPECT_EQ(keys.pauses(), (std::vector<int>{40, 40}));
}

TEST_F(CoefficientScreenTest, FiveSectionsFillAPageWithoutWaiting) {
    showSectionCoefficients(numberedSections(5));  // a wait would exhaust the script
    // Section 5 ends on row 4 · 5 + 1 = 21; a sixth below it would need rows 22 to 25 and overrun
    // the frame's edge on row 24.
    EXPECT_EQ(text(19, 2, 34), "  5.000000  10.000000  15.000000 ");
    EXPECT_EQ(text(21, 2, 34), " -5.000000   0.500000   1.000000 ");
}

TEST_F(CoefficientScreenTest, TheSixthSectionWaitsForEnterAndStartsAClearedPage) {
    // Only the final Enter may turn the page. If an earlier key did, some keys would be left over.
    keys.pressKey('x');
    keys.pressExtended(13);  // an extended key whose scan code is Enter's code
    keys.pressKey(kEscape);
    keys.pressEnter();
    showSectionCoefficients(numberedSections(6));
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(text(3, 2, 34), "  6.000000  12.000000  18.000000 ");
    EXPECT_EQ(text(5, 2, 34), " -6.000000   0.500000   1.000000 ");
    // Sections 2 to 5 of the first page stood here, and the sixth overwrites only rows 2 to 5.
    for (int row = 6; row <= 21; ++row) {
        EXPECT_EQ(text(row, 2, 39), std::string(38, ' ')) << row;
    }
    EXPECT_EQ(ch(40, 12), 0xBA) << "the frame survives the page change";
}

TEST_F(CoefficientScreenTest, ALargeCoefficientWidensItsFieldAndShiftsTheRow) {
    // 1000.000000 and -100.000000 have 11 characters, one more than the field, so the row grows
    // from 33 to 35 columns and is read up to column 36.
    const std::vector<Section> sections{section(1000, -100, 1, 0, 0, 1)};
    showSectionCoefficients(sections);
    EXPECT_EQ(text(3, 2, 36), "1000.000000 -100.000000   1.000000 ");
}

TEST_F(CoefficientScreenTest, NoSectionsLeaveAnEmptyFrame) {
    showSectionCoefficients({});
    EXPECT_EQ(ch(1, 1), 0xC9);
    EXPECT_EQ(text(2, 2, 39), std::string(38, ' '));
}

TEST_F(CoefficientScreenTest, CascadeFormExplainsTheSectionsOnTheRightHalf) {
    showCascadeForm();
    EXPECT_EQ(ch(41, 1), 0xC9);
    EXPECT_EQ(ch(80, 24), 0xBC);
    EXPECT_EQ(bg(60, 12), 5);
    EXPECT_EQ(fg(60, 12), 15);
    EXPECT_EQ(text(4, 43, 72), "  Искомую передаточную функцию");
    EXPECT_EQ(text(5, 42, 65), " следует записать в виде");
    EXPECT_EQ(text(6, 42, 76), " произведения биквадратных блоков :");
    EXPECT_EQ(text(7, 42, 69), " (A2*Z**(-2)+A1*Z**(-1)+A0)/");
    EXPECT_EQ(text(8, 42, 69), " (B2*Z**(-2)+B1*Z**(-1)+B0),");
    EXPECT_EQ(text(9, 42, 71), " знак \"**\" означает возведение");
    EXPECT_EQ(text(10, 42, 51), " в степень");
}

TEST_F(CoefficientScreenTest, OverallGainShowsFifteenSignificantDigits) {
    showOverallGain(1.0);
    EXPECT_EQ(ch(46, 19), 0xDA);
    EXPECT_EQ(ch(75, 22), 0xD9);
    EXPECT_EQ(bg(60, 20), 1);
    EXPECT_EQ(text(20, 47, 72), "       Коэффициент        ");
    // One digit before the point and 14 after it make the fifteen; the exponent has four digits.
    EXPECT_EQ(text(21, 47, 69), " 1.00000000000000E+0000");
    EXPECT_EQ(bg(60, 23), 0) << "rows 23 and 24 of the window are not painted";
}

class QuantisedScreenTest : public CoefficientScreenTest {
  protected:
    // Every coefficient: sign 1, integer digits 4 = 0, 2 = 1, 1 = 1; fraction 1,0,1,0,...
    void fillDigits(int sections) {
        for (int k = 1; k <= sections; ++k) {
            for (int part = 1; part <= 2; ++part) {
                for (int term = 1; term <= 3; ++term) {
                    auto& d = intDigits[k][part][term];
                    // The digits are shown from index 4, the sign, down to index 1, which gives
                    // 1011. A reversed order would read 1101 and fail the tests.
                    d[1] = 1;
                    d[2] = 1;
                    d[3] = 0;
                    d[4] = 1;
                    for (int i = 1; i <= 12; ++i) {
                        fracDigits[k][part][term][i] = static_cast<std::int16_t>(i % 2);
                    }
                }
            }
        }
    }
    QuantIntDigitTable intDigits;
    QuantFracDigitTable fracDigits;
};

TEST_F(QuantisedScreenTest, SixteenBitWordsTakeSeventeenColumns) {
    fillDigits(1);
    showQuantisedCoefficients(intDigits, fracDigits, 1, 16);
    EXPECT_EQ(ch(2, 1), 0xC9);
    EXPECT_EQ(ch(56, 24), 0xBC);
    EXPECT_EQ(text(2, 3, 55), "       A2                A1               A0         ");
    EXPECT_EQ(text(4, 3, 55), "       B2                B1               B0         ");
    const std::string word = "1011101010101010 ";
    EXPECT_EQ(text(3, 3, 53), word + word + word);
    EXPECT_EQ(text(5, 3, 53), word + word + word);
    // The sign and three integer digits are yellow, the 12 fraction digits after them white.
    for (int column = 3; column <= 6; ++column) {
        EXPECT_EQ(fg(column, 3), 14) << column;
    }
    for (int column = 7; column <= 18; ++column) {
        EXPECT_EQ(fg(column, 3), 15) << column;
    }
    EXPECT_EQ(bg(10, 3), 4);
    EXPECT_TRUE(screen().cursorShape().visible());
    EXPECT_EQ(keys.pauses(), (std::vector<int>{40, 40}));
}

TEST_F(QuantisedScreenTest, EightBitWordsArePaddedWithNineBlanks) {
    fillDigits(1);
    showQuantisedCoefficients(intDigits, fracDigits, 1, 8);
    // Eight bits leave four fraction digits after 1011. The blanks keep each word 17 columns wide,
    // so the second starts at 3 + 17 = 20.
    const std::string word = "10111010" + std::string(9, ' ');
    EXPECT_EQ(text(3, 3, 53), word + word + word);
    EXPECT_EQ(fg(20, 3), 14) << "the second word starts in yellow again";
}

TEST_F(QuantisedScreenTest, APageChangeLeavesTheShorterFrame) {
    fillDigits(6);
    keys.pressKey('a');
    keys.pressEnter();
    showQuantisedCoefficients(intDigits, fracDigits, 6, 12);
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(ch(2, 23), 0xC8) << "the frame's lower edge is on row 23";
    EXPECT_EQ(ch(56, 23), 0xBC);
    // The first page's lower edge stood on this row; its characters must go while the background
    // stays painted.
    EXPECT_EQ(text(24, 2, 56), std::string(55, ' '));
    EXPECT_EQ(bg(30, 24), 4);
    EXPECT_EQ(text(2, 3, 55), "       A2                A1               A0         ");
    EXPECT_EQ(text(3, 3, 14), "101110101010");
    EXPECT_EQ(text(6, 3, 55), std::string(53, ' ')) << "nothing of page one is left";
}

}  // namespace
}  // namespace zel
