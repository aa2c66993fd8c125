/*
 * Each written byte passes through writeChar, which acts on a control code or stores a cell and
 * advances the cursor; line feeds and right-edge wraps both end in lineFeed, which moves down or
 * scrolls. The cursor is window-relative while cells are addressed in 1-based screen coordinates,
 * so a store adds left_ - 1 and top_ - 1. at() checks nothing: it relies on window() and gotoXY()
 * rejecting bad positions.
 */
#include "platform/text_screen.h"

#include "platform/cp866.h"

namespace zel {

TextScreen::TextScreen() {
    cells_.fill(Cell{});
}

Cell& TextScreen::at(int column, int row) {
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

const Cell& TextScreen::cell(int column, int row) const {
    // Static, so the returned reference outlives the call.
    static const Cell outside{};
    if (column < 1 || column > kColumns || row < 1 || row > kRows) {
        return outside;
    }
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

void TextScreen::window(int x1, int y1, int x2, int y2) {
    if (x1 < 1 || y1 < 1 || x2 > kColumns || y2 > kRows || x1 > x2 || y1 > y2) {
        return;
    }
    left_ = x1;
    top_ = y1;
    right_ = x2;
    bottom_ = y2;
    cursorX_ = 1;
    cursorY_ = 1;
}

void TextScreen::clear() {
    for (int row = top_; row <= bottom_; ++row) {
        for (int column = left_; column <= right_; ++column) {
            at(column, row) = Cell{' ', attr_};
        }
    }
    cursorX_ = 1;
    cursorY_ = 1;
}

void TextScreen::gotoXY(int x, int y) {
    if (x < 1 || y < 1 || x > right_ - left_ + 1 || y > bottom_ - top_ + 1) {
        return;
    }
    cursorX_ = x;
    cursorY_ = y;
}

void TextScreen::textColor(int colour) {
    // Only the low four bits change: 0x17 with colour 14 becomes 0x1E. Bit 7 is dropped.
    attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (colour & 0x0F));
}

void TextScreen::textBackground(int colour) {
    attr_ = static_cast<std::uint8_t>((attr_ & 0x0F) | ((colour & 0x07) << 4));
}

void TextScreen::scrollWindowUp() {
    // Top to bottom, so each row is copied before it is overwritten; a one-row window is just
    // blanked.
    for (int row = top_; row < bottom_; ++row) {
        for (int column = left_; column <= right_; ++column) {
            at(column, row) = at(column, row + 1);
        }
    }
    for (int column = left_; column <= right_; ++column) {
        at(column, bottom_) = Cell{' ', attr_};
    }
}

void TextScreen::lineFeed() {
    // The column is kept, so a bare LF continues below the same position.
    if (top_ + cursorY_ - 1 >= bottom_) {
        scrollWindowUp();
    } else {
        ++cursorY_;
    }
}

void TextScreen::writeChar(std::uint8_t ch) {
    if (ch == 7) {  // bell: the console beeps and writes nothing
        return;
    }
    switch (ch) {
        case 8:
            if (cursorX_ > 1) {
                --cursorX_;
            }
            return;
        case 10:
            lineFeed();
            return;
        case 13:
            cursorX_ = 1;
            return;
        default:
            break;
    }
    at(left_ + cursorX_ - 1, top_ + cursorY_ - 1) = Cell{ch, attr_};
    // The wrap is immediate: 80 characters from column 1 of a full-width window, then writeLn,
    // leave an empty row.
    if (left_ + cursorX_ - 1 >= right_) {
        cursorX_ = 1;
        lineFeed();
    } else {
        ++cursorX_;
    }
}

void TextScreen::write(std::string_view cp866) {
    for (const char ch : cp866) {
        writeChar(static_cast<std::uint8_t>(ch));
    }
}

void TextScreen::writeLn() {
    writeChar(13);
    writeChar(10);
}

std::string TextScreen::text(int row, int from, int to) const {
    std::string utf8;
    // Columns off the screen read as spaces; from > to gives an empty string.
    for (int column = from; column <= to; ++column) {
        appendUtf8(utf8, cp866ToUnicode(cell(column, row).ch));
    }
    return utf8;
}

}  // namespace zel
