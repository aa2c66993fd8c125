/*
 * Reads the code after a zero at once, so the next call cannot mistake it for a key.
 */
#include "ui/keys.h"

#include "platform/console.h"

namespace zel {

bool readKeyIs(std::uint8_t code) {
    const std::uint8_t read = readKey();
    if (read == 0) {
        readKey();
        return false;
    }
    return read == code;
}

bool readEnterKey() {
    return readKeyIs(kEnter);
}

void readKeysUntilEnter() {
    while (!readEnterKey()) {
    }
}

}  // namespace zel
