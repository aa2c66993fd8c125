#pragma once
// The graphics screen the graph and the title draw on: a 640×480 picture
// of the 16 palette colours with a current colour, line style, text style and current point.
// One model for the whole program, like the console; the attached device presents its shown
// page. Views draw pictures through nothing else.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace zel {

// Error codes of the graphics start; a failed start reports its number.
inline constexpr int kGraphicsOk = 0;
inline constexpr int kGraphicsNotDetected = -2;

enum class LineStyle : std::uint8_t {
    Solid,       // one pixel wide
    SolidThick,  // three pixels wide
    Dotted,      // one pixel wide, the 16-bit pattern 0xCCCC from the first pixel on
};

inline constexpr int kFontCount = 4;
const char* fontFileName(Font font);
// Reads a font file now and keeps the font for the texts to come, as the start-up check
// does. The file is looked for in `directory` (empty: the current directory), then in the
// program's own; one that is missing, no regular file or no complete font is the run-time
// error naming it (readFontFile).
void loadFont(Font font, const std::string& directory);

enum class TextDirection : std::uint8_t { Horizontal };

// Coordinates farther than this from the screen are taken as this far: every line that
// reaches the screen from there still crosses it at almost the same pixels.
inline constexpr int kCoordinateLimit = 1 << 20;
// A computed coordinate as a pixel position: rounded to nearest (halves to even), and
// clamped to ±kCoordinateLimit; NaN, which has no position, goes to -kCoordinateLimit.
int toCoordinate(double value);

// Makes the built-in driver available: kGraphicsOk, or kGraphicsNotDetected when the device
// can show no picture at all.
int installGraphicsDriver();
// Enters the 640×480 mode: both pages cleared, drawing and shown page 0, background 0,
// colour 15, solid line, current point (0, 0), small font at size 4. Fonts are read from
// `fontDirectory` (empty: the current directory; then the program's own) the first time a
// text style needs them, unless loadFont read them from there already.
void initGraph(const std::string& fontDirectory);
// Leaves graphics for the text screen (cleared, as a mode change leaves it) and comes back
// to a cleared graphics screen with the same settings.
void restoreCrtMode();
void setGraphMode();
// Leaves graphics for good: the text screen returns cleared.
void closeGraph();
bool graphicsActive();

int getMaxX();
int getMaxY();

// Drawing goes to the active page; setVisualPage shows a page now, with the background
// colour in place of colour 0.
void setActivePage(int page);  // 0 or 1
void setVisualPage(int page);
void setBkColor(int colour);
void setColor(int colour);
int getColor();
void setLineStyle(LineStyle style);
// The solid lines from here to the next setLineStyle are one curve of a graph (PixelKind::Curve)
// in the drawing colour, which joins the page's curve colours after those drawn before it.
void beginCurve();

void moveTo(int x, int y);
int getX();
int getY();
// A line from the first point to the second, both drawn; the current point stays.
void line(int x1, int y1, int x2, int y2);
// A line from the current point, which then moves to its end.
void lineTo(int x, int y);
// The four sides, clockwise from the top left; the current point stays.
void rectangle(int x1, int y1, int x2, int y2);

// Selects a font (read from its file on first use), the direction and the character size
// (1..10; size 4 is the font's own size).
void setTextStyle(Font font, TextDirection direction, int charSize);
// A text (UTF-8, drawn as code page 866) with its top left corner at (x, y), in the drawing
// colour, one pixel wide whatever the line style; the current point stays. The page records
// the text beside its pixels (Picture::texts).
void outTextXY(int x, int y, std::string_view utf8);
// The extent of a text in the current text style, in pixels.
int textWidth(std::string_view utf8);
int textHeight(std::string_view utf8);

// The pages themselves, for the device seam and for tests.
const Picture& activePage();
// What setVisualPage shows: the shown page with the background colour in place of 0.
Picture shownPicture();

}  // namespace zel
