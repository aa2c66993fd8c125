/*
 * Draws lines and stroke-font text into an in-memory picture, pixel by pixel, and records the
 * texts, dotted lines and curve colours beside the pixels. Lines, rectangles and glyph strokes all
 * end in one line routine, which clips to the screen before plotting. Drawing calls use the
 * colour, line style, text style and current point left by earlier calls, so the order of setters
 * matters. Fonts are read on first use and kept. The background colour is applied only when a copy
 * of the picture is taken.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/cp866.h"

namespace zel {
namespace {

constexpr int kColourMask = 0x0F;
constexpr std::uint16_t kSolidPattern = 0xFFFF;
constexpr std::uint16_t kDottedPattern = 0xCCCC;
constexpr int kPatternLength = 16;
constexpr int kOwnCharSize = 4;
constexpr int kSmallestCharSize = 1;
constexpr int kLargestCharSize = 10;

int clampCoordinate(int value) {
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

bool onScreen(int x, int y) {
    return x >= 0 && x < Picture::kWidth && y >= 0 && y < Picture::kHeight;
}

// Reads the pattern from its highest bit and repeats it every 16 steps: 0xCCCC gives two pixels
// on, two off. The step must not be negative.
bool patternBit(std::uint16_t pattern, std::int64_t step) {
    const int bit = kPatternLength - 1 - static_cast<int>(step % kPatternLength);
    return ((pattern >> bit) & 1) != 0;
}

int scaled(double units, double scale) {
    return toCoordinate(units * scale);
}

// A character the font lacks takes the space's glyph. The result is still null when the font has
// no space either, so callers check it.
const Glyph* glyphFor(const StrokeFont& font, std::uint8_t code) {
    const Glyph* glyph = font.glyph(code);
    return glyph != nullptr ? glyph : font.glyph(' ');
}

}  // namespace

const char* fontFileName(Font font) {
    switch (font) {
        case Font::Triplex:
            return "trip.chr";
        case Font::Small:
            return "litt.chr";
        case Font::SansSerif:
            return "sans.chr";
        case Font::Gothic:
            return "goth.chr";
    }
    return "";
}

std::optional<StrokeFont>& FontBook::slot(Font font) {
    return fonts_[static_cast<std::size_t>(font) - 1];
}

void FontBook::load(Font font) {
    slot(font) = readFontFile(fontFileName(font), directory_);
}

// The reference stays good only until this font is loaded again or the directory changes.
const StrokeFont& FontBook::font(Font font) {
    auto& kept = slot(font);
    if (!kept) {
        load(font);
    }
    return *kept;
}

// Fonts already read are dropped only when the directory really differs; the next use then reads
// them from the new one.
void FontBook::useDirectory(const std::string& directory) {
    if (directory_ != directory) {
        fonts_ = {};
    }
    directory_ = directory;
}

// NaN is caught first because clamping would let it through to the integer conversion, which is
// undefined for it. Clamping before rounding keeps the conversion in range.
int toCoordinate(double value) {
    if (std::isnan(value)) {
        return -kCoordinateLimit;
    }
    const double limited = std::clamp(value, double{-kCoordinateLimit}, double{kCoordinateLimit});
    return static_cast<int>(std::nearbyint(limited));
}

// Only the address is kept, so the font book must outlive the canvas.
Canvas::Canvas(FontBook& fonts) : fonts_(&fonts) {}

void Canvas::plot(int x, int y, PixelKind kind) {
    if (onScreen(x, y)) {
        picture_.set(x, y, static_cast<std::uint8_t>(colour_), kind);
    }
}

// The pixels of a line, step by step along its longer axis from the first point; the shorter
// axis follows the exact line rounded to nearest. Only the steps whose longer-axis pixel lies
// on the screen are walked, so a line from far outside costs no more than one across it.
// `width` pixels are set across the line at every step (1 or 3), `pattern` starts anew; the
// pixels are marked as of `kind`.
void Canvas::drawLine(int x1, int y1, int x2, int y2, std::uint16_t pattern, int width,
                      PixelKind kind) {
    x1 = clampCoordinate(x1);
    y1 = clampCoordinate(y1);
    x2 = clampCoordinate(x2);
    y2 = clampCoordinate(y2);
    const std::int64_t dx = std::int64_t{x2} - x1;
    const std::int64_t dy = std::int64_t{y2} - y1;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const std::int64_t major = alongX ? std::abs(dx) : std::abs(dy);
    const std::int64_t minor = alongX ? std::abs(dy) : std::abs(dx);
    const int majorSign = (alongX ? dx : dy) < 0 ? -1 : 1;
    const int minorSign = (alongX ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t majorStart = alongX ? x1 : y1;
    const std::int64_t minorStart = alongX ? y1 : x1;
    const std::int64_t majorLimit = (alongX ? Picture::kWidth : Picture::kHeight) - 1;

    // Steps k with 0 <= majorStart + majorSign * k <= majorLimit.
    std::int64_t first = majorSign > 0 ? -majorStart : majorStart - majorLimit;
    std::int64_t last = majorSign > 0 ? majorLimit - majorStart : majorStart;
    // A line from x = -5 to x = 10 starts at step 5 and ends at step 15 at the latest. A line
    // wholly off the screen along this axis gets first > last and draws nothing.
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, major);
    const int half = width / 2;
    for (std::int64_t k = first; k <= last; ++k) {
        // Steps count from the line's real start, not from the screen edge, so clipping does not
        // shift the dots.
        if (!patternBit(pattern, k)) {
            continue;
        }
        // Adding half the divisor rounds to nearest in integers: from (0,0) to (4,2) the offsets
        // are 0, 1, 1, 2, 2. A single point has major 0 and must skip the division.
        const std::int64_t offset = major == 0 ? 0 : (2 * k * minor + major) / (2 * major);
        const std::int64_t along = majorStart + majorSign * k;
        const std::int64_t across = minorStart + minorSign * offset;
        for (int w = -half; w <= half; ++w) {
            const std::int64_t a = across + w;
            if (alongX) {
                plot(static_cast<int>(along), static_cast<int>(a), kind);
            } else {
                plot(static_cast<int>(a), static_cast<int>(along), kind);
            }
        }
    }
}

void Canvas::drawStyledLine(int x1, int y1, int x2, int y2) {
    switch (lineStyle_) {
        case LineStyle::Solid:
            drawLine(x1, y1, x2, y2, kSolidPattern, 1, curve_ ? PixelKind::Curve : PixelKind::Line);
            break;
        case LineStyle::SolidThick:
            drawLine(x1, y1, x2, y2, kSolidPattern, 3, PixelKind::Line);
            break;
        case LineStyle::Dotted:
            drawLine(x1, y1, x2, y2, kDottedPattern, 1, PixelKind::DottedLine);
            // The ends are clamped as drawLine clamps them, so the record matches the line drawn.
            picture_.dottedLines.push_back({clampCoordinate(x1), clampCoordinate(y1),
                                            clampCoordinate(x2), clampCoordinate(y2),
                                            static_cast<std::uint8_t>(colour_)});
            break;
    }
}

void Canvas::setBkColor(int colour) {
    background_ = colour & kColourMask;
}

void Canvas::setColor(int colour) {
    colour_ = colour & kColourMask;
}

// Choosing a style also ends a curve begun earlier, so later solid lines are marked as plain ones.
void Canvas::setLineStyle(LineStyle style) {
    lineStyle_ = style;
    curve_ = false;
}

// Lists the colour current at this call, once however many curves share it, so the colour must be
// set beforehand.
void Canvas::beginCurve() {
    lineStyle_ = LineStyle::Solid;
    curve_ = true;
    std::vector<std::uint8_t>& curves = picture_.curveColours;
    const auto colour = static_cast<std::uint8_t>(colour_);
    if (std::find(curves.begin(), curves.end(), colour) == curves.end()) {
        curves.push_back(colour);
    }
}

void Canvas::moveTo(int x, int y) {
    currentX_ = clampCoordinate(x);
    currentY_ = clampCoordinate(y);
}

void Canvas::line(int x1, int y1, int x2, int y2) {
    drawStyledLine(x1, y1, x2, y2);
}

void Canvas::lineTo(int x, int y) {
    drawStyledLine(currentX_, currentY_, x, y);
    moveTo(x, y);
}

// Each side is a line of its own: the pattern restarts at every corner, and a dotted rectangle
// adds four records.
void Canvas::rectangle(int x1, int y1, int x2, int y2) {
    drawStyledLine(x1, y1, x2, y1);
    drawStyledLine(x2, y1, x2, y2);
    drawStyledLine(x2, y2, x1, y2);
    drawStyledLine(x1, y2, x1, y1);
}

const StrokeFont& Canvas::currentFont() {
    return fonts_->font(textStyle_.font);
}

// Size 4 is the font's own scale; size 8 doubles it.
double Canvas::textScale() {
    return currentFont().scale * textStyle_.charSize / kOwnCharSize;
}

void Canvas::setTextStyle(Font font, TextDirection, int charSize) {
    textStyle_ = TextStyle{font, std::clamp(charSize, kSmallestCharSize, kLargestCharSize)};
    // Fetching the font now makes a first read happen here rather than in the middle of drawing.
    currentFont();
}

void Canvas::outTextXY(int x, int y, std::string_view utf8) {
    const StrokeFont& font = currentFont();
    const double scale = textScale();
    const PictureText text{x,
                           y,
                           textWidth(utf8),
                           textHeight(utf8),
                           static_cast<std::uint8_t>(colour_),
                           textStyle_.font,
                           textStyle_.charSize,
                           std::string(utf8)};
    // The text record is built before drawing because the pixel kind depends on it.
    const PixelKind kind = isLabel(text) ? PixelKind::Label : PixelKind::Line;
    // The pen stays in font units and is scaled together with each point, so rounding does not add
    // up. With scale 0.5 and advances of 5, the third glyph starts at 5; rounding each advance to
    // 2 would put it at 4.
    long pen = 0;
    for (const char ch : toCp866(utf8)) {
        const Glyph* glyph = glyphFor(font, static_cast<std::uint8_t>(ch));
        if (glyph == nullptr) {
            continue;
        }
        for (const auto& stroke : glyph->strokes) {
            auto pixel = [&](const FontPoint& p) {
                return std::pair{x + scaled(static_cast<double>(pen + p.x), scale),
                                 y + scaled(p.y - font.top, scale)};
            };
            auto [fromX, fromY] = pixel(stroke.front());
            // A one-point stroke never enters the loop below, so its dot is drawn here.
            if (stroke.size() == 1) {
                drawLine(fromX, fromY, fromX, fromY, kSolidPattern, 1, kind);
            }
            for (std::size_t i = 1; i < stroke.size(); ++i) {
                const auto [toX, toY] = pixel(stroke[i]);
                drawLine(fromX, fromY, toX, toY, kSolidPattern, 1, kind);
                fromX = toX;
                fromY = toY;
            }
        }
        pen += glyph->advance;
    }
    picture_.texts.push_back(text);
}

// Sums advances with the same space fallback as outTextXY, so the measured width agrees with the
// drawn text.
int Canvas::textWidth(std::string_view utf8) {
    const StrokeFont& font = currentFont();
    long units = 0;
    for (const char ch : toCp866(utf8)) {
        if (const Glyph* glyph = glyphFor(font, static_cast<std::uint8_t>(ch))) {
            units += glyph->advance;
        }
    }
    return scaled(static_cast<double>(units), textScale());
}

// Measures from the font's top to its baseline, whatever the text.
int Canvas::textHeight(std::string_view) {
    const StrokeFont& font = currentFont();
    return scaled(font.baseline - font.top, textScale());
}

// Empties the pixels and the records, but colours, line style and text style stay in force.
void Canvas::clear() {
    picture_ = Picture{};
    moveTo(0, 0);
}

Picture Canvas::shown() const {
    Picture shown = picture_;
    const auto background = static_cast<std::uint8_t>(background_);
    for (auto& pixel : shown.pixels) {
        // Pixels drawn in black turn into background too, since nothing tells them from untouched
        // ones here.
        if (pixel == Black) {
            pixel = background;
        }
    }
    return shown;
}

}  // namespace zel
