/*
 * Turns a grid of coloured character cells into SVG text. Both entry points end in gridSvg: a text
 * screen is first converted to SvgCell values and given a cursor rectangle, while ready-made cells
 * go in as they are. The backgrounds of all rows are written before the first character and the
 * cursor last, because SVG paints later elements over earlier ones. Rows and columns count from 1
 * but pixels from 0, so a position is the cell number less one, times the cell size.
 */
#include "tools/screens/screen_svg.h"

#include <algorithm>
#include <cstdio>

#include "platform/colours.h"
#include "platform/cp866.h"

namespace zel {
namespace {

constexpr int kFontSize = 15;
constexpr int kBaseline = 14;  // from the top of the cell
constexpr int kCursorScanLines = 8;

// The colour must be a valid index into the palette. The buffer holds the hash sign, six digits
// and the terminator.
std::string hexColour(int colour) {
    const Rgb rgb = kPaletteRgb[static_cast<std::size_t>(colour)];
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.r, rgb.g, rgb.b);
    return text;
}

void appendEscaped(std::string& out, char32_t ch) {
    switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            appendUtf8(out, ch);
    }
}

// Blank cells get no text, only their background. A zero must be left out in any case, since XML
// does not allow that character.
bool isBlank(char32_t ch) {
    return ch == U' ' || ch == 0 || ch == U'\u00A0';
}

std::string rect(int x, int y, int width, int height, int colour) {
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
           hexColour(colour) + "\"/>\n";
}

// Refers to the caller's cells without copying them, so they must outlive the grid. The column
// count must not be zero, and an incomplete last row is not counted.
struct Grid {
    const std::vector<SvgCell>& cells;
    int columns;

    int rows() const { return static_cast<int>(cells.size()) / columns; }
    // 1-based, as the text screen counts.
    const SvgCell& at(int column, int row) const {
        // With 80 columns, column 3 of row 2 is index 82.
        return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    }
};

// One rectangle per run of cells of the same background on the row.
void appendBackgrounds(std::string& out, const Grid& grid, int row) {
    const int y = (row - 1) * kSvgCellHeight;
    int column = 1;
    while (column <= grid.columns) {
        const int background = grid.at(column, row).background;
        int end = column;
        // Columns 3 to 5 in one colour become a single rectangle at x 18, 27 wide.
        while (end < grid.columns && grid.at(end + 1, row).background == background) {
            ++end;
        }
        out += rect((column - 1) * kSvgCellWidth, y, (end - column + 1) * kSvgCellWidth,
                    kSvgCellHeight, background);
        column = end + 1;
    }
}

// One text element per run of visible characters of the same colour, each character placed
// at its own cell so that frames line up whatever the font's advance.
void appendTexts(std::string& out, const Grid& grid, int row) {
    const std::string y = std::to_string((row - 1) * kSvgCellHeight + kBaseline);
    int column = 1;
    while (column <= grid.columns) {
        const SvgCell& first = grid.at(column, row);
        if (isBlank(first.ch)) {
            ++column;
            continue;
        }
        std::string xs;
        std::string characters;
        // The first cell matches its own colour, so column advances at least once and the outer
        // loop ends. A run in columns 2 and 3 gets the x list 9 18.
        for (; column <= grid.columns; ++column) {
            const SvgCell& cell = grid.at(column, row);
            if (isBlank(cell.ch) || cell.foreground != first.foreground) {
                break;
            }
            if (!xs.empty()) {
                xs += ' ';
            }
            xs += std::to_string((column - 1) * kSvgCellWidth);
            // An escaped character still counts as one for the viewer, so the x list stays in
            // step.
            appendEscaped(characters, cell.ch);
        }
        out += "<text x=\"" + xs + "\" y=\"" + y + "\" fill=\"" + hexColour(first.foreground) +
               "\">" + characters + "</text>\n";
    }
}

// The scan lines of the cursor shape, as a part of the cell's height, in the cell's colour.
void appendCursor(std::string& out, const TextScreen& screen) {
    const CursorShape shape = screen.cursorShape();
    if (!shape.visible() || shape.endLine < shape.startLine) {
        return;
    }
    const int column = screen.cursorColumn();
    const int row = screen.cursorRow();
    const int first = std::min<int>(shape.startLine, kCursorScanLines - 1);
    const int last = std::min<int>(shape.endLine, kCursorScanLines - 1);
    const int top = (row - 1) * kSvgCellHeight + first * kSvgCellHeight / kCursorScanLines;
    const int bottom = (row - 1) * kSvgCellHeight + (last + 1) * kSvgCellHeight / kCursorScanLines;
    out += rect((column - 1) * kSvgCellWidth, top, kSvgCellWidth, bottom - top,
                foregroundOf(screen.cell(column, row).attr));
}

// The picture of the cells, with what `extra` adds on top of them.
std::string gridSvg(const Grid& grid, const std::string& title, const std::string& extra) {
    const std::string width = std::to_string(grid.columns * kSvgCellWidth);
    const std::string height = std::to_string(grid.rows() * kSvgCellHeight);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width +
                      "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                      "\">\n<title>";
    std::size_t i = 0;
    while (i < title.size()) {
        // decodeUtf8 moves i past the character it returns, which is what ends this loop.
        appendEscaped(out, decodeUtf8(title, i));
    }
    out += "</title>\n<g shape-rendering=\"crispEdges\">\n";
    for (int row = 1; row <= grid.rows(); ++row) {
        appendBackgrounds(out, grid, row);
    }
    out += "</g>\n<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"" +
           std::to_string(kFontSize) + "\" xml:space=\"preserve\">\n";
    for (int row = 1; row <= grid.rows(); ++row) {
        appendTexts(out, grid, row);
    }
    out += "</g>\n" + extra + "</svg>\n";
    return out;
}

}  // namespace

std::string screenSvg(const TextScreen& screen, const std::string& title) {
    std::vector<SvgCell> cells;
    cells.reserve(TextScreen::kColumns * TextScreen::kRows);
    // Row by row, the order in which Grid::at computes its index.
    for (int row = 1; row <= TextScreen::kRows; ++row) {
        for (int column = 1; column <= TextScreen::kColumns; ++column) {
            const Cell& cell = screen.cell(column, row);
            cells.push_back(
                {cp866ToUnicode(cell.ch), foregroundOf(cell.attr), backgroundOf(cell.attr)});
        }
    }
    std::string cursor;
    appendCursor(cursor, screen);
    return gridSvg({cells, TextScreen::kColumns}, title, cursor);
}

std::string cellsSvg(const std::vector<SvgCell>& cells, int columns, const std::string& title) {
    return gridSvg({cells, columns}, title, "");
}

}  // namespace zel
