#include "ui/spec_dialogs.h"

#include <array>
#include <span>

#include "model/kind_rules.h"
#include "platform/console.h"
#include "ui/menus.h"
#include "ui/primitives.h"

namespace zel {
namespace {

constexpr std::string_view kFrequencyTitle = "     Введите значения частот в герцах  ";
constexpr int kDefaultWidth = 6;
constexpr std::uint8_t kFieldColumn = 2;
// Row 1 holds the frame and row 2 the title, so row 3 stays blank above the first field.
constexpr std::uint8_t kFirstFieldRow = 4;

// A row of a specification dialog: the field it fills and the lastInput twin that is its
// default.
struct SpecRow {
    std::string_view prompt;
    int decimals;
    std::string_view closing;
    // Pointers to members let the constant tables pick a field before any object exists;
    // askSpecRow applies both to the objects it is given. The two must name matching quantities,
    // or a dialog would offer one value's default for another.
    double Specification::*field;
    double SettingsRecord::*remembered;
};

// Low-pass and high-pass: the prompts are padded to 30 characters so that the fields line up.
constexpr std::array<SpecRow, 3> kRateAndLevelRows{{
    {" дискретизации =            ( ", 1, " ):", &Specification::sampleRateHz,
     &SettingsRecord::sampleRateHz},
    {" затухание гарант.(дБ) =    ( ", 1, " ):", &Specification::stopAttenuationDb,
     &SettingsRecord::stopAttenuationDb},
    {" неравномерность зат.(дБ) = ( ", 3, " ):", &Specification::passRippleDb,
     &SettingsRecord::passRippleDb},
}};

// The band dialog's prompts are not padded.
constexpr std::array<SpecRow, 3> kBandRateAndLevelRows{{
    {" дискретизации = ( ", 1, " ): ", &Specification::sampleRateHz, &SettingsRecord::sampleRateHz},
    {" затухание гарант.(дБ) = ( ", 1, " ): ", &Specification::stopAttenuationDb,
     &SettingsRecord::stopAttenuationDb},
    {" неравномерность зат.(дБ)= ( ", 3, " ): ", &Specification::passRippleDb,
     &SettingsRecord::passRippleDb},
}};

// The empty strings only fill the rest of the array; the menu's count of 4 decides how many
// entries are offered, so a new entry needs a larger count too.
constexpr MenuItems kFilterKindItems{
    "   ФНЧ     ", "   ФВЧ     ", "   ПФ      ", "   ЗФ      ", "", "", ""};
constexpr MenuItems kApproximationItems{"      по Баттерворту       ",
                                        "      по Чебышеву          ",
                                        "      по Золотареву        ",
                                        "",
                                        "",
                                        "",
                                        ""};

void askSpecRow(const SpecRow& row, std::uint8_t screenRow, Specification& spec,
                SettingsRecord& lastInput) {
    // No rule is passed, so askRealRow falls back on its default-constructed RealRule.
    askRealRow({kFieldColumn, screenRow, row.prompt, kDefaultWidth, row.decimals, row.closing},
               spec.*row.field, lastInput.*row.remembered);
}

// Rows one after the other, the first on `firstRow`.
void askSpecRows(std::span<const SpecRow> rows, std::uint8_t firstRow, Specification& spec,
                 SettingsRecord& lastInput) {
    // firstRow is a by-value copy used as the running row; the caller's number is not changed.
    for (const SpecRow& row : rows) {
        askSpecRow(row, firstRow++, spec, lastInput);
    }
}

// White on magenta in a double frame over a black shadow; `rows` painted rows.
void drawSpecBox(int top, std::uint8_t rows) {
    // The shadow lies two columns to the right and reaches one row lower than the window. It is
    // drawn first so that the box covers the part they share.
    drawShadow(10, top + 2, 67, 22);
    // The fill width is the window's own, 65 - 8 + 1 = 58. The window is one row taller than the
    // painted rows: with top 11 it has 11 rows, of which 10 are painted.
    openFilledBox({.foreground = White,
                   .background = Magenta,
                   .window = {8, top, 65, 21},
                   .fillWidth = 58,
                   .fillRows = rows});
    drawDoubleFrame(1, 1, 58, rows);
    gotoXY(2, 2);
    write(kFrequencyTitle);
}

// The kind's edge rows one after the other, the first on `firstRow`; frequencies are shown
// with one decimal. Returns the row after the last.
std::uint8_t askEdgeRows(FilterKind kind, std::uint8_t firstRow, Specification& spec,
                         SettingsRecord& lastInput) {
    for (const KindEdge& edge : kindRules(kind).edges) {
        askSpecRow({edge.prompt, 1, edge.closing, edge.field, edge.remembered}, firstRow++, spec,
                   lastInput);
    }
    return firstRow;
}

// The low-pass and high-pass layout: the two edges in the kind's order, then the rest.
void enterEdgeSpec(FilterKind kind, Specification& spec, SettingsRecord& lastInput) {
    drawSpecBox(11, 10);
    askSpecRows(kRateAndLevelRows, askEdgeRows(kind, kFirstFieldRow, spec, lastInput), spec,
                lastInput);
}

// The approximation menu's shadow is cleared in light grey on black and carries a double
// line across its sixth row (screen row 20).
void drawApproximationShadow() {
    // The colour is set before clearing because the double line is written in it. Its 30
    // characters fill the window's width, 41 - 12 + 1, and its row lies below the menu box, so it
    // stays visible.
    textColor(LightGray);
    clearWindow(Black, 12, 15, 41, 22);
    gotoXY(1, 6);
    for (int i = 0; i < 30; ++i) {
        writeChar(0xCD);
    }
}

}  // namespace

void askRealRow(const RealRow& row, double& value, double& remembered, const RealRule& accepts) {
    gotoXY(row.column, row.row);
    write(row.prompt);
    // A default of 3400 takes exactly six places as "3400.0"; 12000 needs seven, which moves the
    // closing text and the field one column right.
    writeFixed(remembered, row.width, row.decimals);
    write(row.closing);
    // Reading begins at the cursor position the closing text left, so nothing may move the cursor
    // in between.
    readRealField(value, remembered, accepts);
}

FilterKind chooseFilterKind() {
    clearScreen(Cyan);
    drawShadow(7, 7, 19, 14);
    openFilledBox({.foreground = Yellow,
                   .background = Red,
                   .window = {6, 6, 18, 14},
                   .fillWidth = 13,
                   .fillRows = 8});
    gotoXY(2, 2);
    writeLn("ТИП ФИЛЬТРА");
    // The items stand in the order of the kinds' numbers.
    return static_cast<FilterKind>(verticalMenu({.column = 2,
                                                 .topRow = 3,
                                                 .count = 4,
                                                 .normal = {Yellow, Red},
                                                 .highlight = {Yellow, Black},
                                                 .frameX1 = 1,
                                                 .frameY1 = 1,
                                                 .frameX2 = 13,
                                                 .frameY2 = 8},
                                                kFilterKindItems));
}

void enterLowPassSpec(Specification& spec, SettingsRecord& lastInput) {
    enterEdgeSpec(FilterKind::LowPass, spec, lastInput);
}

void enterHighPassSpec(Specification& spec, SettingsRecord& lastInput) {
    enterEdgeSpec(FilterKind::HighPass, spec, lastInput);
}

void enterBandSpec(Specification& spec, SettingsRecord& lastInput) {
    drawSpecBox(10, 11);
    // Both band kinds ask the same edges.
    askSpecRows(kBandRateAndLevelRows,
                askEdgeRows(FilterKind::BandPass, kFirstFieldRow, spec, lastInput), spec,
                lastInput);
}

std::uint8_t chooseApproximation() {
    // This has to come before the box, since clearing the shadow's window would wipe the part of
    // the menu it overlaps.
    drawApproximationShadow();
    openFilledBox({.foreground = Yellow,
                   .background = Blue,
                   .window = {9, 12, 37, 19},
                   .fillWidth = 29,
                   .fillRows = 7});
    gotoXY(2, 2);
    writeLn("Выберите вид аппроксимации");
    // The menu's frame of 29 by 7 is fixed in kApproximationMenu and must match the fill size
    // above.
    return verticalMenu(kApproximationMenu, kApproximationItems);
}

}  // namespace zel
