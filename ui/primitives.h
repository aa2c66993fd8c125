#pragma once
// The handful of drawing primitives every text screen is built from.
#include <cstdint>

#include "platform/colours.h"

namespace zel {

// Text colour, then background colour (DarkGray..White show as Black..LightGray). Nothing is
// drawn.
void setColors(Colour foreground, Colour background);
// false: remember the current shape if it is visible, then hide the cursor (start line
// + 32); true: bring back the remembered shape.
void setCursorVisible(bool visible);
// Rectangle outlines with corners at columns x1, x2 and rows y1, y2 of the current window,
// in the current colours; the inside is not touched.
void drawSingleFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
void drawDoubleFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
// (x2 - x1 + 1) * (y2 - y1 + 1) blanks from the cursor on, wrapping and scrolling.
void fillBlanks(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);

// Opens the window and clears it in the background colour; the text colour is kept.
void clearWindow(Colour background, int x1, int y1, int x2, int y2);
// The whole screen cleared in one colour.
void clearScreen(Colour background);
// The black shadow window of a box: background black, open, clear.
void drawShadow(int x1, int y1, int x2, int y2);
// A box: its colours, its window in screen coordinates and how many blanks paint it (a fill
// wider than the window wraps, one longer than it scrolls).
struct Corners {
    int x1, y1, x2, y2;  // top left, bottom right
};
struct FilledBox {
    Colour foreground, background;
    Corners window;
    std::uint8_t fillWidth, fillRows;
};
// The box itself: colours, window, fillBlanks(1, 1, fillWidth, fillRows).
void openFilledBox(const FilledBox& box);

}  // namespace zel
