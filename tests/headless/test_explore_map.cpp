/*
 * Tests the drawn map of a word-length grid by reading back its pixels and its recorded texts.
 * Most tests run a small low-pass exploration through explored(), turn the result into a Picture,
 * and pass both to expectCellsDrawn(), which asks mapCells() where each combination should sit and
 * compares the picture there with the figures of the same index. The dense-grid test fills an
 * ExploreResult by hand instead, and two table tests check the colour and the number text without
 * drawing. The last test renders from two threads while a device that must not be used is
 * attached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/explore.h"
#include "headless/explore_map.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "tests/support/untouchable_device.h"

namespace zel {
namespace {

using Arguments = std::vector<std::string>;

// Runs the real parser and search on one fixed low-pass filter, so the tests differ only in the
// options they append. The base design has to go through prepareCascade() before exploreGrid() can
// use it.
ExploreResult explored(const Arguments& grid) {
    Arguments arguments{"--kind",  "lp",           "--approx",      "zolotarev", "--fs",     "8000",
                        "--pass",  "1000",         "--stop",        "1500",      "--ripple", "2",
                        "--sweep", "100:3900:100", "--attenuation", "40"};
    arguments.insert(arguments.end(), grid.begin(), grid.end());
    const DesignOptions options = parseHeadlessOptions(HeadlessCommand::Explore, arguments);
    auto base = std::make_unique<HeadlessDesign>();
    prepareCascade(options, *base);
    return exploreGrid(*base, options, 2, {});
}

std::string where(const CombinationFigures& f) {
    return std::to_string(f.bits.coeffBits) + "/" + std::to_string(f.bits.aluBits) + "/" +
           std::to_string(f.bits.adcBits);
}

// A bar that shows at the map's size: at least three rows in the cell's lower half black
// almost across the whole cell.
bool hasRippleBar(const Picture& map, const MapCell& cell) {
    // rows counts the current run of black rows and longest keeps the best run, so black rows
    // separated by a lighter one do not add up to a bar.
    int rows = 0;
    int longest = 0;
    for (int y = (cell.y1 + cell.y2) / 2; y <= cell.y2; ++y) {
        int black = 0;
        for (int x = cell.x1; x <= cell.x2; ++x) {
            black += map.at(x, y) == Black ? 1 : 0;
        }
        // Integer form of "at least 90 percent": a cell 31 pixels wide needs 28 black ones, since
        // 280 >= 279 while 270 is not. A row that falls short sets the run back to zero.
        rows = black * 10 >= (cell.x2 - cell.x1 + 1) * 9 ? rows + 1 : 0;
        longest = std::max(longest, rows);
    }
    return longest >= 3;
}

// White on all four sides, just outside the cell.
bool isFramed(const Picture& map, const MapCell& cell) {
    // Only the midpoint of each side is sampled. The reads are one pixel outside the cell, so the
    // cell must not touch the picture's edge; expectCellsDrawn() asserts that before it calls
    // this.
    const int middleX = (cell.x1 + cell.x2) / 2;
    const int middleY = (cell.y1 + cell.y2) / 2;
    return map.at(cell.x1 - 1, middleY) == White && map.at(cell.x2 + 1, middleY) == White &&
           map.at(middleX, cell.y1 - 1) == White && map.at(middleX, cell.y2 + 1) == White;
}

// Counts texts equal to the whole string, at character size 3 or more, whose box lies entirely in
// the cell. Corners are inclusive, hence the minus one: a text at x 10 with width 5 ends in column
// 14.
int textsInside(const Picture& map, const MapCell& cell, const std::string& utf8) {
    return static_cast<int>(std::count_if(map.texts.begin(), map.texts.end(), [&](const auto& t) {
        return t.utf8 == utf8 && t.charSize >= 3 && t.x >= cell.x1 &&
               t.x + t.width - 1 <= cell.x2 && t.y >= cell.y1 && t.y + t.height - 1 <= cell.y2;
    }));
}

// Matches a part of any text, so a caller can look for a phrase without knowing the full line
// around it.
bool hasText(const Picture& map, const std::string& part) {
    return std::any_of(map.texts.begin(), map.texts.end(),
                       [&](const auto& t) { return t.utf8.find(part) != std::string::npos; });
}

// Every combination drawn: large enough to read, in the colour of its attenuation margin,
// showing that margin as its number, barred exactly where the ripple fails, and framed
// exactly when it is the one the verdict names.
void expectCellsDrawn(const Picture& map, const ExploreResult& result) {
    // cells runs parallel to result.grid: index i is the same combination in both, and an empty
    // entry means that combination has no cell of its own.
    const std::vector<std::optional<MapCell>> cells = mapCells(result);
    ASSERT_EQ(cells.size(), result.grid.size());
    // The cheapest combination takes precedence; the nearest one matters only when none holds.
    // With neither, the optional stays empty, compares unequal to every index, and no cell may be
    // framed.
    const std::optional<std::size_t> named = result.cheapest ? result.cheapest : result.nearest;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const CombinationFigures& f = result.grid[i];
        if (!cells[i]) {
            continue;
        }
        const MapCell& c = *cells[i];
        // These bounds leave one pixel around the cell for the frame and keep the later reads
        // inside the picture. A failed ASSERT leaves only this helper, and the calling test goes
        // on.
        ASSERT_GE(c.x1, 1) << where(f);
        ASSERT_LE(c.x2, Picture::kWidth - 2) << where(f);
        ASSERT_GE(c.y1, 1) << where(f);
        ASSERT_LE(c.y2, Picture::kHeight - 2) << where(f);
        EXPECT_GE(c.x2 - c.x1, 30) << where(f);
        EXPECT_GE(c.y2 - c.y1, 12) << where(f);
        // Left of the number, above the bar, clear of the marks' diagonals.
        EXPECT_EQ(map.at(c.x1 + 1, c.y1 + (c.y2 - c.y1) / 3),
                  marginColour(f.attenuationMarginDb, result.mask.marginDb))
            << where(f);
        const std::string number = cellMarginText(f.attenuationMarginDb);
        EXPECT_EQ(textsInside(map, c, number), 1) << where(f) << " " << number;
        // The comparison is strict: a ripple margin exactly equal to the demanded one still holds
        // and must show no bar.
        EXPECT_EQ(hasRippleBar(map, c), f.rippleMarginDb < result.mask.marginDb) << where(f);
        EXPECT_EQ(isFramed(map, c), named == i) << where(f);
    }
}

TEST(ExploreMapTest, EachCellShowsItsMarginInItsColourAndTheCheapestIsFramed) {
    const ExploreResult result = explored({"--coeff", "6:14", "--alu", "10:20"});
    ASSERT_TRUE(result.cheapest);
    // The grid is chosen to have ripple that fails and ripple that holds.
    ASSERT_TRUE(std::any_of(result.grid.begin(), result.grid.end(),
                            [](const auto& f) { return f.rippleMarginDb < 0; }));
    // With only one kind in the grid, a map that barred every cell, or none at all, could pass the
    // bar check.
    ASSERT_TRUE(std::any_of(result.grid.begin(), result.grid.end(),
                            [](const auto& f) { return f.rippleMarginDb >= 0; }));
    const Picture map = exploreMapPicture(result, ZEL_FONT_DIR);
    expectCellsDrawn(map, result);
    EXPECT_TRUE(hasText(map, "самое дешевое"));
}

TEST(ExploreMapTest, WhenNoneHoldsTheNearestIsFramed) {
    // Coefficients of 6 to 9 bits are too short for this mask, which the two assertions confirm;
    // otherwise the frame and the legend would follow the cheapest combination instead.
    const ExploreResult result = explored({"--coeff", "6:9", "--alu", "12"});
    ASSERT_FALSE(result.cheapest);
    ASSERT_TRUE(result.nearest);
    const Picture map = exploreMapPicture(result, ZEL_FONT_DIR);
    expectCellsDrawn(map, result);
    EXPECT_TRUE(hasText(map, "ближе всех к маске"));
    EXPECT_FALSE(hasText(map, "самое дешевое"));
}

TEST(ExploreMapTest, EveryConverterWidthHasItsOwnPanel) {
    const ExploreResult result = explored({"--coeff", "8:11", "--alu", "12:13", "--adc", "10:12"});
    const Picture map = exploreMapPicture(result, ZEL_FONT_DIR);
    expectCellsDrawn(map, result);
    const std::vector<std::optional<MapCell>> cells = mapCells(result);
    for (int adc = 10; adc <= 12; ++adc) {
        EXPECT_TRUE(hasText(map, "АЦП " + std::to_string(adc))) << adc;
        EXPECT_TRUE(std::any_of(result.grid.begin(), result.grid.end(), [&](const auto& f) {
            // The address difference gives the row's index, which selects its cell. This works
            // only because f is a reference into result.grid; a copy would have an unrelated
            // address.
            return f.bits.adcBits == adc && cells[static_cast<std::size_t>(&f - &result.grid[0])];
        })) << adc;
    }
    // No two cells overlap.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            if (cells[i] && cells[j]) {
                // Corners are inclusive, so the comparisons are strict: a cell ending in column 40
                // is clear of one starting at 41, but not of one starting at 40.
                EXPECT_TRUE(cells[i]->x2 < cells[j]->x1 || cells[j]->x2 < cells[i]->x1 ||
                            cells[i]->y2 < cells[j]->y1 || cells[j]->y2 < cells[i]->y1)
                    << i << " " << j;
            }
        }
    }
}

// Compares two ALU widths across all coefficient and converter widths, so a single differing
// combination makes the whole row differ. The figures are compared exactly, because identical
// arithmetic gives identical values, not merely close ones. If no pair of combinations matches,
// the answer is true.
bool sameRow(const ExploreResult& result, int alu, int aluAbove) {
    for (const CombinationFigures& f : result.grid) {
        for (const CombinationFigures& g : result.grid) {
            if (f.bits.aluBits == alu && g.bits.aluBits == aluAbove &&
                f.bits.coeffBits == g.bits.coeffBits && f.bits.adcBits == g.bits.adcBits &&
                !(f.rippleDb == g.rippleDb && f.attenuationDb == g.attenuationDb &&
                  f.sweepOverflows == g.sweepOverflows &&
                  f.referenceOverflows == g.referenceOverflows &&
                  f.unstableSections == g.unstableSections)) {
                return false;
            }
        }
    }
    return true;
}

// The arithmetic holds no value beyond ±32765, so every ALU width from 16 up computes what
// 16 computes: those rows are drawn once, named as a run, with a note; rows that differ stay.
TEST(ExploreMapTest, IdenticalRowsAreDrawnOnceWithANote) {
    const ExploreResult result = explored({"--coeff", "8:11", "--alu", "13:20", "--adc", "11:12"});
    const Picture map = exploreMapPicture(result, ZEL_FONT_DIR);
    expectCellsDrawn(map, result);
    const std::vector<std::optional<MapCell>> cells = mapCells(result);
    int runStart = 13;
    for (int alu = 14; alu <= 20; ++alu) {
        const bool same = sameRow(result, alu, alu - 1);
        // runStart ends as the first width of the last unbroken run. If 14, 15 and 16 each differ
        // from the width below and 17 to 20 do not, it moves to 14, 15, 16 and stays, giving
        // "16..20".
        runStart = same ? runStart : alu;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (result.grid[i].bits.aluBits == alu) {
                EXPECT_EQ(cells[i].has_value(), !same) << where(result.grid[i]);
            }
        }
    }
    // The run may start below 16 when narrower widths happen to give the same figures, but it
    // can't start later.
    EXPECT_LE(runStart, 16);
    const std::string run = std::to_string(runStart) + "..20";
    EXPECT_TRUE(hasText(map, run));
    EXPECT_TRUE(hasText(map, "АЛУ " + run + ": результаты одинаковы"));
}

TEST(ExploreMapTest, ADemandedMarginMovesTheBandsAndTheTitleSaysSo) {
    // With 0.5 dB demanded, the green band runs from 0.5 up to 10.5 instead of from 0 to 10, and
    // the legend has to show the moved limits.
    const ExploreResult result = explored({"--coeff", "6:14", "--alu", "10:14", "--margin", "0.5"});
    const Picture map = exploreMapPicture(result, ZEL_FONT_DIR);
    expectCellsDrawn(map, result);
    EXPECT_TRUE(hasText(map, "маска требует запаса 0.5 дБ"));
    EXPECT_TRUE(hasText(map, "0.5..10.5"));
}

// Every word length of every range: far more cells than numbers can be written in.
TEST(ExploreMapTest, AGridTooDenseForNumbersSaysSoInstead) {
    ExploreResult result;
    result.mask = {1, 40, 0, std::nullopt, false};
    // 16 converter, 32 ALU and 13 coefficient widths make 6656 combinations, filled in directly
    // because only the drawing is under test. Attenuation is simply alu + adc, so the margins run
    // from 2 - 40 = -38 to 48 - 40 = +8.
    for (std::int16_t adc = 1; adc <= 16; ++adc) {
        for (std::int16_t alu = 1; alu <= 32; ++alu) {
            for (std::int16_t coeff = 4; coeff <= 16; ++coeff) {
                CombinationFigures f;
                f.bits = {coeff, alu, adc};
                f.attenuationDb = alu + adc;
                f.attenuationMarginDb = f.attenuationDb - 40;
                result.grid.push_back(f);
            }
        }
    }
    // No cheapest is set, so the verdict falls to the last row, 16/32/16, which has the largest
    // margin.
    result.nearest = result.grid.size() - 1;
    const Picture map = exploreMapPicture(result, ZEL_FONT_DIR);
    EXPECT_TRUE(hasText(map, "Числа не помещаются в клетки"));
    for (const CombinationFigures& f : result.grid) {
        EXPECT_FALSE(hasText(map, cellMarginText(f.attenuationMarginDb))) << where(f);
    }
    for (int adc = 1; adc <= 16; ++adc) {
        EXPECT_TRUE(hasText(map, "АЦП " + std::to_string(adc))) << adc;
    }
}

// The demanded margin is the zero of the scale, and a limit belongs to the better band: 10 is
// light green, 0 green, -10 yellow, -30 brown. With 0.5 demanded, 0.3 is short of it and yellow,
// while 10.4 is 9.9 above it and still green.
TEST(ExploreMapTest, MarginBandsFromLightGreenToRed) {
    struct Case {
        double margin;
        double demanded;
        int colour;
    };
    for (const Case& c :
         {Case{25, 0, LightGreen}, Case{10, 0, LightGreen}, Case{9.9, 0, Green}, Case{0, 0, Green},
          Case{-0.1, 0, Yellow}, Case{-10, 0, Yellow}, Case{-10.5, 0, Brown}, Case{-30, 0, Brown},
          Case{-31, 0, Red}, Case{-1e9, 0, Red}, Case{0.3, 0.5, Yellow}, Case{0.5, 0.5, Green},
          Case{10.4, 0.5, Green}}) {
        EXPECT_EQ(marginColour(c.margin, c.demanded), c.colour) << c.margin << " " << c.demanded;
    }
}

// The number of decimals follows the rounded value, not the raw one: 9.996 becomes "+10.0" rather
// than "+10.00", and 99.96 becomes "+100". A small negative margin keeps its minus, so "-0.00"
// still tells a miss from a pass.
TEST(ExploreMapTest, ACellsNumberIsSignedAndAtMostFiveCharactersWherePossible) {
    struct Case {
        double margin;
        const char* text;
    };
    for (const Case& c : {Case{0.034, "+0.03"}, Case{-0.004, "-0.00"}, Case{0, "+0.00"},
                          Case{9.994, "+9.99"}, Case{9.996, "+10.0"}, Case{-12.345, "-12.3"},
                          Case{99.96, "+100"}, Case{-123.4, "-123"}}) {
        EXPECT_EQ(cellMarginText(c.margin), c.text) << c.margin;
    }
}

// The map needs no device: attached, one that fails every use stays untouched; each thread
// with its own fonts and canvas draws the same pixels.
TEST(ExploreMapTest, TwoThreadsRenderTheSameMapWithoutADevice) {
    const ExploreResult result = explored({"--coeff", "6:9", "--alu", "12"});
    resetConsole();
    UntouchableDevice untouchable;
    // Declared after the device, so it is destroyed before the device it refers to.
    const AttachedDevice attached(untouchable);
    Picture first;
    Picture second;
    // The result is shared between the threads but only read; fonts, canvas and output picture
    // belong to one call each, so no lock is needed.
    auto render = [&result](Picture& out) {
        FontBook fonts(ZEL_FONT_DIR);
        Canvas canvas(fonts);
        renderExploreMap(result, canvas);
        out = canvas.picture();
    };
    // std::ref is required because std::thread copies its arguments, and the copy would not bind
    // to Picture&. Both joins must come before the pictures are read.
    std::thread a(render, std::ref(first));
    std::thread b(render, std::ref(second));
    a.join();
    b.join();
    EXPECT_TRUE(hasText(first, "ближе всех к маске"));
    EXPECT_EQ(first, second);
    // The one-call helper must give the same pixels as building the fonts and canvas by hand, here
    // on the main thread with the device still attached.
    EXPECT_EQ(exploreMapPicture(result, ZEL_FONT_DIR), first);
}

}  // namespace
}  // namespace zel
