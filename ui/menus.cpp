#include "ui/menus.h"

#include <algorithm>
#include <string>

#include "platform/arith.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "ui/primitives.h"

namespace zel {
namespace {

constexpr std::size_t kLongestHorizontalItem = 22;
constexpr std::size_t kLongestVerticalItem = 48;
constexpr int kBlanksAfterLastItem = 3;

// A menu as the key loop sees it: item texts in code page 866, each at its own place.
struct Menu {
    int count = 1;
    std::array<std::string, 7> texts;
    std::array<int, 7> columns{};
    std::array<int, 7> rows{};
    MenuColours normal;
    MenuColours highlight;
    std::uint8_t nextScan;
    std::uint8_t previousScan;
};

// The items arrays hold seven texts; a count outside 1..7 cannot be shown as asked and is
// taken as the nearest one that can.
int shownCount(std::uint8_t count) {
    return std::clamp<int>(count, 1, 7);
}

// Items are numbered from 1 on the screen and in the key loop; the arrays hold them from 0.
std::size_t slotOf(int item) {
    return static_cast<std::size_t>(item - 1);
}

void selectColours(MenuColours colours) {
    setColors(colours.foreground, colours.background);
}

// Cut by characters, not bytes: the text is converted first.
std::array<std::string, 7> itemTexts(const MenuItems& items, int count, std::size_t longest) {
    std::array<std::string, 7> texts;
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        texts[i] = toCp866(items[i]).substr(0, longest);
    }
    return texts;
}

// The highlight colours, and the mark of the selection for a screen without colours.
void selectHighlight(const Menu& menu) {
    selectColours(menu.highlight);
    markSelection();
}

void writeItem(const Menu& menu, int item, bool selected) {
    gotoXY(menu.columns[slotOf(item)], menu.rows[slotOf(item)]);
    if (selected) {
        selectHighlight(menu);
    } else {
        selectColours(menu.normal);
    }
    writeCp866(menu.texts[slotOf(item)]);
}

void moveSelection(const Menu& menu, int from, int to) {
    writeItem(menu, from, false);
    writeItem(menu, to, true);
    selectColours(menu.normal);
}

enum class MenuKey { Enter, Next, Previous, Other };

// An extended key is read as both its codes, so a scan code of 13 is never taken for Enter.
MenuKey readMenuKey(const Menu& menu) {
    const std::uint8_t code = readKey();
    if (code == kEnter) {
        return MenuKey::Enter;
    }
    if (code != 0) {
        return MenuKey::Other;
    }
    const std::uint8_t scan = readKey();
    if (scan == menu.nextScan) {
        return MenuKey::Next;
    }
    return scan == menu.previousScan ? MenuKey::Previous : MenuKey::Other;
}

// The selection starts at item 1, wraps forward from the last item, stops at item 1 going
// back; every other key is read and ignored.
int runKeyLoop(const Menu& menu) {
    int current = 1;
    for (;;) {
        const MenuKey key = readMenuKey(menu);
        if (key == MenuKey::Enter) {
            return current;
        }
        if (key == MenuKey::Next) {
            const int next = current == menu.count ? 1 : current + 1;
            moveSelection(menu, current, next);
            current = next;
        } else if (key == MenuKey::Previous && current > 1) {
            moveSelection(menu, current, current - 1);
            current = current - 1;
        }
    }
}

// The texts cut to `longest` characters, the colours and the keys that move the selection.
Menu newMenu(const MenuItems& items, std::uint8_t count, std::size_t longest, MenuColours normal,
             MenuColours highlight, std::uint8_t nextScan, std::uint8_t previousScan) {
    Menu menu;
    menu.count = shownCount(count);
    menu.texts = itemTexts(items, menu.count, longest);
    menu.normal = normal;
    menu.highlight = highlight;
    menu.nextScan = nextScan;
    menu.previousScan = previousScan;
    return menu;
}

// Runs the key loop over a laid-out menu and leaves the normal colours and the cursor shown.
std::uint8_t chooseItem(const Menu& menu) {
    const int choice = runKeyLoop(menu);
    selectColours(menu.normal);
    setCursorVisible(true);
    return static_cast<std::uint8_t>(choice);
}

int totalLength(const Menu& menu) {
    int total = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(menu.count); ++i) {
        total += static_cast<int>(menu.texts[i].size());
    }
    return total;
}

// Too many characters for the row would give a negative gap; the items then stand side by
// side instead.
int itemGap(int total, int count) {
    const std::int64_t gap = roundEven(static_cast<double>(78 - total) / count) - 1;
    return static_cast<int>(std::max<std::int64_t>(gap, 0));
}

void writeBlanks(int count) {
    for (int i = 0; i < count; ++i) {
        writeChar(' ');
    }
}

void layOutBar(Menu& menu, int row) {
    const int gap = itemGap(totalLength(menu), menu.count);
    gotoXY(static_cast<int>(roundEven(gap / 2.0 + 5)), row);
    for (int i = 1; i <= menu.count; ++i) {
        if (i == 1) {
            selectHighlight(menu);
        } else {
            selectColours(menu.normal);
        }
        menu.columns[slotOf(i)] = whereX();
        menu.rows[slotOf(i)] = row;
        writeCp866(menu.texts[slotOf(i)]);
        selectColours(menu.normal);
        writeBlanks(i == menu.count ? kBlanksAfterLastItem : gap);
    }
}

void layOutList(Menu& menu, int column, int topRow) {
    for (int i = 1; i <= menu.count; ++i) {
        menu.columns[slotOf(i)] = column;
        menu.rows[slotOf(i)] = topRow + i;
        writeItem(menu, i, i == 1);
    }
    selectColours(menu.normal);
}

}  // namespace

std::uint8_t horizontalMenu(const HorizontalMenu& layout, const MenuItems& items) {
    setCursorVisible(false);
    Menu menu = newMenu(items, layout.count, kLongestHorizontalItem, layout.normal,
                        layout.highlight, kScanRight, kScanLeft);
    layOutBar(menu, layout.row);
    return chooseItem(menu);
}

std::uint8_t verticalMenu(const VerticalMenu& layout, const MenuItems& items) {
    setCursorVisible(false);
    drawSingleFrame(layout.frameX1, layout.frameY1, layout.frameX2, layout.frameY2);
    Menu menu = newMenu(items, layout.count, kLongestVerticalItem, layout.normal, layout.highlight,
                        kScanDown, kScanUp);
    layOutList(menu, layout.column, layout.topRow);
    return chooseItem(menu);
}

}  // namespace zel
