#pragma once
// The 80x25 colour text screen: cells of a code page 866 byte
// and an attribute, a window in screen coordinates, a cursor relative to that window, the
// current text attribute and the hardware cursor shape. Pure data and semantics, no I/O:
// every screen of the program is drawn into this model and tested by reading cells back.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel {

struct Cell {
    std::uint8_t ch = ' ';
    // Background in bits 4..6, foreground in bits 0..3, and bit 7 for a selected menu item.
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

inline int foregroundOf(std::uint8_t attr) {
    return attr & 0x0F;
}
inline int backgroundOf(std::uint8_t attr) {
    return (attr >> 4) & 0x07;
}
// The cell shows the selected item of a menu. Colours show the selection by the menu's own
// colours; a terminal without colours cannot tell every pair of them apart and shows it by
// this instead. Set by markSelection, cleared by every colour change.
inline constexpr std::uint8_t kSelectedBit = 0x80;
inline bool isSelected(std::uint8_t attr) {
    return (attr & kSelectedBit) != 0;
}

struct CursorShape {
    std::uint8_t startLine = 6;
    std::uint8_t endLine = 7;
    bool visible() const { return (startLine & 0x20) == 0; }
    bool operator==(const CursorShape&) const = default;
};

class TextScreen {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    TextScreen();

    // Opens a window given in screen coordinates and puts the cursor at its (1, 1); a
    // rectangle that does not fit the screen is ignored, as the console does.
    void window(int x1, int y1, int x2, int y2);
    // Paints the window in the current background and puts the cursor at (1, 1).
    void clear();
    // Window-relative go-to; a position outside the window is ignored.
    void gotoXY(int x, int y);
    int whereX() const { return cursorX_; }
    int whereY() const { return cursorY_; }
    void textColor(int colour);       // 0..15
    void textBackground(int colour);  // 8..15 show as 0..7
    // The text written from now on, until the next colour change, is a selected menu item.
    void markSelection() { attr_ |= kSelectedBit; }
    std::uint8_t textAttr() const { return attr_; }
    void setTextAttr(std::uint8_t attr) { attr_ = attr; }

    // Writes bytes of code page 866 at the cursor: wraps at the window's right edge and
    // scrolls at its bottom (a write into the window's last cell scrolls it). CR, LF,
    // backspace and bell act as on the console.
    void write(std::string_view cp866);
    void writeChar(std::uint8_t ch);
    void writeLn();  // line end: column 1 of the next row, scrolling at the bottom

    CursorShape cursorShape() const { return cursorShape_; }
    void setCursorShape(CursorShape shape) { cursorShape_ = shape; }

    // Reading back, in 1-based screen coordinates.
    const Cell& cell(int column, int row) const;
    // The characters of a row from column `from` to `to` (inclusive), as UTF-8.
    std::string text(int row, int from = 1, int to = kColumns) const;
    int windowLeft() const { return left_; }
    int windowTop() const { return top_; }
    int windowRight() const { return right_; }
    int windowBottom() const { return bottom_; }
    // Absolute screen position of the cursor.
    int cursorColumn() const { return left_ + cursorX_ - 1; }
    int cursorRow() const { return top_ + cursorY_ - 1; }

  private:
    Cell& at(int column, int row);
    void lineFeed();
    void scrollWindowUp();

    std::array<Cell, kColumns * kRows> cells_{};
    int left_ = 1, top_ = 1, right_ = kColumns, bottom_ = kRows;
    int cursorX_ = 1, cursorY_ = 1;
    std::uint8_t attr_ = 0x07;
    CursorShape cursorShape_{};
};

}  // namespace zel
