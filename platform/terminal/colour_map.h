#pragma once
// How the 16 colours of the text screen are shown on the terminal at hand. Pure: the device asks
// curses what the terminal offers and sets the pairs up from this; tests check the table.
#include <cstdint>

namespace zel {

enum class Palette {
    Xterm256,    // 256 colours: fixed xterm indices close to those 16
    Ansi16,      // 16 colours: the terminal's own palette, bright ones at 8..15
    Ansi8,       // 8 colours and 64 pairs: bright foregrounds through bold
    Monochrome,  // no colours: bold for bright text, reverse for a coloured background
                 // except on a selected menu item
};

// Picks the richest palette the terminal can show with one pair per colour combination.
Palette choosePalette(bool hasColours, int colours, int colourPairs);

// The terminal's colour number for one of the 16 colours (0..15 foreground, 0..7 background);
// under Ansi8 a bright colour gives its dark twin (the bold attribute adds the brightness).
int terminalColour(Palette palette, int textColour);

// What one cell attribute becomes on the terminal.
struct CellStyle {
    short pair = 0;
    bool bold = false;
    bool reverse = false;
    bool operator==(const CellStyle&) const = default;
};

CellStyle styleFor(Palette palette, std::uint8_t attr);

// The number of pairs the palette needs (pair 0 included); pair 0 is light grey on black.
int pairCount(Palette palette);

// The colours of a pair (the inverse of the numbering that styleFor uses), for init_pair.
struct PairColours {
    int foreground;  // one of the 16 colours
    int background;  // one of the 16 colours
};
PairColours pairColours(Palette palette, int pair);

}  // namespace zel
