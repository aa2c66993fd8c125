/*
 * Drives the filter-kind menu, the specification entry dialogs and the approximation menu with
 * scripted keys, then checks the painted screen and the stored values. Keys are queued before the
 * dialog is called, because the dialog reads them while it runs; the screen is read back after it
 * returns. Entry dialogs write each accepted number twice, to the specification and to the
 * remembered input that supplies the next default, so tests compare both. Expected texts and
 * colours are absolute screen cells, so moving a box by one column or changing a prompt's length
 * shifts many expectations together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/screen_fixture.h"
#include "ui/spec_dialogs.h"

namespace zel {
namespace {

// GoogleTest builds a new fixture object for each test, so the state starts from its defaults
// every time. The first-start tests rely on this: the zeros they expect on screen are the
// untouched remembered input.
class SpecDialogTest : public ScreenTest {
  protected:
    DesignState s;
};

// ---- filter kind ------------------------------------------------------------------------

TEST_F(SpecDialogTest, FilterKindMenuStandsInARedBoxOnACyanScreen) {
    // The screen gets another colour before the menu opens. The cyan expected further down
    // therefore has to come from the menu's own painting and not from the starting screen.
    paintScreenMagentaOnGrey();
    keys.pressEnter();
    s.spec.filterKind = chooseFilterKind();

    // Box window 6-18, 6-14, painted rows 6 to 13; shadow 7-19, 7-14.
    EXPECT_EQ(text(6, 6, 18), "┌" + repeated("─", 11) + "┐");
    EXPECT_EQ(text(7, 6, 18), "│ТИП ФИЛЬТРА│");
    EXPECT_EQ(text(8, 6, 18), "│           │");
    EXPECT_EQ(text(9, 6, 18), "│   ФНЧ     │");
    EXPECT_EQ(text(10, 6, 18), "│   ФВЧ     │");
    EXPECT_EQ(text(11, 6, 18), "│   ПФ      │");
    EXPECT_EQ(text(12, 6, 18), "│   ЗФ      │");
    EXPECT_EQ(text(13, 6, 18), "└" + repeated("─", 11) + "┘");
    expectColours(7, 6, 18, Yellow, Red);
    // The highlight spans columns 7 to 17 only. The frame at columns 6 and 18 is not part of the
    // selected item, and the next item in row 10 keeps the red of the box.
    expectColours(9, 7, 17, Yellow, Black);  // the first item is selected
    expectColours(10, 7, 17, Yellow, Red);
    expectColours(13, 6, 18, Yellow, Red);
    // The shadow: one column right, one row below.
    for (int row = 7; row <= 14; ++row) {
        // Column 19 is the first one right of the box, whose last column is 18. The shadow starts
        // at row 7, one below the box's top, and 0 is black.
        EXPECT_EQ(bg(19, row), 0) << row;
    }
    expectBackground(14, 7, 19, Black);
    // The rest of the screen is cyan.
    EXPECT_EQ(bg(19, 6), 3);
    // Row 14 is the shadow's bottom row, but it starts at column 7. Column 6 therefore still has
    // the screen's cyan, 3, which pins the shadow's left end.
    EXPECT_EQ(bg(6, 14), 3);
    expectBackground(1, 1, 80, Cyan);
    expectBackground(25, 1, 80, Cyan);
    expectBackground(10, 20, 80, Cyan);
}

// The scan codes are sent in order, followed by one Enter that the test adds itself. An empty list
// thus means accepting the item selected at the start.
struct KindCase : NamedCase {
    std::vector<std::uint8_t> scans;
    FilterKind kind;
};

class FilterKindChoice : public SpecDialogTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FilterKindChoice, SetsFilterKind) {
    for (std::uint8_t scan : GetParam().scans) {
        keys.pressExtended(scan);
    }
    keys.pressEnter();
    s.spec.filterKind = chooseFilterKind();
    EXPECT_EQ(s.spec.filterKind, GetParam().kind);
    // An empty queue proves that the menu consumed all the arrows and closed on the Enter, not on
    // an earlier key.
    EXPECT_EQ(keys.keysLeft(), 0u);
}

// Short names keep the key lists below readable. The approximation table at the end of the file
// uses them too.
constexpr std::uint8_t D = kScanDown;
constexpr std::uint8_t U = kScanUp;

// Down wraps and Up does not. With four items, four Downs go 1, 2, 3, 4 and back to 1, LowPass,
// while Up on the first item leaves it selected. Two Downs and one Up go 1, 2, 3, 2, HighPass.
INSTANTIATE_TEST_SUITE_P(
    Keys, FilterKindChoice,
    ::testing::Values(KindCase{"LowPass", {}, FilterKind::LowPass},
                      KindCase{"HighPass", {D}, FilterKind::HighPass},
                      KindCase{"BandPass", {D, D}, FilterKind::BandPass},
                      KindCase{"BandStop", {D, D, D}, FilterKind::BandStop},
                      KindCase{"DownFromLastWraps", {D, D, D, D}, FilterKind::LowPass},
                      KindCase{"UpOnFirstDoesNothing", {U}, FilterKind::LowPass},
                      KindCase{"UpFromThird", {D, D, U}, FilterKind::HighPass}),
    CaseName());

// ---- low-pass and high-pass -------------------------------------------------------------

// Box window 8-65, 11-21: window (x, y) is screen (7 + x, 10 + y). Field rows 4 to 8 are
// screen rows 14 to 18; with 6-character defaults every field starts at screen column 48.
constexpr int kEdgeFieldColumn = 48;

TEST_F(SpecDialogTest, LowPassFirstStartShowsZeroDefaultsAndStoresZero) {
    paintScreenMagentaOnGrey();
    // One empty line for each of the five fields; an empty line accepts the default shown in the
    // brackets.
    typeLines({"", "", "", "", ""});
    enterLowPassSpec(s.spec, s.kept.lastInput);

    EXPECT_EQ(text(12, 9, 47), "     Введите значения частот в герцах  ");
    EXPECT_EQ(text(14, 9, 47), " граничная пропускания =    (    0.0 ):");
    EXPECT_EQ(text(15, 9, 47), " граничная задержки =       (    0.0 ):");
    EXPECT_EQ(text(16, 9, 47), " дискретизации =            (    0.0 ):");
    EXPECT_EQ(text(17, 9, 47), " затухание гарант.(дБ) =    (    0.0 ):");
    EXPECT_EQ(text(18, 9, 47), " неравномерность зат.(дБ) = (  0.000 ):");
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(s.spec.passEdgeHighHz, 0);
    EXPECT_EQ(s.spec.stopEdgeHighHz, 0);
    EXPECT_EQ(s.spec.sampleRateHz, 0);
    EXPECT_EQ(s.spec.stopAttenuationDb, 0);
    EXPECT_EQ(s.spec.passRippleDb, 0);
    // Comparing the whole record also catches a value written to a field this dialog does not ask
    // for, such as one of the lower edges.
    EXPECT_EQ(s.kept.lastInput, SettingsRecord{});
}

TEST_F(SpecDialogTest, LowPassBoxIsWhiteOnMagentaInADoubleFrameWithAShadow) {
    paintScreenMagentaOnGrey();
    typeLines({"", "", "", "", ""});
    enterLowPassSpec(s.spec, s.kept.lastInput);

    EXPECT_EQ(text(11, 8, 65), "╔" + repeated("═", 56) + "╗");
    EXPECT_EQ(text(20, 8, 65), "╚" + repeated("═", 56) + "╝");
    for (int row = 12; row <= 19; ++row) {
        // The side frames are compared as raw character codes: 0xBA is the double vertical line in
        // the DOS code page.
        EXPECT_EQ(ch(8, row), 0xBA) << row;
        EXPECT_EQ(ch(65, row), 0xBA) << row;
    }
    for (int row = 11; row <= 20; ++row) {
        expectColours(row, 8, 65, White, Magenta);
    }
    // Shadow 10-67, 13-22: the two columns right of the box and the two rows below it.
    for (int row = 13; row <= 22; ++row) {
        expectBackground(row, 66, 67, Black);
    }
    expectBackground(21, 10, 65, Black);
    expectBackground(22, 10, 67, Black);
    // Untouched: above the shadow on the right, left of the shadow below, outside.
    expectColours(12, 66, 67, Black, LightGray);
    expectColours(21, 8, 9, Black, LightGray);
    expectColours(10, 1, 80, Black, LightGray);
    expectColours(23, 1, 80, Black, LightGray);
    expectColours(15, 1, 7, Black, LightGray);
    expectColours(15, 68, 80, Black, LightGray);
}

// The members are named by the order of asking, not by pass or stop, and the pointers to members
// let one test body check both dialogs. First and second must match the screen rows 14 and 15.
struct EdgeCase : NamedCase {
    std::function<void(Specification&, SettingsRecord&)> enter;
    std::string firstPrompt, secondPrompt;
    double Specification::*firstField;
    double Specification::*secondField;
    double SettingsRecord::*firstRemembered;
    double SettingsRecord::*secondRemembered;
};

// GoogleTest picks this overload by the argument's type, so a failure report names the case
// instead of trying to show its function and member pointers.
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class EdgeOrder : public SpecDialogTest, public ::testing::WithParamInterface<EdgeCase> {};

// The edges come in the kind's order, each with its own default; the other three rows are
// the same for both kinds.
TEST_P(EdgeOrder, AsksTheEdgesInTheKindsOrderWithTheirDefaults) {
    const EdgeCase& c = GetParam();
    // All five defaults differ from each other and, except for the sampling rate, from the typed
    // values. A swapped pair of edges or a default taken instead of an entry thus shows up as a
    // wrong number.
    s.kept.lastInput.*c.firstRemembered = 300;
    s.kept.lastInput.*c.secondRemembered = 1250.75;
    s.kept.lastInput.sampleRateHz = 8000;
    s.kept.lastInput.stopAttenuationDb = 40;
    s.kept.lastInput.passRippleDb = 0.25;
    // The empty third line keeps the remembered 8000; the other four replace their defaults.
    typeLines({"310", "1200.5", "", "45", "1.5e-1"});

    c.enter(s.spec, s.kept.lastInput);

    EXPECT_EQ(text(14, 9, 50), c.firstPrompt + " 300.0 ):310");
    // The default is shown with one decimal in six characters, so 1250.75 appears as 1250.8. The
    // first edge, 300, is padded to the same width, which keeps both fields at column 48.
    EXPECT_EQ(text(15, 9, 53), c.secondPrompt + "1250.8 ):1200.5");
    EXPECT_EQ(text(16, 9, 47), " дискретизации =            ( 8000.0 ):");
    EXPECT_EQ(text(17, 9, 49), " затухание гарант.(дБ) =    (   40.0 ):45");
    EXPECT_EQ(text(18, 9, 53), " неравномерность зат.(дБ) = (  0.250 ):1.5e-1");
    EXPECT_EQ(s.spec.*c.firstField, 310);
    EXPECT_EQ(s.spec.*c.secondField, 1200.5);
    EXPECT_EQ(s.spec.sampleRateHz, 8000);
    EXPECT_EQ(s.spec.stopAttenuationDb, 45);
    // The comparison is exact: the exponent form 1.5e-1 must be read as the very same double as
    // the literal 0.15.
    EXPECT_EQ(s.spec.passRippleDb, 0.15);
    EXPECT_EQ(s.kept.lastInput.*c.firstRemembered, 310);
    EXPECT_EQ(s.kept.lastInput.*c.secondRemembered, 1200.5);
    EXPECT_EQ(s.kept.lastInput.sampleRateHz, 8000);
    EXPECT_EQ(s.kept.lastInput.stopAttenuationDb, 45);
    EXPECT_EQ(s.kept.lastInput.passRippleDb, 0.15);
    expectColours(14, kEdgeFieldColumn, kEdgeFieldColumn + 2, White, Magenta);
}

// Both prompts stop after the opening bracket and its blank. The test appends the six-character
// default, the closing bracket and the typed text.
const std::string kPassPrompt = " граничная пропускания =    ( ";
const std::string kStopPrompt = " граничная задержки =       ( ";

// A low-pass filter uses the upper pair of edges and asks for the pass edge first; a high-pass
// filter uses the lower pair and asks for the stop edge first.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EdgeOrder,
    ::testing::Values(EdgeCase{"LowPassPassEdgeFirst", enterLowPassSpec, kPassPrompt, kStopPrompt,
                               &Specification::passEdgeHighHz, &Specification::stopEdgeHighHz,
                               &SettingsRecord::passEdgeHighHz, &SettingsRecord::stopEdgeHighHz},
                      EdgeCase{"HighPassStopEdgeFirst", enterHighPassSpec, kStopPrompt, kPassPrompt,
                               &Specification::stopEdgeLowHz, &Specification::passEdgeLowHz,
                               &SettingsRecord::stopEdgeLowHz, &SettingsRecord::passEdgeLowHz}),
    CaseName());

// The default 100000.0 takes eight characters, two more than the usual six. Its field therefore
// starts at column 50 instead of 48, and the first digit of 96000 must stand there.
TEST_F(SpecDialogTest, ADefaultOfOneHundredThousandMovesItsFieldTwoColumnsRight) {
    s.kept.lastInput.sampleRateHz = 100000;
    typeLines({"", "", "96000", "", ""});
    enterLowPassSpec(s.spec, s.kept.lastInput);

    EXPECT_EQ(text(16, 9, 54), " дискретизации =            ( 100000.0 ):96000");
    EXPECT_EQ(ch(kEdgeFieldColumn + 2, 16), '9');
    // The other rows keep their field at the common column.
    EXPECT_EQ(text(17, kEdgeFieldColumn - 3, kEdgeFieldColumn - 1), " ):");
    EXPECT_EQ(s.spec.sampleRateHz, 96000);
}

// The field refuses a malformed entry in place; the dialog adds no check of its own, so
// edges in any order and negative numbers are stored.
TEST_F(SpecDialogTest, LowPassStoresAnyNumberTheFieldAccepts) {
    // Seven lines serve five fields, because the second field reads three of them. It refuses
    // 12,5, and the empty line after it does not bring in the default 0; otherwise -2 would land
    // in the sampling rate.
    typeLines({"3000", "12,5", "", "-2", "8000", "0", "-1"});
    enterLowPassSpec(s.spec, s.kept.lastInput);
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(s.spec.passEdgeHighHz, 3000);
    EXPECT_EQ(s.spec.stopEdgeHighHz, -2);
    EXPECT_EQ(s.spec.sampleRateHz, 8000);
    EXPECT_EQ(s.spec.stopAttenuationDb, 0);
    EXPECT_EQ(s.spec.passRippleDb, -1);
}

// ---- band-pass and band-stop ------------------------------------------------------------

// Box window 8-65, 10-21: window (x, y) is screen (7 + x, 9 + y); rows 4 to 10 are screen
// rows 13 to 19.
TEST_F(SpecDialogTest, BandDialogShowsUnpaddedPromptsAndTwoClosingTexts) {
    paintScreenMagentaOnGrey();
    typeLines({"", "", "", "", "", "", ""});
    enterBandSpec(s.spec, s.kept.lastInput);

    EXPECT_EQ(text(11, 9, 47), "     Введите значения частот в герцах  ");
    // The text after the bracket differs by row: two blanks after the stop edges, one after the
    // other rows. Since the prompts are not padded to a common width either, the fields do not
    // line up.
    EXPECT_EQ(text(13, 9, 45), " граничная задержки 1 = (    0.0 ):  ");
    EXPECT_EQ(text(14, 9, 47), " граничная пропускания 1 = (    0.0 ): ");
    EXPECT_EQ(text(15, 9, 45), " граничная задержки 2 = (    0.0 ):  ");
    EXPECT_EQ(text(16, 9, 47), " граничная пропускания 2 = (    0.0 ): ");
    EXPECT_EQ(text(17, 9, 37), " дискретизации = (    0.0 ): ");
    EXPECT_EQ(text(18, 9, 45), " затухание гарант.(дБ) = (    0.0 ): ");
    EXPECT_EQ(text(19, 9, 47), " неравномерность зат.(дБ)= (  0.000 ): ");
    EXPECT_EQ(text(10, 8, 65), "╔" + repeated("═", 56) + "╗");
    EXPECT_EQ(text(20, 8, 65), "╚" + repeated("═", 56) + "╝");
    for (int row = 10; row <= 20; ++row) {
        expectColours(row, 8, 65, White, Magenta);
    }
    // Shadow 10-67, 12-22.
    for (int row = 12; row <= 22; ++row) {
        expectBackground(row, 66, 67, Black);
    }
    expectBackground(21, 10, 67, Black);
    expectBackground(22, 10, 67, Black);
    expectColours(11, 66, 67, Black, LightGray);
    expectColours(9, 1, 80, Black, LightGray);
    EXPECT_EQ(s.kept.lastInput, SettingsRecord{});
}

TEST_F(SpecDialogTest, BandDialogAsksLowerStopLowerPassUpperStopUpperPass) {
    // The order is checked with the band-stop kind set: the stop edge still comes before the pass
    // edge in each pair.
    s.spec.filterKind = FilterKind::BandStop;
    // Each entry equals its position in the dialog, so the loop below can expect i + 1 in the i-th
    // field and any swap reveals which two fields were exchanged.
    typeLines({"1", "2", "3", "4", "5", "6", "7"});
    enterBandSpec(s.spec, s.kept.lastInput);

    const std::vector<std::pair<double Specification::*, double SettingsRecord::*>> order{
        {&Specification::stopEdgeLowHz, &SettingsRecord::stopEdgeLowHz},
        {&Specification::passEdgeLowHz, &SettingsRecord::passEdgeLowHz},
        {&Specification::stopEdgeHighHz, &SettingsRecord::stopEdgeHighHz},
        {&Specification::passEdgeHighHz, &SettingsRecord::passEdgeHighHz},
        {&Specification::sampleRateHz, &SettingsRecord::sampleRateHz},
        {&Specification::stopAttenuationDb, &SettingsRecord::stopAttenuationDb},
        {&Specification::passRippleDb, &SettingsRecord::passRippleDb},
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(s.spec.*order[i].first, static_cast<double>(i + 1)) << i;
        EXPECT_EQ(s.kept.lastInput.*order[i].second, static_cast<double>(i + 1)) << i;
    }
    // Each entry stands where its row's closing text ends.
    const int fieldColumns[7] = {46, 48, 46, 48, 38, 46, 48};
    for (int i = 0; i < 7; ++i) {
        // Row 13 + i holds the digit i + 1. For the sampling rate, i = 4, the 29 characters from
        // column 9 end at 37, so the 5 stands at column 38, row 17.
        EXPECT_EQ(ch(fieldColumns[i], 13 + i), '1' + i) << i;
        EXPECT_EQ(ch(fieldColumns[i] - 1, 13 + i), ' ') << i;
    }
}

// ---- approximation ----------------------------------------------------------------------

TEST_F(SpecDialogTest, ApproximationMenuStandsOverADoubleLineOnItsShadow) {
    paintScreenMagentaOnGrey();
    keys.pressEnter();
    s.spec.approximationKind = chooseApproximation();

    // Box window 9-37, 12-19, painted rows 12 to 18; shadow window 12-41, 15-22.
    EXPECT_EQ(text(12, 9, 37), "┌" + repeated("─", 27) + "┐");
    EXPECT_EQ(text(13, 9, 37), "│Выберите вид аппроксимации │");
    EXPECT_EQ(text(15, 9, 37), "│      по Баттерворту       │");
    EXPECT_EQ(text(16, 9, 37), "│      по Чебышеву          │");
    EXPECT_EQ(text(17, 9, 37), "│      по Золотареву        │");
    EXPECT_EQ(text(18, 9, 37), "└" + repeated("─", 27) + "┘");
    expectColours(13, 9, 37, Yellow, Blue);
    // A text-mode attribute keeps three bits for the background, so 10, which is 8 + 2, comes out
    // as 2, green.
    expectColours(15, 10, 36, Yellow, Green);  // highlight on background 10, shown green
    expectColours(16, 10, 36, Yellow, Blue);
    // The double line across screen row 20, light grey on black.
    EXPECT_EQ(text(20, 12, 41), repeated("═", 30));
    expectColours(20, 12, 41, LightGray, Black);
    expectColours(20, 11, 11, Black, LightGray);
    expectColours(20, 42, 42, Black, LightGray);
    // The shadow: right of the box from row 15, below it down to row 22.
    for (int row = 15; row <= 22; ++row) {
        expectBackground(row, 38, 41, Black);
    }
    expectBackground(19, 12, 37, Black);
    expectBackground(21, 12, 41, Black);
    expectBackground(22, 12, 41, Black);
    // Row 14 is still beside the box but above the shadow, which starts three rows below the box's
    // top. Columns 9 to 11 in row 19 are the matching gap at the lower left.
    expectColours(14, 38, 41, Black, LightGray);
    expectColours(19, 9, 11, Black, LightGray);
    expectColours(23, 1, 80, Black, LightGray);
    expectColours(11, 1, 80, Black, LightGray);
}

struct ApproximationCase : NamedCase {
    std::vector<std::uint8_t> scans;
    // The expected kind is a plain int here, unlike the FilterKind of the first menu's cases.
    int kind;
};

class ApproximationChoice : public SpecDialogTest,
                            public ::testing::WithParamInterface<ApproximationCase> {};

TEST_P(ApproximationChoice, SetsApproximationKind) {
    for (std::uint8_t scan : GetParam().scans) {
        keys.pressExtended(scan);
    }
    keys.pressEnter();
    s.spec.approximationKind = chooseApproximation();
    EXPECT_EQ(s.spec.approximationKind, GetParam().kind);
}

// This menu has three items, so it wraps one key earlier than the filter menu: three Downs go 1,
// 2, 3 and back to 1, Butterworth. Up on the first item again does nothing.
INSTANTIATE_TEST_SUITE_P(Keys, ApproximationChoice,
                         ::testing::Values(ApproximationCase{"Butterworth", {}, Butterworth},
                                           ApproximationCase{"Chebyshev", {D}, Chebyshev},
                                           ApproximationCase{"Zolotarev", {D, D}, Zolotarev},
                                           ApproximationCase{"Wraps", {D, D, D}, Butterworth},
                                           ApproximationCase{"UpOnFirst", {U}, Butterworth}),
                         CaseName());

}  // namespace
}  // namespace zel
