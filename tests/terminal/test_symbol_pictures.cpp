// The program's own pictures in symbol form, as an 80×25 terminal shows them (67×25 cells of
// picture): every label readable as characters at its cell.
#include <gtest/gtest.h>

#include <string>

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

class SymbolPictureTest : public ScreenTest {
  protected:
    FontDirectory fonts;
};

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
