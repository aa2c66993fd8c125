#include "platform/terminal/symbols.h"

#include <chafa.h>

#include <array>
#include <limits>
#include <memory>

#include "platform/colours.h"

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

std::vector<std::uint8_t> rgbOf(const Picture& picture) {
    std::vector<std::uint8_t> rgb(picture.pixels.size() * 3);
    std::uint8_t* out = rgb.data();
    for (const std::uint8_t colour : picture.pixels) {
        const Rgb& value = kPaletteRgb[colour & 0x0F];
        *out++ = value.r;
        *out++ = value.g;
        *out++ = value.b;
    }
    return rgb;
}

// A cell colour that chafa averaged over several palette colours goes to the nearest one.
std::uint8_t nearestPaletteColour(int packed) {
    const int r = (packed >> 16) & 0xFF;
    const int g = (packed >> 8) & 0xFF;
    const int b = packed & 0xFF;
    std::uint8_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < kPaletteRgb.size(); ++i) {
        const int dr = r - kPaletteRgb[i].r;
        const int dg = g - kPaletteRgb[i].g;
        const int db = b - kPaletteRgb[i].b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::uint8_t>(i);
        }
    }
    return best;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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
    const std::vector<std::uint8_t> rgb = rgbOf(picture);
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGB8, rgb.data(), Picture::kWidth,
                                 Picture::kHeight, Picture::kWidth * 3);
    std::vector<SymbolCell> cells;
    cells.reserve(static_cast<std::size_t>(columns * rows));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            int foreground = 0;
            int background = 0;
            chafa_canvas_get_colors_at(canvas.get(), x, y, &foreground, &background);
            cells.push_back({static_cast<char32_t>(chafa_canvas_get_char_at(canvas.get(), x, y)),
                             nearestPaletteColour(foreground), nearestPaletteColour(background)});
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
        out += "\x1b[";
        out += std::to_string(origin.row + 1 + static_cast<int>(start / width));
        appendParameter(out, origin.column + 1);
        out += 'H';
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
