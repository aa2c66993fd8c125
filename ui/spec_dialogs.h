#pragma once
// The filter-kind menu, the specification dialogs and the approximation menu.
#include <cstdint>
#include <string_view>

#include "model/design_state.h"
#include "ui/fields.h"
#include "ui/menus.h"

namespace zel {

// Each dialog fills the specification's fields it asks; lastInput holds their defaults and
// takes every value accepted.
FilterKind chooseFilterKind();
void enterLowPassSpec(Specification& spec, SettingsRecord& lastInput);
void enterHighPassSpec(Specification& spec, SettingsRecord& lastInput);
void enterBandSpec(Specification& spec, SettingsRecord& lastInput);
std::uint8_t chooseApproximation();

// The approximation list in its window; a light green background shows as green.
inline constexpr VerticalMenu kApproximationMenu{.column = 2,
                                                 .topRow = 3,
                                                 .count = 3,
                                                 .normal = {Yellow, Blue},
                                                 .highlight = {Yellow, LightGreen},
                                                 .frameX1 = 1,
                                                 .frameY1 = 1,
                                                 .frameX2 = 29,
                                                 .frameY2 = 7};

// One typed row of a dialog, also used by the test-signal dialog: at (column, row) of the
// current window the prompt, then the default in fixed notation (right-aligned in `width`,
// wider when the value needs more), then the closing text; the field starts where that ends.
struct RealRow {
    std::uint8_t column;
    std::uint8_t row;
    std::string_view prompt;  // UTF-8
    int width;
    int decimals;
    std::string_view closing;  // UTF-8
};

void askRealRow(const RealRow& row, double& value, double& remembered,
                const RealRule& accepts = {});

}  // namespace zel
