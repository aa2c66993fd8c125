#pragma once
// Stroked fonts in our own text format: a header, then per code page 866 character its
// advance and its strokes (polylines) in font units, y growing downwards from the top line.
//
//   zelfont 1
//   scale 0.45          pixels per font unit at character size 4
//   lines 0 21 28       top line, baseline, lowest descender
//   glyph 65 20         character code, advance
//   stroke 9 0 1 21     x y pairs of one polyline
//   ...
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct FontPoint {
    int x;
    int y;
    bool operator==(const FontPoint&) const = default;
};

struct Glyph {
    int advance = 0;
    std::vector<std::vector<FontPoint>> strokes;
};

struct StrokeFont {
    double scale = 1.0;
    int top = 0;
    int baseline = 0;
    int bottom = 0;
    std::array<std::optional<Glyph>, 256> glyphs;

    const Glyph* glyph(std::uint8_t code) const { return glyphs[code] ? &*glyphs[code] : nullptr; }
};

// Reads a font; nullopt when the text is not a well-formed font.
std::optional<StrokeFont> parseStrokeFont(std::string_view text);
// Writes a font in the same format (the generator's output; comments are the caller's).
std::string formatStrokeFont(const StrokeFont& font);

}  // namespace zel
