// Pictures as Unicode symbols: what chafa picks for pictures whose cells are known, and the
// bytes that draw them on terminals of each palette.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/terminal/picture_scaling.h"
#include "platform/terminal/symbols.h"
#include "tests/terminal/known_pictures.h"

namespace zel {
namespace {

Picture picture(std::uint8_t (*colourAt)(int x, int y)) {
    Picture p;
    for (int y = 0; y < Picture::kHeight; ++y) {
        for (int x = 0; x < Picture::kWidth; ++x) {
            p.set(x, y, colourAt(x, y));
        }
    }
    return p;
}

// What a cell shows in its upper and lower half, whichever symbol and colours chafa chose.
struct Halves {
    std::uint8_t upper, lower;
    bool operator==(const Halves&) const = default;
};
Halves halvesOf(const SymbolCell& cell) {
    switch (cell.symbol) {
        case U'▀':
            return {cell.foreground, cell.background};
        case U'▄':
            return {cell.background, cell.foreground};
        case U'█':
            return {cell.foreground, cell.foreground};
        case U' ':
            return {cell.background, cell.background};
        default:
            ADD_FAILURE() << "unexpected symbol U+" << std::hex << int(cell.symbol);
            return {0xFF, 0xFF};
    }
}

TEST(SymbolCells, ShowsCellsSplitIntoTwoColoursWithHalfBlocks) {
    // Four cells across one row: yellow over blue, then blue over yellow, each in two columns.
    const Picture split = picture([](int x, int y) -> std::uint8_t {
        const bool upper = y < Picture::kHeight / 2;
        return (x < Picture::kWidth / 2) == upper ? 14 : 1;
    });
    const std::vector<SymbolCell> cells = symbolCells(split, 4, 1, SymbolSet::Blocks);
    ASSERT_EQ(cells.size(), 4U);
    EXPECT_EQ(halvesOf(cells[0]), (Halves{14, 1}));
    EXPECT_EQ(halvesOf(cells[1]), (Halves{14, 1}));
    EXPECT_EQ(halvesOf(cells[2]), (Halves{1, 14}));
    EXPECT_EQ(halvesOf(cells[3]), (Halves{1, 14}));
}

// 80×30 cells of 8×16 pixels: each Braille dot stands for 4×4 pixels. Dots 1, 2, 3, 7 go down
// the left of a cell (bits 0x01, 0x02, 0x04, 0x40), 4, 5, 6, 8 down the right.
TEST(SymbolCells, LightsTheBrailleDotOfEachPixelInTheColourMostDotsHave) {
    struct Case {
        std::vector<std::pair<int, int>> pixels;  // in cell (2, 1): x 16..23, y 16..31
        std::uint8_t colourOfLast;
        SymbolCell expected;
    };
    for (const Case& c : {
             Case{{{16, 16}}, 14, {U'\u2801', 14, 0}},
             Case{{{20, 16}}, 14, {U'\u2808', 14, 0}},
             Case{{{16, 28}}, 12, {U'\u2840', 12, 0}},
             Case{{{23, 31}}, 12, {U'\u2880', 12, 0}},
             // Three dots, two of them yellow: the cell is yellow with all three.
             Case{{{16, 16}, {16, 20}, {21, 24}}, 13, {U'\u2823', 14, 0}},
         }) {
        Picture p;
        for (const auto& [x, y] : c.pixels) {
            p.set(x, y, 14);
        }
        p.set(c.pixels.back().first, c.pixels.back().second, c.colourOfLast);
        const std::vector<SymbolCell> cells = symbolCells(p, 80, 30, SymbolSet::Braille);
        EXPECT_EQ(cells[1 * 80 + 2], c.expected) << int(c.expected.symbol);
        EXPECT_EQ(cells[1 * 80 + 3], (SymbolCell{U' ', 0, 0}));
    }
}

// A cell drawn by a curve knows its age among the picture's curves (the order they were drawn
// in); a line of the same colour that is no curve's (the frame in yellow) is none.
TEST(SymbolCells, ACurveCellKnowsTheCurvesAge) {
    Picture p;
    p.curveColours = {12, 14, 13};
    for (int x = 0; x < 640; ++x) {
        p.set(x, 100, 12, PixelKind::Curve);
        p.set(x, 200, 14, PixelKind::Curve);
        p.set(x, 300, 13, PixelKind::Curve);
        p.set(x, 400, 14);
    }
    const std::vector<SymbolCell> cells = symbolCells(p, 80, 30, SymbolSet::Braille);
    const auto cellAt = [&](int y) { return cells[static_cast<std::size_t>(y / 16 * 80 + 40)]; };
    EXPECT_EQ(cellAt(100).curve, 0);
    EXPECT_EQ(cellAt(100).foreground, 12);
    EXPECT_EQ(cellAt(200).curve, 1);
    EXPECT_EQ(cellAt(300).curve, 2);
    EXPECT_EQ(cellAt(400).curve, -1) << "a yellow line that is no curve";
    EXPECT_EQ(cellAt(400).foreground, 14);
    EXPECT_EQ(cellAt(250).curve, -1) << "a blank cell";
}

// One-pixel lines cover an eighth of a cell: they must keep their colour, not fade into the
// background they share the cell with.
TEST(SymbolCells, KeepsLinesOnePixelWideInTheirColour) {
    const Picture lines = picture([](int x, int y) -> std::uint8_t {
        return y == 240 ? 14 : x == 321 ? 15 : 0;
    });
    for (const SymbolSet set : {SymbolSet::Braille, SymbolSet::Blocks}) {
        const std::vector<SymbolCell> cells = symbolCells(lines, 80, 30, set);
        const auto shows = [&](int column, int row, std::uint8_t colour) {
            const SymbolCell& cell = cells[static_cast<std::size_t>(row * 80 + column)];
            return cell.symbol != U' ' && cell.symbol != U'█' &&
                   (cell.foreground == colour || cell.background == colour);
        };
        for (const int column : {0, 10, 79}) {
            EXPECT_TRUE(shows(column, 15, 14)) << "the yellow line at column " << column;
        }
        for (const int row : {0, 7, 29}) {
            EXPECT_TRUE(shows(40, row, 15)) << "the white line at row " << row;
        }
        EXPECT_EQ(cells[5 * 80 + 5], (SymbolCell{U' ', cells[5 * 80 + 5].foreground, 0}))
            << "away from the lines, black";
    }
}

TEST(SymbolCells, KeepsToTheSymbolsOfEachSet) {
    const Picture known = testing::knownPicture();
    const std::set<char32_t> blocks = {U' ', U'█', U'▀', U'▄', U'▌', U'▐'};
    for (const SymbolCell& cell : symbolCells(known, 80, 30, SymbolSet::Blocks)) {
        EXPECT_TRUE(blocks.count(cell.symbol)) << "U+" << std::hex << int(cell.symbol);
    }
    int braille = 0;
    const std::uint8_t background = mostFrequentColour(known);
    for (const SymbolCell& cell : symbolCells(known, 80, 30, SymbolSet::Braille)) {
        EXPECT_TRUE(cell.symbol == U' ' || (cell.symbol > U'\u2800' && cell.symbol <= U'\u28FF'))
            << "U+" << std::hex << int(cell.symbol);
        EXPECT_LT(cell.foreground, 16);
        EXPECT_EQ(cell.background, background);
        braille += cell.symbol != U' ' ? 1 : 0;
    }
    EXPECT_GT(braille, 80 * 30 / 2);
}

// A dotted line as the graphics model draws one: its pixels two on, two off, and its record.
void drawDotted(Picture& p, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int k = 0; k <= steps; ++k) {
        if (k % 4 < 2) {
            p.set(x1 + (x2 - x1) * k / steps, y1 + (y2 - y1) * k / steps, colour,
                  PixelKind::DottedLine);
        }
    }
    p.dottedLines.push_back({x1, y1, x2, y2, colour});
}

bool lit(const SymbolCell& cell, unsigned bit) {
    return cell.symbol > U'\u2800' && cell.symbol <= U'\u28FF' &&
           ((cell.symbol - U'\u2800') & bit) != 0;
}

// Whatever the size, the dots of a dotted grid line alternate: lit, unlit, lit, ...; a solid
// line beside it lights every dot.
TEST(SymbolCells, KeepsADottedLineDottedAtEverySize) {
    Picture p;
    drawDotted(p, 50, 200, 629, 200, 15);
    drawDotted(p, 300, 10, 300, 459, 15);
    for (int x = 50; x <= 629; ++x) {
        p.set(x, 300, 14);
    }
    for (const auto& size : {std::pair{67, 25}, std::pair{107, 40}, std::pair{160, 60},
                             std::pair{40, 15}, std::pair{400, 150}}) {
        const int columns = size.first;
        const int rows = size.second;
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
        const std::vector<SymbolCell> cells = symbolCells(p, columns, rows, SymbolSet::Braille);
        const auto dotAt = [&](int x, int y) {
            const SymbolCell& cell = cells[static_cast<std::size_t>(y / 4 * columns + x / 2)];
            constexpr unsigned kBits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
            return lit(cell, kBits[x % 2][y % 4]);
        };
        // The dot a pixel falls into (the last where several show the same pixel).
        const auto dotOf = [](int pixel, int pixels, int dots) {
            return ((pixel + 1) * dots - 1) / pixels;
        };
        const int dotRow = dotOf(200, 480, rows * 4);
        const int solidRow = dotOf(300, 480, rows * 4);
        const int dotColumn = dotOf(300, 640, columns * 2);
        const int first = 60 * columns * 2 / 640;
        const int last = 620 * columns * 2 / 640;
        int litDots = 0;
        for (int x = first; x < last; ++x) {
            litDots += dotAt(x, dotRow) ? 1 : 0;
            if (x + 1 != dotColumn && x != dotColumn) {
                EXPECT_FALSE(dotAt(x, dotRow) && dotAt(x + 1, dotRow)) << "dots " << x;
            }
            EXPECT_TRUE(dotAt(x, solidRow)) << "solid at " << x;
        }
        EXPECT_GE(litDots, (last - first) / 2 - 1);
        int litDown = 0;
        for (int y = 20 * rows * 4 / 480; y < 440 * rows * 4 / 480; ++y) {
            if (y != solidRow && y + 1 != solidRow && y != dotRow && y + 1 != dotRow) {
                EXPECT_FALSE(dotAt(dotColumn, y) && dotAt(dotColumn, y + 1)) << "dots down " << y;
            }
            litDown += dotAt(dotColumn, y) ? 1 : 0;
        }
        EXPECT_GE(litDown, 420 * rows * 4 / 480 / 2 - 2);
    }
}

// Half blocks cannot show one dot of two across: a dotted line on the Linux console lights
// every second cell.
TEST(SymbolCells, KeepsADottedLineDottedInHalfBlocks) {
    Picture p;
    drawDotted(p, 50, 200, 629, 200, 15);
    const std::vector<SymbolCell> cells = symbolCells(p, 80, 30, SymbolSet::Blocks);
    const auto shown = [&](int column) {
        const SymbolCell& cell = cells[static_cast<std::size_t>(12 * 80 + column)];
        return cell.symbol != U' ' && (cell.foreground == 15 || cell.background == 15);
    };
    int lit = 0;
    for (int column = 8; column < 78; ++column) {
        EXPECT_FALSE(shown(column) && shown(column + 1)) << "cells " << column;
        lit += shown(column) ? 1 : 0;
    }
    EXPECT_GE(lit, 34);
}

// A label the picture records, with its pixels as the graphics model marks them.
void drawLabel(Picture& p, int x, int y, int width, std::string utf8, std::uint8_t colour,
               int size = 5) {
    constexpr int kHeight = 9;
    const PixelKind kind = size <= kLargestLabelSize ? PixelKind::Label : PixelKind::Line;
    for (int dy = 0; dy < kHeight; ++dy) {
        for (int dx = 0; dx < width; ++dx) {
            p.set(x + dx, y + dy, colour, kind);
        }
    }
    p.texts.push_back({x, y, width, kHeight, colour, Font::Small, size, std::move(utf8)});
}

std::u32string rowOf(const std::vector<SymbolCell>& cells, int columns, int row) {
    std::u32string text;
    for (int x = 0; x < columns; ++x) {
        text += cells[static_cast<std::size_t>(row * columns + x)].symbol;
    }
    return text;
}

// 64×24 cells of 10×20 pixels.
TEST(SymbolCells, WritesLabelsAsCharactersWhereTheyStandAndLeavesTheirCellsToThem) {
    Picture p;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            p.set(x, y, 1);
        }
    }
    drawLabel(p, 100, 45, 20, "12", 15);             // middle 49.5: row 2; column 10
    drawLabel(p, 96, 85, 60, "Гц", 11);              // nearest column 10, row 4
    drawLabel(p, 600, 450, 70, "Нажмите", 14);       // runs past the edge: moved left
    drawLabel(p, 700, 100, 20, "99", 15);            // off the picture: not written
    drawLabel(p, 200, 200, 180, "ZELMORIN", 14, 7);  // the subject: stays a drawing
    const std::vector<SymbolCell> cells = symbolCells(p, 64, 24, SymbolSet::Braille);
    EXPECT_EQ(rowOf(cells, 64, 2).substr(9, 4), U" 12 ");
    EXPECT_EQ(cells[2 * 64 + 10], (SymbolCell{U'1', 15, 1}));
    EXPECT_EQ(cells[2 * 64 + 11], (SymbolCell{U'2', 15, 1}));
    EXPECT_EQ(rowOf(cells, 64, 4).substr(10, 2), U"Гц");
    EXPECT_EQ(cells[4 * 64 + 12], (SymbolCell{U' ', 1, 1})) << "the label's pixels light no dot";
    EXPECT_EQ(rowOf(cells, 64, 22).substr(57), U"Нажмите");
    EXPECT_EQ(rowOf(cells, 64, 5).find(U'9'), std::u32string::npos);
    EXPECT_EQ(rowOf(cells, 64, 10).find(U'Z'), std::u32string::npos);
    EXPECT_TRUE(lit(cells[10 * 64 + 25], 0xFF)) << "the title word in dots";
}

