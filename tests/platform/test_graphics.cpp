// The graphics model, pixel by pixel: line styles, rectangles, clipping, the current point,
// background, text placement (the screen's canvas), leaving and re-entering graphics.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "platform/colours.h"
#include "platform/console.h"
#include "platform/program_error.h"
#include "platform/stroke_font.h"
#include "tests/support/scripted_device.h"

namespace zel {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every pixel of the drawing page that is not black.
Pixels litPixels() {
    Pixels lit;
    // Reads the drawing page, not the picture sent to the device, so a background colour does not
    // count as lit. The result is a set: the order of drawing and pixels drawn twice make no
    // difference to a comparison.
    const Picture& page = graphicsPage().picture();
    for (int y = 0; y < Picture::kHeight; ++y) {
        for (int x = 0; x < Picture::kWidth; ++x) {
            if (page.at(x, y) != Black) {
                lit.insert({x, y});
            }
        }
    }
    return lit;
}

// A line from (x1, y1) to (x2, y2) and the pixels it alone lights.
struct LineCase {
    // The end points may lie off the screen; the expected set then holds just the part that is
    // visible.
    int x1, y1, x2, y2;
    Pixels expected;
};

// Each line drawn on a fresh screen.
void expectEachLineLights(std::span<const LineCase> cases) {
    for (const LineCase& c : cases) {
        // Starts each case with an empty picture; otherwise the pixels of the earlier lines would
        // be in the set too.
        initGraph("");
        graphicsPage().line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(litPixels(), c.expected)
            << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
    }
}

class GraphicsTest : public ::testing::Test {
  protected:
    // The console is reset and the device attached before graphics starts. TearDown closes
    // graphics first and detaches the device last, while the device member still exists.
    void SetUp() override {
        resetConsole();
        attachDevice(device);
        initGraph("");
    }
    void TearDown() override {
        closeGraph();
        detachDevice();
    }

