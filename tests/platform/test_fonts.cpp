// The generated stroked fonts: they load, they hold every character the program draws, Latin
// and Cyrillic share their lines, and the sizes fit where the screens put their texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/graphics.h"
#include "platform/stroke_font.h"
#include "tests/support/scripted_device.h"

namespace zel {
namespace {

// The fonts the file-level tests loop over. A font left out of this list gets none of their checks
// of size, acknowledgement, glyphs or letter heights, so a new font has to be added here too.
constexpr Font kFonts[] = {Font::Triplex, Font::Small, Font::SansSerif, Font::Gothic};

// Reads the whole file through its stream buffer. A file that cannot be opened raises nothing
// here: no characters are inserted and the caller gets an empty text.
std::string fileText(Font font) {
    std::ifstream in(std::filesystem::path(ZEL_FONT_DIR) / fontFileName(font));
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Parses the file anew on each call and returns the font by value. A fatal assertion cannot be
// used in a function that returns a value, so a parse problem is recorded with ADD_FAILURE and the
// test goes on with a default font.
StrokeFont loaded(Font font) {
    auto parsed = parseStrokeFont(fileText(font));
    if (!parsed.font) {
        ADD_FAILURE() << fontFileName(font) << " does not load: " << parsed.problem;
        return {};
    }
    return *parsed.font;
}

struct Extent {
    // The range starts inverted so that the first point replaces both ends. A glyph without
    // strokes keeps top = 1000 and bottom = -1000.
    int top = 1000, bottom = -1000;
};
// Gives the highest and lowest stroke point in font units. y grows downwards, so the top is the
// smallest y: a capital reaches from -12 to 9.
Extent extentOf(const Glyph& glyph) {
    Extent e;
    for (const auto& stroke : glyph.strokes) {
        for (const FontPoint& p : stroke) {
            e.top = std::min(e.top, p.y);
            e.bottom = std::max(e.bottom, p.y);
        }
    }
    return e;
}

TEST(Fonts, EveryFileLoadsAndCarriesTheHersheyAcknowledgement) {
    for (const Font font : kFonts) {
        const std::string text = fileText(font);
        EXPECT_NE(text.find("A. V. Hershey"), std::string::npos) << fontFileName(font);
        EXPECT_NE(text.find("James Hurt"), std::string::npos) << fontFileName(font);
        const StrokeFont f = loaded(font);
        // Both lines are the same in the four fonts. The letter heights tested further down use
        // these same numbers.
        EXPECT_EQ(f.top, -12);
        EXPECT_EQ(f.baseline, 9);
    }
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::path(ZEL_FONT_DIR) / "HERSHEY-NOTICE.txt"));
}

TEST(Fonts, EveryCharacterTheProgramDrawsHasAGlyphInEveryFont) {
    for (const Font font : kFonts) {
        const StrokeFont f = loaded(font);
        for (const CodeRange& range : kFontCharacters) {
            // An int counter can pass 255, so the loop would also end for a range whose last code
            // is 255; a byte would wrap to 0.
            for (int code = range.first; code <= range.last; ++code) {
                const Glyph* glyph = f.glyph(static_cast<std::uint8_t>(code));
                // Fatal, because the next lines dereference the glyph.
                ASSERT_NE(glyph, nullptr) << fontFileName(font) << " code " << code;
                EXPECT_GT(glyph->advance, 0) << fontFileName(font) << " code " << code;
                // The blank may have no strokes, but it still needs a positive advance.
                if (code != ' ') {
                    EXPECT_FALSE(glyph->strokes.empty()) << fontFileName(font) << " code " << code;
                }
            }
        }
        // The library's own search must agree with the loop above.
        EXPECT_EQ(firstMissingCharacter(f), std::nullopt) << fontFileName(font);
    }
}

TEST(Fonts, TheGeneratedFontsStayFarWithinTheBoundsAFontFileIsHeldTo) {
    for (const Font font : kFonts) {
        EXPECT_LT(fileText(font).size(), kLargestFontFile / 4) << fontFileName(font);
        const StrokeFont f = loaded(font);
        for (const auto& glyph : f.glyphs) {
            // Codes the font does not define have an empty slot.
            if (!glyph) {
                continue;
            }
            std::size_t points = 0;
            for (const auto& stroke : glyph->strokes) {
                points += stroke.size();
            }
            EXPECT_LT(points, kLargestGlyphPoints / 4) << fontFileName(font);
            EXPECT_LT(glyph->strokes.size(), kLargestGlyphStrokes / 4) << fontFileName(font);
        }
    }
}

TEST(Fonts, LatinAndCyrillicLettersShareCapLineBaselineAndXHeight) {
    for (const Font font : kFonts) {
        const StrokeFont f = loaded(font);
        auto extent = [&](const char* utf8) {
            // The letter is converted to its single CP866 byte. The cast matters for Cyrillic: "Н"
            // is 0x8D, which a signed char holds as -115, while the glyph lookup needs 141.
            return extentOf(*f.glyph(static_cast<std::uint8_t>(toCp866(utf8)[0])));
        };
        // The Latin and Cyrillic letters that look alike are different codes with glyphs of their
        // own, so both are measured.
        for (const char* capital : {"H", "E", "Н", "Е", "Я", "Ш"}) {
            EXPECT_EQ(extent(capital).top, -12) << fontFileName(font) << " " << capital;
            EXPECT_EQ(extent(capital).bottom, 9) << fontFileName(font) << " " << capital;
        }
        for (const char* small : {"x", "х", "м", "а", "э", "я"}) {
            EXPECT_EQ(extent(small).bottom, 9) << fontFileName(font) << " " << small;
            // The tops of small letters may differ by one unit, from -6 to -4; their baseline must
            // be exact.
            EXPECT_NEAR(extent(small).top, -5, 1) << fontFileName(font) << " " << small;
        }
    }
}

TEST(Fonts, YoIsYeWithTwoDotsAboveIt) {
    const StrokeFont f = loaded(Font::Small);
    // The first element spells out the pair type, and the braces after it take that type.
    for (const auto& [yo, ye] : {std::pair{"Ё", "Е"}, {"ё", "е"}}) {
        const Glyph& withDots = *f.glyph(static_cast<std::uint8_t>(toCp866(yo)[0]));
        const Glyph& plain = *f.glyph(static_cast<std::uint8_t>(toCp866(ye)[0]));
        // Fatal, because taking the last two strokes below needs at least two of them.
        ASSERT_EQ(withDots.strokes.size(), plain.strokes.size() + 2) << yo;
        EXPECT_EQ(withDots.advance, plain.advance);
        // The dots are expected as the last two strokes, after those of the plain letter. They are
        // put into a glyph of their own so that extentOf can measure them.
        const Glyph dots{0, {withDots.strokes.end() - 2, withDots.strokes.end()}};
        EXPECT_LT(extentOf(dots).bottom, extentOf(plain).top) << yo;
    }
}

// The sizes as the screens use them.
class FontSizeTest : public ::testing::Test {
  protected:
    // The device is attached before graphics starts, and TearDown goes the opposite way, closing
    // graphics while the device is still attached.
    void SetUp() override {
        resetConsole();
        attachDevice(device);
        initGraph(ZEL_FONT_DIR);
    }
    void TearDown() override {
        closeGraph();
        detachDevice();
    }
    ScriptedDevice device;
};

TEST_F(FontSizeTest, TheTitleAtSizeSevenFillsMostOfTheWidthFromSixtyWithRoomForItsShadow) {
    graphicsPage().setTextStyle(Font::Triplex, TextDirection::Horizontal, 7);
    // With the bound below, the title's width must lie between 440 and 549 pixels: 60 + 440 = 500
    // and 90 + 549 = 639, the last column.
    EXPECT_GE(60 + graphicsPage().textWidth("ZELMORIN"), 500);
    EXPECT_LE(90 + graphicsPage().textWidth("ZELMORIN"), 639);
    EXPECT_GE(graphicsPage().textHeight("ZELMORIN"), 40);
}

TEST_F(FontSizeTest, SmallTextsFitTheRoomTheyAreGiven) {
    graphicsPage().setTextStyle(Font::Small, TextDirection::Horizontal, 4);
    EXPECT_LE(graphicsPage().textWidth("Нажмите-<Enter>"), 130);
    graphicsPage().setTextStyle(Font::Small, TextDirection::Horizontal, 5);
    EXPECT_LE(graphicsPage().textWidth("*1000000 Гц"), 95);
    // dB labels: "-" at x = 10, digits from x = 20, a third digit at x = 30.
    EXPECT_LE(graphicsPage().textWidth("-"), 12);
    for (const char* digit : {"0", "1", "4", "8", "9"}) {
        EXPECT_LE(graphicsPage().textWidth(digit), 10) << digit;
    }
    EXPECT_GE(graphicsPage().textHeight("0"), 7) << "still readable";
}

// The decibel labels: "-" at x = 10, the digits at x = 20 and, for a third digit, x = 30.
TEST_F(FontSizeTest, DecibelLabelPiecesDoNotTouchEachOther) {
    graphicsPage().setTextStyle(Font::Small, TextDirection::Horizontal, 5);
    // Finds the leftmost and rightmost column of one colour in rows 90 to 129, the band around
    // labels drawn at y = 100. Each piece of a label has its own colour, so its columns can be
    // told from its neighbours'.
    auto columns = [](int colour) {
        std::pair<int, int> range{Picture::kWidth, -1};
        for (int y = 90; y < 130; ++y) {
            for (int x = 0; x < Picture::kWidth; ++x) {
                if (graphicsPage().picture().at(x, y) == colour) {
                    range = {std::min(range.first, x), std::max(range.second, x)};
                }
            }
        }
        return range;
    };
    for (const char* digits : {"0", "1", "4", "7", "8"}) {
        initGraph(ZEL_FONT_DIR);
        graphicsPage().setTextStyle(Font::Small, TextDirection::Horizontal, 5);
        graphicsPage().setColor(1);
        graphicsPage().outTextXY(10, 100, "-");
        graphicsPage().setColor(2);
        graphicsPage().outTextXY(20, 100, digits);
        graphicsPage().setColor(3);
        graphicsPage().outTextXY(30, 100, "88");
        // Asks for at least one blank column between the pieces: a minus ending at column 17 needs
        // a digit starting at 19 or later.
        EXPECT_LT(columns(1).second + 1, columns(2).first) << digits;
        EXPECT_LT(columns(2).second + 1, columns(3).first) << digits;
    }
}

}  // namespace
}  // namespace zel
