/*
 * Draws two framed tables, a frequency response and a list of filter sections, on a scripted text
 * screen and compares the characters and colours that result. A shared fixture dirties the screen
 * and fills one design state with simple numbers, so that expected cells can be worked out by
 * hand. A test changes the state, queues the keys a full page will wait for, calls the drawing
 * function and reads the screen. The keys must be queued first because the call returns only when
 * the whole table is done; the page shown at the wait is read afterwards from the last recorded
 * frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/case_names.h"
#include "tests/support/screen_fixture.h"
#include "views/tables.h"

namespace zel {
namespace {

// Screen rows and columns of the table frame.
constexpr int kHeadTop = 5;
constexpr int kBodyTop = 7;
constexpr int kFirstRow = 8;
// Row of the bottom border. Body rows run from 8 to 23, which makes sixteen, one more than the
// fifteen that fill a page.
constexpr int kBodyBottom = 24;
constexpr int kLeft = 3;
constexpr int kRight = 69;

// One row of the working window (screen columns 4 to 68): four 12-character cells, the
// separators between them.
std::string tableRow(const std::string& first, const std::string& second, const std::string& third,
                     const std::string& fourth) {
    // The widths add up to the 65 columns of the window: 12 + 2 + 1 for the first cell, 12 + 4 + 1
    // for each of the next two, 12 + 4 for the last. A cell of any other length moves everything
    // after it, so callers pad to 12 themselves.
    return first + "  │" + second + "    │" + third + "    │" + fourth + "    ";
}
const std::string kEmptyRow = tableRow(std::string(12, ' '), std::string(12, ' '),
                                       std::string(12, ' '), std::string(12, ' '));

// Window rows count from 1, so row 1 is screen row 8 and row 15 is screen row 22. The screen is a
// parameter because some tests read a recorded frame instead of the current screen.
std::string workingRow(const TextScreen& shown, int row) {
    return shown.text(kFirstRow - 1 + row, 4, 68);
}

class TableTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // With colours on the screen that no table uses, a cell that the drawing code fails to
        // clear or repaint shows up in the colour checks.
        paintScreenMagentaOnGrey();
    }

    // The frame both tables share, with the heads of its four columns.
    void expectFrame(const std::string& heads) {
        EXPECT_EQ(text(kHeadTop, kLeft, kRight), "┌" + repeated("─", 14) + "┬" + repeated("─", 16) +
                                                     "┬" + repeated("─", 16) + "┬" +
                                                     repeated("─", 16) + "┐");
        EXPECT_EQ(text(kHeadTop + 1, kLeft, kRight), heads);
        EXPECT_EQ(text(kBodyTop, kLeft, kRight), "├" + repeated("─", 14) + "┼" + repeated("─", 16) +
                                                     "┼" + repeated("─", 16) + "┼" +
                                                     repeated("─", 16) + "┤");
        for (int row = kFirstRow; row < kBodyBottom; ++row) {
            EXPECT_EQ(text(row, kLeft, kLeft), "│") << row;
            EXPECT_EQ(text(row, kRight, kRight), "│") << row;
            // The separators follow from the border: column 3 plus 14 dashes puts the first at 18,
            // and 16 dashes between neighbours give 35 and 52. Checking them on every body row
            // also shows that clearing a page leaves them standing.
            for (int column : {18, 35, 52}) {
                EXPECT_EQ(text(row, column, column), "│") << column << "," << row;
            }
        }
        EXPECT_EQ(text(kBodyBottom, kLeft, kRight),
                  "└" + repeated("─", 14) + "┴" + repeated("─", 16) + "┴" + repeated("─", 16) +
                      "┴" + repeated("─", 16) + "┘");
        for (int row = kHeadTop; row <= kBodyBottom; ++row) {
            expectColours(row, kLeft, kRight, 14, 0);
        }
    }

    void expectEmptyBody() {
        for (int row = 1; row <= 15; ++row) {
            EXPECT_EQ(workingRow(screen(), row), kEmptyRow) << row;
        }
    }

    // A sweep of `count` points from 100 Hz in steps of 100 Hz; amplitude i is i/1000.
    void sweep(int count) {
        s->real.sweepStartHz = 100;
        s->real.sweepStepHz = 100;
        // Both counts get the same value here. A test that needs them to differ changes one after
        // this call.
        s->real.sweepPointCount = static_cast<std::int16_t>(count);
        s->analysis.responseCount = static_cast<std::int16_t>(count);
        // Points are stored from index 1, so row i shows element i at i * 100 Hz. Single
        // amplitudes are overridden after the call, since it writes every element up to the count.
        for (int i = 1; i <= count; ++i) {
            s->analysis.responseAmplitude[i] = i / 1000.0;
        }
    }

    // Fills sections 1 to count with factor k and gain 2k. The two differ, so swapped columns
    // would be noticed, and the scaling is 1/(2k): section 3 gives 3, 6 and 0.16667.
    void sections(int count) {
        s->design.sectionCount = static_cast<std::int16_t>(count);
        for (int k = 1; k <= count; ++k) {
            s->design.normFactor[k] = k;
            s->analysis.measuredGain[k] = 2.0 * k;
        }
    }

    // The test framework builds a new fixture for each test, so changes to this state do not carry
    // over to the next one.
    std::unique_ptr<DesignState> s = std::make_unique<DesignState>();
};

const std::string kResponseHeads =
    "│   Частота    │  Абс.значения  │  Отн.значения  │  Значения в дБ │";
const std::string kSectionHeads =
    "│   Номер звена│  К.нормировки  │  К.усиления    │  К.масштабир.  │";

class ResponseTableTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        s->spec.filterKind = FilterKind::LowPass;
        s->spec.approximationKind = 2;
        // The two divisors differ on purpose: relative values divide by 0.5 and decibels refer to
        // 0.25, so using the wrong one changes the expected digits.
        s->analysis.referenceAmplitude = 0.5;
        s->real.signalAmplitude = 0.25;
    }
};

// One point stays below a full page, so no key is queued. The cursor shape is set beforehand to
// show that the table puts back what it found.
TEST_F(ResponseTableTest, ACaptionBoxStandsOverTheFramedColumnsOnABlackScreen) {
    setCursorShape({6, 7});
    sweep(1);
    showResponseTable(s->spec, s->real, s->analysis);

    EXPECT_EQ(text(1), "╔" + repeated("═", 78) + "╗");
    EXPECT_EQ(text(2), "║" + std::string(13, ' ') + "ФНЧ" + std::string(6, ' ') +
                           "aппроксимация  Чебышева" + std::string(33, ' ') + "║");
    // Column 24 follows from the border, 13 blanks, 3 letters and 6 blanks before it. The Latin
    // and Cyrillic letters look alike, so this check tells them apart where a reader of the string
    // above could not.
    EXPECT_EQ(ch(24, 2), 'a') << "the first letter is the Latin a";
    EXPECT_EQ(text(3), "╚" + repeated("═", 78) + "╝");
    for (int row = 1; row <= 3; ++row) {
        expectColours(row, 1, 80, 1, 7);
    }
    expectBackground(4, 1, 80, 0);
    expectBackground(25, 1, 80, 0);
    expectFrame(kResponseHeads);
    EXPECT_EQ(cursorShape(), (CursorShape{6, 7})) << "the cursor comes back";
}

struct CaptionCase {
    const char* name;
    FilterKind filterKind;
    std::uint8_t approximationKind;
    std::string kind;
    std::string approximation;
};

class ResponseCaptionTest : public TableTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(ResponseCaptionTest, NamesTheFilterKindAndTheApproximation) {
    const CaptionCase& c = GetParam();
    s->spec.filterKind = c.filterKind;
    s->spec.approximationKind = c.approximationKind;
    showResponseTable(s->spec, s->real, s->analysis);
    // The blank at the end closes the approximation name, so a longer word with the same beginning
    // would not pass.
    const std::string caption = "║" + std::string(13, ' ') + c.kind + std::string(6, ' ') +
                                "aппроксимация  " + c.approximation + " ";
    // Lengths here are in bytes, and Cyrillic and box characters take more than one. Cutting at
    // the byte length of the expected caption still compares whole characters when the two agree.
    EXPECT_EQ(text(2).substr(0, caption.size()), caption);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, ResponseCaptionTest,
    ::testing::Values(
        CaptionCase{"LowPassButterworth", FilterKind::LowPass, 1, "ФНЧ", "Баттерворта"},
        CaptionCase{"HighPassChebyshev", FilterKind::HighPass, 2, "ФВЧ", "Чебышева"},
        CaptionCase{"BandPassZolotarev", FilterKind::BandPass, 3, "ПФ", "Золотарева"},
        CaptionCase{"BandStopIsCalledRfHere", FilterKind::BandStop, 1, "РФ", "Баттерворта"}),
    CaseName());

// Row 2 by hand: 0.125 / 0.5 = 0.25, and 20 * log10(0.125 / 0.25) = -6.02060.
TEST_F(ResponseTableTest, ARowShowsFrequencyAmplitudeRelativeAmplitudeAndDecibels) {
    sweep(3);
    s->analysis.responseAmplitude[2] = 0.125;
    showResponseTable(s->spec, s->real, s->analysis);
    // Relative to the reference 0.5, decibels against the signal 0.25.
    EXPECT_EQ(workingRow(screen(), 1),
              tableRow(" 1.000E+0002", "     0.00100", "     0.00200", "   -47.95880"));
    EXPECT_EQ(workingRow(screen(), 2),
              tableRow(" 2.000E+0002", "     0.12500", "     0.25000", "    -6.02060"));
    EXPECT_EQ(workingRow(screen(), 3),
              tableRow(" 3.000E+0002", "     0.00300", "     0.00600", "   -38.41638"));
    EXPECT_EQ(workingRow(screen(), 4), kEmptyRow);
}

// 10 / 0.25 is 40, which gives 20 * log10(40) = 32.04120. The start and step of 0.1 Hz also bring
// a negative exponent into the frequency column: the fourth point is 0.4 Hz.
TEST_F(ResponseTableTest, AnAmplitudeAboveTheSignalGivesAPositiveGain) {
    sweep(4);
    s->real.sweepStartHz = 0.1;
    s->real.sweepStepHz = 0.1;
    s->analysis.responseAmplitude[4] = 10;
    showResponseTable(s->spec, s->real, s->analysis);
    EXPECT_EQ(workingRow(screen(), 4),
              tableRow(" 4.000E-0001", "    10.00000", "    20.00000", "    32.04120"));
}

// The logarithm of zero has no finite value, so the column stops at -80. The second point reaches
// the same figure by calculation, as 20 * log10(1e-4).
TEST_F(ResponseTableTest, AZeroAmplitudeShowsTheFloorOfMinusEightyDecibels) {
    sweep(2);
    s->analysis.responseAmplitude[1] = 0;
    s->analysis.responseAmplitude[2] = 0.25e-4;  // 1e-4 of the signal: exactly the floor
    showResponseTable(s->spec, s->real, s->analysis);
    EXPECT_EQ(workingRow(screen(), 1),
              tableRow(" 1.000E+0002", "     0.00000", "     0.00000", "   -80.00000"));
    EXPECT_EQ(workingRow(screen(), 2),
              tableRow(" 2.000E+0002", "     0.00003", "     0.00005", "   -80.00000"));
}

// The first row has a zero amplitude as well as a zero signal and still shows the mark, so the
// zero divisor takes precedence over the -80 floor.
TEST_F(ResponseTableTest, AZeroDivisorShowsAMarkInsteadOfAQuotient) {
    sweep(2);
    s->analysis.responseAmplitude[1] = 0;
    s->analysis.referenceAmplitude = 0;
    s->real.signalAmplitude = 0;
    showResponseTable(s->spec, s->real, s->analysis);
    EXPECT_EQ(workingRow(screen(), 1),
              tableRow(" 1.000E+0002", "     0.00000", "         ---", "         ---"));
    EXPECT_EQ(workingRow(screen(), 2),
              tableRow(" 2.000E+0002", "     0.00200", "         ---", "         ---"));
}

TEST_F(ResponseTableTest, FifteenRowsFillAPageThenWaitForEnterAndLeaveTheBodyEmpty) {
    sweep(15);
    // Neither this key nor the extended one may end the wait. With no keys left at the end, all
    // three were read, and only Enter let the table go on.
    keys.pressKey('x');
    keys.pressExtended(13);  // an extended key whose scan code is Enter's code
    keys.pressEnter();
    showResponseTable(s->spec, s->real, s->analysis);
    EXPECT_EQ(keys.keysLeft(), 0u);
    // The page is cleared after Enter, so its fifteenth row can be seen only in the frame recorded
    // during the wait.
    const TextScreen& atTheWait = keys.lastFrame();
    EXPECT_FALSE(atTheWait.cursorShape().visible());
    EXPECT_EQ(workingRow(atTheWait, 15),
              tableRow(" 1.500E+0003", "     0.01500", "     0.03000", "   -24.43697"));
    EXPECT_EQ(workingRow(atTheWait, 16), kEmptyRow);
    expectEmptyBody();
    expectFrame(kResponseHeads);
}

TEST_F(ResponseTableTest, FourteenRowsNeedNoWait) {
    sweep(14);
    showResponseTable(s->spec, s->real, s->analysis);  // a wait would exhaust the script
    EXPECT_EQ(workingRow(screen(), 14),
              tableRow(" 1.400E+0003", "     0.01400", "     0.02800", "   -25.03624"));
}

// One Enter is enough: the wait comes after row 15, and the last, partly filled page is left on
// the screen without another.
TEST_F(ResponseTableTest, TheSixteenthRowStandsAloneAtTheTopOfTheClearedBody) {
    sweep(16);
    keys.pressEnter();
    showResponseTable(s->spec, s->real, s->analysis);
    EXPECT_EQ(workingRow(screen(), 1),
              tableRow(" 1.600E+0003", "     0.01600", "     0.03200", "   -23.87640"));
    for (int row = 2; row <= 15; ++row) {
        EXPECT_EQ(workingRow(screen(), row), kEmptyRow) << row;
    }
    expectFrame(kResponseHeads);
}

TEST_F(ResponseTableTest, OnlyThePointsTheSweepMeasuredAreShown) {
    sweep(3);
    s->real.sweepPointCount = 4;  // a fractional step reached the end one point early
    // This value would appear in row 4 if the table took its length from the sweep settings
    // instead of the number of measured responses.
    s->analysis.responseAmplitude[4] = 0.5;
    showResponseTable(s->spec, s->real, s->analysis);
    // The frequency cell is plain ASCII, so its 12 columns are also 12 bytes.
    EXPECT_EQ(workingRow(screen(), 3).substr(0, 12), " 3.000E+0002");
    EXPECT_EQ(workingRow(screen(), 4), kEmptyRow);
}

// 1234567.00000 has 13 characters in a field of 12. The extra one is taken from the four blanks
// that follow, which leaves three, and the separators stay in columns 35 and 52.
TEST_F(ResponseTableTest, AValueWiderThanItsFieldShiftsTheRestOfTheRow) {
    sweep(1);
    s->analysis.responseAmplitude[1] = 1234567.0;
    s->analysis.referenceAmplitude = 1;
    s->real.signalAmplitude = 1234567.0;
    showResponseTable(s->spec, s->real, s->analysis);
    EXPECT_EQ(text(kFirstRow, 19, 52), "1234567.00000   │1234567.00000   │");
    EXPECT_EQ(text(kFirstRow, 53, 68), "     0.00000    ");
}

class SectionTableTest : public TableTest {};

TEST_F(SectionTableTest, ShowsTheFactorsOfEverySectionInTheSharedFrame) {
    setCursorShape({6, 7});
    sections(3);
    s->analysis.measuredGain[2] = 0.5;  // a gain below 1 scales up
    showSectionTable(s->design, s->analysis);
    // Unlike the response table, this one has no caption box, so the four rows above the frame
    // must be blank and black.
    for (int row = 1; row < kHeadTop; ++row) {
        EXPECT_EQ(text(row), std::string(80, ' ')) << row;
        expectBackground(row, 1, 80, 0);
    }
    expectFrame(kSectionHeads);
    EXPECT_EQ(workingRow(screen(), 1),
              tableRow("    1       ", "     1.00000", "     2.00000", "     0.50000"));
    EXPECT_EQ(workingRow(screen(), 2),
              tableRow("    2       ", "     2.00000", "     0.50000", "     2.00000"));
    EXPECT_EQ(workingRow(screen(), 3),
              tableRow("    3       ", "     3.00000", "     6.00000", "     0.16667"));
    EXPECT_EQ(workingRow(screen(), 4), kEmptyRow);
    EXPECT_EQ(cursorShape(), (CursorShape{6, 7})) << "the cursor is left alone";
}

// A gain of zero has no reciprocal, so the last cell carries a 12-character text in place of
// 1/gain. The following section is still calculated as usual.
TEST_F(SectionTableTest, ASectionWithoutMeasuredGainIsShownAsRunningUnscaled) {
    sections(2);
    s->analysis.measuredGain[1] = 0;
    showSectionTable(s->design, s->analysis);
    EXPECT_EQ(workingRow(screen(), 1),
              tableRow("    1       ", "     1.00000", "     0.00000", "  без масшт."));
    EXPECT_EQ(workingRow(screen(), 2),
              tableRow("    2       ", "     2.00000", "     4.00000", "     0.25000"));
}

TEST_F(SectionTableTest, FifteenSectionsWaitForEnterAndLeaveTheBodyEmpty) {
    sections(15);
    // Escape must be read and passed over; it does not leave the table early.
    keys.pressKey(kEscape);
    keys.pressEnter();
    showSectionTable(s->design, s->analysis);
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(workingRow(keys.lastFrame(), 15),
              tableRow("    15      ", "    15.00000", "    30.00000", "     0.03333"));
    expectEmptyBody();
    expectFrame(kSectionHeads);
}

TEST_F(SectionTableTest, SectionsBeyondFifteenStartAgainAtTheTop) {
    // Sections 16 to 20: factor k, gain 2k, scaling 1/(2k).
    const std::string rows[] = {
        tableRow("    16      ", "    16.00000", "    32.00000", "     0.03125"),
        tableRow("    17      ", "    17.00000", "    34.00000", "     0.02941"),
        tableRow("    18      ", "    18.00000", "    36.00000", "     0.02778"),
        tableRow("    19      ", "    19.00000", "    38.00000", "     0.02632"),
        tableRow("    20      ", "    20.00000", "    40.00000", "     0.02500"),
    };
    for (int count = 16; count <= 20; ++count) {
        // Each pass draws the table anew and meets one full page, so it needs exactly one Enter.
        keys.pressEnter();
        sections(count);
        showSectionTable(s->design, s->analysis);
        EXPECT_EQ(keys.keysLeft(), 0u) << count;
        for (int k = 16; k <= count; ++k) {
            EXPECT_EQ(workingRow(screen(), k - 15), rows[k - 16]) << count;
        }
        // Section k lands in row k - 15, so the first free row is count - 14: row 2 for 16
        // sections and row 6 for 20. Blank rows from there on show that the first page was
        // removed.
        for (int row = count - 14; row <= 15; ++row) {
            EXPECT_EQ(workingRow(screen(), row), kEmptyRow) << count << ":" << row;
        }
    }
}

}  // namespace
}  // namespace zel
