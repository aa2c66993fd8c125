#include "platform/terminal/symbols.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "platform/colours.h"
#include "platform/cp866.h"
#include "platform/terminal/picture_scaling.h"

namespace zel {
namespace {

using ConfigPointer = std::unique_ptr<ChafaCanvasConfig, decltype(&chafa_canvas_config_unref)>;
using SymbolMapPointer = std::unique_ptr<ChafaSymbolMap, decltype(&chafa_symbol_map_unref)>;
using CanvasPointer = std::unique_ptr<ChafaCanvas, decltype(&chafa_canvas_unref)>;

constexpr std::uint8_t kUnlit = 0xFF;

// The picture at the resolution of the symbols, `across` × `down` dots per cell. A dot takes
// the most frequent colour of the line pixels it stands for other than the background, so a
// line one pixel wide stays; a curve's pixels are line pixels, and the dot remembers whether
// its colour came from a curve. Label pixels light no dot (the labels are written as
// characters), nor do the pixels of dotted lines: those lines are drawn anew at the dots'
// resolution, in runs of `dottedRun` dots lit and as many unlit, so that they look dotted at
// any size.
struct Dots {
    int across = 0;  // per cell
    int down = 0;
    int dottedRun = 1;
    int width = 0;
    int height = 0;
    std::uint8_t background = 0;
    std::vector<std::uint8_t> colours;  // row by row, kUnlit where nothing is drawn
    std::vector<bool> curve;            // row by row: the dot's colour is a curve's

