// Our stroked-font format: what is read, what is refused and why, and that writing reads back.
#include "platform/stroke_font.h"

#include <gtest/gtest.h>

#include <string>

namespace zel {
namespace {

// Codes 65 and 32 are 'A' and the blank. Each stroke line holds x y pairs, so the first one is a
// line through three points, and the blank has an advance but no strokes.
constexpr const char* kFont =
    "# a comment\n"
    "zelfont 2\n"
    "scale 0.5\n"
    "lines -12 9 16\n"
    "glyph 65 20\n"
    "stroke 1 9 10 -12 19 9\n"
    "stroke 4 2 16 2\n"
    "glyph 32 16\n"
    "end\n";

TEST(StrokeFont, ReadsHeaderGlyphsAndStrokes) {
    const auto font = parseStrokeFont(kFont).font;
    ASSERT_TRUE(font);
    EXPECT_EQ(font->scale, 0.5);
    EXPECT_EQ(font->top, -12);
    EXPECT_EQ(font->baseline, 9);
    EXPECT_EQ(font->bottom, 16);
    const Glyph* a = font->glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->advance, 20);
    ASSERT_EQ(a->strokes.size(), 2u);
    EXPECT_EQ(a->strokes[0], (std::vector<FontPoint>{{1, 9}, {10, -12}, {19, 9}}));
    ASSERT_NE(font->glyph(' '), nullptr);
    EXPECT_TRUE(font->glyph(' ')->strokes.empty());
    // A code without a glyph line gives a null pointer, while the blank above gives a glyph with
    // an empty stroke list. Callers have to tell the two apart.
    EXPECT_EQ(font->glyph('B'), nullptr);
}

TEST(StrokeFont, WritingReadsBackTheSameFont) {
    const auto font = parseStrokeFont(kFont).font;
    ASSERT_TRUE(font);
    const auto again = parseStrokeFont(formatStrokeFont(*font)).font;
    ASSERT_TRUE(again);
    // The two written forms are compared with each other and not with kFont, which has a comment
    // line and lists glyph 65 before 32. Comparing the strokes below as well catches a loss that
    // both written forms would share.
    EXPECT_EQ(formatStrokeFont(*again), formatStrokeFont(*font));
    EXPECT_TRUE(formatStrokeFont(*font).ends_with("\nend\n")) << "the closing line last";
    EXPECT_EQ(again->glyph('A')->strokes, font->glyph('A')->strokes);
}

TEST(StrokeFont, TheClosingLineMayBeFollowedOnlyByBlankLines) {
    const std::string font(kFont);
    // The closing line is tried as it stands, then followed by lines of blanks, tabs and carriage
    // returns, then without its line feed, then with a CR LF ending.
    const std::string ended[] = {font, font + "\n \t\r\n\n", font.substr(0, font.size() - 1),
                                 font.substr(0, font.size() - 1) + "\r\n"};
    for (const std::string& text : ended) {
        const ParsedFont parsed = parseStrokeFont(text);
        EXPECT_TRUE(parsed.font) << text << parsed.problem;
        EXPECT_EQ(parsed.problem, "") << text;
    }
}

TEST(StrokeFont, MalformedFontsAreRefusedSayingWhere) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"", "нет заголовка «zelfont 2»"},
        {"zelfont 1\nscale 1\nlines 0 1 2\nend\n",
         "другая версия формата: «zelfont 1» вместо «zelfont 2»"},
        {"zelfont 3\nscale 1\nlines 0 1 2\nend\n",
         "другая версия формата: «zelfont 3» вместо «zelfont 2»"},
        {"zelfont two\nscale 1\nlines 0 1 2\nend\n", "нет заголовка «zelfont 2»"},
        {"zelfont 2 1\nscale 1\nlines 0 1 2\nend\n", "нет заголовка «zelfont 2»"},
        {"scale 1\nlines 0 1 2\nend\n", "нет заголовка «zelfont 2»"},
        {"end\nzelfont 2\nscale 1\nlines 0 1 2\n", "нет заголовка «zelfont 2»"},
        {"zelfont 2\nlines 0 1 2\nend\n", "нет строки scale"},
        {"zelfont 2\nscale 1\nend\n", "нет строки lines"},
        {"zelfont 2\nscale 1\nlines 0 1 2\n", "нет строки end: файл не полон"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nglyph 65 3\nstroke 0 0\n",
         "нет строки end: файл не полон"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nen", "строка 4: не по формату"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nend 1\n", "строка 4: не по формату"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nend\nglyph 65 3\n",
         "строка 5: после строки end еще текст"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nend\n\n# c\n", "строка 6: после строки end еще текст"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nend\nend\n", "строка 5: после строки end еще текст"},
        {"zelfont 2\nscale 0\nlines 0 1 2\nend\n", "строка 2: не по формату"},
        {"zelfont 2\nscale nan\nlines 0 1 2\nend\n", "строка 2: не по формату"},
        {"zelfont 2\nscale 1\nlines 2 1 0\nend\n", "строка 3: не по формату"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nstroke 0 0\nend\n", "строка 4: не по формату"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nglyph 256 3\nend\n", "строка 4: не по формату"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nglyph 65 3\nglyph 65 3\nend\n",
         "строка 5: не по формату"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nglyph 65 3\nstroke 0\nend\n", "строка 5: не по формату"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nglyph 65 3\nstroke 0 x\nend\n",
         "строка 5: не по формату"},
        {"zelfont 2\n# c\n\nscale 1\nlines 0 1 2\nglyph 65 3\nstroke 0 99999\nend\n",
         "строка 7: не по формату"},
        {"zelfont 2\nscale 1\nlines 0 1 2\nwhat 1\nend\n", "строка 4: не по формату"},
    };
    // Both halves of the result are checked, since a refusal must give no font as well as the
    // exact message.
    for (const Case& c : cases) {
        const ParsedFont parsed = parseStrokeFont(c.text);
        EXPECT_FALSE(parsed.font) << c.text;
        EXPECT_EQ(parsed.problem, c.problem) << c.text;
    }
}

