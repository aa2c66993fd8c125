#include "tools/screens/screen_svg.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/colours.h"
#include "platform/cp866.h"

namespace zel {
namespace {

std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + 1)) {
        ++count;
    }
    return count;
}

class ScreenSvgTest : public ::testing::Test {
  protected:
    ScreenSvgTest() { screen.setCursorShape({32, 7}); }

    std::string svg(const std::string& title = "t") const { return screenSvg(screen, title); }

    TextScreen screen;
};

TEST_F(ScreenSvgTest, ThePictureIsTheScreenOnAGridOfCells) {
    const std::string out = svg();
    EXPECT_EQ(out.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"450\""),
              0u);
    EXPECT_EQ(out.substr(out.size() - 7), "</svg>\n");
    // A fresh screen: light grey on black, one black run a row and no text.
    EXPECT_EQ(occurrences(out, "fill=\"#000000\""), 25u);
    EXPECT_EQ(occurrences(out, "<text"), 0u);
}

// Each character stands at its own cell, so frames line up whatever font the viewer has.
TEST_F(ScreenSvgTest, CharactersStandAtTheirCellsInTheirColours) {
    screen.textColor(Yellow);
    screen.textBackground(Blue);
    screen.gotoXY(3, 2);
    screen.write(toCp866("Аб┌"));

    const std::string out = svg();
    EXPECT_NE(out.find("<text x=\"18 27 36\" y=\"32\" fill=\"#FFFF55\">Аб┌</text>"),
              std::string::npos)
        << out;
    // Row 2: black up to column 2, blue for three cells, black again.
    EXPECT_NE(out.find("<rect x=\"0\" y=\"18\" width=\"18\" height=\"18\" fill=\"#000000\"/>\n"
                       "<rect x=\"18\" y=\"18\" width=\"27\" height=\"18\" fill=\"#0000AA\"/>\n"
                       "<rect x=\"45\" y=\"18\" width=\"675\" height=\"18\" fill=\"#000000\"/>"),
              std::string::npos)
        << out;
}

TEST_F(ScreenSvgTest, BlanksAndColourChangesSplitTheRuns) {
    screen.write("ab cd");
    screen.textColor(White);
    screen.write("e");
    const std::string out = svg();
    EXPECT_NE(out.find(">ab</text>"), std::string::npos);
    EXPECT_NE(out.find("<text x=\"27 36\" y=\"14\" fill=\"#AAAAAA\">cd</text>"), std::string::npos);
    EXPECT_NE(out.find("<text x=\"45\" y=\"14\" fill=\"#FFFFFF\">e</text>"), std::string::npos);
}

TEST_F(ScreenSvgTest, MarkupCharactersAreEscapedInTextAndTitle) {
    screen.write("<a&b>");
    const std::string out = svg("A<B & C");
    EXPECT_NE(out.find(">&lt;a&amp;b&gt;</text>"), std::string::npos) << out;
    EXPECT_NE(out.find("<title>A&lt;B &amp; C</title>"), std::string::npos) << out;
}

// The underline shape covers scan lines 6 and 7 of 8: the last quarter of the cell.
TEST_F(ScreenSvgTest, AVisibleCursorIsDrawnInItsCellsColourAndAHiddenOneIsNot) {
    screen.textColor(LightGreen);
    screen.write("x");
    screen.gotoXY(1, 1);
    const std::string hidden = svg();
    EXPECT_EQ(hidden.substr(hidden.size() - 12), "</g>\n</svg>\n") << "nothing after the texts";

    screen.setCursorShape({6, 7});
    EXPECT_NE(svg().find("<rect x=\"0\" y=\"13\" width=\"9\" height=\"5\" fill=\"#55FF55\"/>\n"
                         "</svg>"),
              std::string::npos)
        << svg();
}

// A grid of any size (a picture in symbols): its own width and height, each cell in its
// colours, no cursor.
TEST(CellsSvg, DrawsAGridOfAnySizeCellByCell) {
    const std::vector<SvgCell> cells = {
        {U'⠉', Yellow, Black}, {U'4', White, Black},  {U' ', White, Blue},
        {U'⣀', Yellow, Black}, {U'⣀', Yellow, Black}, {U'Г', White, Black},
    };
    const std::string out = cellsSvg(cells, 3, "graph");
    EXPECT_EQ(out.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"27\" height=\"36\""), 0u);
    EXPECT_NE(out.find("<text x=\"0\" y=\"14\" fill=\"#FFFF55\">⠉</text>\n"
                       "<text x=\"9\" y=\"14\" fill=\"#FFFFFF\">4</text>"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<text x=\"0 9\" y=\"32\" fill=\"#FFFF55\">⣀⣀</text>"), std::string::npos)
        << out;
    EXPECT_NE(out.find("<rect x=\"18\" y=\"0\" width=\"9\" height=\"18\" fill=\"#0000AA\"/>"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.substr(out.size() - 12), "</g>\n</svg>\n");
}

}  // namespace
}  // namespace zel