    std::uint8_t at(int x, int y) const { return colours[index(x, y)]; }
    bool onCurve(int x, int y) const { return curve[index(x, y)]; }
    void light(int x, int y, std::uint8_t colour, bool ofCurve = false) {
        colours[index(x, y)] = colour;
        curve[index(x, y)] = ofCurve;
    }
    bool inside(std::int64_t x, std::int64_t y) const {
        return x >= 0 && x < width && y >= 0 && y < height;
    }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
};

// The dot whose span (spanOf) holds a pixel coordinate, the last one where several share it;
// coordinates off the picture continue the spacing.
std::int64_t dotOf(int pixel, int pixels, int dots) {
    const std::int64_t scaled = (std::int64_t{pixel} + 1) * dots - 1;
    return scaled >= 0 ? scaled / pixels : -((-scaled + pixels - 1) / pixels);
}

// A dotted line at the dots' resolution, its first run lit from its first dot; where a line
// is, the line stays.
void drawDotted(Dots& dots, const PictureLine& line) {
    const std::int64_t x1 = dotOf(line.x1, Picture::kWidth, dots.width);
    const std::int64_t y1 = dotOf(line.y1, Picture::kHeight, dots.height);
    const std::int64_t dx = dotOf(line.x2, Picture::kWidth, dots.width) - x1;
    const std::int64_t dy = dotOf(line.y2, Picture::kHeight, dots.height) - y1;
    const std::int64_t steps = std::max(std::abs(dx), std::abs(dy));
    for (std::int64_t k = 0; k <= steps; ++k) {
        if ((k / dots.dottedRun) % 2 != 0) {
            continue;
        }
        const std::int64_t x = steps == 0 ? x1 : x1 + (2 * k * dx + steps) / (2 * steps);
        const std::int64_t y = steps == 0 ? y1 : y1 + (2 * k * dy + steps) / (2 * steps);
        if (dots.inside(x, y) && dots.at(static_cast<int>(x), static_cast<int>(y)) == kUnlit) {
            dots.light(static_cast<int>(x), static_cast<int>(y), line.colour);
        }
    }
}

struct LineInk {
    std::uint8_t colour;
    bool curve;  // some of the pixels of that colour are a curve's
};

// The most frequent colour of the line and curve pixels of a span other than the background.
std::optional<LineInk> lineInk(const Picture& picture, Span rows, Span columns,
                               std::uint8_t background) {
    std::array<int, 16> counts{};
    std::array<bool, 16> curve{};
    for (int sy = rows.first; sy < rows.last; ++sy) {
        for (int sx = columns.first; sx < columns.last; ++sx) {
            const PixelKind kind = picture.kindAt(sx, sy);
            if (kind == PixelKind::Line || kind == PixelKind::Curve) {
                const auto colour = static_cast<std::size_t>(picture.at(sx, sy) & 0x0F);
                ++counts[colour];
                curve[colour] = curve[colour] || kind == PixelKind::Curve;
            }
        }
    }
    counts[background] = 0;
    const auto most = std::max_element(counts.begin(), counts.end());
    if (*most == 0) {
        return std::nullopt;
    }
    const auto colour = static_cast<std::size_t>(most - counts.begin());
    return LineInk{static_cast<std::uint8_t>(colour), curve[colour]};
}

Dots dotsOf(const Picture& picture, int columns, int rows, int across, int down, int dottedRun,
            std::uint8_t background) {
    Dots dots{across, down, dottedRun, columns * across, rows * down, background, {}, {}};
    const std::size_t count =
        static_cast<std::size_t>(dots.width) * static_cast<std::size_t>(dots.height);
    dots.colours.assign(count, kUnlit);
    dots.curve.assign(count, false);
    std::vector<Span> columnSpans;
    columnSpans.reserve(static_cast<std::size_t>(dots.width));
    for (int x = 0; x < dots.width; ++x) {
        columnSpans.push_back(spanOf(x, dots.width, Picture::kWidth));
    }
    for (int y = 0; y < dots.height; ++y) {
        const Span rowSpan = spanOf(y, dots.height, Picture::kHeight);
        for (int x = 0; x < dots.width; ++x) {
            const std::optional<LineInk> ink = lineInk(
                picture, rowSpan, columnSpans[static_cast<std::size_t>(x)], dots.background);
            if (ink) {
                dots.light(x, y, ink->colour, ink->curve);
            }
        }
    }
    for (const PictureLine& line : picture.dottedLines) {
        drawDotted(dots, line);
    }
    return dots;
}

// Braille cells: 2×4 dots, each cell in the colour most of its dots have. Bit of the dot in
// column x, row y of a cell: dots 1, 2, 3, 7 down the left, 4, 5, 6, 8 down the right.
constexpr int kBrailleAcross = 2;
constexpr int kBrailleDown = 4;
constexpr char32_t kBrailleBlank = U'\u2800';
constexpr std::array<std::array<unsigned, kBrailleDown>, kBrailleAcross> kBrailleBits{{
    {0x01, 0x02, 0x04, 0x40},
    {0x08, 0x10, 0x20, 0x80},
}};

// The age of the curve a cell draws, -1 for none: that of its ink (the colour most of its dots
// have) where those dots are a curve's, but the newest curve's wherever it has a dot, so that
// without colours it stays solid where the dashed or dotted older ones cross it.
int cellCurveAge(const Picture& picture, std::uint8_t ink, const std::array<bool, 16>& onCurve) {
    const auto& curves = picture.curveColours;
    const auto drawn = [&](std::uint8_t colour) {
        return colour < onCurve.size() && onCurve[colour];
    };
    if (!curves.empty() && drawn(curves.front())) {
        return 0;
    }
    const auto found = std::find(curves.begin(), curves.end(), ink);
    return drawn(ink) && found != curves.end() ? static_cast<int>(found - curves.begin()) : -1;
}

SymbolCell brailleCell(const Picture& picture, const Dots& dots, int column, int row) {
    std::array<int, 16> counts{};
    std::array<bool, 16> onCurve{};
    unsigned bits = 0;
    for (int x = 0; x < kBrailleAcross; ++x) {
        for (int y = 0; y < kBrailleDown; ++y) {
            const int dotX = column * kBrailleAcross + x;
            const int dotY = row * kBrailleDown + y;
            const std::uint8_t colour = dots.at(dotX, dotY);
            if (colour != kUnlit) {
                ++counts[colour];
                onCurve[colour] = onCurve[colour] || dots.onCurve(dotX, dotY);
                bits |= kBrailleBits[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            }
        }
    }
    if (bits == 0) {
        return {U' ', dots.background, dots.background};
    }
    const auto ink =
        static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    return {kBrailleBlank + bits, ink, dots.background, cellCurveAge(picture, ink, onCurve)};
}

std::vector<SymbolCell> brailleCells(const Picture& picture, int columns, int rows,
                                     std::uint8_t background) {
    const Dots dots = dotsOf(picture, columns, rows, kBrailleAcross, kBrailleDown, 1, background);
    std::vector<SymbolCell> cells;
    cells.reserve(static_cast<std::size_t>(columns * rows));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            cells.push_back(brailleCell(picture, dots, x, y));
        }
    }
    return cells;
}

// Half blocks through chafa, which picks for every cell the symbol and the two colours that
// come closest to its 2×2 dots; chafa gets them at its own resolution of 8×8 pixels per cell,
// and the colours it chose are then taken back to those the cell's dots have.
constexpr int kChafaCellPixels = 8;
constexpr int kBlockAcross = 2;
constexpr int kBlockDown = 2;

std::uint8_t shownColour(const Dots& dots, int x, int y) {
    const std::uint8_t colour = dots.at(x, y);
    return colour == kUnlit ? dots.background : colour;
}

std::vector<std::uint8_t> rgbOf(const Dots& dots) {
    const int dotWidth = kChafaCellPixels / dots.across;
    const int dotHeight = kChafaCellPixels / dots.down;
    const int width = dots.width / dots.across * kChafaCellPixels;
    const int height = dots.height / dots.down * kChafaCellPixels;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height) * 3);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& colour = kPaletteRgb[shownColour(dots, x / dotWidth, y / dotHeight)];
            *out++ = colour.r;
            *out++ = colour.g;
            *out++ = colour.b;
        }
    }
    return rgb;
}

