/*
 * Checks readRealField and readIntegerField: which typed lines convert, how a refused line is
 * asked again, what stays on the screen, and how a caller's rule takes part. A test queues its
 * input first and then calls the field, which goes on reading lines until one is accepted. The
 * number of keys left over therefore tells which line was taken. When the queue runs dry the call
 * throws ScriptExhausted, which some tests use on purpose to look at a field that is still
 * waiting. The remembered argument is both the default for an empty line and the place where the
 * accepted value is stored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/screen_fixture.h"
#include "ui/fields.h"

namespace zel {
namespace {

class FieldTest : public ScreenTest {
  protected:
    // Queues each string as a line ended by Enter, so "" is a bare Enter. Nothing is read until
    // the field is called, so this has to come first.
    void typeLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            keys.typeLine(line);
        }
    }
};

// Each case ends with an entry the field accepts; every earlier one must be refused, so a
// case passes only when the field used up all of its lines.
template <typename T>
struct EntryCase : NamedCase {
    // Goes into remembered before the call; a first empty line is answered with it.
    T initialDefault;
    std::vector<std::string> lines;
    // Expected both in value and in remembered, because an accepted entry becomes the next
    // default.
    T expected;
};

using RealCase = EntryCase<double>;
using IntegerCase = EntryCase<std::int16_t>;

class FieldReal : public FieldTest, public ::testing::WithParamInterface<RealCase> {};

TEST_P(FieldReal, AcceptsOnlyWellFormedReals) {
    const RealCase& c = GetParam();
    typeLines(c.lines);
    // No case expects -777, so a field that returned without storing a result would fail the
    // comparison.
    double value = -777.0;
    double remembered = c.initialDefault;

    readRealField(value, remembered);

    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(remembered, c.expected);
    // -0.0 == 0.0 holds in floating point, so the comparison above cannot tell them apart. The
    // sign bit does: "-0" must give plain zero.
    EXPECT_EQ(std::signbit(value), std::signbit(c.expected));
    EXPECT_EQ(keys.keysLeft(), 0u) << "an entry before the last one was accepted";
}

// The lines of a case depend on their order. With "12,5", "", "12" the comma is refused, the empty
// line no longer stands for the default 1000 because it follows a refusal, and 12 is taken.
// Leading blanks count towards the ten characters: two blanks and eight digits pass, three blanks
// and eight digits are refused. 2^127 is about 1.70141e38, so 1.7014e38 passes and 1.7015e38 does
// not. 1e-4998 is far below the smallest double and is accepted as 0, while an exponent of 4999 is
// refused even when the digits are 0.
INSTANTIATE_TEST_SUITE_P(
    Entries, FieldReal,
    ::testing::Values(
        RealCase{"EmptyLineKeepsTheDefault", 1000.0, {""}, 1000.0},
        RealCase{"PointDecimal", 1000.0, {"12.5"}, 12.5},
        RealCase{"CommaRefusedThenEmptyRefusedThenTwelve", 1000.0, {"12,5", "", "12"}, 12.0},
        RealCase{"LeadingBlanks", 1000.0, {"   7"}, 7.0},
        RealCase{"TrailingBlankRefused", 1000.0, {"7 ", "8"}, 8.0},
        RealCase{"BlanksOnlyRefused", 1000.0, {"   ", "9"}, 9.0},
        RealCase{"Exponent", 5.0, {"1e3"}, 1000.0},
        RealCase{"CapitalExponentWithSigns", 5.0, {"-2.5E+1"}, -25.0},
        RealCase{"NegativeExponent", 5.0, {"1e-3"}, 0.001},
        RealCase{"PointAloneIsZero", 5.0, {"."}, 0.0},
        RealCase{"MinusAloneRefused", 5.0, {"-", "3"}, 3.0},
        RealCase{"PlusAloneRefused", 5.0, {"+", "3"}, 3.0}, RealCase{"PlusSign", 5.0, {"+4"}, 4.0},
        RealCase{"TrailingPoint", 5.0, {"5."}, 5.0}, RealCase{"LeadingPoint", 5.0, {"-.5e1"}, -5.0},
        RealCase{"MinusZeroIsZero", 5.0, {"-0"}, 0.0},
        // Cut to ten characters these would be other numbers: 1234567890, 8000.00000, 123456789e.
        RealCase{"LongerThanTenCharactersRefused",
                 5.0,
                 {"12345678901234", "8000.000001", "123456789e3", "   12345678", "6"},
                 6.0},
        RealCase{"TenCharactersAccepted", 5.0, {"8000.00001"}, 8000.00001},
        RealCase{"TenCharactersWithLeadingBlanksAccepted", 5.0, {"  12345678"}, 12345678.0},
        RealCase{"LargestExponent", 5.0, {"0e4998"}, 0.0},
        RealCase{"SmallestExponent", 5.0, {"0e-4998"}, 0.0},
        RealCase{"TinyValueBecomesZero", 5.0, {"1e-4998"}, 0.0},
        RealCase{"ExponentAboveLimitRefused", 5.0, {"0e4999", "1"}, 1.0},
        RealCase{"ExponentBelowLimitRefused", 5.0, {"1e-4999", "2"}, 2.0},
        RealCase{"TooLargeForTheSettingsRefused", 5.0, {"1e39", "-1e39", "1e4998", "3"}, 3.0},
        RealCase{"JustBelowTwoToThe127", 5.0, {"1.7014e38"}, 1.7014e38},
        RealCase{"JustAboveTwoToThe127Refused", 5.0, {"1.7015e38", "4"}, 4.0},
        RealCase{"ExponentWithoutDigitsRefused", 5.0, {"1e", "1e+", "e3", "5"}, 5.0},
        RealCase{"SecondPointRefused", 5.0, {"1.2.3", "1..", "6"}, 6.0},
        RealCase{
            "WordsAndOtherNotationsRefused", 5.0, {"inf", "nan", "0x10", "$10", "1e3 ", "7"}, 7.0},
        RealCase{"DoubleSignOrBlankAfterSignRefused", 5.0, {"--1", "+-1", "- 1", "8"}, 8.0}),
    CaseName());

class FieldInteger : public FieldTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(FieldInteger, AcceptsOnlyWellFormedSixteenBitIntegers) {
    const IntegerCase& c = GetParam();
    typeLines(c.lines);
    std::int16_t value = -777;
    std::int16_t remembered = c.initialDefault;

    readIntegerField(value, remembered);

    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(remembered, c.expected);
    EXPECT_EQ(keys.keysLeft(), 0u) << "an entry before the last one was accepted";
}

// Hex stops at $7FFF: $FFFF is refused and not read as -1, and a negative number needs its own
// sign, as in -$10 = -16. In the length case "00000000426" cut to ten characters would read as 42,
// the same as the expected result, so there the check that no keys are left is what tells a
// refusal from a cut.
INSTANTIATE_TEST_SUITE_P(
    Entries, FieldInteger,
    ::testing::Values(IntegerCase{"EmptyLineKeepsTheDefault", 12, {""}, 12},
                      IntegerCase{"Decimal", 12, {"14"}, 14},
                      IntegerCase{"DollarHex", 12, {"$10"}, 16},
                      IntegerCase{"HexEitherCase", 12, {"$fF"}, 255},
                      IntegerCase{"NegativeHex", 12, {"-$10"}, -16},
                      IntegerCase{"LargestHex", 12, {"$7FFF"}, 32767},
                      IntegerCase{"HexAbove16BitsRefused", 12, {"$8000", "$FFFF", "1"}, 1},
                      IntegerCase{"DollarAloneOrBadDigitRefused", 12, {"$", "$g", "$ 1", "2"}, 2},
                      IntegerCase{"PointRefused", 12, {"12.0", "3"}, 3},
                      IntegerCase{"ExponentRefused", 12, {"1e3", "4"}, 4},
                      IntegerCase{"LeadingBlanks", 12, {"   7"}, 7},
                      IntegerCase{"TrailingBlankRefused", 12, {"7 ", "8"}, 8},
                      IntegerCase{"BlanksOnlyRefused", 12, {"  ", "9"}, 9},
                      IntegerCase{"SignAloneRefused", 12, {"-", "+", "5"}, 5},
                      IntegerCase{"PlusSign", 12, {"+5"}, 5},
                      IntegerCase{"MinusZero", 12, {"-0"}, 0},
                      IntegerCase{"Limits", 12, {"32767"}, 32767},
                      IntegerCase{"NegativeLimit", 12, {"-32768"}, -32768},
                      IntegerCase{"Beyond16BitsRefused", 12, {"40000", "32768", "-32769", "6"}, 6},
                      IntegerCase{"Beyond32BitsRefused", 12, {"2147483648", "9999999999", "7"}, 7},
                      IntegerCase{"LongerThanTenCharactersRefused",
                                  12,
                                  {"00000000426", "1234567890123", "         -1", "0000000042"},
                                  42},
                      IntegerCase{"EmptyAfterRefusalRefused", 12, {"x", "", "11"}, 11}),
    CaseName());

// A prompt that leaves the cursor where the field starts, as the dialogs write it.
class FieldScreenTest : public FieldTest {
  protected:
    // The label fills columns 1 to 9 and the marks fill the field, columns 10 to 19. A "#" that
    // survives shows a cell the field never wrote. Writing moves the cursor, so it is put back to
    // column 10, where the field is to start.
    void writePromptOnRow5() {
        window(1, 1, 80, 25);
        setColors(LightGray, Black);
        clrScr();
        gotoXY(1, 5);
        write("Fs(1000):");
        write("##########");
        gotoXY(10, 5);
    }
};

// Each attempt starts from four blank columns, or from as many as the entry before covered:
// no digit of a refused entry stays beside the next one.
struct BlankingCase : NamedCase {
    // Typed in order; the last one is accepted and the earlier ones are refused.
    std::vector<std::string> lines;
    double expected;
    std::string shown;  // screen row 5, columns 1 to 22
};

class FieldBlanking : public FieldScreenTest, public ::testing::WithParamInterface<BlankingCase> {};

TEST_P(FieldBlanking, LeavesNoCellOfAnEarlierEntry) {
    const BlankingCase& c = GetParam();
    writePromptOnRow5();
    typeLines(c.lines);
    double value = 0.0;
    double remembered = 1000.0;

    readRealField(value, remembered);

    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(text(5, 1, 22), c.shown);
    // Enter of the accepted line leaves the cursor at the start of the next row.
    EXPECT_EQ(screen().cursorColumn(), 1);
    EXPECT_EQ(screen().cursorRow(), 6);
}

// "123456," covers seven cells, columns 10 to 16, so after the 9 there are six blanks and the
// marks remain from column 17. "12," covers three, but four are blanked, so the marks remain from
// column 14. In the Backspace case six digits reach column 15, three are erased, and the comma
// leaves a line of four; columns 14 and 15 are already blank from the erasing.
INSTANTIATE_TEST_SUITE_P(
    Attempts, FieldBlanking,
    ::testing::Values(
        // The prompt's "###" beyond the typed cells is not the field's to blank.
        BlankingCase{
            "RefusedThenEmptyThenAccepted", {"123456,", "", "9"}, 9.0, "Fs(1000):9      ###   "},
        BlankingCase{"LongerThanTheFieldThenAccepted",
                     {"12345678901", "1000"},
                     1000.0,
                     "Fs(1000):1000         "},
        BlankingCase{"ShortRefusalBlanksFourColumns", {"12,", "7"}, 7.0, "Fs(1000):7   ######   "},
        // Backspace erases what it removes: the line as it ends is what stays.
        BlankingCase{"BackspacedEntry", {"123456\b\b\b,", "5"}, 5.0, "Fs(1000):5     ####   "}),
    CaseName());

TEST_F(FieldScreenTest, NextAttemptWaitsAtTheFieldStartAfterTheBlanking) {
    writePromptOnRow5();
    keys.typeLine("1234567x");
    double value = 0.0;
    double remembered = 1000.0;

    // The script ends while the field waits for the second attempt.
    EXPECT_THROW(readRealField(value, remembered), ScriptExhausted);

    // "1234567x" covered columns 10 to 17. These are blank again, the marks in 18 and 19 are left,
    // and the cursor is back at column 10 for the next attempt.
    EXPECT_EQ(keys.lastFrame().text(5, 1, 20), "Fs(1000):        ## ");
    EXPECT_EQ(keys.lastFrame().cursorColumn(), 10);
    EXPECT_EQ(keys.lastFrame().cursorRow(), 5);
}

// A field is ten characters wide and the dialog's frame may stand right after it: typing on
// echoes nothing there, the characters still count (the entry is refused at Enter, and
// Backspace takes them back first), and the next attempt blanks only the field.
struct LongEntryCase : NamedCase {
    // One string is one line; control characters inside it edit the entry before Enter ends it.
    std::vector<std::string> lines;
    double expected;
    std::string shown;  // screen row 5, columns 1 to 21, the frame at column 20
};

class FieldLongEntry : public FieldScreenTest,
                       public ::testing::WithParamInterface<LongEntryCase> {};

TEST_P(FieldLongEntry, EchoesNothingBeyondTheFieldsWidth) {
    const LongEntryCase& c = GetParam();
    writePromptOnRow5();
    // The frame goes into column 20, directly after the last field cell at 19, where the first
    // surplus character would land. The cursor then has to return to column 10, because the field
    // starts wherever it stands.
    gotoXY(20, 5);
    write("║");
    gotoXY(10, 5);
    typeLines(c.lines);
    double value = 0.0;
    double remembered = 1000.0;

    readRealField(value, remembered);

    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(text(5, 1, 21), c.shown);
}

// Fourteen characters less four Backspaces leave the ten that are shown, 1234567890; thirteen less
// five leave eight, so two shown cells are erased as well. The Esc case splits its literal after
// \x1b because a hex escape takes in all hex digits that follow, and the 2 and 5 would become part
// of it.
INSTANTIATE_TEST_SUITE_P(Entries, FieldLongEntry,
                         ::testing::Values(LongEntryCase{"RefusedAtEnterThenAccepted",
                                                         {"12345678901234", "7"},
                                                         7.0,
                                                         "Fs(1000):7         ║ "},
                                           LongEntryCase{"TheHiddenCharactersBackspacedFirst",
                                                         {"12345678901234\b\b\b\b"},
                                                         1234567890.0,
                                                         "Fs(1000):1234567890║ "},
                                           LongEntryCase{"EscClearsShownAndHiddenAlike",
                                                         {"1234567890123\x1b"
                                                          "25"},
                                                         25.0,
                                                         "Fs(1000):25        ║ "},
                                           LongEntryCase{"BackspacedIntoTheShownPart",
                                                         {"1234567890123\b\b\b\b\b"},
                                                         12345678.0,
                                                         "Fs(1000):12345678  ║ "}),
                         CaseName());

// What shows while the eleventh and later characters are typed: the first ten, the frame
// after them untouched.
TEST_F(FieldScreenTest, ShowsTheFirstTenCharactersWhileMoreAreTyped) {
    writePromptOnRow5();
    gotoXY(20, 5);
    write("║");
    gotoXY(10, 5);
    // No Enter is queued, so the field is still reading when the keys run out. Echoed in full, 136
    // characters would fill the 71 columns from 10 to 80 and put 65 more on row 6, which is why
    // that row is checked too.
    keys.typeText(std::string(136, '9'));
    double value = 0.0;
    double remembered = 1000.0;

    EXPECT_THROW(readRealField(value, remembered), ScriptExhausted);

    EXPECT_EQ(keys.lastFrame().text(5, 1, 21), "Fs(1000):9999999999║ ");
    EXPECT_EQ(keys.lastFrame().text(6, 1, 80), std::string(80, ' '));
}

// The signal dialog's amplitude field starts at column 38 of a 46-column window whose frame
// stands at column 45: it shows seven characters, and the frame and the next row stay
// untouched whatever is typed.
TEST_F(FieldScreenTest, ShowsNoMoreThanFitsBeforeTheFrameOfItsWindow) {
    setColors(White, Red);
    // Window column 38 is screen column 8 + 38 - 1 = 45, the frame at window column 45 is screen
    // column 52, and window row 3 is screen row 10. That leaves columns 45 to 51, seven cells, for
    // the field.
    window(8, 8, 53, 14);
    clrScr();
    gotoXY(45, 3);
    write("│");
    gotoXY(38, 3);
    // The first call takes this line. The second call refuses the eleven characters of the next
    // one and takes 25.
    keys.typeLine("1234567890");
    keys.typeLine("12345678901");
    keys.typeLine("25");
    double value = 0.0;
    double remembered = 2048.0;

    keys.setKeysOnlyWhenAsked(true);
    readRealField(value, remembered);

    EXPECT_EQ(value, 1234567890.0) << "ten characters are a number, seen or not";
    EXPECT_EQ(text(10, 45, 53), "1234567│ ");
    EXPECT_EQ(text(11, 8, 53), std::string(46, ' '));

    // The accepted entry moved the cursor on, so the window and the field start are set again
    // before the second call.
    window(8, 8, 53, 14);
    gotoXY(38, 3);
    readRealField(value, remembered);

    EXPECT_EQ(value, 25.0) << "eleven were refused";
    EXPECT_EQ(text(10, 45, 53), "25     │ ");
    EXPECT_EQ(text(11, 8, 53), std::string(46, ' '));
}

TEST_F(FieldScreenTest, TypesInTheColoursCurrentAtTheCall) {
    writePromptOnRow5();
    setColors(White, Blue);
    typeLines({"12345,", "77"});
    std::int16_t value = 0;
    std::int16_t remembered = 3;

    readIntegerField(value, remembered);

    EXPECT_EQ(value, 77);
    // "12345," covered six cells, columns 10 to 15. All of them must be white (15) on blue (1):
    // the two under 77 and the four left blank after it. Columns 9 and 16 lie just outside and
    // keep the black of the prompt.
    for (int column = 10; column <= 15; ++column) {
        EXPECT_EQ(fg(column, 5), 15) << column;
        EXPECT_EQ(bg(column, 5), 1) << column;
    }
    EXPECT_EQ(bg(9, 5), 0);
    EXPECT_EQ(bg(16, 5), 0);
    EXPECT_EQ(foregroundOf(screen().textAttr()), 15);
    EXPECT_EQ(backgroundOf(screen().textAttr()), 1);
}

TEST_F(FieldScreenTest, StartsWhereTheCursorIsInTheCurrentWindow) {
    window(10, 5, 60, 15);
    gotoXY(20, 3);
    keys.typeLine("25");
    double value = 0.0;
    double remembered = 1.0;

    readRealField(value, remembered);

    // Window column 20 is screen column 10 + 20 - 1 = 29, and window row 3 is screen row 5 + 3 - 1
    // = 7. After Enter the cursor goes to the left edge of the window, column 10, not to column 1
    // of the screen.
    EXPECT_EQ(text(7, 29, 32), "25  ");
    EXPECT_EQ(screen().cursorColumn(), 10);
    EXPECT_EQ(screen().cursorRow(), 8);
}

// The rule of a dialog: sampling frequencies from 1 to 500.
struct RuleCall {
    // One call of the rule: the number offered, and what the caller's two variables held at that
    // moment.
    double candidate;
    double value;
    double remembered;
};

class FieldRule : public FieldTest {
  protected:
    // The rule reads the fixture's own value and remembered through the captured this. A test
    // therefore has to pass these same two variables to the field, or the snapshots would say
    // nothing about it.
    RealRule recordingRule() {
        return [this](double candidate) {
            calls.push_back({candidate, value, remembered});
            return candidate >= 1.0 && candidate <= 500.0;
        };
    }

    std::vector<RuleCall> calls;
    // Starts at -1 so that a 0 seen by the rule must have been written by the field.
    double value = -1.0;
    double remembered = 0.0;
};

TEST_F(FieldRule, RefusedTypedValueNeverBecomesTheDefault) {
    remembered = 100.0;
    typeLines({"600", "", "250"});

    readRealField(value, remembered, recordingRule());

    EXPECT_EQ(value, 250.0);
    EXPECT_EQ(remembered, 250.0);
    ASSERT_EQ(calls.size(), 2u);  // the empty line after a refusal is refused unasked
    EXPECT_EQ(calls[0].candidate, 600.0);
    // 600 is refused and must not replace the default, so when 250 is offered remembered still
    // holds 100.
    EXPECT_EQ(calls[1].candidate, 250.0);
    EXPECT_EQ(calls[1].remembered, 100.0);
}

TEST_F(FieldRule, WhileRefusedValueHoldsZeroAndRememberedTheLastAcceptedDefault) {
    remembered = 100.0;
    typeLines({"600", "250"});

    readRealField(value, remembered, recordingRule());

    EXPECT_EQ(value, 250.0);
    EXPECT_EQ(remembered, 250.0);
    ASSERT_EQ(calls.size(), 2u);
    // The first refusal leaves 0 in value, neither the initial -1 nor the refused 600.
    EXPECT_EQ(calls[1].value, 0.0);
    EXPECT_EQ(calls[1].remembered, 100.0);
}

TEST_F(FieldRule, DefaultTheRuleRefusesIsRefusedOnAnEmptyLine) {
    remembered = 900.0;  // an old settings file
    typeLines({"", "", "300"});

    readRealField(value, remembered, recordingRule());

    EXPECT_EQ(value, 300.0);
    EXPECT_EQ(remembered, 300.0);
    EXPECT_EQ(keys.keysLeft(), 0u);
    // Three lines give two calls: the first empty line offers the default 900, which is refused;
    // the second follows a refusal and is refused without a call; 300 is offered and taken.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].candidate, 900.0);
}

TEST_F(FieldRule, DefaultTheRuleAcceptsIsTakenOnAnEmptyLine) {
    remembered = 440.0;
    keys.typeLine("");

    readRealField(value, remembered, recordingRule());

    EXPECT_EQ(value, 440.0);
    EXPECT_EQ(remembered, 440.0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].candidate, 440.0);
}

TEST_F(FieldRule, MalformedEntryIsNotShownToTheRule) {
    remembered = 100.0;
    typeLines({"12,5", "7"});

    readRealField(value, remembered, recordingRule());

    EXPECT_EQ(value, 7.0);
    // "12,5" fails to convert, so there is no number to offer and the single call is for 7.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].candidate, 7.0);
}

TEST_F(FieldTest, IntegerRuleRefusesTypedAndDefaultValues) {
    std::int16_t value = 0;
    std::int16_t remembered = 40;  // beyond the rule
    std::vector<std::int16_t> candidates;
    const IntegerRule wordLength = [&](std::int16_t bits) {
        candidates.push_back(bits);
        return bits >= 2 && bits <= 32;
    };
    // The first empty line offers the default 40. 33 is over the limit, the second empty line
    // follows a refusal and offers nothing, 1 is under the limit, and 16 passes. Five lines thus
    // give four candidates.
    typeLines({"", "33", "", "1", "16"});

    readIntegerField(value, remembered, wordLength);

    EXPECT_EQ(value, 16);
    EXPECT_EQ(remembered, 16);
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(candidates, (std::vector<std::int16_t>{40, 33, 1, 16}));
}

TEST_F(FieldTest, RefusedEntryIsAskedAgainUntilOneConverts) {
    typeLines({"7 ", ""});
    double value = 0.0;
    double remembered = 1000.0;

    EXPECT_THROW(readRealField(value, remembered), ScriptExhausted);

    // Both lines were refused, the empty one because it follows a refusal, and an entry that was
    // never accepted leaves the default as it was.
    EXPECT_EQ(remembered, 1000.0);
}

}  // namespace
}  // namespace zel
