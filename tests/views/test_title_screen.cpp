// The title screen on the scripted device: the font check, the picture read pixel by pixel,
// the wait and the way back to text; the graphics error on a device without pictures.
#include "views/title_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "platform/colours.h"
#include "platform/graphics.h"
#include "platform/program_error.h"
#include "tests/support/font_directory.h"
#include "tests/support/screen_fixture.h"

namespace zel {
namespace {

struct Box {
    // An empty box is inside out, with its left and top past the picture and its right and bottom
    // at -1, so the first matching pixel sets all four sides. If nothing matches, these values
    // remain and a check for an exact edge fails.
    int left = Picture::kWidth, top = Picture::kHeight, right = -1, bottom = -1;
};

// The smallest box around the pixels of a colour inside a region.
Box boxOf(const Picture& picture, std::uint8_t colour, int x1, int y1, int x2, int y2) {
    Box box;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (picture.at(x, y) == colour) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

class TitleScreenTest : public ScreenTest {
  protected:
    // Queues a line to end the wait, shows the title and hands back the last picture recorded. The
    // count uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns
    // a value.
    const Picture& shownTitle() {
        keys.typeLine("abc");
        showTitleScreen();
        EXPECT_EQ(keys.pictures().size(), 2u) << "entering graphics, then the finished title";
        return keys.pictures().back();
    }
    // Gives each test a set of fonts before its body runs. Tests of missing or damaged fonts
    // create another directory on top of this one.
    FontDirectory fonts;
};

TEST_F(TitleScreenTest, TheTitleStandsInYellowAtSixtyEightyWithItsShadowThirtyRightTwentyDown) {
    const Picture& title = shownTitle();
    // The region ends at row 170 to keep out the credit lines, which are yellow too.
    const Box yellow = boxOf(title, Yellow, 0, 60, 639, 170);
    EXPECT_EQ(yellow.top, 80);
    EXPECT_GE(yellow.left, 60);
    EXPECT_LE(yellow.left, 72);
    EXPECT_GE(yellow.right, 500) << "the title fills most of the width";
    EXPECT_LE(yellow.right, 609) << "and leaves room for its shadow";
    const Box grey = boxOf(title, DarkGray, 0, 0, 639, 479);
    EXPECT_EQ(grey.top, yellow.top + 20);
    EXPECT_EQ(grey.left, yellow.left + 30);
    EXPECT_EQ(grey.right, yellow.right + 30);
    // Every pixel of the title has its shadow pixel, unless the title itself covers it.
    for (int y = yellow.top; y <= yellow.bottom; ++y) {
        for (int x = yellow.left; x <= yellow.right; ++x) {
            if (title.at(x, y) == Yellow) {
                // The limit of 609 on the right edge keeps this inside the picture, as 609 + 30 is
                // the last column, 639. A yellow result is accepted because the title is drawn
                // over its own shadow.
                const auto shadow = title.at(x + 30, y + 20);
                // The fatal form stops at the first wrong pixel instead of reporting thousands.
                ASSERT_TRUE(shadow == DarkGray || shadow == Yellow) << x << "," << y;
            }
        }
    }
}

TEST_F(TitleScreenTest, TheBackgroundIsBlueAndThePromptLightCyanAtTheBottomRight) {
    const Picture& title = shownTitle();
    std::set<int> colours(title.pixels.begin(), title.pixels.end());
    // Comparing the whole set also rules out any stray colour elsewhere in the picture.
    EXPECT_EQ(colours, (std::set<int>{Blue, DarkGray, LightCyan, Yellow}));
    EXPECT_EQ(title.at(0, 0), Blue);
    EXPECT_EQ(title.at(639, 479), Blue);
    const Box prompt = boxOf(title, LightCyan, 0, 0, 639, 479);
    EXPECT_EQ(prompt.top, 449);
    // The text starts 130 pixels left of the last column, 639 - 130 = 509, with up to three more
    // for the blank edge of the first letter.
    EXPECT_GE(prompt.left, 509);
    EXPECT_LE(prompt.left, 512);
    EXPECT_LE(prompt.right, 639) << "the prompt fits in the 130 pixels left of it";
    EXPECT_LE(prompt.bottom, 470);
}

TEST_F(TitleScreenTest, CreditLinesInYellowStandBetweenTheTitleAndThePrompt) {
    const Picture& title = shownTitle();
    const Box credits = boxOf(title, Yellow, 0, 180, 639, 440);
    EXPECT_GE(credits.left, 60);
    EXPECT_LE(credits.right, 630);
    // This is also the check that fails when no credits are drawn: an empty box has a negative
    // height, yet it would pass both limits above.
    EXPECT_GT(credits.bottom - credits.top, 100) << "several lines";
}

TEST_F(TitleScreenTest, EnterEndsTheWaitAndTheTextScreenReturnsCleared) {
    // Text written before the title must be gone afterwards, which tells a cleared screen from a
    // restored one.
    writeLn("before");
    shownTitle();
    EXPECT_EQ(keys.keysLeft(), 0u) << "the typed line was read and discarded";
    EXPECT_FALSE(keys.pictureShown());
    EXPECT_FALSE(graphicsActive());
    EXPECT_EQ(keys.lastFrame().text(1), std::string(80, ' '));
    EXPECT_EQ(keys.lastFrame().text(2), std::string(80, ' '));
}

TEST_F(TitleScreenTest, AMissingFontFileStopsTheStartBeforeAnythingIsShown) {
    struct Case {
        // With two files removed, the error must name the one that is looked for first: litt.chr
        // comes before goth.chr.
        std::vector<const char*> removed;
        const char* named;
    };
    const Case cases[] = {
        {{"trip.chr"}, "trip.chr"},
        {{"goth.chr"}, "goth.chr"},
        {{"litt.chr", "goth.chr"}, "litt.chr"},
        {{"sans.chr"}, "sans.chr"},
    };
    for (const Case& c : cases) {
        // Created anew in each pass, so a file removed for one case is back for the next. The
        // report must contain this directory's name.
        FontDirectory directory;
        for (const char* name : c.removed) {
            directory.remove(name);
        }
        keys.pressEnter();
        try {
            showTitleScreen();
            ADD_FAILURE() << c.named << ": no error";
        } catch (const ProgramError& error) {
            EXPECT_EQ(error.category, ErrorCategory::FileNotFound) << c.named;
            EXPECT_EQ(error.fileName, c.named);
            const std::string report = describeRunTimeError(error);
            EXPECT_NE(report.find(c.named), std::string::npos) << report;
            EXPECT_NE(report.find(directory.path().filename().string()), std::string::npos)
                << "says where the fonts are looked for: " << report;
        }
        EXPECT_TRUE(keys.pictures().empty()) << c.named;
        // The queued Enter is still there, so the failure came before any wait.
        EXPECT_EQ(keys.keysLeft(), 1u) << c.named;
        // Takes the unused Enter out of the queue; otherwise the next pass would count two.
        keys.waitKey(screen());
    }
}

// Every font is read whole at the start, also the two that nothing draws.
TEST_F(TitleScreenTest, AFontFileThatIsNoCompleteFontStopsTheStartBeforeAnythingIsShown) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
        ErrorCategory code;
    };
    const auto cutShort = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // Keeps everything up to the line of glyph 128, so the file begins as a proper font and
        // breaks off between two glyphs. The temporary stream closes at the end of the statement,
        // so the file is complete on disk before it is read.
        std::ofstream(path, std::ios::trunc) << text.substr(0, text.find("\nglyph 128 ") + 1);
    };
    const auto notAFont = [](const std::filesystem::path& path) {
        std::ofstream(path, std::ios::trunc) << "not a font\n";
    };
    const auto directoryInstead = [](const std::filesystem::path& path) {
        // The file has to go first, because a directory cannot be created under a name that a file
        // holds. The name then exists but cannot be read as a font, which is reported as denied
        // access, not as a missing file.
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
    };
    const Case cases[] = {
        {"goth.chr", cutShort, ErrorCategory::DiskReadError},
        {"sans.chr", notAFont, ErrorCategory::DiskReadError},
        {"goth.chr", directoryInstead, ErrorCategory::AccessDenied},
        {"trip.chr", cutShort, ErrorCategory::DiskReadError},
    };
    for (const Case& c : cases) {
        FontDirectory directory;
        c.spoil(directory.path() / c.name);
        keys.pressEnter();
        try {
            showTitleScreen();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ProgramError& error) {
            EXPECT_EQ(error.category, c.code) << c.name << ": " << describeRunTimeError(error);
            EXPECT_EQ(error.fileName, c.name);
        }
        EXPECT_TRUE(keys.pictures().empty()) << c.name;
        EXPECT_EQ(keys.keysLeft(), 1u) << c.name;
        keys.waitKey(screen());
    }
}

