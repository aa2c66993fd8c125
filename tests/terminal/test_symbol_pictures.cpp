// The program's own pictures in symbol form, as an 80×25 terminal shows them (67×25 cells of
// picture): every label readable as characters at its cell.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.h"
#include "model/design_state.h"
#include "platform/cp866.h"
#include "platform/terminal/symbols.h"
#include "tests/support/font_directory.h"
#include "tests/support/screen_fixture.h"
#include "views/title_screen.h"

namespace zel {
namespace {

constexpr int kColumns = 67;
constexpr int kRows = 25;

std::string rowText(const std::vector<SymbolCell>& cells, int row) {
    std::string text;
    for (int x = 0; x < kColumns; ++x) {
        appendUtf8(text, cells[static_cast<std::size_t>(row * kColumns + x)].symbol);
    }
    return text;
}

bool isBraille(char32_t c) {
    return c > U'\u2800' && c <= U'\u28FF';
}

// The runs of characters of a row that are neither dots nor blanks, with where they start.
std::vector<std::pair<int, std::string>> wordsOf(const std::vector<SymbolCell>& cells, int row) {
    std::vector<std::pair<int, std::string>> words;
    for (int x = 0; x < kColumns; ++x) {
        const char32_t c = cells[static_cast<std::size_t>(row * kColumns + x)].symbol;
        if (c == U' ' || isBraille(c)) {
            continue;
        }
        const bool continues =
            !words.empty() &&
            words.back().first + static_cast<int>(toCp866(words.back().second).size()) == x;
        if (!continues) {
            words.emplace_back(x, "");
        }
        appendUtf8(words.back().second, c);
    }
    return words;
}

class SymbolPictureTest : public ScreenTest {
  protected:
    FontDirectory fonts;
};

// The example design (low-pass Chebyshev, 1000 / 1500 Hz at 8000 Hz, 40 dB, 1 dB) swept from
// 100 to 3900 Hz in steps of 100, up to its graph.
TEST_F(SymbolPictureTest, TheGraphShowsEveryTickDbLabelAndUnitWholeAtItsCell) {
    keys.setKeysOnlyWhenAsked(true);
    keys.pressEnter();  // ФНЧ
    for (const char* value : {"1000", "1500", "8000", "40", "1"}) {
        keys.typeLine(value);
    }
    keys.pressExtended(kScanDown);
    keys.pressEnter();  // по Чебышеву
    keys.pressEnter();
    keys.pressEnter();
    keys.pressEnter();  // the converter's default
    for (const char* value : {"1000", "100", "3900", "100"}) {
        keys.typeLine(value);
    }
    for (int i = 0; i < 4; ++i) {
        keys.pressEnter();  // the word lengths' defaults, the two quantised screens
    }
    keys.pressExtended(kScanRight);
    keys.pressExtended(kScanRight);
    keys.pressEnter();  // ГРАФИК
    auto s = std::make_unique<DesignState>();
    runDesign(*s);
    EXPECT_THROW(runResultMenu(*s), ScriptExhausted);
    ASSERT_TRUE(keys.pictureShown());
    const std::vector<SymbolCell> cells =
        symbolCells(keys.pictures().back(), kColumns, kRows, SymbolSet::Braille);

    // Where each text must stand: the cell nearest its left edge, the row of its middle (the
    // small font at size 5 is 9 pixels high; 640 / 67 pixels a column, 480 / 25 a row).
    using Words = std::vector<std::pair<int, std::string>>;
    const auto column = [](double x) { return static_cast<int>(std::floor(x * 67 / 640 + 0.5)); };
    const auto row = [](int y) { return static_cast<int>((y + 4.5) / 19.2); };
    EXPECT_EQ(wordsOf(cells, row(10)), (Words{{column(20), "A(F)"}, {column(20) + 5, "[дБ]"}}));
    EXPECT_EQ(wordsOf(cells, row(30)), (Words{{column(10), "0"}}));
    // The decibel labels for the range this response reached: Dk = round(k * 86 / sy), sy = 429 /
    // R.
    const double sy = 429 / s->kept.graphRangeDb;
    for (int k = 1; k <= 4; ++k) {
        const long value = std::lround(k * 86 / sy);
        EXPECT_EQ(wordsOf(cells, row(30 + 86 * k)),
                  (Words{{column(10), "-" + std::to_string(value)}}))
            << "k " << k;
    }
    // Ticks at 50 + (L - 1) * 629 / 39 for the labels 1, 9, 17, 24; 32 would run into the unit
    // text and is not drawn, 39 lies beyond the edge.
    Words ticks;
    for (const int label : {1, 9, 17, 24}) {
        ticks.emplace_back(column(std::nearbyint(50 + (label - 1) * 629.0 / 39)),
                           std::to_string(label));
    }
    ticks.emplace_back(column(544), "*100");
    ticks.emplace_back(column(544) + 5, "Гц");
    EXPECT_EQ(wordsOf(cells, row(463)), ticks);
    for (int r = 0; r < kRows; ++r) {
        if (r != row(10) && r != row(30) && r != row(463) && (r < 5 || r > 20)) {
            EXPECT_TRUE(wordsOf(cells, r).empty()) << "row " << r;
        }
    }
}

// Three designs alike, each with its graph: the third design's curve comes in another colour
// (12) than the first's (14), and without colours it must look as the first one did (solid),
// the curves of the designs before it dashed and dotted after it.
TEST_F(SymbolPictureTest, WithoutColoursTheNewestCurveIsSolidWhateverItsColour) {
    keys.setKeysOnlyWhenAsked(true);
    const auto typeDesign = [&](bool first) {
        keys.pressEnter();  // ФНЧ
        for (const char* value : {"1000", "1500", "8000", "40", "1"}) {
            keys.typeLine(first ? value : "");
        }
        keys.pressExtended(kScanDown);
        keys.pressEnter();  // по Чебышеву
        keys.pressEnter();
        keys.pressEnter();
        for (const char* value : {"", "1000", "100", "3900", "100", "", ""}) {
            keys.typeLine(first ? value : "");
        }
        keys.pressEnter();
        keys.pressEnter();  // the two quantised screens
    };
    const auto graphThen = [&](int curves, int item) {
        keys.pressExtended(kScanRight);
        keys.pressExtended(kScanRight);
        keys.pressEnter();  // ГРАФИК
        for (int i = 0; i < curves; ++i) {
            keys.pressEnter();
        }
        for (int i = 0; i < item - 1; ++i) {
            keys.pressExtended(kScanRight);
        }
        keys.pressEnter();
    };
    auto s = std::make_unique<DesignState>();
    for (int design = 1; design <= 3; ++design) {
        typeDesign(design == 1);
        runDesign(*s);
        graphThen(design, design < 3 ? 4 : 5);  // ПОВТ.РАСЧЕТ, at last ВЫХОД
        runResultMenu(*s);
    }
    EXPECT_EQ(keys.keysLeft(), 0u);

    // The graph's pictures as they waited: one curve more each time.
    std::vector<Picture> graphs;
    for (const Picture& picture : keys.pictures()) {
        if (!picture.curveColours.empty() && (graphs.empty() || !(graphs.back() == picture))) {
            graphs.push_back(picture);
        }
    }
    ASSERT_EQ(graphs.size(), 6u);
    EXPECT_EQ(graphs[0].curveColours, (std::vector<std::uint8_t>{14}));
    EXPECT_EQ(graphs[3].curveColours, (std::vector<std::uint8_t>{12}));
    EXPECT_EQ(graphs[5].curveColours, (std::vector<std::uint8_t>{12, 13, 14}));
    const auto monochrome = [](const Picture& picture) {
        return symbolOutput(symbolCells(picture, kColumns, kRows, SymbolSet::Braille), kColumns,
                            Origin{0, 0}, Palette::Monochrome);
    };
    EXPECT_EQ(monochrome(graphs[3]), monochrome(graphs[0]));
    // The stored curves lie over each other, the oldest drawn last: the cells are its.
    int before = 0;
    int oldest = 0;
    for (const SymbolCell& cell : symbolCells(graphs[5], kColumns, kRows, SymbolSet::Braille)) {
        before += cell.curve == 1 ? 1 : 0;
        oldest += cell.curve == 2 ? 1 : 0;
    }
    EXPECT_EQ(before, 0);
    EXPECT_GT(oldest, 40);
}

// The prompt at the bottom right (moved left to fit), the credit lines as characters in
// yellow, the title word itself in dots.
TEST_F(SymbolPictureTest, TheTitleShowsItsPromptAndCreditsAsCharacters) {
    keys.pressEnter();
    showTitleScreen();
    const std::vector<SymbolCell> cells =
        symbolCells(keys.pictures().back(), kColumns, kRows, SymbolSet::Braille);
    const std::string prompt = "Нажмите-<Enter>";
    const std::string bottom = rowText(cells, 23);
    EXPECT_EQ(bottom.substr(bottom.size() - prompt.size()), prompt) << "at the right edge";
    EXPECT_EQ(cells[23 * kColumns + 52], (SymbolCell{U'Н', 11, 1}));
    std::string all;
    for (int row = 0; row < kRows; ++row) {
        all += rowText(cells, row) + "\n";
    }
    EXPECT_NE(all.find("Синтез рекурсивных фильтров"), std::string::npos) << all;
    EXPECT_NE(all.find("моделирование каскада и его АЧХ в децибелах."), std::string::npos) << all;
    EXPECT_EQ(all.find("ZELMORIN"), std::string::npos) << "the title word stays a drawing";
    int dots = 0;
    for (int row = 3; row <= 7; ++row) {
        for (int x = 0; x < kColumns; ++x) {
            const char32_t c = cells[static_cast<std::size_t>(row * kColumns + x)].symbol;
            dots += c > U'\u2800' && c <= U'\u28FF' ? 1 : 0;
        }
    }
    EXPECT_GT(dots, 100) << all;
}

}  // namespace
}  // namespace zel
