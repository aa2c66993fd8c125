#pragma once
// Key loops shared by the screens.

namespace zel {

// Reads one key, both codes of an extended key included; true when it was Enter.
bool readEnterKey();

// Reads keys until Enter; every other key is read and ignored, both codes of an extended key
// included (so a scan code of 13 is not taken for Enter).
void readKeysUntilEnter();

}  // namespace zel
