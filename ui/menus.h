#pragma once
// The two menu drivers: a horizontal bar and a framed vertical list.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/colours.h"

namespace zel {

// Seven item texts (UTF-8) of which the first `count` are shown.
using MenuItems = std::array<std::string_view, 7>;

struct MenuColours {
    Colour foreground;
    Colour background;
};

// A bar along `row` of the current window; the items are spread evenly over it.
struct HorizontalMenu {
    std::uint8_t row;
    std::uint8_t count;
    MenuColours normal, highlight;
};

// A list down from (column, topRow + 1) in a single frame; window coordinates.
struct VerticalMenu {
    std::uint8_t column, topRow;
    std::uint8_t count;
    MenuColours normal, highlight;
    std::uint8_t frameX1, frameY1, frameX2, frameY2;
};

// Both return the chosen item, 1-based.
std::uint8_t horizontalMenu(const HorizontalMenu& layout, const MenuItems& items);
std::uint8_t verticalMenu(const VerticalMenu& layout, const MenuItems& items);

}  // namespace zel
