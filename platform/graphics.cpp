#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/colours.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/stroke_font.h"

namespace zel {
namespace {

constexpr int kPageCount = 2;
constexpr int kColourMask = 0x0F;
constexpr int kDefaultColour = White;
constexpr std::uint16_t kSolidPattern = 0xFFFF;
constexpr std::uint16_t kDottedPattern = 0xCCCC;
constexpr int kPatternLength = 16;
constexpr int kOwnCharSize = 4;
constexpr int kSmallestCharSize = 1;
constexpr int kLargestCharSize = 10;

struct TextStyle {
    Font font = Font::Small;
    int charSize = kOwnCharSize;
};

struct GraphicsState {
    std::array<Picture, kPageCount> pages;
    int activePage = 0;
    int visualPage = 0;
    int background = Black;
    int colour = kDefaultColour;
    LineStyle lineStyle = LineStyle::Solid;
    bool curve = false;  // the solid lines are a curve's (beginCurve)
    int currentX = 0;
    int currentY = 0;
    TextStyle textStyle;
    std::string fontDirectory;
    std::array<std::optional<StrokeFont>, kFontCount> fonts;
    bool active = false;
};

GraphicsState& state() {
    static GraphicsState graphics;
    return graphics;
}

Picture& drawingPage() {
    return state().pages[static_cast<std::size_t>(state().activePage)];
}

int clampCoordinate(int value) {
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

bool onScreen(int x, int y) {
    return x >= 0 && x < Picture::kWidth && y >= 0 && y < Picture::kHeight;
}

void plot(int x, int y, PixelKind kind) {
    if (onScreen(x, y)) {
        drawingPage().set(x, y, static_cast<std::uint8_t>(state().colour), kind);
    }
}

bool patternBit(std::uint16_t pattern, std::int64_t step) {
    const int bit = kPatternLength - 1 - static_cast<int>(step % kPatternLength);
    return ((pattern >> bit) & 1) != 0;
}

// The pixels of a line, step by step along its longer axis from the first point; the shorter
// axis follows the exact line rounded to nearest. Only the steps whose longer-axis pixel lies
// on the screen are walked, so a line from far outside costs no more than one across it.
// `width` pixels are set across the line at every step (1 or 3), `pattern` starts anew; the
// pixels are marked as of `kind`.
void drawLine(int x1, int y1, int x2, int y2, std::uint16_t pattern, int width, PixelKind kind) {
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
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, major);
    const int half = width / 2;
    for (std::int64_t k = first; k <= last; ++k) {
        if (!patternBit(pattern, k)) {
            continue;
        }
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

void drawStyledLine(int x1, int y1, int x2, int y2) {
    switch (state().lineStyle) {
        case LineStyle::Solid:
            drawLine(x1, y1, x2, y2, kSolidPattern, 1,
                     state().curve ? PixelKind::Curve : PixelKind::Line);
            break;
        case LineStyle::SolidThick:
            drawLine(x1, y1, x2, y2, kSolidPattern, 3, PixelKind::Line);
            break;
        case LineStyle::Dotted:
            drawLine(x1, y1, x2, y2, kDottedPattern, 1, PixelKind::DottedLine);
            drawingPage().dottedLines.push_back({clampCoordinate(x1), clampCoordinate(y1),
                                                 clampCoordinate(x2), clampCoordinate(y2),
                                                 static_cast<std::uint8_t>(state().colour)});
            break;
    }
}

// A mode change leaves the text screen blank in light grey on black; the window, colours
// and cursor shape the screens set stay as they were.
void clearTextScreen() {
    TextScreen& text = screen();
    const std::uint8_t attr = text.textAttr();
    const int left = text.windowLeft();
    const int top = text.windowTop();
    const int right = text.windowRight();
    const int bottom = text.windowBottom();
    text.window(1, 1, TextScreen::kColumns, TextScreen::kRows);
    text.setTextAttr(0x07);
    text.clear();
    text.setTextAttr(attr);
    text.window(left, top, right, bottom);
    device().present(text);
}

void clearPages() {
    for (Picture& page : state().pages) {
        page = Picture{};
    }
}

// Fonts read from one directory are kept until fonts are asked for from another.
void useFontDirectory(const std::string& directory) {
    GraphicsState& g = state();
    if (g.fontDirectory != directory) {
        g.fonts = {};
    }
    g.fontDirectory = directory;
}

std::optional<StrokeFont>& fontSlot(Font font) {
    return state().fonts[static_cast<std::size_t>(font) - 1];
}

const StrokeFont& currentFont() {
    const Font font = state().textStyle.font;
    auto& slot = fontSlot(font);
    if (!slot) {
        slot = readFontFile(fontFileName(font), state().fontDirectory);
    }
    return *slot;
}

double textScale() {
    return currentFont().scale * state().textStyle.charSize / kOwnCharSize;
}

int scaled(double units, double scale) {
    return toCoordinate(units * scale);
}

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

void loadFont(Font font, const std::string& directory) {
    useFontDirectory(directory);
    fontSlot(font) = readFontFile(fontFileName(font), directory);
}

int toCoordinate(double value) {
    if (std::isnan(value)) {
        return -kCoordinateLimit;
    }
    const double limited = std::clamp(value, double{-kCoordinateLimit}, double{kCoordinateLimit});
    return static_cast<int>(std::nearbyint(limited));
}

int installGraphicsDriver() {
    return device().canShowPictures() ? kGraphicsOk : kGraphicsNotDetected;
}

void initGraph(const std::string& fontDirectory) {
    useFontDirectory(fontDirectory);
    GraphicsState& g = state();
    g.background = Black;
    g.colour = kDefaultColour;
    g.lineStyle = LineStyle::Solid;
    g.curve = false;
    g.textStyle = TextStyle{};
    setGraphMode();
}

void setGraphMode() {
    GraphicsState& g = state();
    clearPages();
    g.activePage = 0;
    g.visualPage = 0;
    g.currentX = 0;
    g.currentY = 0;
    g.active = true;
    device().presentPicture(shownPicture());
}

void restoreCrtMode() {
    state().active = false;
    clearTextScreen();
}

void closeGraph() {
    restoreCrtMode();
    clearPages();
}

bool graphicsActive() {
    return state().active;
}

int getMaxX() {
    return Picture::kWidth - 1;
}

int getMaxY() {
    return Picture::kHeight - 1;
}

void setActivePage(int page) {
    if (page >= 0 && page < kPageCount) {
        state().activePage = page;
    }
}

void setVisualPage(int page) {
    if (page >= 0 && page < kPageCount) {
        state().visualPage = page;
    }
    device().presentPicture(shownPicture());
}

void setBkColor(int colour) {
    state().background = colour & kColourMask;
}

void setColor(int colour) {
    state().colour = colour & kColourMask;
}

int getColor() {
    return state().colour;
}

void setLineStyle(LineStyle style) {
    state().lineStyle = style;
    state().curve = false;
}

void beginCurve() {
    GraphicsState& g = state();
    g.lineStyle = LineStyle::Solid;
    g.curve = true;
    std::vector<std::uint8_t>& curves = drawingPage().curveColours;
    const auto colour = static_cast<std::uint8_t>(g.colour);
    if (std::find(curves.begin(), curves.end(), colour) == curves.end()) {
        curves.push_back(colour);
    }
}

void moveTo(int x, int y) {
    state().currentX = clampCoordinate(x);
    state().currentY = clampCoordinate(y);
}

int getX() {
    return state().currentX;
}

int getY() {
    return state().currentY;
}

void line(int x1, int y1, int x2, int y2) {
    drawStyledLine(x1, y1, x2, y2);
}

void lineTo(int x, int y) {
    drawStyledLine(state().currentX, state().currentY, x, y);
    moveTo(x, y);
}

void rectangle(int x1, int y1, int x2, int y2) {
    drawStyledLine(x1, y1, x2, y1);
    drawStyledLine(x2, y1, x2, y2);
    drawStyledLine(x2, y2, x1, y2);
    drawStyledLine(x1, y2, x1, y1);
}

void setTextStyle(Font font, TextDirection, int charSize) {
    state().textStyle = TextStyle{font, std::clamp(charSize, kSmallestCharSize, kLargestCharSize)};
    currentFont();
}

void outTextXY(int x, int y, std::string_view utf8) {
    const StrokeFont& font = currentFont();
    const double scale = textScale();
    const PictureText text{x,
                           y,
                           textWidth(utf8),
                           textHeight(utf8),
                           static_cast<std::uint8_t>(state().colour),
                           state().textStyle.font,
                           state().textStyle.charSize,
                           std::string(utf8)};
    const PixelKind kind = isLabel(text) ? PixelKind::Label : PixelKind::Line;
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
    drawingPage().texts.push_back(text);
}

int textWidth(std::string_view utf8) {
    const StrokeFont& font = currentFont();
    long units = 0;
    for (const char ch : toCp866(utf8)) {
        if (const Glyph* glyph = glyphFor(font, static_cast<std::uint8_t>(ch))) {
            units += glyph->advance;
        }
    }
    return scaled(static_cast<double>(units), textScale());
}

int textHeight(std::string_view) {
    const StrokeFont& font = currentFont();
    return scaled(font.baseline - font.top, textScale());
}

const Picture& activePage() {
    return drawingPage();
}

Picture shownPicture() {
    Picture shown = state().pages[static_cast<std::size_t>(state().visualPage)];
    const auto background = static_cast<std::uint8_t>(state().background);
    for (auto& pixel : shown.pixels) {
        if (pixel == Black) {
            pixel = background;
        }
    }
    return shown;
}

}  // namespace zel
