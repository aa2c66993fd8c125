#pragma once
// Leaving the terminal as it was when a signal ends the program. A handler may only use
// async-signal-safe calls, so curses' endwin is out: the handler writes bytes prepared in
// advance (from terminfo) and puts the saved terminal modes back, then lets the signal take
// its default action, so the exit status is the usual one for that signal. The writes are
// bounded in time: a terminal that does not read cannot keep the program from ending.
#include <termios.h>

#include <string_view>

namespace zel {

// Terminal modes of standard input and output before the program changed them.
struct SavedModes {
    termios input{};
    termios output{};
};

// Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT (those not ignored: nohup keeps working).
// Must run before curses starts, which then leaves these signals alone.
void installSignalRestore(const SavedModes& modes);

// From now on a caught signal writes exitSequence to standard output before it restores the
// modes. At most a few hundred bytes are kept.
void armSignalRestore(std::string_view exitSequence);

// The terminal has been restored the ordinary way: the previous handlers come back.
void removeSignalRestore();

// Window size changes are watched here, not by curses, which would follow any size the
// window claims (a 65535×65535 one exhausts it). Must run before curses starts, which then
// leaves SIGWINCH alone.
void installResizeWatch();
// Whether the window changed its size since the last call.
bool takeWindowChanged();

// Ctrl-Z: curses' own handler gives the terminal back and takes it again after fg. Around it,
// `removal` (what the terminal shows beyond curses, a kitty image) is sent first, and the
// program learns afterwards that it came back, to draw its screen again. After curses started.
void wrapSuspend();
void armSuspendRemoval(std::string_view removal);
// Whether the program came back from a suspension since the last call.
bool takeResumed();

}  // namespace zel
