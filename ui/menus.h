#pragma once
// The two menu drivers: a horizontal bar and a framed vertical list.
#include <array>
#include <cstdint>
#include <string_view>

namespace zel {

// Seven item texts (UTF-8) of which the first `count` are shown.
using MenuItems = std::array<std::string_view, 7>;

std::uint8_t horizontalMenu(std::uint8_t row, std::uint8_t count, std::uint8_t normalFg,
                            std::uint8_t normalBg, std::uint8_t highlightFg,
                            std::uint8_t highlightBg, const MenuItems& items);

std::uint8_t verticalMenu(std::uint8_t column, std::uint8_t topRow, std::uint8_t count,
                          std::uint8_t normalFg, std::uint8_t normalBg, std::uint8_t highlightFg,
                          std::uint8_t highlightBg, std::uint8_t frameX1, std::uint8_t frameY1,
                          std::uint8_t frameX2, std::uint8_t frameY2, const MenuItems& items);

}  // namespace zel
