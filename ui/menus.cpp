// Not built yet: filled by its own issue.
#include "ui/menus.h"

namespace zel {

std::uint8_t horizontalMenu(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                            std::uint8_t, const MenuItems&) {
    return 1;
}
std::uint8_t verticalMenu(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                          std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t,
                          std::uint8_t, const MenuItems&) {
    return 1;
}
}  // namespace zel
