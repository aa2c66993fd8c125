#pragma once
// The text screen as an SVG picture: every cell on an exact grid, in the 16 colours of the
// text screen, and the cursor where it is visible. No font file is needed; the viewer's
// monospace font draws the characters.
#include <string>
#include <vector>

#include "platform/text_screen.h"

namespace zel {

inline constexpr int kSvgCellWidth = 9;
inline constexpr int kSvgCellHeight = 18;

std::string screenSvg(const TextScreen& screen, const std::string& title);

// Any grid of cells (a picture in symbols, say), row by row, without a cursor.
struct SvgCell {
    char32_t ch = U' ';
    int foreground = 7;  // palette colours
    int background = 0;
};
std::string cellsSvg(const std::vector<SvgCell>& cells, int columns, const std::string& title);

}  // namespace zel
