#pragma once
// Keys as curses reports them, turned into the program's key codes.
#include <cstdint>
#include <optional>

#include "platform/device.h"

namespace zel {

// A typed character (decoded from the bytes wgetch returned): Enter, Esc, Backspace and the control
// keys keep their ASCII codes, other characters become their code page 866 code; nothing for a
// character code page 866 lacks (typing it would put a '?' into a number).
std::optional<Key> keyForCharacter(char32_t ch);

// Bytes typed on a UTF-8 terminal, turned into characters one byte at a time. A byte that
// cannot belong where it stands (a stray 0xFF, a lead byte cut short by the next key, an
// Alt+letter sent with the eighth bit set) is dropped on its own: the pending sequence is
// given up and the byte that broke it, if it can begin a character, begins the next one.
// Overlong forms, surrogates and values above U+10FFFF are dropped as well.
class Utf8Decoder {
  public:
    // The character that this byte completes, if any.
    std::optional<char32_t> feed(std::uint8_t byte);
    // A key that is not a byte (an arrow, say) ends any pending sequence.
    void reset() { pending_ = 0; }

  private:
    std::optional<char32_t> begin(std::uint8_t byte);
    std::optional<char32_t> finish() const;

    char32_t value_ = 0;
    char32_t smallest_ = 0;  // the lowest value that needs this many bytes
    int pending_ = 0;        // continuation bytes still to come
};

// A function key (wgetch returned a code from KEY_MIN on): the extended key (code 0) with its scan
// code, Backspace and keypad Enter as ordinary keys, nothing for keys the program never reads.
// KEY_RESIZE is not a key; the device handles it before asking here.
std::optional<Key> keyForFunctionKey(int curseKey);

}  // namespace zel
