#pragma once
// Key loops shared by the screens.
#include <cstdint>

namespace zel {

// Reads one key, both codes of an extended key included; true when it was the ordinary key
// with this code (an extended key never is, whatever its scan code).
bool readKeyIs(std::uint8_t code);

// readKeyIs(Enter).
bool readEnterKey();

// Reads keys until Enter; every other key is read and ignored, both codes of an extended key
// included (so a scan code of 13 is not taken for Enter).
void readKeysUntilEnter();

}  // namespace zel
