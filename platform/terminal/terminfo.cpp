/*
 * Looks up control strings in the terminfo entry now loaded, strips their padding, and builds from
 * them the sequence that takes the terminal out of full-screen use. terminalTypeUsable loads an
 * entry and frees it again, so exitSequence and clearingWithoutAlternateScreen need one loaded by
 * other means, as curses does when it starts.
 */
#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <string_view>

namespace zel {
namespace {

// As the terminal should receive it: curses would turn the padding into a delay.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    // Null means the entry lacks the capability, -1 that the name is no string capability; both
    // become an empty string.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    return withoutPadding(value);
}

bool hasAlternateScreen() {
    return !capability("smcup").empty() && !capability("rmcup").empty();
}

}  // namespace

std::string withoutPadding(std::string_view sequence) {
    std::string plain;
    std::size_t at = 0;
    while (at < sequence.size()) {
        if (sequence.compare(at, 2, "$<") == 0) {
            const std::size_t close = sequence.find('>', at + 2);
            const std::string_view inside = sequence.substr(at + 2, close - at - 2);
            // "$<5/>" is dropped, while "$<x>" or an unclosed "$<" is kept as ordinary text.
            if (close != std::string_view::npos && !inside.empty() &&
                inside.find_first_not_of("0123456789.*/") == std::string_view::npos) {
                at = close + 1;
                continue;
            }
        }
        plain += sequence[at++];
    }
    return plain;
}

bool terminalTypeUsable() {
    int error = 0;
    // Given a place for the error, setupterm returns on failure instead of ending the program.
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
    return sequence + clearingWithoutAlternateScreen();
}

std::string clearingWithoutAlternateScreen() {
    return hasAlternateScreen() ? std::string() : capability("clear");
}

}  // namespace zel
