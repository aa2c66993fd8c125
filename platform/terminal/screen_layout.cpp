/*
 * Decides whether and where the fixed-size text screen fits in a terminal window, and produces the
 * text and escape sequences that go with that decision. placeScreen yields a centred origin or
 * nothing; for the sizes it turns down, smallTerminalNotice builds the wrapped explanation. Both
 * ask windowTooLarge, so the refusal and its wording agree. No state is kept between calls.
 */
#include "platform/terminal/screen_layout.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "platform/cp866.h"
#include "platform/text_screen.h"

namespace zel {
namespace {

// Indexed directly by the byte value, so the order of the entries matters; byte 0 is shown as a
// blank.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};
constexpr char32_t kHouse = U'\u2302';  // 127

// Counts every byte except UTF-8 continuation bytes (10xxxxxx), so "×", two bytes long, counts as
// one column. This holds for text whose characters each take one cell.
std::size_t displayWidth(const std::string& utf8) {
    std::size_t width = 0;
    for (const char byte : utf8) {
        width += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return width;
}

// Greedy word wrap; a word wider than the terminal stands on a line of its own and is cut by
// the terminal's edge when drawn.
std::vector<std::string> wrapWords(const std::string& text, int columns) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word) {
        if (!line.empty() &&
            displayWidth(line) + 1 + displayWidth(word) > static_cast<std::size_t>(columns)) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// An odd spare cell goes after the content: outer 85 and inner 80 give 2, leaving 3 behind.
int centredStart(int outer, int inner) {
    return std::max(0, (outer - inner) / 2);
}

bool windowTooLarge(int columns, int rows) {
    return columns > kMostColumns || rows > kMostRows;
}

std::optional<Origin> placeScreen(int columns, int rows) {
    if (columns < TextScreen::kColumns || rows < TextScreen::kRows ||
        windowTooLarge(columns, rows)) {
        return std::nullopt;
    }
    return Origin{centredStart(columns, TextScreen::kColumns),
                  centredStart(rows, TextScreen::kRows)};
}

// The sequence takes the row first and counts from 1, so the origin {0, 0} becomes "1;1".
std::string cursorTo(Origin origin) {
    return "\x1b[" + std::to_string(origin.row + 1) + ";" + std::to_string(origin.column + 1) + "H";
}

std::string windowSizeRequest(int columns, int rows) {
    return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

std::vector<std::string> smallTerminalNotice(int columns, int rows) {
    const std::string size = std::to_string(columns) + "×" + std::to_string(rows);
    // Too large is tested first: a window too wide but also too low is told to shrink. Any other
    // size is reported as too small, so call this only for sizes placeScreen refuses.
    const bool large = windowTooLarge(columns, rows);
    const std::string needed =
        large ? "не больше " + std::to_string(kMostColumns) + "×" + std::to_string(kMostRows)
              : "не меньше " + std::to_string(TextScreen::kColumns) + "×" +
                    std::to_string(TextScreen::kRows);
    std::vector<std::string> lines;
    for (const std::string& paragraph : {
             std::string(large ? "Окно терминала слишком велико." : "Окно терминала слишком мало."),
             "Нужно " + needed + " знаков, сейчас " + size + ".",
             std::string(large ? "Уменьшите окно: программа ждет и продолжит работу."
                               : "Увеличьте окно: программа ждет и продолжит работу."),
         }) {
        for (std::string& line : wrapWords(paragraph, columns)) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// Byte 127 lies outside the table of the first 32 codes and needs its own case.
char32_t glyphFor(std::uint8_t cp866) {
    if (cp866 < kControlGlyphs.size()) {
        return kControlGlyphs[cp866];
    }
    return cp866 == 127 ? kHouse : cp866ToUnicode(cp866);
}

}  // namespace zel
