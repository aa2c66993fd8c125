// Not built yet: filled by its own issue.
#include "platform/terminal/terminal_device.h"

namespace zel {

std::unique_ptr<Device> openTerminalDevice() {
    throw NotATerminal("терминал ещё не подключён");
}
void restoreTerminal() {}

}  // namespace zel
