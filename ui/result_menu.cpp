#include "ui/result_menu.h"

#include "platform/console.h"
#include "ui/menus.h"
#include "ui/primitives.h"

namespace zel {
namespace {

constexpr MenuItems kResultItems{"ТАБЛИЦА", "КОЭФФИЦИЕНТЫ", "ГРАФИК", "ПОВТ.РАСЧЕТ", "ВЫХОД", "",
                                 ""};

void clearScreenBlack() {
    setCursorVisible(false);
    textBackground(0);
    window(1, 1, 80, 25);
    clrScr();
}

// Screen rows 9 to 11, black on green, framed; the bar runs along the middle row.
void drawMenuBox() {
    openFilledBox(0, 2, 1, 9, 80, 15, 80, 3);
    drawSingleFrame(1, 1, 80, 3);
}

}  // namespace

void chooseResult(DesignState& s) {
    clearScreenBlack();
    drawMenuBox();
    s.menuChoice = horizontalMenu(2, 5, 0, 2, 14, 0, kResultItems);
}

}  // namespace zel
