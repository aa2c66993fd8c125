#include "views/tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "fixedpoint/sweep_plan.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "ui/keys.h"
#include "ui/primitives.h"

namespace zel {
namespace {

constexpr int kRowsPerPage = 15;
constexpr int kNumberWidth = 12;
constexpr int kDecimals = 5;
// Values below this amplitude ratio show as its -80 dB.
constexpr double kSmallestRatio = 1e-4;

// The frame is 67 columns wide; its inner separators stand at these columns of the head and
// body boxes, which are columns 15, 32 and 49 of the working window inside the body.
constexpr std::array<std::uint8_t, 3> kSeparatorColumns{16, 33, 50};
constexpr std::uint8_t kFrameWidth = 67;
constexpr std::uint8_t kBodyRows = 18;
constexpr int kWorkingRows = 16;

constexpr std::uint8_t kTopTee = 0xC2;
constexpr std::uint8_t kBottomTee = 0xC1;
constexpr std::uint8_t kVertical = 0xB3;
constexpr std::uint8_t kLeftTee = 0xC3;
constexpr std::uint8_t kRightTee = 0xB4;
constexpr std::uint8_t kCrossing = 0xC5;

// A quotient without a value (a zero divisor) and a section that runs unscaled, right-aligned
// in the number's field.
constexpr std::string_view kNoRatioMark = "         ---";
constexpr std::string_view kUnscaledWord = "  без масшт.";

using ColumnHeads = std::array<std::string_view, 4>;
constexpr std::array<int, 4> kHeadColumns{5, 19, 36, 53};

// The cells of a row in the working window; a page change blanks each over this many
// columns, which leaves the separators standing.
constexpr int kFirstCell = 1;
constexpr int kSecondCell = 16;
constexpr int kThirdCell = 33;
constexpr int kFourthCell = 50;
constexpr std::array<int, 4> kCellColumns{kFirstCell, kSecondCell, kThirdCell, kFourthCell};
constexpr std::array<std::size_t, 4> kCellBlanks{13, 14, 13, 13};
// The section number stands inside the first cell.
constexpr int kSectionNumberColumn = 5;

std::string_view filterKindCaption(FilterKind filterKind) {
    constexpr std::array<std::string_view, 4> kCaptions{"ФНЧ", "ФВЧ", "ПФ", "РФ"};
    const auto number = static_cast<std::size_t>(filterKind);
    return number >= 1 && number <= kCaptions.size() ? kCaptions[number - 1] : "";
}

std::string_view approximationCaption(std::uint8_t approximationKind) {
    constexpr std::array<std::string_view, 3> kCaptions{"Баттерворта", "Чебышева", "Золотарева"};
    return approximationKind >= 1 && approximationKind <= kCaptions.size()
               ? kCaptions[approximationKind - 1u]
               : "";
}

void putAt(int column, int row, std::uint8_t cp866) {
    gotoXY(column, row);
    writeChar(cp866);
}

void clearScreenBlack() {
    textBackground(Black);
    window(1, 1, 80, 25);
    clrScr();
}

void drawCaption(FilterKind filterKind, std::uint8_t approximationKind) {
    setColors(Blue, LightGray);
    setCursorVisible(false);
    window(1, 1, 80, 5);
    fillBlanks(1, 1, 80, 3);
    drawDoubleFrame(1, 1, 80, 3);
    gotoXY(2, 2);
    write(std::string(13, ' '));
    write(filterKindCaption(filterKind));
    write(std::string(6, ' '));
    // The first letter is a Latin "a".
    write("aппроксимация  ");
    write(approximationCaption(approximationKind));
    writeLn();
}

void drawHeadBox(const ColumnHeads& heads) {
    window(3, 5, 70, 8);
    fillBlanks(1, 1, kFrameWidth, 3);
    drawSingleFrame(1, 1, kFrameWidth, 3);
    for (const std::uint8_t column : kSeparatorColumns) {
        putAt(column, 1, kTopTee);
        putAt(column, 2, kVertical);
        putAt(column, 3, kBottomTee);
    }
    for (std::size_t i = 0; i < heads.size(); ++i) {
        gotoXY(kHeadColumns[i], 2);
        write(heads[i]);
    }
}

// The body's top edge lies on the head box's bottom edge and joins its separators.
void drawBodyBox() {
    window(3, 7, 70, 25);
    fillBlanks(1, 1, kFrameWidth, kBodyRows);
    drawSingleFrame(1, 1, kFrameWidth, kBodyRows);
    putAt(1, 1, kLeftTee);
    putAt(kFrameWidth, 1, kRightTee);
    for (const std::uint8_t column : kSeparatorColumns) {
        putAt(column, 1, kCrossing);
        putAt(column, kBodyRows - 1, kVertical);
        putAt(column, kBodyRows, kBottomTee);
    }
}

// The inside of the body, where the rows are written.
void openWorkingWindow() {
    window(4, 8, 68, 23);
    clrScr();
    for (int row = 1; row <= kWorkingRows; ++row) {
        for (const std::uint8_t column : kSeparatorColumns) {
            putAt(column - 1, row, kVertical);
        }
    }
}

void drawTableFrame(const ColumnHeads& heads) {
    drawHeadBox(heads);
    drawBodyBox();
    openWorkingWindow();
}

// Blanks over the cells of every row; the separators between them stay.
void blankRows() {
    for (int row = 1; row <= kRowsPerPage; ++row) {
        for (std::size_t cell = 0; cell < kCellColumns.size(); ++cell) {
            gotoXY(kCellColumns[cell], row);
            write(std::string(kCellBlanks[cell], ' '));
        }
    }
}

// After the last row of a page: wait for Enter (no prompt) and start again at the top.
void advanceRow(int& row) {
    ++row;
    if (row > kRowsPerPage) {
        readKeysUntilEnter();
        blankRows();
        row = 1;
    }
}

void writeNumberCell(int column, int row, double value) {
    gotoXY(column, row);
    writeFixed(value, kNumberWidth, kDecimals);
    writeLn();
}

void writeTextCell(int column, int row, std::string_view text) {
    gotoXY(column, row);
    write(text);
    writeLn();
}

// A value that has a number, or the words that stand for it when it has none: the mark for
// a quotient whose divisor is zero, "unscaled" for the reciprocal of a section without a gain.
void writeValueCell(int column, int row, double value, std::string_view withoutValue) {
    if (std::isfinite(value)) {
        writeNumberCell(column, row, value);
    } else {
        writeTextCell(column, row, withoutValue);
    }
}

}  // namespace

// Not finite when the signal amplitude is 0: max keeps a NaN as it is.
double gainDb(double amplitude, double signalAmplitude) {
    const double ratio = std::max(amplitude / signalAmplitude, kSmallestRatio);
    return 20.0 * (std::log(ratio) / std::log(10.0));
}

void showResponseTable(const Specification& spec, const Realisation& real,
                       const AnalysisResults& analysis) {
    clearScreenBlack();
    drawCaption(spec.filterKind, spec.approximationKind);
    setColors(Yellow, Black);
    drawTableFrame({"Частота", "Абс.значения", "Отн.значения", "Значения в дБ"});
    const int pointCount = shownPointCount(real.sweepPointCount, analysis.responseCount);
    int row = 1;
    double frequency = real.sweepStartHz;
    for (int i = 1; i <= pointCount; ++i) {
        const double amplitude = analysis.responseAmplitude[i];
        gotoXY(kFirstCell, row);
        writeExponent(frequency, kNumberWidth);
        writeNumberCell(kSecondCell, row, amplitude);
        writeValueCell(kThirdCell, row, amplitude / analysis.referenceAmplitude, kNoRatioMark);
        writeValueCell(kFourthCell, row, gainDb(amplitude, real.signalAmplitude), kNoRatioMark);
        frequency += real.sweepStepHz;
        advanceRow(row);
    }
    setCursorVisible(true);
}

void showSectionTable(const CascadeDesign& design, const AnalysisResults& analysis) {
    setColors(Yellow, Black);
    window(1, 1, 80, 25);
    clrScr();
    drawTableFrame({"Номер звена", "К.нормировки", "К.усиления", "К.масштабир."});
    int row = 1;
    for (int k = 1; k <= design.sectionCount; ++k) {
        gotoXY(kSectionNumberColumn, row);
        writeInteger(k);
        writeNumberCell(kSecondCell, row, design.normFactor[k]);
        writeNumberCell(kThirdCell, row, analysis.measuredGain[k]);
        writeValueCell(kFourthCell, row, 1.0 / analysis.measuredGain[k], kUnscaledWord);
        advanceRow(row);
    }
}

}  // namespace zel
