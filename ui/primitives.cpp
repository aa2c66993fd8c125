/*
 * Draws outlines, fills and cleared windows through the console's shared state: the current
 * window, colours and cursor. Nothing here puts the earlier window or colours back, so a caller
 * that opens a box goes on drawing in that box's coordinates and colours. Only the cursor shape is
 * remembered and restored.
 */
#include "ui/primitives.h"

#include "platform/console.h"

namespace zel {
namespace {

struct FrameCharacters {
    std::uint8_t topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};

constexpr FrameCharacters kSingleFrame{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
constexpr FrameCharacters kDoubleFrame{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

void writeRepeated(std::uint8_t ch, int count) {
    for (int i = 0; i < count; ++i) {
        writeChar(ch);
    }
}

// The horizontal runs rely on the cursor advancing: columns 2 to 24 take 24 - 2 - 1 = 21
// characters between the corners. The sides are placed cell by cell, which leaves the inside
// alone.
void drawFrame(const FrameCharacters& frame, int x1, int y1, int x2, int y2) {
    const int inner = x2 - x1 - 1;
    gotoXY(x1, y1);
    writeChar(frame.topLeft);
    writeRepeated(frame.horizontal, inner);
    writeChar(frame.topRight);
    for (int y = y1 + 1; y <= y2 - 1; ++y) {
        gotoXY(x1, y);
        writeChar(frame.vertical);
        gotoXY(x2, y);
        writeChar(frame.vertical);
    }
    gotoXY(x1, y2);
    writeChar(frame.bottomLeft);
    writeRepeated(frame.horizontal, inner);
    writeChar(frame.bottomRight);
}

}  // namespace

void setColors(Colour foreground, Colour background) {
    textColor(foreground);
    textBackground(background);
}

void setCursorVisible(bool visible) {
    if (visible) {
        setCursorShape(keptCursorShape());
        return;
    }
    const CursorShape current = cursorShape();
    // A second hide in a row finds the shape already hidden and must not overwrite the remembered
    // one, or showing the cursor would bring back a hidden shape.
    if (current.visible()) {
        keepCursorShape(current);
    }
    setCursorShape(CursorShape{static_cast<std::uint8_t>(32), current.endLine});
}

void drawSingleFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
    drawFrame(kSingleFrame, x1, y1, x2, y2);
}

void drawDoubleFrame(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
    drawFrame(kDoubleFrame, x1, y1, x2, y2);
}

void fillBlanks(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
    if (x2 < x1 || y2 < y1) {
        return;
    }
    // The coordinates only give the count, and the cursor is not moved to (x1, y1) first.
    writeRepeated(' ', (x2 - x1 + 1) * (y2 - y1 + 1));
}

// The background is set before clrScr, which paints with it; the window stays open afterwards.
void clearWindow(Colour background, int x1, int y1, int x2, int y2) {
    textBackground(background);
    window(x1, y1, x2, y2);
    clrScr();
}

void clearScreen(Colour background) {
    clearWindow(background, 1, 1, TextScreen::kColumns, TextScreen::kRows);
}

void drawShadow(int x1, int y1, int x2, int y2) {
    clearWindow(Black, x1, y1, x2, y2);
}

void openFilledBox(const FilledBox& box) {
    setColors(box.foreground, box.background);
    window(box.window.x1, box.window.y1, box.window.x2, box.window.y2);
    fillBlanks(1, 1, box.fillWidth, box.fillRows);
}

}  // namespace zel
