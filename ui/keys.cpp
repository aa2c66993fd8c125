#include "ui/keys.h"

#include "platform/console.h"

namespace zel {

bool readEnterKey() {
    const std::uint8_t code = readKey();
    if (code == 0) {
        readKey();
        return false;
    }
    return code == kEnter;
}

void readKeysUntilEnter() {
    while (!readEnterKey()) {
    }
}

}  // namespace zel
