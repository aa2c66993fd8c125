#include "platform/terminal/symbols.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <thread>

#include "platform/colours.h"
#include "platform/cp866.h"
#include "platform/terminal/picture_scaling.h"

namespace zel {
namespace {

using ConfigPointer = std::unique_ptr<ChafaCanvasConfig, decltype(&chafa_canvas_config_unref)>;
using SymbolMapPointer = std::unique_ptr<ChafaSymbolMap, decltype(&chafa_symbol_map_unref)>;
using CanvasPointer = std::unique_ptr<ChafaCanvas, decltype(&chafa_canvas_unref)>;

ChafaSymbolTags tagsFor(SymbolSet symbols) {
    const int blocks = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_HALF;
    if (symbols == SymbolSet::Blocks) {
        return static_cast<ChafaSymbolTags>(blocks);
    }
    return static_cast<ChafaSymbolTags>(blocks | CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_QUAD |
                                        CHAFA_SYMBOL_TAG_SEXTANT);
}

// A one-pixel line covers an eighth of a cell and would vanish in chafa's cell colours, which
// are averages. So the picture is first reduced to blocks as fine as the symbols (2 across and
// 4 down per cell; 2 by 2 for half blocks), in which any colour other than the picture's
// background wins over it. chafa gets these blocks at its own resolution of 8×8 pixels per
// cell and picks the symbols; the colours of a cell are then taken from those its blocks have.
constexpr int kChafaCellPixels = 8;

struct Blocks {
    int across = 0;  // per cell
    int down = 0;
    PaletteImage image;  // one pixel per block

    std::uint8_t at(int x, int y) const { return image.at(x, y); }
    int columns() const { return image.width / across; }
    int rows() const { return image.height / down; }
};

Blocks blocksOf(const Picture& picture, int columns, int rows, SymbolSet symbols) {
    const int across = 2;
    const int down = symbols == SymbolSet::Blocks ? 2 : 4;
    return {across, down, scalePicture(picture, {columns * across, rows * down})};
}

std::vector<std::uint8_t> rgbOf(const Blocks& blocks) {
    const int blockWidth = kChafaCellPixels / blocks.across;
    const int blockHeight = kChafaCellPixels / blocks.down;
    const int width = blocks.columns() * kChafaCellPixels;
    const int height = blocks.rows() * kChafaCellPixels;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height) * 3);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& colour = kPaletteRgb[blocks.at(x / blockWidth, y / blockHeight)];
            *out++ = colour.r;
            *out++ = colour.g;
            *out++ = colour.b;
        }
    }
    return rgb;
}

// The colours of a cell's blocks, as a set of bits.
unsigned coloursInCell(const Blocks& blocks, int column, int row) {
    unsigned present = 0;
    for (int y = row * blocks.down; y < (row + 1) * blocks.down; ++y) {
        for (int x = column * blocks.across; x < (column + 1) * blocks.across; ++x) {
            present |= 1U << blocks.at(x, y);
        }
    }
    return present;
}

int distance(int packed, Rgb colour) {
    const int dr = ((packed >> 16) & 0xFF) - colour.r;
    const int dg = ((packed >> 8) & 0xFF) - colour.g;
    const int db = (packed & 0xFF) - colour.b;
    return dr * dr + dg * dg + db * db;
}

// Of the colours in `present`, the one nearest to a colour chafa computed.
std::uint8_t nearestOf(unsigned present, int packed) {
    std::uint8_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::uint8_t colour = 0; colour < 16; ++colour) {
        if ((present & (1U << colour)) != 0 &&
            distance(packed, kPaletteRgb[colour]) < bestDistance) {
            bestDistance = distance(packed, kPaletteRgb[colour]);
            best = colour;
        }
    }
    return best;
}

// chafa's two colours taken to the cell's own. Where both would become the same colour of a
// cell that has two or more, one of chafa's colours was a mix (a thin line with its
// surroundings): the one farther from that colour takes the nearest of the others.
SymbolCell cellColours(char32_t symbol, int foreground, int background, unsigned present) {
    std::uint8_t fg = nearestOf(present, foreground);
    std::uint8_t bg = nearestOf(present, background);
    if (fg == bg && (present & ~(1U << fg)) != 0) {
        if (distance(foreground, kPaletteRgb[fg]) >= distance(background, kPaletteRgb[bg])) {
            fg = nearestOf(present & ~(1U << bg), foreground);
        } else {
            bg = nearestOf(present & ~(1U << fg), background);
        }
    }
    return {symbol, fg, bg};
}

