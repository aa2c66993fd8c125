#pragma once
// Questions answered by the terminal's terminfo description (term.h stays in this one file:
// its capability macros such as `lines` and `columns` clash with ordinary names).
#include <string>
#include <string_view>

namespace zel {

// Whether TERM names a description curses can use for a full screen: known, and able to put
// the cursor anywhere (TERM=dumb cannot). Asked before newterm, which on an unknown type fails
// but leaks the screen it began to set up.
bool terminalTypeUsable();

// A capability string with its padding marks ($<5>, $<2*/>) taken out: they tell curses how
// long to wait and are never meant for the terminal.
std::string withoutPadding(std::string_view sequence);

// What endwin would send, for a signal handler that cannot call it: cancel any half-written
// sequence (CAN), plain attributes and colours, a normal cursor, keypad and alternate screen
// off; on a terminal without an alternate screen, the screen cleared as well. Valid once
// curses runs on the terminal.
std::string exitSequence();

// A terminal without an alternate screen keeps the program's last screen after endwin: the
// sequence that clears it and puts the cursor at the top; empty where the alternate screen
// takes the program's screen away anyway.
std::string clearingWithoutAlternateScreen();

}  // namespace zel
