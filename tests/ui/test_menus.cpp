/*
 * Checks horizontalMenu and verticalMenu: where the items land, which keys move the selection, and
 * what the menus leave behind in colours and cursor. A test queues its key presses, runs a menu
 * inside a window, and then reads the returned choice and the screen cells. Choices count from 1,
 * while the item arrays count from 0. The menu descriptions use window coordinates and the checks
 * use screen coordinates, so the constants convert between them. Without a queued Enter the menu
 * ends in ScriptExhausted, and the screen can be examined with the selection still standing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp866.h"
#include "tests/support/case_names.h"
#include "tests/support/screen_fixture.h"
#include "ui/menus.h"
#include "ui/spec_dialogs.h"

namespace zel {
namespace {

constexpr std::uint8_t kF1 = 59;
constexpr std::uint8_t kF10 = 68;

// What a test presses: an ordinary key code, or an extended key's scan code.
struct Press {
    // Decides how the code is read: 77 is the letter 'M' as an ordinary key and the Right arrow as
    // an extended one.
    bool extended;
    std::uint8_t code;
};
constexpr Press key(std::uint8_t code) {
    return {false, code};
}
constexpr Press ext(std::uint8_t scan) {
    return {true, scan};
}

struct Span {
    int from, to;  // screen columns, inclusive
    // Text-mode colour numbers: 0 black, 1 blue, 2 green, 4 red, 5 magenta, 7 light gray, 14
    // yellow, 15 white.
    int fg, bg;
};

class MenuTest : public ScreenTest {
  protected:
    // Queues the keys without a closing Enter; a test that wants the menu to return adds it.
    void press(const std::vector<Press>& presses) {
        for (const Press& p : presses) {
            if (p.extended) {
                keys.pressExtended(p.code);
            } else {
                keys.pressKey(p.code);
            }
        }
    }

    // A background no menu uses, so cells the menu must not touch can be told apart.
    void paintScreenMagenta() {
        window(1, 1, 80, 25);
        setColors(LightGray, Magenta);
        clrScr();
    }

    void expectColours(int row, const Span& span) {
        for (int column = span.from; column <= span.to; ++column) {
            EXPECT_EQ(fg(column, row), span.fg) << "column " << column << " row " << row;
            EXPECT_EQ(bg(column, row), span.bg) << "column " << column << " row " << row;
        }
    }
};

// The result menu: window 1-80, 9-15, row 2, black on green, yellow on black.
const MenuItems kResultItems{"ТАБЛИЦА", "КОЭФФИЦИЕНТЫ", "ГРАФИК", "ПОВТ.РАСЧЕТ", "ВЫХОД"};
// The window starts at screen row 9, so its row 2 is 9 + 2 - 1 = 10.
constexpr int kResultRow = 10;  // screen row of window row 2
// The five lengths add up to 41, and (78 - 41) / 5 = 7.4 rounds to 7, which gives a gap of 6. Each
// column is the one before it plus that item's length and the gap: 8 + 7 + 6 = 21, 21 + 12 + 6 =
// 39, and so on to 68.
constexpr int kResultColumns[5] = {8, 21, 39, 51, 68};
constexpr int kResultLengths[5] = {7, 12, 6, 11, 5};

HorizontalMenu resultBar(std::uint8_t row, std::uint8_t count) {
    return {.row = row, .count = count, .normal = {Black, Green}, .highlight = {Yellow, Black}};
}

class MenuResultTest : public MenuTest {
  protected:
    std::uint8_t runResultMenu() {
        window(1, 9, 80, 15);
        return horizontalMenu(resultBar(2, 5), kResultItems);
    }

    // Exactly the item `selected` stands in the highlight colours.
    void expectHighlighted(int selected) {
        // For selected = 2 the columns 21 to 32 must be yellow on black and the other four items
        // black on green. Checking all five also catches an old highlight that was not taken back.
        for (int i = 0; i < 5; ++i) {
            const bool highlighted = i + 1 == selected;
            expectColours(kResultRow, {kResultColumns[i], kResultColumns[i] + kResultLengths[i] - 1,
                                       highlighted ? 14 : 0, highlighted ? 0 : 2});
        }
    }
};

TEST_F(MenuResultTest, LaysOutTheFiveItemsWithGapsOfSix) {
    paintScreenMagenta();
    keys.pressEnter();

    EXPECT_EQ(runResultMenu(), 1);

    EXPECT_EQ(text(kResultRow, 8, 75),
              "ТАБЛИЦА      КОЭФФИЦИЕНТЫ      ГРАФИК      ПОВТ.РАСЧЕТ      ВЫХОД   ");
    // The bar runs from the first item to three cells past the last: ВЫХОД ends at 68 + 5 - 1 =
    // 72, so 73 to 75 are green as well. Outside columns 8 to 75, and on the rows above and below,
    // the magenta must survive.
    expectColours(kResultRow, {1, 7, 7, 5});
    expectColours(kResultRow, {8, 14, 14, 0});
    expectColours(kResultRow, {15, 75, 0, 2});
    expectColours(kResultRow, {76, 80, 7, 5});
    expectColours(kResultRow - 1, {1, 80, 7, 5});
    expectColours(kResultRow + 1, {1, 80, 7, 5});
}

struct KeyCase : NamedCase {
    // The moves alone; the test adds the Enter that ends the menu.
    std::vector<Press> presses;
    int choice;
};

class ResultMenuKeys : public MenuResultTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ResultMenuKeys, MovesTheBarAndReturnsTheChoice) {
    press(GetParam().presses);
    keys.pressEnter();

    EXPECT_EQ(runResultMenu(), GetParam().choice);

    expectHighlighted(GetParam().choice);
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(text(kResultRow, 8, 75),
              "ТАБЛИЦА      КОЭФФИЦИЕНТЫ      ГРАФИК      ПОВТ.РАСЧЕТ      ВЫХОД   ");
}

const Press kRight = ext(kScanRight);
const Press kLeft = ext(kScanLeft);

// The two directions differ at the ends: Right on the last item wraps to the first, but Left on
// the first item stays there. Six times Right therefore goes 2, 3, 4, 5, 1, 2. An ignored key
// leaves the selection alone and the menu goes on waiting.
INSTANTIATE_TEST_SUITE_P(
    MenuKeys, ResultMenuKeys,
    ::testing::Values(
        KeyCase{"EnterAtOnce", {}, 1}, KeyCase{"LeftOnFirstItem", {kLeft}, 1},
        KeyCase{"LeftTwiceOnFirstItem", {kLeft, kLeft}, 1}, KeyCase{"RightOnce", {kRight}, 2},
        KeyCase{"RightFourTimes", {kRight, kRight, kRight, kRight}, 5},
        KeyCase{"RightFiveTimesWraps", {kRight, kRight, kRight, kRight, kRight}, 1},
        KeyCase{"RightSixTimes", {kRight, kRight, kRight, kRight, kRight, kRight}, 2},
        KeyCase{"RightRightLeft", {kRight, kRight, kLeft}, 2},
        KeyCase{"RightThenLeftBackToFirst", {kRight, kLeft, kLeft}, 1},
        KeyCase{"LettersDigitsEscapeIgnored", {key('a'), key('7'), key(kEscape), key(' ')}, 1},
        // 'M' has the code of the Right arrow's scan code: only as an extended key it moves.
        KeyCase{"OrdinaryCodeOfScanIgnored", {key('M'), key('K')}, 1},
        KeyCase{"FunctionAndVerticalKeysIgnored",
                {ext(kF1), ext(kF10), ext(kScanDown), ext(kScanUp)},
                1},
        // An extended key whose scan code is 13 is not Enter.
        KeyCase{"ExtendedThirteenIsNotEnter", {ext(13), kRight}, 2},
        KeyCase{"IgnoredKeysBetweenMoves", {kRight, ext(kF1), key(kEscape), kRight}, 3}),
    CaseName());

TEST_F(MenuResultTest, EveryCallStartsAtTheFirstItem) {
    press({kRight, kRight});
    // The first Enter ends the first call at item 3. The second is all that the second call gets,
    // so its result shows where it started.
    keys.pressEnter();
    keys.pressEnter();

    EXPECT_EQ(runResultMenu(), 3);
    EXPECT_EQ(runResultMenu(), 1);
    expectHighlighted(1);
}

TEST_F(MenuResultTest, HidesTheCursorWhileWaitingAndRestoresItAfter) {
    setCursorShape({3, 7});
    keys.pressEnter();

    runResultMenu();

    // The last frame was taken while the menu waited for a key, when the cursor was hidden; the
    // shape set by the caller is back once the menu has returned.
    EXPECT_FALSE(keys.lastFrame().cursorShape().visible());
    EXPECT_EQ(cursorShape(), (CursorShape{3, 7}));
}

TEST_F(MenuResultTest, EndsInTheNormalColours) {
    setColors(White, Blue);
    press({kRight, kLeft});
    keys.pressEnter();

    runResultMenu();

    // The caller's white on blue is not restored: text written next comes out in the menu's black
    // on green unless the colours are set again.
    EXPECT_EQ(foregroundOf(screen().textAttr()), 0);
    EXPECT_EQ(backgroundOf(screen().textAttr()), 2);
}

TEST_F(MenuTest, HorizontalItemIsCutToTwentyTwoCharacters) {
    paintScreenMagenta();
    keys.pressEnter();

    // 30 letters, two bytes each in UTF-8: the cut counts characters.
    const MenuItems items{"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭ"};
    EXPECT_EQ(horizontalMenu(resultBar(1, 1), items), 1);

    // total 22: gap = Round(56) - 1 = 55, first column Round(32.5) = 32 (half to even).
    EXPECT_EQ(text(1, 32, 56), "АБВГДЕЖЗИЙКЛМНОПРСТУФХ   ");
    // The highlight covers the 22 characters kept, 32 to 32 + 22 - 1 = 53, and the three cells
    // after them are in the bar's normal colours.
    expectColours(1, {32, 53, 14, 0});
    expectColours(1, {54, 56, 0, 2});
    expectColours(1, {1, 31, 7, 5});
    expectColours(1, {57, 80, 7, 5});
}

struct BarCase : NamedCase {
    std::vector<int> lengths;
    std::vector<int> columns;  // expected first column of each item
};

class HorizontalLayout : public MenuTest, public ::testing::WithParamInterface<BarCase> {};

// Item texts of the given lengths, "a", "bb", ... so each item is recognisable.
MenuItems itemsOfLengths(const std::vector<int>& lengths, std::vector<std::string>& storage) {
    storage.clear();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        storage.emplace_back(static_cast<std::size_t>(lengths[i]), static_cast<char>('a' + i));
    }
    MenuItems items;
    for (std::size_t i = 0; i < storage.size(); ++i) {
        items[i] = storage[i];
    }
    return items;
}

TEST_P(HorizontalLayout, PlacesEachItemAtItsColumn) {
    const BarCase& c = GetParam();
    std::vector<std::string> storage;
    const MenuItems items = itemsOfLengths(c.lengths, storage);
    const int count = static_cast<int>(c.lengths.size());
    // Walk the bar to the last item, so every remembered column is used once more.
    for (int i = 1; i < count; ++i) {
        keys.pressExtended(kScanRight);
    }
    keys.pressEnter();

    // count - 1 presses of Right lead from item 1 to the last, so the choice equals count.
    EXPECT_EQ(horizontalMenu(resultBar(1, static_cast<std::uint8_t>(count)), items), count);

    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int first = c.columns[at];
        const int last = first + c.lengths[at] - 1;
        EXPECT_EQ(text(1, first, last), storage[at]) << "item " << i + 1;
        const bool highlighted = i + 1 == count;
        expectColours(1, {first, last, highlighted ? 14 : 0, highlighted ? 0 : 2});
    }
}

// Each case follows from the gap: 19 + 10 + 28 = 57 for two items, and 14 + 21 + 17 = 52 against
// 14 + 22 + 17 = 53 for the two halves. With no gap the columns grow by the length alone, 5, 27,
// 49, 71, and the last item, ten long, ends exactly at column 80.
INSTANTIATE_TEST_SUITE_P(
    MenuGaps, HorizontalLayout,
    ::testing::Values(
        // (78 - 20) / 2 = 29: gap 28, first column Round(19) = 19.
        BarCase{"TwoItems", {10, 10}, {19, 57}},
        // (78 - 41) / 2 = 18.5 rounds to 18: gap 17, first column Round(13.5) = 14.
        BarCase{"HalfRoundsDownToEven", {21, 20}, {14, 52}},
        // (78 - 43) / 2 = 17.5 rounds to 18: gap 17, first column Round(13.5) = 14.
        BarCase{"HalfRoundsUpToEven", {22, 21}, {14, 53}},
        // (78 - 28) / 7 = 7.14: gap 6, first column Round(8) = 8.
        BarCase{"SevenItems", {4, 4, 4, 4, 4, 4, 4}, {8, 18, 28, 38, 48, 58, 68}},
        // (78 - 76) / 4 = 0.5 rounds to 0, a gap of -1: the items stand side by side.
        BarCase{"NegativeGapTakenAsNone", {22, 22, 22, 10}, {5, 27, 49, 71}}),
    CaseName());

// The filter-kind menu: window 6-18, 6-14, column 2, topRow 3, yellow on red and yellow on
// black, frame 1, 1 to 13, 8.
const MenuItems kKindItems{"ФНЧ", "ФВЧ", "ПФ", "ЗФ"};
// The window starts at screen column 6, so window column 2 is 6 + 2 - 1 = 7.
constexpr int kKindColumn = 7;    // screen column of window column 2
// The first item stands one row below topRow: 3 + 1 = 4 in the window, 6 + 4 - 1 = 9 on the
// screen.
constexpr int kKindFirstRow = 9;  // screen row of window row 4

// Yellow on red, yellow on black, in a single frame from (1, 1) to (frameX2, frameY2).
VerticalMenu kindList(std::uint8_t topRow, std::uint8_t count, std::uint8_t frameX2,
                      std::uint8_t frameY2) {
    return {.column = 2,
            .topRow = topRow,
            .count = count,
            .normal = {Yellow, Red},
            .highlight = {Yellow, Black},
            .frameX1 = 1,
            .frameY1 = 1,
            .frameX2 = frameX2,
            .frameY2 = frameY2};
}

class MenuKindTest : public MenuTest {
  protected:
    std::uint8_t runKindMenu() {
        window(6, 6, 18, 14);
        return verticalMenu(kindList(3, 4, 13, 8), kKindItems);
    }

    void expectHighlighted(int selected) {
        for (int i = 0; i < 4; ++i) {
            // CP866 has one byte per character, so its size is the width on the screen. The UTF-8
            // size would count each Cyrillic letter twice, giving 6 for ФНЧ instead of 3.
            const int length =
                static_cast<int>(toCp866(kKindItems[static_cast<std::size_t>(i)]).size());
            const int background = i + 1 == selected ? 0 : 4;
            expectColours(kKindFirstRow + i,
                          {kKindColumn, kKindColumn + length - 1, 14, background});
        }
    }
};

TEST_F(MenuKindTest, DrawsTheFrameInTheCallersColoursAndTheItemsBelowTopRow) {
    paintScreenMagenta();
    // Differs from both colour pairs of the menu, so a frame drawn in the menu's own colours would
    // be noticed.
    setColors(White, Blue);
    keys.pressEnter();

    EXPECT_EQ(runKindMenu(), 1);

    EXPECT_EQ(text(6, 6, 18), "┌───────────┐");
    for (int row = 7; row <= 12; ++row) {
        EXPECT_EQ(text(row, 6, 6), "│") << "row " << row;
        EXPECT_EQ(text(row, 18, 18), "│") << "row " << row;
        expectColours(row, {6, 6, 15, 1});
        expectColours(row, {18, 18, 15, 1});
    }
    EXPECT_EQ(text(13, 6, 18), "└───────────┘");
    expectColours(6, {6, 18, 15, 1});
    expectColours(13, {6, 18, 15, 1});

    EXPECT_EQ(text(kKindFirstRow, 7, 9), "ФНЧ");
    EXPECT_EQ(text(kKindFirstRow + 1, 7, 9), "ФВЧ");
    EXPECT_EQ(text(kKindFirstRow + 2, 7, 8), "ПФ");
    EXPECT_EQ(text(kKindFirstRow + 3, 7, 8), "ЗФ");
    expectHighlighted(1);
    // Row topRow + 0 and the cells after each item are not written.
    expectColours(8, {7, 17, 7, 5});
    expectColours(kKindFirstRow, {10, 17, 7, 5});
    expectColours(kKindFirstRow + 2, {9, 17, 7, 5});
}

class KindMenuKeys : public MenuKindTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KindMenuKeys, MovesTheSelectionAndReturnsTheChoice) {
    press(GetParam().presses);
    keys.pressEnter();

    EXPECT_EQ(runKindMenu(), GetParam().choice);

    expectHighlighted(GetParam().choice);
    EXPECT_EQ(keys.keysLeft(), 0u);
}

const Press kDown = ext(kScanDown);
const Press kUp = ext(kScanUp);

// Down wraps from the fourth item to the first, while Up stops at the first, just as Right and
// Left do in the bar. 'P' has the code 80, the scan code of the Down arrow, and as an ordinary key
// it must not move the selection.
INSTANTIATE_TEST_SUITE_P(
    MenuKeys, KindMenuKeys,
    ::testing::Values(
        KeyCase{"EnterAtOnce", {}, 1}, KeyCase{"UpOnFirstItem", {kUp}, 1},
        KeyCase{"DownOnce", {kDown}, 2}, KeyCase{"DownThreeTimes", {kDown, kDown, kDown}, 4},
        KeyCase{"DownFourTimesWraps", {kDown, kDown, kDown, kDown}, 1},
        KeyCase{"DownThreeTimesThenUp", {kDown, kDown, kDown, kUp}, 3},
        KeyCase{"UpStopsAtFirst", {kDown, kUp, kUp}, 1},
        KeyCase{"LettersDigitsEscapeIgnored", {key('a'), key('1'), key(kEscape), key('P')}, 1},
        KeyCase{"HorizontalAndFunctionKeysIgnored",
                {ext(kScanRight), ext(kScanLeft), ext(kF1), ext(kF10)},
                1},
        KeyCase{"ExtendedThirteenIsNotEnter", {ext(13), kDown}, 2}),
    CaseName());

TEST_F(MenuKindTest, HidesTheCursorWhileWaitingAndRestoresItAfter) {
    setCursorShape({4, 6});
    press({kDown});
    keys.pressEnter();

    runKindMenu();

    EXPECT_FALSE(keys.lastFrame().cursorShape().visible());
    EXPECT_EQ(cursorShape(), (CursorShape{4, 6}));
    // Yellow on red, the normal colours of the list, stay current after the return.
    EXPECT_EQ(foregroundOf(screen().textAttr()), 14);
    EXPECT_EQ(backgroundOf(screen().textAttr()), 4);
}

TEST_F(MenuTest, SingleItemVerticalMenu) {
    paintScreenMagenta();
    window(6, 6, 18, 14);
    // With one item Up has nowhere to go and Down wraps from the item to itself, so it has to stay
    // highlighted and the choice has to be 1.
    press({ext(kScanUp), ext(kScanDown), ext(kScanDown)});
    keys.pressEnter();

    EXPECT_EQ(verticalMenu(kindList(3, 1, 13, 8), MenuItems{"ФНЧ"}), 1);

    EXPECT_EQ(text(kKindFirstRow, 7, 9), "ФНЧ");
    expectColours(kKindFirstRow, {7, 9, 14, 0});
    // The row where a second item would stand is still magenta, so no more than count items were
    // drawn.
    expectColours(kKindFirstRow + 1, {7, 17, 7, 5});
    EXPECT_EQ(keys.keysLeft(), 0u);
}

// The approximation menu passes background 10, which shows as green.
TEST_F(MenuTest, ApproximationMenuHighlightShowsGreen) {
    window(9, 12, 37, 19);
    keys.pressExtended(kScanDown);
    keys.pressEnter();

    const MenuItems items{"БАТТЕРВОРТ", "ЧЕБЫШЕВ", "ЗОЛОТАРЕВ"};
    EXPECT_EQ(verticalMenu(kApproximationMenu, items), 2);

    EXPECT_EQ(text(15, 10, 19), "БАТТЕРВОРТ");
    EXPECT_EQ(text(16, 10, 16), "ЧЕБЫШЕВ");
    EXPECT_EQ(text(17, 10, 18), "ЗОЛОТАРЕВ");
    expectColours(15, {10, 19, 14, 1});
    // A background colour has three bits in a text attribute, so 10 keeps the low three and
    // becomes 2, green.
    expectColours(16, {10, 16, 14, 2});
    expectColours(17, {10, 18, 14, 1});
}

// The selected item carries the selection mark in every cell, the others in none: a terminal
// without colours shows the selection by it. The mark follows the selection and ends with it.
TEST_F(MenuTest, TheSelectedItemAloneCarriesTheSelectionMark) {
    // Counts the cells with the selection mark in one screen row, both end columns included.
    const auto marked = [&](int row, int from, int to) {
        int count = 0;
        for (int column = from; column <= to; ++column) {
            count += isSelected(screen().cell(column, row).attr) ? 1 : 0;
        }
        return count;
    };
    window(9, 12, 37, 19);
    // There is no Enter, so the menu is interrupted while ЧЕБЫШЕВ is selected and the marks of
    // that moment can be read from the screen.
    keys.pressExtended(kScanDown);

    EXPECT_THROW(verticalMenu(kApproximationMenu, {"БАТТЕРВОРТ", "ЧЕБЫШЕВ", "ЗОЛОТАРЕВ"}),
                 ScriptExhausted);

    EXPECT_EQ(marked(15, 9, 37), 0) << "no longer selected";
    EXPECT_EQ(marked(16, 10, 16), 7);
    EXPECT_EQ(marked(16, 9, 9) + marked(16, 17, 37), 0) << "only the item's own cells";
    EXPECT_EQ(marked(17, 9, 37), 0);
    EXPECT_FALSE(isSelected(screen().textAttr())) << "the normal colours follow";

    // The first menu was left by an exception with its list still on the screen, so the console is
    // reset before the second is tried.
    resetConsole();
    window(1, 9, 80, 15);
    EXPECT_THROW(horizontalMenu(resultBar(2, 5), kResultItems), ScriptExhausted);
    // The whole row has seven marked cells, and the next check finds seven within ТАБЛИЦА, so none
    // lies outside that item.
    EXPECT_EQ(marked(kResultRow, 1, 80), kResultLengths[0]);
    EXPECT_EQ(marked(kResultRow, kResultColumns[0], kResultColumns[0] + kResultLengths[0] - 1),
              kResultLengths[0]);
}

TEST_F(MenuTest, VerticalItemIsCutToFortyEightCharacters) {
    paintScreenMagenta();
    keys.pressEnter();

    // 48 letters Я and then two Ю: if the cut came too late, a different letter would show at the
    // end.
    const std::string fifty = "ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЮЮ";
    ASSERT_EQ(toCp866(fifty).size(), 50u);
    EXPECT_EQ(verticalMenu(kindList(1, 1, 60, 4), MenuItems{fifty}), 1);

    // Each letter takes two bytes in UTF-8, so 96 bytes are the 48 letters kept. They fill columns
    // 2 to 49, and column 50 keeps its magenta blank because the list writes nothing after an
    // item.
    EXPECT_EQ(text(2, 2, 50), fifty.substr(0, 96) + " ");
    expectColours(2, {2, 49, 14, 0});
    expectColours(2, {50, 59, 7, 5});
}

}  // namespace
}  // namespace zel