// The colours of a cell's dots, as a set of bits.
unsigned coloursInCell(const Dots& dots, int column, int row) {
    unsigned present = 0;
    for (int y = row * dots.down; y < (row + 1) * dots.down; ++y) {
        for (int x = column * dots.across; x < (column + 1) * dots.across; ++x) {
            present |= 1U << shownColour(dots, x, y);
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

std::vector<SymbolCell> blockCells(const Picture& picture, int columns, int rows,
                                   std::uint8_t pictureBackground) {
    // Four threads take a third off the time; chafa's own choice, one per core, costs more than
    // it gains on a picture of a few thousand cells.
    chafa_set_n_threads(static_cast<gint>(std::clamp(std::thread::hardware_concurrency(), 1U, 4U)));
    const SymbolMapPointer map(chafa_symbol_map_new(), chafa_symbol_map_unref);
    chafa_symbol_map_add_by_tags(
        map.get(), static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                                CHAFA_SYMBOL_TAG_HALF));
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
    // Runs of a whole cell: a half block cannot show one dot of two across.
    const Dots dots =
        dotsOf(picture, columns, rows, kBlockAcross, kBlockDown, kBlockAcross, pictureBackground);
    const std::vector<std::uint8_t> rgb = rgbOf(dots);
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
                            foreground, background, coloursInCell(dots, x, y)));
        }
    }
    return cells;
}

// A label where it stands among the cells: in the row its middle falls into, from the column
// whose left edge is nearest its own; moved left where it would run past the picture's right
// edge, cut where it is wider than the picture.
struct PlacedText {
    int column = 0;
    int row = 0;
    std::u32string characters;
    std::uint8_t colour = 0;

