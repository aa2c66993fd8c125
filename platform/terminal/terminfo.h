#pragma once
// Questions answered by the terminal's terminfo description (term.h stays in this one file:
// its capability macros such as `lines` and `columns` clash with ordinary names).
#include <string>

namespace zel {

// Whether TERM names a description curses can use for a full screen: known, and able to put
// the cursor anywhere (TERM=dumb cannot). Asked before newterm, which on an unknown type fails
// but leaks the screen it began to set up.
bool terminalTypeUsable();

// What endwin would send, for a signal handler that cannot call it: cancel any half-written
// sequence (CAN), plain attributes and colours, a normal cursor, keypad and alternate screen
// off. Valid once curses runs on the terminal.
std::string exitSequence();

}  // namespace zel