// Labels that would share cells: the later one whole, nothing of the earlier; labels side by
// side both stay.
TEST(SymbolCells, ALabelDrawnLaterOverAnotherWinsWhole) {
    Picture p;
    drawLabel(p, 550, 463, 20, "32", 15);
    drawLabel(p, 544, 463, 70, "*100 Гц", 15);
    drawLabel(p, 10, 116, 5, "-", 15);
    drawLabel(p, 20, 116, 16, "18", 15);
    drawLabel(p, 300, 300, 30, "abc", 14);
    drawLabel(p, 280, 300, 30, "xyz", 13);
    const std::vector<SymbolCell> cells = symbolCells(p, 64, 24, SymbolSet::Braille);
    EXPECT_EQ(rowOf(cells, 64, 23).substr(52), U"  *100 Гц   ");
    EXPECT_EQ(rowOf(cells, 64, 6).substr(0, 5), U" -18 ");
    EXPECT_EQ(rowOf(cells, 64, 15).substr(26, 8), U"  xyz   ");
}

// Reads back what symbolOutput wrote: cursor moves, colour attributes and UTF-8 symbols.
struct ShownCell {
    char32_t symbol = 0;
    std::string attributes;
};
std::map<std::pair<int, int>, ShownCell> shownCells(const std::string& out) {
    std::map<std::pair<int, int>, ShownCell> shown;
    int row = 0;
    int column = 0;
    std::string attributes;
    for (std::size_t i = 0; i < out.size();) {
        if (out[i] == '\x1b') {
            const std::size_t end = out.find_first_of("Hm", i);
            const std::string parameters = out.substr(i + 2, end - i - 2);
            if (out[end] == 'H') {
                row = std::stoi(parameters);
                column = std::stoi(parameters.substr(parameters.find(';') + 1));
            } else {
                attributes = parameters;
            }
            i = end + 1;
            continue;
        }
        const auto byte = static_cast<unsigned char>(out[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) {
            c = (c << 6) |
                (static_cast<unsigned char>(out[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        shown[{column++, row}] = {c, attributes};
        i += static_cast<std::size_t>(length);
    }
    return shown;
}

TEST(SymbolOutput, PlacesEachRowAndWritesColoursAsTheTextScreenDoes) {
    const std::vector<SymbolCell> cells = {
        {U'▀', 14, 1}, {U'▀', 14, 1}, {U' ', 0, 0},   // first row
        {U'▄', 12, 0}, {U'█', 7, 9},  {U'▄', 12, 0},  // second row
    };
    struct Case {
        Palette palette;
        std::vector<std::string> attributes;  // of the six cells
        std::vector<char32_t> symbols;
    };
    for (const Case& c : {
             Case{Palette::Xterm256,
                  {"0;38;5;227;48;5;19", "0;38;5;227;48;5;19", "0;38;5;16;48;5;16",
                   "0;38;5;203;48;5;16", "0;38;5;248;48;5;63", "0;38;5;203;48;5;16"},
                  {U'▀', U'▀', U' ', U'▄', U'█', U'▄'}},
             Case{Palette::Ansi16,
                  {"0;93;44", "0;93;44", "0;30;40", "0;91;40", "0;37;104", "0;91;40"},
                  {U'▀', U'▀', U' ', U'▄', U'█', U'▄'}},
             // 8 colours: bright through bold, a bright background moved to the foreground.
             Case{Palette::Ansi8,
                  {"0;1;33;44", "0;1;33;44", "0;30;40", "0;1;31;40", "0;1;34;47", "0;1;31;40"},
                  {U'▀', U'▀', U' ', U'▄', U' ', U'▄'}},
         }) {
        const std::string out = symbolOutput(cells, 3, Origin{10, 4}, c.palette);
        EXPECT_EQ(out.substr(out.size() - 4), "\x1b[0m") << "attributes reset at the end";
        const auto shown = shownCells(out);
        ASSERT_EQ(shown.size(), 6U);
        for (std::size_t i = 0; i < 6; ++i) {
            const std::pair<int, int> at{11 + static_cast<int>(i % 3), 5 + static_cast<int>(i / 3)};
            ASSERT_TRUE(shown.count(at)) << "cell " << i;
            EXPECT_EQ(shown.at(at).attributes, c.attributes[i]) << "cell " << i;
            EXPECT_EQ(shown.at(at).symbol, c.symbols[i]) << "cell " << i;
        }
    }
}

// Without colours: no colour attributes at all, the symbols and characters as they are, and
// the curves told apart by their age, whatever their colours: the newest solid, the one
// before dashed, the oldest dotted along the row.
TEST(SymbolOutput, WithoutColoursTellsTheCurvesApartByTheirLineStyles) {
    struct Row {
        std::uint8_t colour;
        int curve;
    };
    std::vector<SymbolCell> cells;
    for (const Row row : {Row{12, 0}, Row{14, 1}, Row{13, 2}, Row{14, -1}}) {
        for (int x = 0; x < 8; ++x) {
            cells.push_back({U'⠤', row.colour, 0, row.curve});
        }
    }
    cells[31] = {U'7', 12, 0};
    const std::string out = symbolOutput(cells, 8, Origin{0, 0}, Palette::Monochrome);
    EXPECT_EQ(out.find("\x1b[0;"), std::string::npos) << "no colours";
    const auto shown = shownCells(out);
    std::u32string rows[4];
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 8; ++x) {
            rows[row] += shown.at({x + 1, row + 1}).symbol;
        }
    }
    EXPECT_EQ(rows[0], U"⠤⠤⠤⠤⠤⠤⠤⠤") << "the newest curve solid";
    EXPECT_EQ(rows[1], U"⠤⠤⠤ ⠤⠤⠤ ") << "the one before dashed";
    EXPECT_EQ(rows[2], U"⠤ ⠤ ⠤ ⠤ ") << "the oldest dotted";
    EXPECT_EQ(rows[3], U"⠤⠤⠤⠤⠤⠤⠤7") << "no curve (the frame, say) solid, a character always";
}

// Where an older curve crosses the newest one, the cell is the newest's even when the older
// has more of its dots: without colours the newest must stay solid, not take the gaps of the
// older's dashes.
TEST(SymbolCells, ACellTheNewestCurvePassesIsTheNewestsWhateverElseItHolds) {
    Picture p;
    p.curveColours = {12, 14};
    for (int x = 0; x < 640; ++x) {
        p.set(x, 96, 14, PixelKind::Curve);
        p.set(x, 100, 14, PixelKind::Curve);
        p.set(x, 104, 12, PixelKind::Curve);
    }
    const std::vector<SymbolCell> cells = symbolCells(p, 80, 30, SymbolSet::Braille);
    const SymbolCell& cell = cells[static_cast<std::size_t>(96 / 16 * 80 + 3)];
    EXPECT_EQ(cell.foreground, 14) << "the colour most dots have";
    EXPECT_EQ(cell.curve, 0);
    const std::string out = symbolOutput(cells, 80, Origin{0, 0}, Palette::Monochrome);
    EXPECT_EQ(shownCells(out).at({4, 7}).symbol, cell.symbol) << "shown in a dash's gap";
}

}  // namespace
}  // namespace zel
