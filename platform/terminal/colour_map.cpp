#include "platform/terminal/colour_map.h"

#include <array>

#include "platform/text_screen.h"

namespace zel {
namespace {

// The 16 colours are ordered black, blue, green, cyan, red, magenta, brown, light grey; ANSI swaps
// blue with red and cyan with brown.
constexpr std::array<int, 8> kAnsiOfTextColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Fixed cube and grey-ramp entries, independent of the user's remapped palette 0..15; 130 is
// a true brown where ANSI yellow would be wrong.
constexpr std::array<int, 16> kXtermOfTextColour = {16,  19, 34, 37, 124, 127, 130, 248,
                                                    240, 63, 83, 87, 203, 207, 227, 231};

constexpr int kLightGrey = 7;

// Foregrounds a pair distinguishes: 16, or 8 when brightness travels as bold.
int foregroundsPerPair(Palette palette) {
    return palette == Palette::Xterm256 || palette == Palette::Ansi16 ? 16 : 8;
}

}  // namespace

Palette choosePalette(bool hasColours, int colours, int colourPairs) {
    if (!hasColours) {
        return Palette::Monochrome;
    }
    if (colours >= 256 && colourPairs >= 128) {
        return Palette::Xterm256;
    }
    if (colours >= 16 && colourPairs >= 128) {
        return Palette::Ansi16;
    }
    if (colours >= 8 && colourPairs >= 64) {
        return Palette::Ansi8;
    }
    return Palette::Monochrome;
}

int terminalColour(Palette palette, int textColour) {
    const int colour = textColour & 0x0F;
    switch (palette) {
        case Palette::Xterm256:
            return kXtermOfTextColour[static_cast<std::size_t>(colour)];
        case Palette::Ansi16:
            return kAnsiOfTextColour[static_cast<std::size_t>(colour & 7)] + (colour & 8);
        default:
            return kAnsiOfTextColour[static_cast<std::size_t>(colour & 7)];
    }
}

// Pair number bg * n + (fg xor 7): light grey on black lands on pair 0, the terminal's default
// pair, and all 64 combinations of an 8-colour terminal fit its 64 pairs.
CellStyle styleFor(Palette palette, std::uint8_t attr) {
    const int foreground = attr & 0x0F;
    const int background = (attr >> 4) & 0x07;
    const bool bright = foreground >= 8;
    if (palette == Palette::Monochrome) {
        // A selected menu item shows plain among reversed items, as the menus whose highlight
        // is black on a coloured box do; the approximation menu's green on blue would
        // otherwise look like its other items.
        return isSelected(attr) ? CellStyle{0, bright, false}
                                : CellStyle{0, bright, background != 0};
    }
    const int perPair = foregroundsPerPair(palette);
    const int foregroundSlot = (perPair == 16 ? foreground : foreground & 7) ^ kLightGrey;
    const auto pair = static_cast<short>(background * perPair + foregroundSlot);
    return CellStyle{pair, perPair == 8 && bright, false};
}

int pairCount(Palette palette) {
    return palette == Palette::Monochrome ? 1 : 8 * foregroundsPerPair(palette);
}

PairColours pairColours(Palette palette, int pair) {
    const int perPair = foregroundsPerPair(palette);
    return PairColours{(pair % perPair) ^ kLightGrey, pair / perPair};
}

}  // namespace zel
