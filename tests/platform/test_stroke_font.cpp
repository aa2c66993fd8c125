// Our stroked-font format: what is read, what is refused, and that writing reads back.
#include "platform/stroke_font.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

constexpr const char* kFont =
    "# a comment\n"
    "zelfont 1\n"
    "scale 0.5\n"
    "lines -12 9 16\n"
    "glyph 65 20\n"
    "stroke 1 9 10 -12 19 9\n"
    "stroke 4 2 16 2\n"
    "glyph 32 16\n";

TEST(StrokeFont, ReadsHeaderGlyphsAndStrokes) {
    const auto font = parseStrokeFont(kFont);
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
    EXPECT_EQ(font->glyph('B'), nullptr);
}

TEST(StrokeFont, WritingReadsBackTheSameFont) {
    const auto font = parseStrokeFont(kFont);
    ASSERT_TRUE(font);
    const auto again = parseStrokeFont(formatStrokeFont(*font));
    ASSERT_TRUE(again);
    EXPECT_EQ(formatStrokeFont(*again), formatStrokeFont(*font));
    EXPECT_EQ(again->glyph('A')->strokes, font->glyph('A')->strokes);
}

TEST(StrokeFont, MalformedFontsAreRefused) {
    const char* cases[] = {
        "",
        "zelfont 2\nscale 1\nlines 0 1 2\n",
        "scale 1\nlines 0 1 2\n",
        "zelfont 1\nlines 0 1 2\n",
        "zelfont 1\nscale 1\n",
        "zelfont 1\nscale 0\nlines 0 1 2\n",
        "zelfont 1\nscale nan\nlines 0 1 2\n",
        "zelfont 1\nscale 1\nlines 2 1 0\n",
        "zelfont 1\nscale 1\nlines 0 1 2\nstroke 0 0\n",
        "zelfont 1\nscale 1\nlines 0 1 2\nglyph 256 3\n",
        "zelfont 1\nscale 1\nlines 0 1 2\nglyph 65 3\nglyph 65 3\n",
        "zelfont 1\nscale 1\nlines 0 1 2\nglyph 65 3\nstroke 0\n",
        "zelfont 1\nscale 1\nlines 0 1 2\nglyph 65 3\nstroke 0 x\n",
        "zelfont 1\nscale 1\nlines 0 1 2\nglyph 65 3\nstroke 0 99999\n",
        "zelfont 1\nscale 1\nlines 0 1 2\nwhat 1\n",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(parseStrokeFont(text)) << text;
    }
}

}  // namespace
}  // namespace zel
