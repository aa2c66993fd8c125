// Pictures as Unicode symbols: what chafa picks for pictures whose cells are known, and the
// bytes that draw them on terminals of each palette.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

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
    for (const SymbolSet set : {SymbolSet::Rich, SymbolSet::Blocks}) {
        const std::vector<SymbolCell> cells = symbolCells(split, 4, 1, set);
        ASSERT_EQ(cells.size(), 4U);
        EXPECT_EQ(halvesOf(cells[0]), (Halves{14, 1}));
        EXPECT_EQ(halvesOf(cells[1]), (Halves{14, 1}));
        EXPECT_EQ(halvesOf(cells[2]), (Halves{1, 14}));
        EXPECT_EQ(halvesOf(cells[3]), (Halves{1, 14}));
    }
}

// One-pixel lines cover an eighth of a cell: they must keep their colour, not fade into the
// background they share the cell with.
TEST(SymbolCells, KeepsLinesOnePixelWideInTheirColour) {
    const Picture lines = picture([](int x, int y) -> std::uint8_t {
        return y == 240 ? 14 : x == 321 ? 15 : 0;
    });
    for (const SymbolSet set : {SymbolSet::Rich, SymbolSet::Blocks}) {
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
    std::set<char32_t> richSeen;
    for (const SymbolCell& cell : symbolCells(known, 80, 30, SymbolSet::Blocks)) {
        EXPECT_TRUE(blocks.count(cell.symbol)) << "U+" << std::hex << int(cell.symbol);
    }
    for (const SymbolCell& cell : symbolCells(known, 80, 30, SymbolSet::Rich)) {
        richSeen.insert(cell.symbol);
        EXPECT_LT(cell.foreground, 16);
        EXPECT_LT(cell.background, 16);
    }
    const auto any = [&](char32_t first, char32_t last) {
        return richSeen.lower_bound(first) != richSeen.upper_bound(last);
    };
    EXPECT_TRUE(any(U'▖', U'▟')) << "quadrants are used";
    EXPECT_TRUE(any(U'\U0001FB00', U'\U0001FB3B')) << "sextants are used";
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

}  // namespace
}  // namespace zel
