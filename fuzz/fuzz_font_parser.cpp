// The stroked-font parser on arbitrary bytes: a text is either a font or refused with a reason;
// a font that parses keeps every number and glyph within the loader's bounds, is written back
// as a text that parses to the same font, and that text cut at a line boundary is refused.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/stroke_font.h"

namespace {

bool withinBounds(int value) {
    return value >= -zel::kLargestFontCoordinate && value <= zel::kLargestFontCoordinate;
}

void checkGlyph(const zel::Glyph& glyph) {
    ZEL_FUZZ_CHECK(glyph.advance >= 0 && withinBounds(glyph.advance));
    ZEL_FUZZ_CHECK(glyph.strokes.size() <= zel::kLargestGlyphStrokes);
    std::size_t points = 0;
    for (const auto& stroke : glyph.strokes) {
        ZEL_FUZZ_CHECK(!stroke.empty());
        for (const zel::FontPoint& point : stroke) {
            ZEL_FUZZ_CHECK(withinBounds(point.x) && withinBounds(point.y));
        }
        points += stroke.size();
    }
    ZEL_FUZZ_CHECK(points <= zel::kLargestGlyphPoints);
}

void checkFont(const zel::StrokeFont& font) {
    ZEL_FUZZ_CHECK(std::isfinite(font.scale) && font.scale > 0 && font.scale <= 100);
    ZEL_FUZZ_CHECK(withinBounds(font.top) && withinBounds(font.bottom));
    ZEL_FUZZ_CHECK(font.top < font.baseline && font.baseline <= font.bottom);
    for (const auto& glyph : font.glyphs) {
        if (glyph) {
            checkGlyph(*glyph);
        }
    }
}

// The character the completeness check names is one the font must hold and cannot draw.
void checkMissingCharacter(const zel::StrokeFont& font) {
    const auto missing = zel::firstMissingCharacter(font);
    if (!missing) {
        return;
    }
    bool required = false;
    for (const zel::CodeRange& range : zel::kFontCharacters) {
        required = required || (*missing >= range.first && *missing <= range.last);
    }
    ZEL_FUZZ_CHECK(required);
    const zel::Glyph* glyph = font.glyph(*missing);
    ZEL_FUZZ_CHECK(glyph == nullptr || glyph->advance == 0 ||
                   (*missing != ' ' && glyph->strokes.empty()));
}

// The written text parses to a font that is written the same; cut before its closing line or
// at the line boundary the input's size picks, it is refused as incomplete.
void checkWrittenBack(const zel::StrokeFont& font, std::size_t choice) {
    const std::string text = zel::formatStrokeFont(font);
    const zel::ParsedFont again = zel::parseStrokeFont(text);
    ZEL_FUZZ_CHECK(again.font && again.problem.empty());
    ZEL_FUZZ_CHECK(zel::formatStrokeFont(*again.font) == text);
    const std::size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
    // The header's own newline comes first, so every cut keeps the header.
    const std::size_t cut = text.find('\n', choice % lastLine) + 1;
    for (const std::size_t end : {lastLine, cut}) {
        const zel::ParsedFont refused = zel::parseStrokeFont(std::string_view(text).substr(0, end));
        ZEL_FUZZ_CHECK(!refused.font);
        ZEL_FUZZ_CHECK(refused.problem == "нет строки end: файл не полон");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The loader refuses a larger file before parsing it.
    if (size > zel::kLargestFontFile) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const zel::ParsedFont parsed = zel::parseStrokeFont(text);
    ZEL_FUZZ_CHECK(parsed.font.has_value() == parsed.problem.empty());
    if (parsed.font) {
        checkFont(*parsed.font);
        checkMissingCharacter(*parsed.font);
        checkWrittenBack(*parsed.font, size);
    }
    return 0;
}