    ScriptedDevice device;
};

TEST_F(GraphicsTest, TheScreenIs640By480AndStartsBlackWithWhiteSolidLines) {
    EXPECT_EQ(getMaxX(), 639);
    EXPECT_EQ(getMaxY(), 479);
    EXPECT_TRUE(litPixels().empty());
    EXPECT_EQ(graphicsPage().getColor(), White);
    // Both ends belong to the line, so 0 to 3 lights four pixels.
    graphicsPage().line(0, 0, 3, 0);
    EXPECT_EQ(litPixels(), (Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(graphicsPage().picture().at(2, 0), White);
}

TEST_F(GraphicsTest, SolidLinesSetBothEndsAndFollowTheExactLineRounded) {
    // Steps run along the longer axis. From (0,0) to (8,2) the row is k/4 rounded, with halves
    // going up: it becomes 1 at k = 2 and 2 at k = 6. From (0,0) to (2,5) the steps run along y
    // and the column is 2k/5 rounded: 0, 0, 1, 1, 2, 2.
    const LineCase cases[] = {
        {5, 5, 5, 5, {{5, 5}}},
        {10, 10, 10, 13, {{10, 10}, {10, 11}, {10, 12}, {10, 13}}},
        {13, 10, 10, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        // Slope 1/4: the row changes halfway, at the step where 2·k·dy reaches dx.
        {0, 0, 8, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    };
    expectEachLineLights(cases);
}

TEST_F(GraphicsTest, ThickLinesAreThreePixelsAcrossTheirLongerAxis) {
    graphicsPage().setLineStyle(LineStyle::SolidThick);
    // The thickness goes across the line and adds nothing at its ends: columns 10 to 14 by rows 19
    // to 21, fifteen pixels.
    graphicsPage().line(10, 20, 14, 20);
    Pixels horizontal;
    for (int x = 10; x <= 14; ++x) {
        for (int y = 19; y <= 21; ++y) {
            horizontal.insert({x, y});
        }
    }
    EXPECT_EQ(litPixels(), horizontal);

    initGraph("");
    graphicsPage().setLineStyle(LineStyle::SolidThick);
    graphicsPage().line(30, 40, 31, 44);  // steep: widened along x
    Pixels steep;
    // The centre column at each of the five steps. With dx = 1 and dy = 4 it changes at k = 2,
    // where 2·k·dx reaches dy; each centre is then widened by one pixel to the left and right.
    const int columns[] = {30, 30, 31, 31, 31};
    for (int k = 0; k < 5; ++k) {
        for (int w = -1; w <= 1; ++w) {
            steep.insert({columns[k] + w, 40 + k});
        }
    }
    EXPECT_EQ(litPixels(), steep);
}

// 0xCCCC from its highest bit: two pixels set, two left, from the first pixel of each line.
TEST_F(GraphicsTest, DottedLinesRepeatTheirPatternFromTheFirstPixelOfEachLine) {
    graphicsPage().setLineStyle(LineStyle::Dotted);
    // Eighteen pixels are two more than the sixteen bits of the pattern, so the line also shows
    // that the pattern starts over: steps 16 and 17, at x = 116 and 117, are set again.
    graphicsPage().line(100, 50, 117, 50);
    Pixels expected;
    for (int k = 0; k <= 17; ++k) {
        if (k % 4 < 2) {
            expected.insert({100 + k, 50});
        }
    }
    EXPECT_EQ(litPixels(), expected);

    initGraph("");
    graphicsPage().setLineStyle(LineStyle::Dotted);
    // Steps 0 and 1 light y = 60 and 59, steps 4 and 5 light 56 and 55, and the last two steps
    // fall in a gap. Were the end points sorted first, the pattern would start at 53 instead.
    graphicsPage().line(200, 60, 200, 53);  // upwards: the pattern starts at y = 60
    EXPECT_EQ(litPixels(), (Pixels{{200, 60}, {200, 59}, {200, 56}, {200, 55}}));
}

TEST_F(GraphicsTest, ADottedLineEnteringFromOffScreenKeepsThePhaseOfItsFirstPoint) {
    graphicsPage().setLineStyle(LineStyle::Dotted);
    // The hidden steps still count towards the pattern. Steps 4, 5, 8 and 9 give x = 1, 2, 5 and
    // 6; a pattern restarted at the screen edge would light x = 0 and 1 instead.
    graphicsPage().line(-3, 10, 6, 10);  // steps 0..2 are off screen; step 3 (x = 0) is unset
    EXPECT_EQ(litPixels(), (Pixels{{1, 10}, {2, 10}, {5, 10}, {6, 10}}));
}

TEST_F(GraphicsTest, RectanglesDrawTheirFourSidesInTheLineStyle) {
    graphicsPage().rectangle(10, 10, 13, 12);
    // The ten border pixels of a 4 by 3 box; the two inside it, (11,11) and (12,11), stay black.
    EXPECT_EQ(litPixels(), (Pixels{{10, 10},
                                   {11, 10},
                                   {12, 10},
                                   {13, 10},
                                   {13, 11},
                                   {13, 12},
                                   {12, 12},
                                   {11, 12},
                                   {10, 12},
                                   {10, 11}}));

    initGraph("");
    graphicsPage().setColor(Yellow);
    graphicsPage().setLineStyle(LineStyle::SolidThick);
    // The thick sides cover columns 0 to 2 and 638 to 640, and rows 0 to 2 and 478 to 480; column
    // 640 and row 480 are clipped. As thickness does not lengthen a line, neither side at the top
    // left reaches (0,0), which is why the list begins with (1,0).
    graphicsPage().rectangle(1, 1, getMaxX(), getMaxY());
    const Picture& page = graphicsPage().picture();
    for (const auto& [x, y] : {std::pair{1, 0},
                               {639, 0},
                               {0, 479},
                               {639, 479},
                               {320, 0},
                               {320, 2},
                               {0, 240},
                               {2, 240},
                               {638, 240},
                               {639, 240},
                               {320, 478},
                               {320, 479}}) {
        EXPECT_EQ(page.at(x, y), Yellow) << x << "," << y;
    }
    // The pixels just inside the frame, next to its inner edges at 2, 638 and 478, must stay
    // black.
    for (const auto& [x, y] : {std::pair{3, 3}, {320, 3}, {3, 240}, {637, 240}, {320, 477}}) {
        EXPECT_EQ(page.at(x, y), Black) << x << "," << y;
    }
}

TEST_F(GraphicsTest, DrawingIsClippedAtEveryEdgeOfTheScreen) {
    // Covers a line cut at each edge, one that enters through the corner, and two that light
    // nothing. The last spans all the columns, but its row 500 lies below the last row, 479.
    const LineCase cases[] = {
        {-5, 7, 2, 7, {{0, 7}, {1, 7}, {2, 7}}},
        {637, 7, 700, 7, {{637, 7}, {638, 7}, {639, 7}}},
        {9, -4, 9, 1, {{9, 0}, {9, 1}}},
        {9, 478, 9, 1000, {{9, 478}, {9, 479}}},
        {-10, -10, 1, 1, {{0, 0}, {1, 1}}},
        {700, 100, 800, 100, {}},
        {-100, 500, 1000, 500, {}},
    };
    expectEachLineLights(cases);
}

TEST_F(GraphicsTest, AHugeLineCrossesTheScreenWhereItsExactLineDoes) {
    // The line is two billion steps long, which still fits a 32-bit int, but twice that does not.
    // Halfway rounding like that of the short lines therefore needs wider arithmetic here.
    graphicsPage().line(-1'000'000'000, 100, 1'000'000'000, 100);
    const Pixels lit = litPixels();
    // One pixel for each column: no gaps, and no second row.
    EXPECT_EQ(lit.size(), 640u);
    EXPECT_TRUE(lit.count({0, 100}) && lit.count({639, 100}));
}

TEST_F(GraphicsTest, LineToMovesTheCurrentPointAndLineAndRectangleDoNot) {
    EXPECT_EQ(std::pair(graphicsPage().getX(), graphicsPage().getY()), std::pair(0, 0));
    graphicsPage().moveTo(10, 10);
    // Neither this line nor the rectangle may disturb the point set by moveTo, because the lineTo
    // below starts from it.
    graphicsPage().line(100, 100, 110, 100);
    graphicsPage().rectangle(200, 200, 210, 210);
    EXPECT_EQ(std::pair(graphicsPage().getX(), graphicsPage().getY()), std::pair(10, 10));
    graphicsPage().lineTo(12, 10);
    EXPECT_EQ(std::pair(graphicsPage().getX(), graphicsPage().getY()), std::pair(12, 10));
    graphicsPage().lineTo(12, 11);
    EXPECT_TRUE(litPixels().count({10, 10}));
    EXPECT_TRUE(litPixels().count({12, 11}));
    graphicsPage().moveTo(-50, 20);  // a current point off the screen is kept as it is
    graphicsPage().lineTo(1, 20);
    EXPECT_TRUE(litPixels().count({0, 20}) && litPixels().count({1, 20}));
}

// A graph's curves: their solid lines are marked as a curve's, and the page keeps their colours
// in the order the curves were begun, each once; another line style ends a curve.
TEST_F(GraphicsTest, TheCurvesOfAGraphAreMarkedAndKeptInTheOrderTheyWereDrawn) {
    // The rows depend on the colour, so different curves do not overlap. LightRed comes twice to
    // show that beginning a curve in a colour already kept adds no second entry and does not move
    // the first.
    for (const int colour : {LightRed, Yellow, LightRed, LightMagenta}) {
        graphicsPage().setColor(colour);
        graphicsPage().beginCurve();
        graphicsPage().line(10, 20 + colour, 600, 20 + colour);
    }
    EXPECT_EQ(graphicsPage().picture().curveColours,
              (std::vector<std::uint8_t>{LightRed, Yellow, LightMagenta}));
    EXPECT_EQ(graphicsPage().picture().kindAt(300, 20 + Yellow), PixelKind::Curve);
    EXPECT_EQ(graphicsPage().picture().at(300, 20 + Yellow), Yellow);
    // Going back to Solid does not resume the curve. The line drawn next looks like a curve's, but
    // without a new beginCurve its pixels are plain line pixels.
    graphicsPage().setLineStyle(LineStyle::SolidThick);
    graphicsPage().setLineStyle(LineStyle::Solid);
    graphicsPage().line(10, 400, 600, 400);
    EXPECT_EQ(graphicsPage().picture().kindAt(300, 400), PixelKind::Line)
        << "no curve's after a new style";
    // Leaving graphics and coming back clears the picture, and the list of curve colours has to go
    // with it.
    restoreCrtMode();
    setGraphMode();
    EXPECT_TRUE(graphicsPage().picture().curveColours.empty());
}

TEST_F(GraphicsTest, ColoursAreTheSixteenPaletteIndices) {
    graphicsPage().setColor(LightMagenta);
    graphicsPage().line(0, 0, 0, 0);
    // The number is taken modulo 16, so 16 + Green draws in Green.
    graphicsPage().setColor(16 + Green);  // only the palette index counts
    graphicsPage().line(1, 0, 1, 0);
    EXPECT_EQ(graphicsPage().picture().at(0, 0), LightMagenta);
    EXPECT_EQ(graphicsPage().picture().at(1, 0), Green);
}

TEST_F(GraphicsTest, TheShownPageCarriesTheBackgroundColourInPlaceOfBlack) {
    graphicsPage().setBkColor(Blue);
    graphicsPage().setColor(Yellow);
    graphicsPage().line(0, 0, 1, 0);
    // Hands the device a picture in which colour 0 is replaced by the background. The page keeps
    // its zeros, so what is drawn and what is background can still be told apart afterwards.
    showGraphicsPage();
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(device.pictures().empty());
    EXPECT_TRUE(device.pictureShown());
    const Picture& shown = device.pictures().back();
    EXPECT_EQ(shown.at(0, 0), Yellow);
    EXPECT_EQ(shown.at(2, 0), Blue);
    EXPECT_EQ(shown.at(639, 479), Blue);
    EXPECT_EQ(graphicsPage().picture().at(2, 0), Black) << "the page itself keeps colour 0";
}

TEST_F(GraphicsTest, LeavingGraphicsShowsAClearedTextScreenAndComingBackAClearedPicture) {
    // The text goes to the window's top left corner, so "abc" stands in row 5, columns 10 to 12,
    // the cells read back below.
    window(10, 5, 20, 8);
    textColor(Yellow);
    textBackground(Red);
    write("abc");
    graphicsPage().line(0, 0, 10, 0);
    EXPECT_TRUE(graphicsActive());

    restoreCrtMode();
    EXPECT_FALSE(graphicsActive());
    EXPECT_FALSE(device.pictureShown());
    EXPECT_EQ(device.lastFrame().text(5, 10, 12), "   ");
    // The cleared cells have the standard attribute 0x07, light grey on black, although yellow on
    // red is still the current choice.
    EXPECT_EQ(device.lastFrame().cell(10, 5).attr, 0x07);
    // The background is in the high four bits and the text colour in the low four: red, 4, and
    // yellow, 14, make 0x4E.
    EXPECT_EQ(screen().textAttr(), 0x4E) << "the colours the screens chose stay";
    EXPECT_EQ(screen().windowLeft(), 10);

    setGraphMode();
    EXPECT_TRUE(graphicsActive());
    EXPECT_TRUE(device.pictureShown());
    EXPECT_TRUE(litPixels().empty());
    EXPECT_EQ(std::pair(graphicsPage().getX(), graphicsPage().getY()), std::pair(0, 0));

    // TearDown calls closeGraph once more, so closing graphics that is already closed must do no
    // harm.
    closeGraph();
    EXPECT_FALSE(graphicsActive());
    EXPECT_FALSE(device.pictureShown());
}

TEST_F(GraphicsTest, TheDriverIsRefusedOnADeviceThatShowsNoPicture) {
    EXPECT_EQ(installGraphicsDriver(), kGraphicsOk);
    // The answer depends on the device attached at the time of the call, so the same test can see
    // both results.
    device.setCanShowPictures(false);
    EXPECT_EQ(installGraphicsDriver(), kGraphicsNotDetected);
}

TEST(GraphicsCoordinates, ComputedValuesRoundHalvesToEvenAndNeverLeaveTheSafeRange) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Halves go to the even neighbour: 0.5 becomes 0, while 1.5 and 2.5 both become 2. Values too
    // large for a coordinate, infinities included, stop at the limit of their sign, and NaN gives
    // the lower limit, so a caller gets a usable int in each case.
    const std::pair<double, int> cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {30.4999, 30},
        {1e300, kCoordinateLimit},
        {-1e300, -kCoordinateLimit},
        {kInfinity, kCoordinateLimit},
        {-kInfinity, -kCoordinateLimit},
        {std::nan(""), -kCoordinateLimit},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(toCoordinate(value), expected) << value;
    }
}

// A font of two glyphs with known strokes, to place texts by the pixel; the other characters
// a font must hold are dots that no test draws.
std::string twoGlyphFont() {
    // The number after a glyph's code is its advance: 3 for the blank, 6 for 'A', 4 for 'B'.
    // Strokes are x y points with y growing downwards, from -4 at the top line to 4 at the
    // baseline, which makes a text 8 units high.
    std::string text =
        "zelfont 2\n"
        "scale 1\n"
        "lines -4 4 6\n"
        "glyph 32 3\n"
        "glyph 65 6\n"  // 'A': a bar along the top line
        "stroke 0 -4 4 -4\n"
        "glyph 66 4\n"  // 'B': a post down to the baseline
        "stroke 0 -4 0 4\n";
    for (const CodeRange& range : kFontCharacters) {
        for (int code = range.first; code <= range.last; ++code) {
            // The blank, 'A' and 'B' are already written above, so they are left out here and no
            // code appears twice.
            if (code != ' ' && code != 'A' && code != 'B') {
                text += "glyph " + std::to_string(code) + " 3\nstroke 0 0\n";
            }
        }
    }
    return text + "end\n";
}

class GraphicsTextTest : public GraphicsTest {
  protected:
    void SetUp() override {
        // The test's name is part of the directory's name, so tests of this fixture that run side
        // by side do not write or remove each other's fonts.
        directory =
            std::filesystem::temp_directory_path() /
            ("zel-font-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
        for (const char* name : {"trip.chr", "litt.chr", "sans.chr", "goth.chr"}) {
            // The temporary stream is destroyed at the end of the statement, which writes out and
            // closes the file before graphics looks for it.
            std::ofstream(directory / name) << twoGlyphFont();
        }
        GraphicsTest::SetUp();
        // The base SetUp has started graphics without these fonts. Starting it again with the
        // directory makes setTextStyle find the files just written.
        initGraph(directory.string());
    }
    void TearDown() override {
        // Graphics is closed before the font files are removed.
        GraphicsTest::TearDown();
        std::filesystem::remove_all(directory);
    }
    std::filesystem::path directory;
};

TEST_F(GraphicsTextTest, ATextStandsWithItsTopLeftCornerAtThePoint) {
    graphicsPage().setTextStyle(Font::Small, TextDirection::Horizontal, 4);
    graphicsPage().outTextXY(100, 50, "AB");
    // At size 4 a font unit is one pixel. The top line, -4, lands on y = 50, so the bar of 'A'
    // covers x = 100 to 104; 'B' starts after the advance of 6, at x = 106, and its post runs down
    // 8 units to y = 58.
    Pixels expected;
    for (int x = 100; x <= 104; ++x) {
        expected.insert({x, 50});
    }
    for (int y = 50; y <= 58; ++y) {
        expected.insert({106, y});
    }
    EXPECT_EQ(litPixels(), expected);
    // The width is the sum of the advances, 6 + 4, not the extent of the pixels, which end at x =
    // 106.
    EXPECT_EQ(graphicsPage().textWidth("AB"), 10);
    EXPECT_EQ(graphicsPage().textHeight("AB"), 8);
}

// Beside its pixels the page records each text and each dotted line, and what drew every
// pixel: a label (size 5 and less), a dotted line, or a line (the title word at size 7 too).
// Clearing the pixels clears the record.
TEST_F(GraphicsTextTest, ThePageRecordsItsTextsAndDottedLinesBesideThePixels) {
    graphicsPage().setColor(LightCyan);
    graphicsPage().setTextStyle(Font::Small, TextDirection::Horizontal, 4);
    graphicsPage().outTextXY(100, 50, "AB");
    graphicsPage().setTextStyle(Font::Triplex, TextDirection::Horizontal, 7);
    graphicsPage().outTextXY(200, 60, "A");
    graphicsPage().setLineStyle(LineStyle::Dotted);
    graphicsPage().setColor(White);
    graphicsPage().line(10, 300, 90, 300);
    const Picture& page = graphicsPage().picture();
    // Each entry holds the position, width, height, colour, font, size and text. At size 7 the
    // measures grow by 7/4: the height 8 becomes 14, and the advance 6 becomes 10.5, recorded as
    // 10.
    EXPECT_EQ(page.texts, (std::vector<PictureText>{
                              {100, 50, 10, 8, LightCyan, Font::Small, 4, "AB"},
                              {200, 60, 10, 14, LightCyan, Font::Triplex, 7, "A"},
                          }));
    EXPECT_EQ(page.dottedLines, (std::vector<PictureLine>{{10, 300, 90, 300, White}}));
    EXPECT_EQ(page.kindAt(100, 50), PixelKind::Label);
    EXPECT_EQ(page.kindAt(106, 55), PixelKind::Label);
    EXPECT_EQ(page.kindAt(200, 60), PixelKind::Line);
    EXPECT_EQ(page.kindAt(10, 300), PixelKind::DottedLine);
    // Step 2 of the pattern is unset, so nothing was drawn at x = 12, and an untouched pixel reads
    // as Line.
    EXPECT_EQ(page.kindAt(12, 300), PixelKind::Line) << "a gap of the dots is not the line's";
    graphicsPage().setLineStyle(LineStyle::Solid);
    // A pixel's kind follows what was drawn there last, so the solid line replaces the dotted
    // mark.
    graphicsPage().line(10, 300, 90, 300);
    EXPECT_EQ(graphicsPage().picture().kindAt(10, 300), PixelKind::Line) << "a solid line over it";
    restoreCrtMode();
    setGraphMode();
    EXPECT_TRUE(graphicsPage().picture().texts.empty());
    EXPECT_TRUE(graphicsPage().picture().dottedLines.empty());
    EXPECT_EQ(graphicsPage().picture().kindAt(100, 50), PixelKind::Line);
}

TEST_F(GraphicsTextTest, CharacterSizesScaleFromSizeFourAndTextIgnoresTheLineStyle) {
    graphicsPage().setTextStyle(Font::Triplex, TextDirection::Horizontal, 8);
    graphicsPage().setLineStyle(LineStyle::Dotted);
    graphicsPage().moveTo(7, 7);
    // Size 8 doubles the units. 'B' advances 8 and the shade character 6, twice the blank's 3, so
    // 'A' starts at x = 14 and its bar ends at 22. The advance of 'A', 12, brings the width to 26.
    // The bar has no gaps although the line style is dotted.
    graphicsPage().outTextXY(0, 0, "B░A");  // a character without a glyph advances like the blank
    Pixels expected;
    for (int y = 0; y <= 16; ++y) {
        expected.insert({0, y});
    }
    for (int x = 14; x <= 22; ++x) {
        expected.insert({x, 0});
    }
    EXPECT_EQ(litPixels(), expected);
    EXPECT_EQ(graphicsPage().textWidth("B░A"), 26);
    // outTextXY leaves the current point where moveTo put it.
    EXPECT_EQ(std::pair(graphicsPage().getX(), graphicsPage().getY()), std::pair(7, 7));

    graphicsPage().setTextStyle(Font::Triplex, TextDirection::Horizontal, 2);
    // Size 2 halves the measures: 10 becomes 5, and the height 8 becomes 4.
    EXPECT_EQ(graphicsPage().textWidth("AB"), 5);
    EXPECT_EQ(graphicsPage().textHeight("AB"), 4);
}

// Choosing `font` fails with a run-time error of `code` that names `fileName`.
void expectFontError(Font font, ErrorCategory code, const std::string& fileName) {
    try {
        // The error is expected from choosing the font, before any text is drawn. If nothing is
        // thrown, FAIL records it and returns; an exception of another type passes this handler
        // and fails the test in the framework.
        graphicsPage().setTextStyle(font, TextDirection::Horizontal, 4);
        FAIL() << "no error for " << fileName;
    } catch (const ProgramError& error) {
        EXPECT_EQ(error.category, code);
        EXPECT_EQ(error.fileName, fileName);
    }
}

TEST_F(GraphicsTextTest, AFontFileThatIsGoneOrBrokenIsARunTimeErrorNamingIt) {
    // Both files are spoiled after SetUp has started graphics, so the test also relies on a font
    // being read when it is chosen and not when graphics starts.
    std::filesystem::remove(directory / "goth.chr");
    std::ofstream(directory / "sans.chr") << "not a font\n";
    // A missing file is named by its bare file name, while the one that cannot be parsed, checked
    // next, is named by its full path.
    expectFontError(Font::Gothic, ErrorCategory::FileNotFound, "goth.chr");
    expectFontError(Font::SansSerif, ErrorCategory::DiskReadError,
                    (directory / "sans.chr").string());
}

}  // namespace
}  // namespace zel
