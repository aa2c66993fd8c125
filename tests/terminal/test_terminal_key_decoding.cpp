// Keys from curses to the program's key codes.
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/terminal/key_decoding.h"

namespace zel {
namespace {

TEST(KeyForFunctionKey, ExtendedKeysWithTheirScanCodes) {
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
TEST(KeyForCharacter, CharactersTheProgramCannotTakeAreDropped) {
    for (const char32_t typed : {U'\0', U'€', U'ß', U'😀', char32_t{0x85}}) {
        EXPECT_EQ(keyForCharacter(typed), std::nullopt) << static_cast<std::uint32_t>(typed);
    }
}

// Every character the bytes complete, in order.
std::u32string decodeAll(Utf8Decoder& decoder, std::string_view bytes) {
    std::u32string characters;
    for (const char byte : bytes) {
        if (const auto character = decoder.feed(static_cast<std::uint8_t>(byte))) {
            characters += *character;
        }
    }
    return characters;
}

TEST(Utf8Decoder, ValidSequencesOfEveryLength) {
    Utf8Decoder decoder;
    EXPECT_EQ(decodeAll(decoder, "8\x7f\xd0\x96\xd1\x91\xe2\x84\x96\xf0\x9f\x98\x80"),
              U"8\x7fЖё№😀");
}

// A bad byte is dropped alone and the keys after it arrive: a stray byte, a truncated
// Cyrillic letter, Alt+letter with the eighth bit set, bytes no sequence may hold, a sequence
// cut short by the start of the next one.
TEST(Utf8Decoder, AnInvalidByteCostsNoFollowingCharacter) {
    struct Case {
        std::string_view bytes;
        std::u32string_view expected;
    };
    for (const Case& c : {
             Case{"\xff"
                  "1000\r",
                  U"1000\r"},
             Case{"\xd0"
                  "12",
                  U"12"},
             Case{"\xe1"
                  "1",
                  U"1"},
             Case{"\x80\xbf"
                  "5",
                  U"5"},
             Case{"\xc0\xaf\xc1\x81"
                  "7",
                  U"7"},  // overlong forms
             Case{"\xed\xa0\x80"
                  "7",
                  U"7"},  // a surrogate
             Case{"\xf4\x90\x80\x80"
                  "7",
                  U"7"},  // above U+10FFFF
             Case{"\xf5\xf8\xfe"
                  "7",
                  U"7"},
             Case{"\xe2\x84\xd0\x96", U"Ж"},  // the next lead byte starts afresh
             Case{"\xf0\x9f\x98"
                  "\x1b",
                  U"\x1b"},
         }) {
        Utf8Decoder decoder;
        EXPECT_EQ(decodeAll(decoder, c.bytes), c.expected) << ::testing::PrintToString(c.bytes);
    }
}

// A function key between the bytes of a character ends it; the next byte starts afresh.
TEST(Utf8Decoder, ResetGivesUpThePendingSequence) {
    Utf8Decoder decoder;
    EXPECT_EQ(decoder.feed(0xD0), std::nullopt);
    decoder.reset();
    EXPECT_EQ(decoder.feed(0x96), std::nullopt);
    EXPECT_EQ(decoder.feed('9'), std::optional<char32_t>(U'9'));
}

}  // namespace
}  // namespace zel
