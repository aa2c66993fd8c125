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

// CAN first: it ends any escape sequence the terminal may be in the middle of.
std::string exitSequence() {
    std::string sequence = "\x18";
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
        sequence += capability(name);
    }
    return sequence;
}

}  // namespace zel
