#pragma once
// A 640×480 picture being drawn: the framebuffer of the 16 palette colours with the record of
// its texts, dotted lines and curves (Picture), and the drawing state (colour, line style,
// text style, current point). It knows no device: views render on a canvas in tests and on
// worker threads, and the graphics screen shows what they rendered.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/colours.h"
#include "platform/picture.h"
#include "platform/stroke_font.h"

namespace zel {

enum class LineStyle : std::uint8_t {
    Solid,       // one pixel wide
    SolidThick,  // three pixels wide
    Dotted,      // one pixel wide, the 16-bit pattern 0xCCCC from the first pixel on
};

enum class TextDirection : std::uint8_t { Horizontal };

inline constexpr int kFontCount = 4;
const char* fontFileName(Font font);

// The four fonts as read from one directory (empty: the current directory; then the
// program's own). A font is read the first time it is asked for, unless load read it
// already; a file that is missing, no regular file or no complete font is the run-time error
// naming it (readFontFile). Canvases on several threads share one book only once every font
// they use is loaded.
class FontBook {
  public:
    explicit FontBook(std::string directory = "") : directory_(std::move(directory)) {}
    // Reads a font file now, as the start-up check does.
    void load(Font font);
    const StrokeFont& font(Font font);
    // Fonts read from one directory are kept until fonts are asked for from another.
    void useDirectory(const std::string& directory);

  private:
    std::optional<StrokeFont>& slot(Font font);

    std::string directory_;
    std::array<std::optional<StrokeFont>, kFontCount> fonts_;
};

// Coordinates farther than this from the screen are taken as this far: every line that
// reaches the screen from there still crosses it at almost the same pixels.
inline constexpr int kCoordinateLimit = 1 << 20;
// A computed coordinate as a pixel position: rounded to nearest (halves to even), and
// clamped to ±kCoordinateLimit; NaN, which has no position, goes to -kCoordinateLimit.
int toCoordinate(double value);

// The right and bottom edges of every picture.
inline constexpr int getMaxX() {
    return Picture::kWidth - 1;
}
inline constexpr int getMaxY() {
    return Picture::kHeight - 1;
}

// Starts cleared: background 0, colour 15, solid line, current point (0, 0), small font at
// size 4. Texts take their fonts from `fonts`, which must outlive the canvas.
class Canvas {
  public:
    explicit Canvas(FontBook& fonts);

    void setBkColor(int colour);
    void setColor(int colour);
    int getColor() const { return colour_; }
    void setLineStyle(LineStyle style);
    // The solid lines from here to the next setLineStyle are one curve of a graph
    // (PixelKind::Curve) in the drawing colour, which joins the picture's curve colours after
    // those drawn before it.
    void beginCurve();

    void moveTo(int x, int y);
    int getX() const { return currentX_; }
    int getY() const { return currentY_; }
    // A line from the first point to the second, both drawn; the current point stays.
    void line(int x1, int y1, int x2, int y2);
    // A line from the current point, which then moves to its end.
    void lineTo(int x, int y);
    // The four sides, clockwise from the top left; the current point stays.
    void rectangle(int x1, int y1, int x2, int y2);

    // Selects a font (read on first use), the direction and the character size (1..10; size 4
    // is the font's own size).
    void setTextStyle(Font font, TextDirection direction, int charSize);
    // A text (UTF-8, drawn as code page 866) with its top left corner at (x, y), in the
    // drawing colour, one pixel wide whatever the line style; the current point stays. The
    // picture records the text beside its pixels (Picture::texts).
    void outTextXY(int x, int y, std::string_view utf8);
    // The extent of a text in the current text style, in pixels.
    int textWidth(std::string_view utf8);
    int textHeight(std::string_view utf8);

    // Every pixel back to 0, the record emptied and the current point at (0, 0); the colours
    // and styles stay.
    void clear();

    // What was drawn, colour 0 where nothing was.
    const Picture& picture() const { return picture_; }
    // The picture as a screen shows it: the background colour in place of 0.
    Picture shown() const;

  private:
    struct TextStyle {
        Font font = Font::Small;
        int charSize = 4;
    };

    void plot(int x, int y, PixelKind kind);
    void drawLine(int x1, int y1, int x2, int y2, std::uint16_t pattern, int width, PixelKind kind);
    void drawStyledLine(int x1, int y1, int x2, int y2);
    const StrokeFont& currentFont();
    double textScale();

    FontBook* fonts_;
    Picture picture_;
    int background_ = Black;
    int colour_ = White;
    LineStyle lineStyle_ = LineStyle::Solid;
    bool curve_ = false;  // the solid lines are a curve's (beginCurve)
    int currentX_ = 0;
    int currentY_ = 0;
    TextStyle textStyle_;
};

}  // namespace zel
