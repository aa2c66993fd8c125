// How each terminal gets its pictures: the form from its answers, the symbols for its font,
// the cell size from what it reported, and the place of the picture in the window.
#include <gtest/gtest.h>

#include "platform/terminal/kitty.h"
#include "platform/terminal/picture_output.h"

namespace zel {
namespace {

TEST(ChoosePictureForm, TakesTheBestFormTheTerminalOffers) {
    struct Case {
        bool kitty, sixel;
        PictureForm expected;
    };
    for (const Case& c : {
             Case{true, true, PictureForm::Kitty},
             Case{true, false, PictureForm::Kitty},
             Case{false, true, PictureForm::Sixel},
             // Without pixels, symbols: with colours or without, every terminal shows those.
             Case{false, false, PictureForm::Symbols},
         }) {
        TerminalAnswers answers;
        answers.answered = true;
        answers.kittyGraphics = c.kitty;
        answers.sixel = c.sixel;
        EXPECT_EQ(choosePictureForm(answers), c.expected) << c.kitty << c.sixel;
    }
}

TEST(SymbolSetFor, GivesTheLinuxConsoleBlocksOnlyAndEveryOtherTerminalBraille) {
    // Both console names start with "linux"; an empty or unknown terminal name falls to Braille.
    EXPECT_EQ(symbolSetFor("linux"), SymbolSet::Blocks);
    EXPECT_EQ(symbolSetFor("linux-16color"), SymbolSet::Blocks);
    EXPECT_EQ(symbolSetFor("xterm-256color"), SymbolSet::Braille);
    EXPECT_EQ(symbolSetFor("tmux-256color"), SymbolSet::Braille);
    EXPECT_EQ(symbolSetFor("vt100"), SymbolSet::Braille);
    EXPECT_EQ(symbolSetFor(""), SymbolSet::Braille);
}

TEST(CellSizeOf, TakesTheBestReportAvailable) {
    TerminalAnswers both;
    // With both reports present the cell size is taken directly, and here the text area agrees
    // with it: 800/80 is 10 and 500/25 is 20.
    both.cell = PixelSize{10, 20};
    both.textArea = PixelSize{800, 500};
    TerminalAnswers area;
    // Divided over 80 columns and 25 rows and rounded down: 700/80 gives 8 and 375/25 gives 15.
    area.textArea = PixelSize{700, 375};
    const TerminalAnswers none;
    struct Case {
        const char* what;
        // A reference into the locals above, which therefore have to outlive the table.
        const TerminalAnswers& answers;
        PixelSize kernel, expected;
    };
    // The kernel's size counts only when it gives a believable cell: 720x400 gives 9x16, while
    // 10x10 rounds down to 0x0 and 65535x65535 gives 819x2621, and both of these fall back to
    // 8x16.
    for (const Case& c : {
             Case{"the cell report", both, {1, 1}, {10, 20}},
             Case{"the text area per cell", area, {1, 1}, {8, 15}},
             Case{"the kernel's window size", none, {720, 400}, {9, 16}},
             Case{"8x16 when nothing is known", none, {0, 0}, {8, 16}},
             Case{"an invented tiny size", none, {10, 10}, {8, 16}},
             Case{"a kernel size beyond any font", none, {65535, 65535}, {8, 16}},
         }) {
        EXPECT_EQ(cellSizeOf(c.answers, 80, 25, c.kernel), c.expected) << c.what;
    }
}

// Each expected placement lists the top left cell counted from 0, the cells covered and the
// pixels. For Kitty at 80x25 the area is 640x400, so the height limits the picture to 532x399.
// That covers 66.5 columns, rounded up to 67, and (80 - 67) / 2 leaves 6 on the left.
TEST(PlacePicture, CentresTheLargestFourByThreePicture) {
    struct Case {
        PictureForm form;
        int columns, rows;
        PixelSize cell;
        PicturePlacement expected;
        // Large enough that it limits nothing in the cases that leave it out.
        PixelSize largest = {1 << 20, 1 << 20};
    };
    // Sixel at 80x25 has 24 usable rows, 384 pixels, hence 512x384 and a left margin of (80 - 64)
    // / 2 = 8. With the 600x1000 limit the width decides: 600x450 takes 60 columns and 23 rows,
    // centred in 160 columns and the 49 usable rows at 50 and 13.
    for (const Case& c : {
             // 80x30 cells of 8x16 are exactly 640x480.
             Case{PictureForm::Kitty, 80, 30, {8, 16}, {{0, 0}, {80, 30}, {640, 480}}},
             Case{PictureForm::Kitty, 80, 25, {8, 16}, {{6, 0}, {67, 25}, {532, 399}}},
             // Sixel keeps the last row free.
             Case{PictureForm::Sixel, 80, 25, {8, 16}, {{8, 0}, {64, 24}, {512, 384}}},
             Case{PictureForm::Sixel, 100, 40, {10, 20}, {{0, 0}, {100, 38}, {1000, 750}}},
             // Within the largest image the terminal takes.
             Case{PictureForm::Sixel,
                  160,
                  50,
                  {10, 20},
                  {{50, 13}, {60, 23}, {600, 450}},
                  {600, 1000}},
             // Symbols cover whole cells, the nearest number of them.
             Case{PictureForm::Symbols, 80, 25, {8, 16}, {{6, 0}, {67, 25}, {532, 399}}},
             Case{PictureForm::Symbols, 200, 50, {8, 16}, {{33, 0}, {133, 50}, {1064, 798}}},
         }) {
        EXPECT_EQ(placePicture(c.form, c.columns, c.rows, c.cell, c.largest), c.expected)
            << static_cast<int>(c.form) << " " << c.columns << "x" << c.rows;
    }
}

TEST(LargestPictureOf, IsWhatSixelTakesAndNeverMoreThanFourTimesThePicture) {
    TerminalAnswers answers;
    // Nothing has been reported yet, so the default applies.
    EXPECT_EQ(largestPictureOf(answers, PictureForm::Sixel), (PixelSize{1000, 1000}))
        << "xterm's own limit when the terminal does not say";
    answers.largestSixel = PixelSize{1200, 792};
    // A limit below the cap comes back unchanged, even though it is not 4:3; the fit to that shape
    // is placePicture's work.
    EXPECT_EQ(largestPictureOf(answers, PictureForm::Sixel), (PixelSize{1200, 792}));
    answers.largestSixel = PixelSize{16384, 16384};
    // Four times 640x480 on each side. Kitty gets the same cap with the sixel limit still set.
    EXPECT_EQ(largestPictureOf(answers, PictureForm::Sixel), (PixelSize{2560, 1920}));
    EXPECT_EQ(largestPictureOf(answers, PictureForm::Kitty), (PixelSize{2560, 1920}));
}

// A window of 65535×65535 cells: no overflow, and a picture of a few tens of MB at most.
TEST(PlacePicture, StaysWithinFourTimesThePictureInAWindowOfAnySize) {
    for (const PictureForm form : {PictureForm::Kitty, PictureForm::Sixel, PictureForm::Symbols}) {
        for (const PixelSize cell : {PixelSize{8, 16}, PixelSize{256, 512}, PixelSize{1, 1}}) {
            const PicturePlacement placement =
                placePicture(form, 65535, 65535, cell, {1 << 30, 1 << 30});
            EXPECT_LE(placement.pixels.width, 2560) << static_cast<int>(form);
            EXPECT_LE(placement.pixels.height, 1920) << static_cast<int>(form);
            EXPECT_GE(placement.pixels.width, 4);
            EXPECT_GE(placement.cells.width, 1);
            // The pixel cap alone is not enough for symbols: with cells of 1x1 pixel, 2560 pixels
            // would mean 2560 columns of text.
            if (form == PictureForm::Symbols) {
                EXPECT_LE(placement.cells.width, 320) << cell.width;
                EXPECT_LE(placement.cells.height, 160) << cell.width;
            }
        }
    }
}

// A sixel terminal whose largest image is too small to read gets symbols instead.
TEST(ChoosePictureForm, TakesSymbolsWhereTheSixelLimitIsTooSmallToRead) {
    TerminalAnswers answers;
    answers.sixel = true;
    answers.largestSixel = PixelSize{100, 100};
    EXPECT_EQ(choosePictureForm(answers), PictureForm::Symbols);
    // The smallest size still accepted, a quarter of the picture each way. Kitty graphics are not
    // offered, so symbols are all that remains below it.
    answers.largestSixel = PixelSize{160, 120};
    EXPECT_EQ(choosePictureForm(answers), PictureForm::Sixel);
}

TEST(PictureBytes, PutThePictureAtItsPlaceInTheChosenForm) {
    const Picture picture;
    const PicturePlacement placement{{6, 2}, {67, 25}, {532, 399}};
    const std::string kitty = pictureBytes(picture, placement, {PictureForm::Kitty});
    // The placement counts column and row from 0, the escape sequence counts from 1 and puts the
    // row first: {6, 2} becomes 3;7. Searching backwards from position 0 can match only at the
    // very start.
    EXPECT_EQ(kitty.rfind("\x1b[3;7H\x1b_G", 0), 0U);
    const std::string sixel = pictureBytes(picture, placement, {PictureForm::Sixel});
    EXPECT_EQ(sixel.rfind("\x1b[3;7H\x1bP", 0), 0U);
    const std::string symbols =
        pictureBytes(picture, placement, {PictureForm::Symbols, Palette::Ansi16});
    EXPECT_EQ(symbols.rfind("\x1b[3;7H", 0), 0U);
    // Symbols are text, so each row needs its own move to column 7; the 25th row is 3 + 24 = 27.
    EXPECT_NE(symbols.find("\x1b[27;7H"), std::string::npos) << "the last of 25 rows";
}

TEST(PictureRemoval, DeletesOnlyKittyImagesWhichOutliveAClear) {
    // Comparing with kittyDelete ties the removal to the id used for showing. An empty string
    // means there is nothing to send.
    EXPECT_EQ(pictureRemoval(PictureForm::Kitty), kittyDelete());
    EXPECT_EQ(pictureRemoval(PictureForm::Sixel), "");
    EXPECT_EQ(pictureRemoval(PictureForm::Symbols), "");
}

}  // namespace
}  // namespace zel
