// Placing the screen on terminals of every size, the notice and the shown characters.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/terminal/screen_layout.h"

namespace zel {
namespace {

// The origin is half the spare space, rounded down: 100 by 30 leaves 20 columns and 5 rows, giving
// {10, 2}. Either dimension falling short of 80 by 25 is enough to refuse.
TEST(PlaceScreen, CentresAndRefusesSmallTerminals) {
    struct Case {
        int columns, rows;
        std::optional<Origin> expected;
    };
    for (const Case& c : {
             Case{80, 25, Origin{0, 0}},
             Case{81, 26, Origin{0, 0}},  // an odd spare column or row goes right and below
             Case{100, 30, Origin{10, 2}},
             Case{200, 60, Origin{60, 17}},
             Case{79, 25, std::nullopt},
             Case{80, 24, std::nullopt},
             Case{0, 0, std::nullopt},
         }) {
        EXPECT_EQ(placeScreen(c.columns, c.rows), c.expected) << c.columns << "x" << c.rows;
    }
}

// Counts characters rather than bytes by skipping UTF-8 continuation bytes, which have the form
// 10xxxxxx. The sign × takes two bytes but counts once. This equals the columns used as long as
// each character is one column wide.
std::size_t widthOf(const std::string& utf8) {
    std::size_t width = 0;
    for (const char byte : utf8) {
        width += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }
    return width;
}

// The space after each line keeps the last word of one line apart from the first of the next. A
// size broken across two lines would thus not be found by the searches below.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) {
        all += line + " ";
    }
    return all;
}

TEST(SmallTerminalNotice, NamesBothSizesAndFitsTheWindow) {
    for (const int columns : {79, 60, 40, 30}) {
        const auto lines = smallTerminalNotice(columns, 20);
        ASSERT_FALSE(lines.empty());
        const std::string all = joined(lines);
        EXPECT_NE(all.find("80×25"), std::string::npos) << all;
        EXPECT_NE(all.find(std::to_string(columns) + "×20"), std::string::npos) << all;
        for (const auto& line : lines) {
            EXPECT_LE(widthOf(line), static_cast<std::size_t>(columns)) << line;
        }
    }
}

// Words are compared by position, so a word lost, cut in two or moved by the wrapping shows up.
TEST(SmallTerminalNotice, WrappingKeepsEveryWord) {
    const std::string wide = joined(smallTerminalNotice(79, 24));
    const std::string narrow = joined(smallTerminalNotice(20, 24));
    EXPECT_EQ(wide.find("20×24"), std::string::npos);
    auto words = [](const std::string& text) {
        std::vector<std::string> all;
        std::istringstream in(text);
        for (std::string word; in >> word;) {
            all.push_back(word);
        }
        return all;
    };
    auto narrowWords = words(narrow);
    auto wideWords = words(wide);
    ASSERT_EQ(narrowWords.size(), wideWords.size());
    for (std::size_t i = 0; i < wideWords.size(); ++i) {
        // The window's own size is the one word that rightly differs between the two notices; it
        // is matched with the full stop that ends its sentence.
        if (wideWords[i] != "79×24.") {
            EXPECT_EQ(narrowWords[i], wideWords[i]);
        }
    }
}

// Codes below 0x20 have pictures of their own, except that 0 is shown as a blank. Code 0xFF is the
// no-break space, not an ordinary one.
TEST(GlyphFor, CodePage866WithGlyphsForTheControlCodes) {
    struct Case {
        std::uint8_t cp866;
        char32_t shown;
    };
    for (const Case& c : {
             Case{'A', U'A'},  Case{' ', U' '},  Case{0x80, U'А'},      Case{0xA0, U'а'},
             Case{0xE0, U'р'}, Case{0xF1, U'ё'}, Case{0xFF, U'\u00A0'}, Case{0xC9, U'╔'},
             Case{0xCD, U'═'}, Case{0xBB, U'╗'}, Case{0xBA, U'║'},      Case{0xC8, U'╚'},
             Case{0xBC, U'╝'}, Case{0xDA, U'┌'}, Case{0xC4, U'─'},      Case{0xBF, U'┐'},
             Case{0xB3, U'│'}, Case{0xC0, U'└'}, Case{0xD9, U'┘'},      Case{0xDB, U'█'},
             Case{0xB0, U'░'}, Case{0x00, U' '}, Case{0x01, U'☺'},      Case{0x07, U'•'},
             Case{0x0D, U'♪'}, Case{0x10, U'►'}, Case{0x1B, U'←'},      Case{0x1F, U'▼'},
             Case{0x7F, U'⌂'},
         }) {
        // Without the cast the code would be printed as a character, unreadable for most of these
        // rows.
        EXPECT_EQ(glyphFor(c.cp866), c.shown) << static_cast<int>(c.cp866);
    }
}

}  // namespace
}  // namespace zel
