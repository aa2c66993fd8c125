#pragma once
// The real terminal: ncursesw for the text screen and the keys, ALSA for the tone.
#include <memory>

#include "platform/device.h"

namespace zel {

// Takes over the terminal; every way out (normal end, exit, signals) restores it. Throws
// ProgramError (NoTerminal) when there is no terminal to take over.
std::unique_ptr<Device> openTerminalDevice();
// Gives the terminal back as it was; safe to call more than once.
void restoreTerminal();

}  // namespace zel