// A symbol drawn with its colours exchanged, for those whose complement is a symbol too.
char32_t complementOf(char32_t symbol) {
    constexpr std::array<std::pair<char32_t, char32_t>, 3> kComplements = {{
        {U'▀', U'▄'},
        {U'▌', U'▐'},
        {U'█', U' '},
    }};
    for (const auto& [one, other] : kComplements) {
        if (symbol == one) {
            return other;
        }
        if (symbol == other) {
            return one;
        }
    }
    return 0;
}

// An 8-colour terminal shows bright colours only in the foreground (through bold): a bright
// background is moved to the foreground where the symbol allows it.
SymbolCell brightInForeground(SymbolCell cell) {
    const char32_t complement = complementOf(cell.symbol);
    if (cell.background >= 8 && cell.foreground < 8 && complement != 0) {
        return {complement, cell.background, cell.foreground};
    }
    return cell;
}

void appendParameter(std::string& out, int value) {
    out += ';';
    out += std::to_string(value);
}

void appendColours(std::string& out, Palette palette, SymbolCell cell) {
    const int foreground = terminalColour(palette, cell.foreground);
    const int background = terminalColour(palette, cell.background);
    out += "\x1b[0";
    if (palette == Palette::Xterm256) {
        out += ";38;5";
        appendParameter(out, foreground);
        out += ";48;5";
        appendParameter(out, background);
    } else {
        if (palette == Palette::Ansi8 && cell.foreground >= 8) {
            out += ";1";  // bold brings the brightness
        }
        appendParameter(out, foreground < 8 ? 30 + foreground : 90 + foreground - 8);
        appendParameter(out, background < 8 ? 40 + background : 100 + background - 8);
    }
    out += 'm';
}

}  // namespace

std::vector<SymbolCell> symbolCells(const Picture& picture, int columns, int rows,
                                    SymbolSet symbols) {
    // Four threads take a third off the time; chafa's own choice, one per core, costs more than
    // it gains on a picture of a few thousand cells.
    chafa_set_n_threads(static_cast<gint>(std::clamp(std::thread::hardware_concurrency(), 1U, 4U)));
    const SymbolMapPointer map(chafa_symbol_map_new(), chafa_symbol_map_unref);
    chafa_symbol_map_add_by_tags(map.get(), tagsFor(symbols));
    const ConfigPointer config(chafa_canvas_config_new(), chafa_canvas_config_unref);
    chafa_canvas_config_set_geometry(config.get(), columns, rows);
    chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SYMBOLS);
    chafa_canvas_config_set_symbol_map(config.get(), map.get());
    chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
    // Half of chafa's effort: the same symbols on pictures of thin lines, in a fraction of the
    // time.
    chafa_canvas_config_set_work_factor(config.get(), 0.5f);
    const CanvasPointer canvas(chafa_canvas_new(config.get()), chafa_canvas_unref);
    const Blocks blocks = blocksOf(picture, columns, rows, symbols);
    const std::vector<std::uint8_t> rgb = rgbOf(blocks);
    const int width = columns * kChafaCellPixels;
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGB8, rgb.data(), width,
                                 rows * kChafaCellPixels, width * 3);
    std::vector<SymbolCell> cells;
    cells.reserve(static_cast<std::size_t>(columns * rows));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            int foreground = 0;
            int background = 0;
            chafa_canvas_get_colors_at(canvas.get(), x, y, &foreground, &background);
            cells.push_back(
                cellColours(static_cast<char32_t>(chafa_canvas_get_char_at(canvas.get(), x, y)),
                            foreground, background, coloursInCell(blocks, x, y)));
        }
    }
    return cells;
}

std::string symbolOutput(const std::vector<SymbolCell>& cells, int columns, Origin origin,
                         Palette palette) {
    std::string out;
    out.reserve(cells.size() * 8);
    const auto width = static_cast<std::size_t>(columns);
    for (std::size_t start = 0; start < cells.size(); start += width) {
        out += cursorTo({origin.column, origin.row + static_cast<int>(start / width)});
        SymbolCell previous{0, 0xFF, 0xFF};
        for (std::size_t i = start; i < start + width && i < cells.size(); ++i) {
            const SymbolCell cell =
                palette == Palette::Ansi8 ? brightInForeground(cells[i]) : cells[i];
            if (cell.foreground != previous.foreground || cell.background != previous.background) {
                appendColours(out, palette, cell);
            }
            appendUtf8(out, cell.symbol);
            previous = cell;
        }
    }
    out += "\x1b[0m";
    return out;
}

}  // namespace zel