    bool sharesCellsWith(const PlacedText& other) const {
        return row == other.row && column < other.column + other.length() &&
               other.column < column + length();
    }
    int length() const { return static_cast<int>(characters.size()); }
};

bool onPicture(const PictureText& text) {
    return text.x < Picture::kWidth && text.x + std::max(text.width, 1) > 0 &&
           text.y < Picture::kHeight && text.y + std::max(text.height, 1) > 0;
}

std::optional<PlacedText> placeText(const PictureText& text, int columns, int rows) {
    if (!onPicture(text)) {
        return std::nullopt;
    }
    PlacedText placed;
    for (const char byte : toCp866(text.utf8)) {
        placed.characters += glyphFor(static_cast<std::uint8_t>(byte));
    }
    placed.characters.resize(std::min(placed.characters.size(), static_cast<std::size_t>(columns)));
    if (placed.characters.empty()) {
        return std::nullopt;
    }
    const double cellWidth = double{Picture::kWidth} / columns;
    const double cellHeight = double{Picture::kHeight} / rows;
    const auto nearestColumn = static_cast<int>(std::floor(text.x / cellWidth + 0.5));
    const auto middleRow = static_cast<int>(std::floor((text.y + text.height / 2.0) / cellHeight));
    placed.column = std::clamp(nearestColumn, 0, columns - placed.length());
    placed.row = std::clamp(middleRow, 0, rows - 1);
    placed.colour = text.colour;
    return placed;
}

// The labels as characters in their colour over the picture's background. Where two would
// share cells, the one drawn later is written whole and the other not at all.
void writeLabels(std::vector<SymbolCell>& cells, const Picture& picture, int columns, int rows,
                 std::uint8_t background) {
    std::vector<PlacedText> placed;
    for (const PictureText& text : picture.texts) {
        if (!isLabel(text)) {
            continue;
        }
        if (auto label = placeText(text, columns, rows)) {
            std::erase_if(
                placed, [&](const PlacedText& earlier) { return earlier.sharesCellsWith(*label); });
            placed.push_back(std::move(*label));
        }
    }
    for (const PlacedText& label : placed) {
        for (int i = 0; i < label.length(); ++i) {
            cells[static_cast<std::size_t>(label.row * columns + label.column + i)] = {
                label.characters[static_cast<std::size_t>(i)], label.colour, background};
        }
    }
}

bool isBraille(char32_t symbol) {
    return symbol > kBrailleBlank && symbol <= kBrailleBlank + 0xFF;
}

// Without colours the curves are told apart by their line styles, whatever their colours: the
// newest design's solid, the one before dashed (three cells of four), the oldest dotted
// (every second cell).
bool shownWithoutColours(const SymbolCell& cell, int column) {
    if (!isBraille(cell.symbol)) {
        return true;
    }
    switch (cell.curve) {
        case 1:
            return column % 4 != 3;
        case 2:
            return column % 2 == 0;
        default:
            return true;
    }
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
    // One pass over the pixels for the background, which the lines and the labels share.
    const std::uint8_t background = mostFrequentColour(picture);
    std::vector<SymbolCell> cells = symbols == SymbolSet::Braille
                                        ? brailleCells(picture, columns, rows, background)
                                        : blockCells(picture, columns, rows, background);
    writeLabels(cells, picture, columns, rows, background);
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
            const SymbolCell& cell = cells[i];
            if (palette == Palette::Monochrome) {
                const bool shown = shownWithoutColours(cell, static_cast<int>(i - start));
                appendUtf8(out, shown ? cell.symbol : U' ');
                continue;
            }
            const SymbolCell coloured = palette == Palette::Ansi8 ? brightInForeground(cell) : cell;
            if (coloured.foreground != previous.foreground ||
                coloured.background != previous.background) {
                appendColours(out, palette, coloured);
            }
            appendUtf8(out, coloured.symbol);
            previous = coloured;
        }
    }
    out += "\x1b[0m";
    return out;
}

}  // namespace zel
