#pragma once
// Pictures as Unicode symbols for terminals that show no pixels: libchafa picks, for every
// cell, the symbol and the two colours that come closest to the picture there; the colours
// are then taken back to the 16 palette colours and written the way the text screen writes
// them on this terminal.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/screen_layout.h"

namespace zel {

enum class SymbolSet {
    Rich,    // blocks, half blocks, quadrants and sextants
    Blocks,  // half blocks and the full block only: what the Linux console's font has
};

struct SymbolCell {
    char32_t symbol = U' ';
    std::uint8_t foreground = 0;  // palette colours
    std::uint8_t background = 0;
    bool operator==(const SymbolCell&) const = default;
};

// The picture stretched over columns × rows cells, row by row.
std::vector<SymbolCell> symbolCells(const Picture& picture, int columns, int rows,
                                    SymbolSet symbols);

// The bytes that draw the cells with their top-left at `origin` (0-based), each row placed by
// a cursor move, colours in the terminal's palette; the attributes are reset at the end.
std::string symbolOutput(const std::vector<SymbolCell>& cells, int columns, Origin origin,
                         Palette palette);

}  // namespace zel
