#include "ui/keys.h"

#include "platform/console.h"

namespace zel {

void readKeysUntilEnter() {
    for (;;) {
        const std::uint8_t code = readKey();
        if (code == kEnter) {
            return;
        }
        if (code == 0) {
            readKey();
        }
    }
}

}  // namespace zel
