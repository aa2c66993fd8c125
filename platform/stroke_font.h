#pragma once
// Stroked fonts in our own text format: a header, then per code page 866 character its
// advance and its strokes (polylines) in font units, y growing downwards from the top line.
//
//   zelfont 2
//   scale 0.45          pixels per font unit at character size 4
//   lines 0 21 28       top line, baseline, lowest descender
//   glyph 65 20         character code, advance
//   stroke 9 0 1 21     x y pairs of one polyline
//   ...
//   end                 the last line: a file cut anywhere lacks it
//
// Lines starting with '#' before the end are comments; after the end there are only blank
// lines. Version 1 had no closing line and is refused.
//
// And the font files themselves: where they are looked for and what a file must be to be
// taken for a font.
#include <array>
#include <cstddef>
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

// The characters every font holds (code page 866): printable ASCII and the Russian alphabet
// with Ё. Every text the program draws is made of them; the generator writes exactly these and
// a font file without one of them is refused.
struct CodeRange {
    std::uint8_t first;
    std::uint8_t last;
};
inline constexpr std::array<CodeRange, 3> kFontCharacters = {{
    {0x20, 0x7E},  // ASCII
    {0x80, 0xAF},  // А..Я, а..п
    {0xE0, 0xF1},  // р..я, Ё, ё
}};
// The first of kFontCharacters the font cannot draw: no glyph, no advance, or (other than
// the blank) no stroke. None when the font is complete.
std::optional<std::uint8_t> firstMissingCharacter(const StrokeFont& font);

// Far beyond the generated fonts (under 60 KB, 27 strokes and 115 points in the largest
// glyph), so that a hostile file is refused before it costs time to read or to draw.
inline constexpr std::size_t kLargestFontFile = std::size_t{1} << 20;
inline constexpr std::size_t kLargestGlyphStrokes = 200;
inline constexpr std::size_t kLargestGlyphPoints = 1000;
// Every number in a font (code, advance, lines, coordinates) lies within ± this.
inline constexpr int kLargestFontCoordinate = 10000;

// A font read from its text, or what is wrong with the text (in Russian, for the user).
struct ParsedFont {
    std::optional<StrokeFont> font;
    std::string problem;
};
ParsedFont parseStrokeFont(std::string_view text);
// Writes a font in the same format (the generator's output; comments are the caller's).
std::string formatStrokeFont(const StrokeFont& font);

// The program's own directory, where a font file is looked for when the first place has no
// file of that name. main() records it once at start-up; empty (as in tests): none.
void setProgramDirectory(std::string directory);
const std::string& programDirectory();
// The directory of the running program's file (from /proc/self/exe); empty when unknown.
std::string executableDirectory();

// Reads the font file `name` from the first of these places that has that name: `directory`
// (empty: the current directory), the program's directory, ../share/zelmorin beside it (an
// installed tree), then zelmorin/ in each absolute directory of $XDG_DATA_DIRS (by default
// /usr/local/share and /usr/share). Only a regular file is opened (never waiting on a pipe or
// a device), of at most kLargestFontFile bytes, holding a complete font. Anything else is the
// run-time error naming the file: 2 when no place has it (the message names every place), 5
// when it is a directory, a pipe or a device, 100 when it cannot be read or is no complete
// font.
StrokeFont readFontFile(const std::string& name, const std::string& directory);

}  // namespace zel
