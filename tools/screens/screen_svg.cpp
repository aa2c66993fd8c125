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

bool isBlank(std::uint8_t ch) {
    return ch == ' ' || ch == 0 || ch == 0xFF;
}

std::string rect(int x, int y, int width, int height, int colour) {
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
           hexColour(colour) + "\"/>\n";
}

// One rectangle per run of cells of the same background on the row.
void appendBackgrounds(std::string& out, const TextScreen& screen, int row) {
    const int y = (row - 1) * kSvgCellHeight;
    int column = 1;
    while (column <= TextScreen::kColumns) {
        const int background = backgroundOf(screen.cell(column, row).attr);
        int end = column;
        while (end < TextScreen::kColumns &&
               backgroundOf(screen.cell(end + 1, row).attr) == background) {
            ++end;
        }
        out += rect((column - 1) * kSvgCellWidth, y, (end - column + 1) * kSvgCellWidth,
                    kSvgCellHeight, background);
        column = end + 1;
    }
}

// One text element per run of visible characters of the same colour, each character placed
// at its own cell so that frames line up whatever the font's advance.
void appendTexts(std::string& out, const TextScreen& screen, int row) {
    const std::string y = std::to_string((row - 1) * kSvgCellHeight + kBaseline);
    int column = 1;
    while (column <= TextScreen::kColumns) {
        const Cell first = screen.cell(column, row);
        if (isBlank(first.ch)) {
            ++column;
            continue;
        }
        const int foreground = foregroundOf(first.attr);
        std::string xs;
        std::string characters;
        for (; column <= TextScreen::kColumns; ++column) {
            const Cell cell = screen.cell(column, row);
            if (isBlank(cell.ch) || foregroundOf(cell.attr) != foreground) {
                break;
            }
            if (!xs.empty()) {
                xs += ' ';
            }
            xs += std::to_string((column - 1) * kSvgCellWidth);
            appendEscaped(characters, cp866ToUnicode(cell.ch));
        }
        out += "<text x=\"" + xs + "\" y=\"" + y + "\" fill=\"" + hexColour(foreground) + "\">" +
               characters + "</text>\n";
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

}  // namespace

std::string screenSvg(const TextScreen& screen, const std::string& title) {
    const std::string width = std::to_string(TextScreen::kColumns * kSvgCellWidth);
    const std::string height = std::to_string(TextScreen::kRows * kSvgCellHeight);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width +
                      "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                      "\">\n<title>";
    std::size_t i = 0;
    while (i < title.size()) {
        appendEscaped(out, decodeUtf8(title, i));
    }
    out += "</title>\n<g shape-rendering=\"crispEdges\">\n";
    for (int row = 1; row <= TextScreen::kRows; ++row) {
        appendBackgrounds(out, screen, row);
    }
    out += "</g>\n<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"" +
           std::to_string(kFontSize) + "\" xml:space=\"preserve\">\n";
    for (int row = 1; row <= TextScreen::kRows; ++row) {
        appendTexts(out, screen, row);
    }
    out += "</g>\n";
    appendCursor(out, screen);
    out += "</svg>\n";
    return out;
}

}  // namespace zel
