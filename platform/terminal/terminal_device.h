#pragma once
// The real terminal: ncursesw for the text screen and the keys, ALSA for the tone.
#include <memory>
#include <stdexcept>

#include "platform/device.h"

namespace zel {

// Standard input or output is not a terminal.
struct NotATerminal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Takes over the terminal; every way out (normal end, exit, signals) restores it.
std::unique_ptr<Device> openTerminalDevice();
// Gives the terminal back as it was; safe to call more than once.
void restoreTerminal();

}  // namespace zel