TEST_F(TitleScreenTest, FontFilesBesideTheProgramServeAStartFromAnotherDirectory) {
    const FontDirectory beside;
    const FontDirectory elsewhere(WithFonts::No);
    {
        // In force only inside this block. The second start, after it, finds no fonts in either
        // place and fails on trip.chr.
        const ProgramDirectoryAs program(beside.path());
        keys.typeLine("");
        showTitleScreen();
        EXPECT_EQ(keys.pictures().size(), 2u) << "the title was shown";
    }
    keys.pressEnter();
    try {
        showTitleScreen();
        ADD_FAILURE() << "no error without a program directory";
    } catch (const ProgramError& error) {
        EXPECT_EQ(error.category, ErrorCategory::FileNotFound);
        EXPECT_EQ(error.fileName, "trip.chr");
    }
}

TEST_F(TitleScreenTest, ADeviceThatShowsNoPictureEndsWithTheGraphicsError) {
    keys.setCanShowPictures(false);
    // The fonts are in place, so the error comes from the device. The message is expected twice,
    // in the exception and on the text screen, where it fills columns 1 to 19.
    keys.pressEnter();
    try {
        showTitleScreen();
        ADD_FAILURE() << "no exit";
    } catch (const ProgramError& exit) {
        EXPECT_EQ(exit.category, ErrorCategory::Failed);
        EXPECT_EQ(std::string(exit.what()), "Ошибка графики : -2");
    }
    EXPECT_EQ(keys.lastFrame().text(1, 1, 19), "Ошибка графики : -2");
    EXPECT_TRUE(keys.pictures().empty());
}

}  // namespace
}  // namespace zel
