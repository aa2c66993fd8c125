#pragma once
// Pictures as Unicode symbols for terminals that show no pixels: the lines in Braille dots
// (2×4 per cell, each cell in one colour), or in half blocks where the font has no more, and
// the labels the picture records as ordinary characters in their colour; written the way the
// text screen writes colours on this terminal.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/screen_layout.h"

namespace zel {

enum class SymbolSet {
    Braille,  // 2×4 Braille dots, one colour per cell: lines one dot wide, dotted ones dotted
    Blocks,   // half blocks and the full block only: what the Linux console's font has
};

struct SymbolCell {
    char32_t symbol = U' ';
    std::uint8_t foreground = 0;  // palette colours
    std::uint8_t background = 0;
    // The curve the cell draws, by age: 0 the newest (Picture::curveColours), also where it
    // crosses an older one; -1 none.
    int curve = -1;
    bool operator==(const SymbolCell&) const = default;
};

// The picture stretched over columns × rows cells, row by row, its labels as characters.
std::vector<SymbolCell> symbolCells(const Picture& picture, int columns, int rows,
                                    SymbolSet symbols);

// The bytes that draw the cells with their top-left at `origin` (0-based), each row placed by
// a cursor move, colours in the terminal's palette (without colours, line styles tell the
// curves apart); the attributes are reset at the end.
std::string symbolOutput(const std::vector<SymbolCell>& cells, int columns, Origin origin,
                         Palette palette);

}  // namespace zel
