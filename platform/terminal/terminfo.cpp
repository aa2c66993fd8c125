#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace zel {
namespace {

std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    return value;
}

}  // namespace

bool terminalTypeUsable() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        return false;
    }
    const bool addressable = !capability("cup").empty();
    del_curterm(cur_term);
    return addressable;
}

std::string exitSequence() {
    return "\x18" + capability("sgr0") + capability("op") + capability("cnorm") +
           capability("rmkx") + capability("rmcup");
}

}  // namespace zel
