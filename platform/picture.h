#pragma once
// A 640×480 picture of palette indices (0..15): what the graphics model draws into and what a
// device shows full-window. Beside the pixels it keeps what drew them and the texts drawn, so
// that a device without pixels can draw lines at its own resolution and write the texts as
// characters.
#include <cstdint>
#include <string>
#include <vector>

namespace zel {

// The stroked fonts and the files they are read from.
enum class Font : std::uint8_t {
    Triplex = 1,
    Small = 2,
    SansSerif = 3,
    Gothic = 4,
};

// What set a pixel last.
enum class PixelKind : std::uint8_t {
    Line,        // a solid line, the subject of a text, or a pixel set directly
    DottedLine,  // a dotted line: its dots are the picture's, not the line's
    Label,       // a label text: where no pixels can be shown it is written as characters
    Curve,       // a solid line of one of the curves (Picture::curveColours)
};

// A text as drawn: its top-left corner and extent in pixels, colour, font, size and string.
struct PictureText {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::uint8_t colour = 0;
    Font font = Font::Small;
    int charSize = 0;
    std::string utf8;
    bool operator==(const PictureText&) const = default;
};

// A dotted line as drawn, end points included.
struct PictureLine {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::uint8_t colour = 0;
    bool operator==(const PictureLine&) const = default;
};

// Texts up to this size are labels (values, units, credits, prompts); larger ones, the title
// word, are the picture's subject and stay a drawing everywhere.
inline constexpr int kLargestLabelSize = 5;
inline bool isLabel(const PictureText& text) {
    return text.charSize <= kLargestLabelSize;
}

struct Picture {
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kWidth * kHeight, 0);
    std::vector<PixelKind> kinds = std::vector<PixelKind>(kWidth * kHeight, PixelKind::Line);
    std::vector<PictureText> texts;        // in the order they were drawn
    std::vector<PictureLine> dottedLines;  // in the order they were drawn
    // The colours of the graph's curves in the order they were drawn, the newest design's
    // first: a device without colours tells the curves apart by this order.
    std::vector<std::uint8_t> curveColours;

    std::uint8_t at(int x, int y) const { return pixels[index(x, y)]; }
    PixelKind kindAt(int x, int y) const { return kinds[index(x, y)]; }
    void set(int x, int y, std::uint8_t colour, PixelKind kind = PixelKind::Line) {
        pixels[index(x, y)] = colour;
        kinds[index(x, y)] = kind;
    }
    bool operator==(const Picture&) const = default;

  private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y * kWidth + x); }
};

}  // namespace zel
