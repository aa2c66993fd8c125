/*
 * Paints a filter's cascade on the text screen: decimal section coefficients in a left pane, the
 * formula and overall gain to the right, and quantised coefficients as binary digits on a screen
 * of their own. The two coefficient listings clear the screen first, while the formula and gain
 * only paint their own windows, so those must come after the decimal listing, and the gain after
 * the formula pane it overlaps. Enter is awaited only between pages; the last page is still
 * showing on return.
 */
#include "views/coefficient_screens.h"

#include <algorithm>

#include "model/section_terms.h"
#include "platform/console.h"
#include "ui/keys.h"
#include "ui/primitives.h"

namespace zel {
namespace {

constexpr int kRowsPerPage = 20;  // five sections of four rows
constexpr int kCoefficientPause = 40;
// The longest word has 4 integer and 12 fraction digits, so 17 columns leave at least one blank
// between neighbours.
constexpr int kDigitColumns = 17;

// A full-height pane of the screen between columns x1 and x2: painted rows 1 to 24 and a
// double frame around them.
void drawPane(Colour foreground, Colour background, int x1, int x2) {
    const auto width = static_cast<std::uint8_t>(x2 - x1 + 1);
    setColors(foreground, background);
    // The window is one row taller than the painted area, so filling the last cell of row 24 does
    // not scroll the pane.
    window(x1, 1, x2, 25);
    fillBlanks(1, 1, width, 24);
    drawDoubleFrame(1, 1, width, 24);
}

void writeAt(int column, int row, std::string_view text) {
    gotoXY(column, row);
    write(text);
}

void writeLineAt(int column, int row, std::string_view text) {
    writeAt(column, row, text);
    writeLn();
}

void clearSectionRows() {
    for (int row = 2; row <= 21; ++row) {
        // Columns 2 to 39 only, which leaves the frame at columns 1 and 40 standing.
        writeLineAt(2, row, std::string(38, ' '));
    }
}

void writeCoefficientRow(const Section& section, int part) {
    for (const CoefficientPlace& place : placesOfPart(part)) {
        writeFixed(section.*place.value, 10, 6);
        write(" ");
    }
}

void writeDigit(std::int16_t digit) {
    writeChar(digit != 0 ? '1' : '0');
}

// Sign and integer digits in yellow, fraction digits in white, padded to 17 columns.
void writeQuantisedWord(const CheckedArray<std::int16_t, 1, 4>& intDigits,
                        const CheckedArray<std::int16_t, 1, 12>& fracDigits,
                        std::int16_t coeffBits) {
    textColor(Yellow);
    // Integer digits are stored with the highest place at index 4, fraction digits with the
    // highest at index 1, hence the opposite loop directions.
    for (int i = 4; i >= 1; --i) {
        writeDigit(intDigits[i]);
    }
    textColor(White);
    for (int i = 1; i <= coeffBits - 4; ++i) {
        writeDigit(fracDigits[i]);
    }
    // With 12 bits, 4 integer and 8 fraction digits are followed by 5 blanks, so the next term
    // starts on its column whatever the word length.
    write(std::string(static_cast<std::size_t>(std::max(0, kDigitColumns - coeffBits)), ' '));
}

}  // namespace

void showSectionCoefficients(std::span<const Section> sections) {
    setCursorVisible(false);
    clearScreen(Black);
    drawPane(White, Red, 1, 40);
    int line = 0;
    int valueRow = 3;
    for (const Section& section : sections) {
        // Tested before the rows advance: five sections bring line to 20, so the sixth waits for
        // Enter and starts again at the top.
        if (line >= kRowsPerPage) {
            readKeysUntilEnter();
            clearSectionRows();
            line = 0;
            valueRow = 3;
        }
        line += 2;
        writeLineAt(2, line, "     A2         A1         A0     ");
        line += 2;
        writeLineAt(2, line, "     B2         B1         B0     ");
        delay(kCoefficientPause);
        for (int part = 1; part <= 2; ++part) {
            gotoXY(2, valueRow);
            writeCoefficientRow(section, part);
            valueRow += 2;
        }
    }
}

void showCascadeForm() {
    setCursorVisible(false);
    drawPane(White, Magenta, 41, 80);
    writeLineAt(3, 4, "  Искомую передаточную функцию");
    writeLineAt(2, 5, " следует записать в виде");
    writeLineAt(2, 6, " произведения биквадратных блоков :");
    writeLineAt(2, 7, " (A2*Z**(-2)+A1*Z**(-1)+A0)/");
    writeLineAt(2, 8, " (B2*Z**(-2)+B1*Z**(-1)+B0),");
    writeLineAt(2, 9, " знак \"**\" означает возведение");
    writeLineAt(2, 10, " в степень");
}

void showOverallGain(double overallGain) {
    setColors(White, Blue);
    // Later coordinates count from this window's corner, so the frame covers screen rows 19 to 22,
    // below the formula text.
    window(46, 19, 75, 24);
    fillBlanks(1, 1, 30, 4);
    drawSingleFrame(1, 1, 30, 4);
    writeAt(2, 2, "       Коэффициент        ");
    gotoXY(2, 3);
    writeExponent(overallGain, 23);
    writeLn();
}

void showQuantisedCoefficients(const QuantIntDigitTable& quantIntDigits,
                               const QuantFracDigitTable& quantFracDigits,
                               std::int16_t sectionCount, std::int16_t coeffBits) {
    setCursorVisible(false);
    clearScreen(Black);
    drawPane(White, Red, 2, 56);
    int line = 0;
    int valueRow = 3;
    for (int i = 1; i <= sectionCount; ++i) {
        line += 2;
        // Here line has already moved on to the section's first heading: sections start at 2, 6,
        // 10, 14 and 18, and the sixth, at 22, turns the page. That is why the reset is to 2, not
        // 0.
        if (line >= kRowsPerPage) {
            readKeysUntilEnter();
            // As many blanks as the window has cells: it scrolls and ends up blank.
            fillBlanks(1, 0, 55, 24);
            drawDoubleFrame(1, 1, 55, 23);
            line = 2;
            valueRow = 3;
        }
        writeAt(2, line, "       A2                A1               A0         ");
        line += 2;
        writeAt(2, line, "       B2                B1               B0         ");
        for (int part = 1; part <= 2; ++part) {
            gotoXY(2, valueRow);
            delay(kCoefficientPause);
            for (int term = 1; term <= 3; ++term) {
                writeQuantisedWord(quantIntDigits[i][part][term], quantFracDigits[i][part][term],
                                   coeffBits);
            }
            valueRow += 2;
        }
    }
    setCursorVisible(true);
}

}  // namespace zel