// A glyph line, then `strokes` strokes of `points` points each.
std::string fontWithGlyph(std::size_t strokes, std::size_t points) {
    std::string text = "zelfont 2\nscale 1\nlines 0 1 2\nglyph 65 3\n";
    for (std::size_t s = 0; s < strokes; ++s) {
        text += "stroke";
        for (std::size_t p = 0; p < points; ++p) {
            text += " 1 2";
        }
        text += "\n";
    }
    return text + "end\n";
}

TEST(StrokeFont, AGlyphBeyondTheStrokeOrPointBoundIsRefused) {
    struct Case {
        std::size_t strokes;
        std::size_t points;
        const char* problem;  // empty: taken
    };
    const Case cases[] = {
        {kLargestGlyphStrokes, 1, ""},
        {kLargestGlyphStrokes + 1, 1, "строка 205: у знака больше 200 линий"},
        {1, kLargestGlyphPoints, ""},
        {1, kLargestGlyphPoints + 1, "строка 5: у знака больше 1000 точек"},
        {4, kLargestGlyphPoints / 4 + 1, "строка 8: у знака больше 1000 точек"},
        {1, 1'000'000, "строка 5: у знака больше 1000 точек"},
    };
    for (const Case& c : cases) {
        const ParsedFont parsed = parseStrokeFont(fontWithGlyph(c.strokes, c.points));
        // An empty problem text stands for a font that is taken, so the presence of the font has
        // to agree with it.
        EXPECT_EQ(parsed.font.has_value(), std::string(c.problem).empty())
            << c.strokes << " x " << c.points;
        EXPECT_EQ(parsed.problem, c.problem) << c.strokes << " x " << c.points;
    }
}

// Every character of the set with a one-point stroke, the blank without one.
StrokeFont completeFont() {
    // Both ends of a range belong to it, hence the <= in the inner loop. An advance of 5 and one
    // point are enough for a character to count as drawn, so the tests below can spoil one
    // property at a time.
    StrokeFont font;
    for (const CodeRange& range : kFontCharacters) {
        for (int code = range.first; code <= range.last; ++code) {
            Glyph glyph{5, {}};
            if (code != ' ') {
                glyph.strokes.push_back({{0, 0}});
            }
            font.glyphs[static_cast<std::size_t>(code)] = glyph;
        }
    }
    return font;
}

TEST(StrokeFont, AFontIsCompleteOnlyWithAGlyphThatDrawsEachCharacterOfTheSet) {
    EXPECT_EQ(firstMissingCharacter(completeFont()), std::nullopt);
    struct Case {
        std::uint8_t code;
        const char* change;
    };
    // The codes include borders of the set: 0x7E and 0xAF are required, while 0x7F and 0xB0, reset
    // at the end of this test, are not. The blank may lack strokes but not an advance, so 0x20
    // appears with "no advance" and not with "no strokes".
    const Case cases[] = {
        {0x20, "gone"},       {0x41, "gone"},       {0x7E, "gone"}, {0x80, "gone"},
        {0xAF, "gone"},       {0xE0, "gone"},       {0xF1, "gone"}, {0x9F, "no strokes"},
        {0x41, "no advance"}, {0x20, "no advance"},
    };
    for (const Case& c : cases) {
        StrokeFont font = completeFont();
        // This is a reference to the optional slot inside the font, so the changes below alter the
        // font itself. The arrow in the last two branches needs a filled slot, which completeFont
        // provides for the codes listed.
        auto& glyph = font.glyphs[c.code];
        if (std::string(c.change) == "gone") {
            glyph.reset();
        } else if (std::string(c.change) == "no strokes") {
            glyph->strokes.clear();
        } else {
            glyph->advance = 0;
        }
        // Each round starts from a fresh complete font with one fault, so the first missing
        // character has to be the one changed.
        EXPECT_EQ(firstMissingCharacter(font), c.code) << int{c.code} << " " << c.change;
    }
    StrokeFont beyond = completeFont();
    beyond.glyphs[0xB0].reset();
    beyond.glyphs[0x7F].reset();
    EXPECT_EQ(firstMissingCharacter(beyond), std::nullopt) << "only the set is required";
}

}  // namespace
}  // namespace zel
