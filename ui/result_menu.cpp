#include "ui/result_menu.h"

#include "ui/menus.h"
#include "ui/primitives.h"

namespace zel {
namespace {

constexpr MenuItems kResultItems{"ТАБЛИЦА", "КОЭФФИЦИЕНТЫ", "ГРАФИК", "ПОВТ.РАСЧЕТ", "ВЫХОД", "",
                                 ""};

// Screen rows 9 to 11, black on green, framed; the bar runs along the middle row.
void drawMenuBox() {
    openFilledBox({.foreground = Black,
                   .background = Green,
                   .window = {1, 9, 80, 15},
                   .fillWidth = 80,
                   .fillRows = 3});
    drawSingleFrame(1, 1, 80, 3);
}

}  // namespace

ResultMenuItem chooseResult() {
    setCursorVisible(false);
    clearScreen(Black);
    drawMenuBox();
    return static_cast<ResultMenuItem>(horizontalMenu(
        {.row = 2, .count = 5, .normal = {Black, Green}, .highlight = {Yellow, Black}},
        kResultItems));
}

}  // namespace zel
