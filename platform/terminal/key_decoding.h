#pragma once
// Keys as curses reports them, turned into the classic key codes of the program.
#include <optional>

#include "platform/device.h"

namespace zel {

// A typed character (wget_wch returned OK): Enter, Esc, Backspace and the control keys keep
// their classic codes, other characters become their code page 866 code; nothing for a
// character code page 866 lacks (typing it would put a '?' into a number).
std::optional<Key> keyForCharacter(char32_t ch);

// A function key (wget_wch returned KEY_CODE_YES): the classic extended key with its scan
// code, Backspace and keypad Enter as ordinary keys, nothing for keys the program never reads.
// KEY_RESIZE is not a key; the device handles it before asking here.
std::optional<Key> keyForFunctionKey(int curseKey);

}  // namespace zel
