#include "platform/terminal/key_decoding.h"

#include <curses.h>

#include <array>
#include <utility>

#include "platform/cp866.h"

namespace zel {
namespace {

constexpr char32_t kDelete = 127;

// Classic scan codes of the keys a user may reach for; F11 and F12 came later (133, 134).
constexpr std::array<std::pair<int, std::uint8_t>, 12> kEditingKeys = {{
    {KEY_UP, kScanUp},
    {KEY_DOWN, kScanDown},
    {KEY_LEFT, kScanLeft},
    {KEY_RIGHT, kScanRight},
    {KEY_HOME, 71},
    {KEY_END, 79},
    {KEY_PPAGE, 73},
    {KEY_NPAGE, 81},
    {KEY_IC, 82},
    {KEY_DC, 83},
    {KEY_B2, 76},
    {KEY_BTAB, 15},
}};

constexpr int kScanF1 = 59;
constexpr int kScanF11 = 133;

}  // namespace

std::optional<Key> keyForCharacter(char32_t ch) {
    if (ch == '\r' || ch == '\n') {
        return ordinaryKey(kEnter);
    }
    if (ch == kDelete || ch == '\b') {
        return ordinaryKey(kBackspace);
    }
    if (ch == 0) {
        return std::nullopt;  // Ctrl-Space: a code of 0 would read as an extended key
    }
    if (ch < 0x20) {
        return ordinaryKey(static_cast<std::uint8_t>(ch));
    }
    const std::uint8_t code = unicodeToCp866(ch);
    if (code == '?' && ch != U'?') {
        return std::nullopt;
    }
    return ordinaryKey(code);
}

std::optional<Key> keyForFunctionKey(int curseKey) {
    if (curseKey == KEY_BACKSPACE) {
        return ordinaryKey(kBackspace);
    }
    if (curseKey == KEY_ENTER) {
        return ordinaryKey(kEnter);
    }
    for (const auto& [curses, scan] : kEditingKeys) {
        if (curses == curseKey) {
            return extendedKey(scan);
        }
    }
    if (curseKey >= KEY_F(1) && curseKey <= KEY_F(10)) {
        return extendedKey(static_cast<std::uint8_t>(kScanF1 + (curseKey - KEY_F(1))));
    }
    if (curseKey == KEY_F(11) || curseKey == KEY_F(12)) {
        return extendedKey(static_cast<std::uint8_t>(kScanF11 + (curseKey - KEY_F(11))));
    }
    return std::nullopt;
}

}  // namespace zel
