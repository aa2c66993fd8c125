// Keys from curses to classic key codes.
#include <curses.h>
#include <gtest/gtest.h>

#include "platform/terminal/key_decoding.h"

namespace zel {
namespace {

TEST(KeyForFunctionKey, ClassicScanCodes) {
    struct Case {
        int curses;
        Key expected;
    };
    for (const Case& c : {
             Case{KEY_UP, extendedKey(72)},
             Case{KEY_DOWN, extendedKey(80)},
             Case{KEY_LEFT, extendedKey(75)},
             Case{KEY_RIGHT, extendedKey(77)},
             Case{KEY_HOME, extendedKey(71)},
             Case{KEY_END, extendedKey(79)},
             Case{KEY_PPAGE, extendedKey(73)},
             Case{KEY_NPAGE, extendedKey(81)},
             Case{KEY_IC, extendedKey(82)},
             Case{KEY_DC, extendedKey(83)},
             Case{KEY_F(1), extendedKey(59)},
             Case{KEY_F(10), extendedKey(68)},
             Case{KEY_F(11), extendedKey(133)},
             Case{KEY_F(12), extendedKey(134)},
             Case{KEY_BACKSPACE, ordinaryKey(8)},
             Case{KEY_ENTER, ordinaryKey(13)},
         }) {
        EXPECT_EQ(keyForFunctionKey(c.curses), std::optional<Key>(c.expected)) << c.curses;
    }
}

TEST(KeyForFunctionKey, KeysTheProgramNeverReadsAreDropped) {
    for (const int curses : {KEY_RESIZE, KEY_MOUSE, KEY_F(13), KEY_SLEFT, KEY_SUSPEND}) {
        EXPECT_EQ(keyForFunctionKey(curses), std::nullopt) << curses;
    }
}

TEST(KeyForCharacter, EditingKeysAndTypedCharacters) {
    struct Case {
        char32_t typed;
        std::uint8_t code;
    };
    for (const Case& c : {
             Case{U'\r', 13},  Case{U'\n', 13},  // Enter, in either line mode
             Case{127, 8},     Case{U'\b', 8},   // Backspace as DEL or as Ctrl-H
             Case{27, 27},     Case{U'\t', 9},   Case{3, 3},
             Case{U'8', '8'},  Case{U'.', '.'},  Case{U'-', '-'},
             Case{U'E', 'E'},  Case{U'?', '?'},  Case{U' ', ' '},
             Case{U'А', 0x80}, Case{U'Ж', 0x86}, Case{U'Я', 0x9F},  // code page 866 capitals
             Case{U'а', 0xA0}, Case{U'п', 0xAF}, Case{U'р', 0xE0},
             Case{U'я', 0xEF}, Case{U'Ё', 0xF0}, Case{U'ё', 0xF1},
             Case{U'№', 0xFC},
         }) {
        EXPECT_EQ(keyForCharacter(c.typed), std::optional<Key>(ordinaryKey(c.code)))
            << static_cast<std::uint32_t>(c.typed);
    }
}

// A NUL would read as the first code of an extended key; characters code page 866 lacks
// would type a '?'.
TEST(KeyForCharacter, CharactersWithoutAClassicCodeAreDropped) {
    for (const char32_t typed : {U'\0', U'€', U'ß', U'😀', char32_t{0x85}}) {
        EXPECT_EQ(keyForCharacter(typed), std::nullopt) << static_cast<std::uint32_t>(typed);
    }
}

}  // namespace
}  // namespace zel
