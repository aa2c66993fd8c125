#include "platform/terminal/signal_restore.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

namespace zel {
namespace {

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

struct HandlerState {
    SavedModes modes;
    std::array<char, 512> exitSequence{};
    std::size_t exitLength = 0;
    std::array<struct sigaction, kEndingSignals.size()> previous{};
    std::array<bool, kEndingSignals.size()> caught{};
};

HandlerState handlerState;
volatile std::sig_atomic_t armed = 0;
volatile std::sig_atomic_t windowChanged = 0;
volatile std::sig_atomic_t resumed = 0;

struct SuspendState {
    struct sigaction curses {};
    bool wrapped = false;
    std::array<char, 128> removal{};
    std::size_t removalLength = 0;
};
SuspendState suspendState;

// A terminal that reads nothing (output stopped, a window that hangs) gets this long per
// chunk before the handler gives up on it: a signal must always end the program.
constexpr int kWriteWaitMs = 200;

// Non-blocking writes, each after waiting a bounded time for room. Only async-signal-safe
// calls; the descriptor's flags are put back afterwards (the shell shares them).
void writeBounded(int fd, const char* bytes, std::size_t length) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        return;  // writing blocking could hang for good: better leave the screen as it is
    }
    while (length > 0) {
        pollfd output{fd, POLLOUT, 0};
        const int ready = ::poll(&output, 1, kWriteWaitMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || (output.revents & POLLOUT) == 0) {
            break;  // no room within the wait, or a hung-up terminal
        }
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    ::fcntl(fd, F_SETFL, flags);
}

extern "C" void restoreAndDie(int signalNumber) {
    if (armed != 0) {
        armed = 0;
        ::tcflow(STDOUT_FILENO, TCOON);  // output a flow-control key stopped goes on
        writeBounded(STDOUT_FILENO, handlerState.exitSequence.data(), handlerState.exitLength);
        ::tcsetattr(STDOUT_FILENO, TCSANOW, &handlerState.modes.output);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &handlerState.modes.input);
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signalNumber, &defaultAction, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signalNumber);
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signalNumber);
}

extern "C" void noteWindowChange(int) {
    windowChanged = 1;
}

extern "C" void suspendAndResume(int signalNumber) {
    writeBounded(STDOUT_FILENO, suspendState.removal.data(), suspendState.removalLength);
    suspendState.curses.sa_handler(signalNumber);  // returns once the program runs again
    resumed = 1;
}

}  // namespace

void installResizeWatch() {
    struct sigaction action {};
    action.sa_handler = noteWindowChange;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &action, nullptr);
}

bool takeWindowChanged() {
    const bool changed = windowChanged != 0;
    windowChanged = 0;
    return changed;
}

void wrapSuspend() {
    struct sigaction current {};
    if (::sigaction(SIGTSTP, nullptr, &current) != 0 || current.sa_handler == SIG_DFL ||
        current.sa_handler == SIG_IGN || (current.sa_flags & SA_SIGINFO) != 0) {
        return;  // curses does not handle it: nothing to add to
    }
    suspendState.curses = current;
    struct sigaction action = current;
    action.sa_handler = suspendAndResume;
    suspendState.wrapped = ::sigaction(SIGTSTP, &action, nullptr) == 0;
}

void armSuspendRemoval(std::string_view removal) {
    suspendState.removalLength = 0;
    const std::size_t length = std::min(removal.size(), suspendState.removal.size());
    std::copy_n(removal.begin(), length, suspendState.removal.begin());
    suspendState.removalLength = length;
}

bool takeResumed() {
    const bool came = resumed != 0;
    resumed = 0;
    return came;
}

void installSignalRestore(const SavedModes& modes) {
    handlerState.modes = modes;
    struct sigaction action {};
    action.sa_handler = restoreAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kEndingSignals) {
        sigaddset(&action.sa_mask, signalNumber);  // one restore, never interrupted by another
    }
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        ::sigaction(kEndingSignals[i], nullptr, &handlerState.previous[i]);
        handlerState.caught[i] = handlerState.previous[i].sa_handler != SIG_IGN;
        if (handlerState.caught[i]) {
            ::sigaction(kEndingSignals[i], &action, nullptr);
        }
    }
}

void armSignalRestore(std::string_view exitSequence) {
    armed = 0;
    handlerState.exitLength = std::min(exitSequence.size(), handlerState.exitSequence.size());
    std::copy_n(exitSequence.begin(), handlerState.exitLength, handlerState.exitSequence.begin());
    armed = 1;
}

void removeSignalRestore() {
    armed = 0;
    if (suspendState.wrapped) {
        ::sigaction(SIGTSTP, &suspendState.curses, nullptr);
        suspendState.wrapped = false;
    }
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (handlerState.caught[i]) {
            ::sigaction(kEndingSignals[i], &handlerState.previous[i], nullptr);
            handlerState.caught[i] = false;
        }
    }
}

}  // namespace zel
