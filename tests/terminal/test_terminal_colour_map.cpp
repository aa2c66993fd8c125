// The 16 colours of the text screen on terminals of 256, 16, 8 and no colours.
#include <gtest/gtest.h>

#include <set>

#include "platform/terminal/colour_map.h"
#include "platform/text_screen.h"

namespace zel {
namespace {

// Checks how a text attribute byte becomes a colour pair and style on terminals of differing
// colour support. The helper packs the background into the high four bits and the foreground into
// the low four, so yellow on red (14, 4) is 0x4E. The tests go from choosing a palette, through
// the terminal's number for each colour, to the pair, bold and reverse of a whole attribute. They
// share no state, so their order does not matter.
constexpr std::uint8_t attrOf(int foreground, int background) {
    return static_cast<std::uint8_t>(background << 4 | foreground);
}

TEST(ChoosePalette, TakesTheRichestThatHasAPairPerCombination) {
    struct Case {
        bool hasColours;
        int colours;
        int pairs;
        Palette expected;
    };
    for (const Case& c : {
             // Both counts must suffice: 8 colours with 32 pairs fall short of the 64 needed for 8
             // x 8, so even a colour terminal ends up monochrome.
             Case{true, 256, 65536, Palette::Xterm256},  // xterm-256color, tmux-256color
             Case{true, 256, 128, Palette::Xterm256},
             Case{true, 256, 64, Palette::Ansi8},  // too few pairs for 16 x 8
             Case{true, 16, 256, Palette::Ansi16},
             Case{true, 8, 64, Palette::Ansi8},  // TERM=xterm, TERM=linux
             Case{true, 8, 32, Palette::Monochrome},
             Case{false, 0, 0, Palette::Monochrome},
         }) {
        EXPECT_EQ(choosePalette(c.hasColours, c.colours, c.pairs), c.expected)
            << c.colours << " colours, " << c.pairs << " pairs";
    }
}

// Black, blue, green, cyan, red, magenta, brown, light grey are ANSI 0, 4, 2, 6, 1,
// 5, 3, 7; the bright ones add 8.
TEST(TerminalColour, AnsiOrderSwapsBlueWithRedAndCyanWithBrown) {
    // Indexed by text colour. Bits 0 and 2 trade places while bit 3, brightness, stays: 3 (011)
    // becomes 6 (110), and 11 becomes 14.
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(terminalColour(Palette::Ansi16, colour), ansi[colour]) << colour;
        // With eight colours the brightness is dropped here: 14 maps to 11, then 11 % 8 = 3, the
        // same as for 6.
        EXPECT_EQ(terminalColour(Palette::Ansi8, colour), ansi[colour] % 8) << colour;
    }
}

TEST(TerminalColour, XtermIndicesAreFixedOnesOutsideTheUserPalette) {
    const int xterm[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(terminalColour(Palette::Xterm256, colour), xterm[colour]) << colour;
        EXPECT_GE(terminalColour(Palette::Xterm256, colour), 16) << colour;
    }
}

TEST(StyleFor, LightGreyOnBlackIsTheDefaultPair) {
    for (const Palette palette : {Palette::Xterm256, Palette::Ansi16, Palette::Ansi8}) {
        // Curses starts with pair 0 as its default, so this combination has to land there.
        EXPECT_EQ(styleFor(palette, attrOf(7, 0)), (CellStyle{0, false, false}));
    }
}

// Every combination of 16 foregrounds and 8 backgrounds gets a pair of its own within the
// terminal's pairs, and the pair is set up with exactly those colours.
TEST(StyleFor, EveryCombinationHasItsOwnPairWithItsColours) {
    struct Case {
        Palette palette;
        int pairsAvailable;
    };
    for (const Case& c :
         {Case{Palette::Xterm256, 128}, Case{Palette::Ansi16, 128}, Case{Palette::Ansi8, 64}}) {
        // Bold is part of the key because Ansi8 has 128 combinations but at most 64 pairs.
        std::set<std::pair<short, bool>> seen;
        EXPECT_LE(pairCount(c.palette), c.pairsAvailable);
        for (int background = 0; background < 8; ++background) {
            for (int foreground = 0; foreground < 16; ++foreground) {
                const CellStyle style = styleFor(c.palette, attrOf(foreground, background));
                // These two stop the test on a bad pair, before it is handed to pairColours.
                ASSERT_GE(style.pair, 0);
                ASSERT_LT(style.pair, pairCount(c.palette));
                EXPECT_TRUE(seen.insert({style.pair, style.bold}).second)
                    << foreground << " on " << background;
                const PairColours colours = pairColours(c.palette, style.pair);
                // Compared as terminal colours, since an Ansi8 pair shared by 6 and 14 can name
                // only one of them.
                EXPECT_EQ(terminalColour(c.palette, colours.foreground),
                          terminalColour(c.palette, foreground));
                EXPECT_EQ(colours.background, background);
            }
        }
    }
}

TEST(StyleFor, EightColourTerminalsShowBrightForegroundsInBold) {
    EXPECT_TRUE(styleFor(Palette::Ansi8, attrOf(14, 4)).bold);  // yellow = bold brown
    EXPECT_FALSE(styleFor(Palette::Ansi8, attrOf(6, 4)).bold);  // brown
    // Only bold separates the two.
    EXPECT_EQ(styleFor(Palette::Ansi8, attrOf(14, 4)).pair,
              styleFor(Palette::Ansi8, attrOf(6, 4)).pair);
    EXPECT_FALSE(styleFor(Palette::Xterm256, attrOf(14, 4)).bold);
    EXPECT_FALSE(styleFor(Palette::Ansi16, attrOf(15, 1)).bold);
}

// Bit 7 of a text attribute (the PC's blink bit, a background of 8..15 there) marks a
// selected menu item; colours show the selection by the menu's colours, so it changes no
// colour.
TEST(StyleFor, TheSelectionMarkChangesNoColour) {
    for (const Palette palette : {Palette::Xterm256, Palette::Ansi16, Palette::Ansi8}) {
        EXPECT_EQ(styleFor(palette, kSelectedBit | attrOf(15, 3)),
                  styleFor(palette, attrOf(15, 3)));
        EXPECT_EQ(styleFor(palette, kSelectedBit | attrOf(14, 2)),
                  styleFor(palette, attrOf(14, 2)));
    }
}

// Without colours a selected item shows plain among reversed items in every menu: the
// approximation menu's yellow on green among yellow on blue as the others' yellow on black.
TEST(StyleFor, MonochromeShowsASelectedItemUnreversed) {
    const CellStyle approximationItem = styleFor(Palette::Monochrome, attrOf(14, 1));
    const CellStyle approximationSelected =
        styleFor(Palette::Monochrome, kSelectedBit | attrOf(14, 2));
    EXPECT_EQ(approximationItem, (CellStyle{0, true, true}));
    EXPECT_EQ(approximationSelected, (CellStyle{0, true, false}));
    EXPECT_EQ(styleFor(Palette::Monochrome, kSelectedBit | attrOf(14, 0)),
              styleFor(Palette::Monochrome, attrOf(14, 0)))
        << "a highlight on black shows as it did";
    EXPECT_EQ(styleFor(Palette::Monochrome, attrOf(14, 2)), (CellStyle{0, true, true}))
        << "green unselected, as the result menu's bar, stays reversed";
}

TEST(StyleFor, MonochromeUsesBoldAndReverse) {
    // The pair stays 0: a bright foreground gives bold, a background other than black gives
    // reverse.
    EXPECT_EQ(styleFor(Palette::Monochrome, attrOf(7, 0)), (CellStyle{0, false, false}));
    EXPECT_EQ(styleFor(Palette::Monochrome, attrOf(14, 4)), (CellStyle{0, true, true}));
    EXPECT_EQ(styleFor(Palette::Monochrome, attrOf(14, 0)), (CellStyle{0, true, false}));
    EXPECT_EQ(styleFor(Palette::Monochrome, attrOf(1, 7)), (CellStyle{0, false, true}));
}

}  // namespace
}  // namespace zel
