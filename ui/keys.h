#pragma once
// Key loops shared by the screens.

namespace zel {

// Reads keys until Enter; every other key is read and ignored, both codes of an extended key
// included (so a scan code of 13 is not taken for Enter).
void readKeysUntilEnter();

}  // namespace zel
