// Every character the title and the response graph draw is one that every font must hold (the
// set the font files are checked against), so that no text loses a letter to a font that
// passed the check. Drawn with fonts whose required glyphs leave no pixel on the screen and
// whose every other glyph does: a character from outside the set shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/colours.h"
#include "platform/graphics.h"
#include "platform/stroke_font.h"
#include "tests/support/font_directory.h"
#include "tests/support/screen_fixture.h"
#include "views/response_graph.h"
#include "views/title_screen.h"

namespace zel {
namespace {

bool required(int code) {
    for (const CodeRange& range : kFontCharacters) {
        if (code >= range.first && code <= range.last) {
            return true;
        }
    }
    return false;
}

enum class Others { Visible, Hidden };

// Every glyph of code page 866; the required ones (and, when hidden, the others) are a dot
// far above the screen, the others a bar across the character's top.
std::string fontMarking(Others others) {
    std::string text = "zelfont 2\nscale 1\nlines 0 8 10\n";
    for (int code = 0; code < 256; ++code) {
        const bool hidden = required(code) || others == Others::Hidden;
        text += "glyph " + std::to_string(code) + " 6\n";
        text += hidden ? "stroke 0 -9000\n" : "stroke 0 0 5 0 5 5 0 5 0 0\n";
    }
    return text + "end\n";
}

void writeFonts(const std::filesystem::path& directory, Others others) {
    for (const char* name : kFontFiles) {
        std::ofstream(directory / name) << fontMarking(others);
    }
}

class DrawnCharactersTest : public ScreenTest {
  protected:
    // Graphics keeps the fonts it read last: the build's, as the other tests expect them.
    void TearDown() override {
        for (const Font font : {Font::Triplex, Font::Small, Font::SansSerif, Font::Gothic}) {
            screenFonts().useDirectory(ZEL_FONT_DIR);
            screenFonts().load(font);
        }
        ScreenTest::TearDown();
    }

    // The fonts of the current directory, read again (the graph keeps what was read last).
    void useFonts(Others others) {
        writeFonts(fonts.path(), others);
        loadFontFiles(screenFonts());
    }

    Picture graph() {
        DesignState s;
        s.real.sweepStartHz = 1000;
        s.real.sweepEndHz = 5000;
        s.real.sweepStepHz = 400;
        s.real.sweepPointCount = 11;
        s.analysis.responseCount = 11;
        s.analysis.referenceAmplitude = 1;
        for (int i = 1; i <= 11; ++i) {
            s.analysis.responseAmplitude[i] = 1.0 / i;
        }
        keys.pressEnter();
        showResponseGraph(firstDesignGraph(s.real, s.analysis));
        EXPECT_EQ(keys.keysLeft(), 0u) << "the graph waited for Enter";
        return keys.pictures().back();
    }

    FontDirectory fonts{WithFonts::No};
};

TEST_F(DrawnCharactersTest, TheTitleDrawsOnlyCharactersEveryFontHolds) {
    writeFonts(fonts.path(), Others::Visible);
    keys.pressEnter();
    showTitleScreen();
    const Picture& title = keys.pictures().back();
    for (int y = 0; y < Picture::kHeight; ++y) {
        for (int x = 0; x < Picture::kWidth; ++x) {
            ASSERT_EQ(title.at(x, y), Blue) << "a character outside the set at " << x << "," << y;
        }
    }
}

TEST_F(DrawnCharactersTest, TheGraphDrawsOnlyCharactersEveryFontHolds) {
    useFonts(Others::Hidden);
    const Picture withoutTexts = graph();
    useFonts(Others::Visible);
    const Picture marked = graph();
    for (int y = 0; y < Picture::kHeight; ++y) {
        for (int x = 0; x < Picture::kWidth; ++x) {
            ASSERT_EQ(marked.at(x, y), withoutTexts.at(x, y))
                << "a character outside the set at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace zel
