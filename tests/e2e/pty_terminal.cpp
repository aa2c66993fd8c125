/*
 * Runs the program under test in a pseudo-terminal and plays the terminal for it, with libvterm as
 * the screen. Output travels from the master side through pump(), which keeps the raw bytes, takes
 * out and answers terminal queries, and feeds the rest to the emulator. Keys go the other way:
 * libvterm encodes them and its output callback writes them to the master. The screen changes only
 * while something pumps, so tests wait with waitUntil() or settle() before they read cells, which
 * count from 1. A separate function runs the program on plain pipes.
 */
#include "tests/e2e/pty_terminal.h"

#include "platform/cp866.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zel::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr Timeout kPumpSlice = 20ms;
// Output counts as stopped once nothing has arrived for this long.
constexpr Timeout kQuietPeriod = 40ms;
constexpr const char* kFontFiles[] = {"trip.chr", "litt.chr", "sans.chr", "goth.chr"};
// Longer than the program's Esc delay, so that a key after Esc is not read as Alt+key.
constexpr Timeout kAfterEscape = 80ms;

// The xterm palette indices the program gives the colours 0..15 on a 256-colour
// terminal.
constexpr std::array<int, 16> kXtermOfTextColour = {16,  19, 34, 37, 124, 127, 130, 248,
                                                    240, 63, 83, 87, 203, 207, 227, 231};

// The position in the table is the text colour, so index 16 gives 0, 248 gives 7 and 231 gives 15.
// An index that is not in the table, including the -1 for a default colour, gives -1.
int textColourOfIndex(int index) {
    const auto found = std::find(kXtermOfTextColour.begin(), kXtermOfTextColour.end(), index);
    return found == kXtermOfTextColour.end() ? -1
                                             : static_cast<int>(found - kXtermOfTextColour.begin());
}

// The child's environment: ours without what would change the terminal or the locale, then
// the fixed terminal and locale, then the test's own additions.
std::vector<std::string> childEnvironment(const PtyOptions& options) {
    // TMUX too: the tests run the program in their own terminal, not in the tmux they may
    // have been started from.
    // And what names the terminal the tests run in: the program waits longer for its replies.
    static constexpr std::array<std::string_view, 11> kDropped = {"TERM=",
                                                                  "LANG=",
                                                                  "LC_",
                                                                  "COLUMNS=",
                                                                  "LINES=",
                                                                  "TMUX=",
                                                                  "TERM_PROGRAM",
                                                                  "KITTY_WINDOW_ID=",
                                                                  "WEZTERM_EXECUTABLE=",
                                                                  "KONSOLE_VERSION=",
                                                                  "VTE_VERSION="};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        // Entries are compared as prefixes. Those without an equals sign cover a whole family, so
        // LC_ALL and LC_CTYPE both go, while TERM= leaves a variable such as TERMINFO alone.
        const bool dropped = std::any_of(kDropped.begin(), kDropped.end(),
                                         [&](auto prefix) { return variable.starts_with(prefix); });
        if (!dropped) {
            environment.emplace_back(variable);
        }
    }
    environment.emplace_back("TERM=xterm-256color");
    environment.emplace_back("LANG=C.UTF-8");
    for (const auto& [name, value] : options.environment) {
        const std::string assignment = name + "=";
        // An earlier assignment of the same name is removed first, so a test can override even
        // TERM or LANG without the name standing twice in the list.
        std::erase_if(environment,
                      [&](const std::string& entry) { return entry.starts_with(assignment); });
        environment.push_back(assignment + value);
    }
    return environment;
}

// The pointers lead into the strings' own buffers, so the vector of strings must outlive the
// result and must not be changed meanwhile. The closing null is how the exec calls find the end of
// the list.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> commandLine(const std::vector<std::string>& arguments,
                                     const std::filesystem::path& program = {}) {
    // The first entry is both argv[0] and the path that is executed. Without an explicit program
    // it is the binary named by ZEL_BINARY.
    std::vector<std::string> line{program.empty() ? std::string(ZEL_BINARY) : program.string()};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
}

ExitStatus statusOf(int waitStatus) {
    ExitStatus status;
    status.ended = true;
    status.exited = WIFEXITED(waitStatus);
    // Only one of the two numbers carries meaning: code stays -1 unless the program exited by
    // itself, and signal stays 0 unless a signal ended it.
    status.code = status.exited ? WEXITSTATUS(waitStatus) : -1;
    status.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
    return status;
}

// Reaps the child if it has ended.
void reap(pid_t child, ExitStatus& status) {
    int waitStatus = 0;
    // WNOHANG makes waitpid return 0 while the child is still running, which leaves the status
    // untouched. Once the end is recorded the child is not waited for again, since its process
    // number may then belong to another process.
    if (!status.ended && child > 0 && waitpid(child, &waitStatus, WNOHANG) == child) {
        status = statusOf(waitStatus);
    }
}

// The replies of each kind of terminal, for a window of this many cells of 8×16 pixels.
ScriptedReplies scriptedRepliesFor(const PtyOptions& options) {
    const std::string cell = "\x1b[6;16;8t";
    // Height comes before width in these replies. A window of 80 columns and 25 rows reports an
    // area of 400 by 640 pixels, as ESC [ 4 ; 400 ; 640 t.
    const std::string area = "\x1b[4;" + std::to_string(options.rows * 16) + ";" +
                             std::to_string(options.columns * 8) + "t";
    switch (options.queryAnswers) {
        case QueryAnswers::Kitty:
            return {"\x1b_Gi=31;OK\x1b\\", cell, area, "", "\x1b[?62;22c"};
        case QueryAnswers::Sixel:
            return {"", cell, area,
                    "\x1b[?2;0;" + std::to_string(options.columns * 8) + ";" +
                        std::to_string(options.rows * 16) + "S",
                    "\x1b[?63;1;2;4;6;9;15;22c"};
        case QueryAnswers::Scripted:
            return options.replies;
        case QueryAnswers::Emulator:
        // Both end with empty replies but behave differently in answerQueries(): with None the
        // queries are swallowed and stay unanswered, with Emulator the ones that are not kitty
        // commands reach libvterm, which may answer them itself.
        case QueryAnswers::None:
            break;
    }
    return {};
}

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<Timeout>(deadline - Clock::now());
    // Cut off at 0 because poll() takes a negative timeout as an endless wait.
    return static_cast<int>(std::max<Timeout::rep>(0, left.count()));
}

}  // namespace

// libvterm is a C library and calls back through plain functions, so each one gets the PtyTerminal
// as its user pointer and casts it back.
struct EmulatorCallbacks {
    static void output(const char* bytes, size_t length, void* self) {
        static_cast<PtyTerminal*>(self)->writeToProgram(bytes, length);
    }
    static int setTermProp(VTermProp prop, VTermValue* value, void* self) {
        auto* term = static_cast<PtyTerminal*>(self);
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            term->cursorVisible_ = value->boolean != 0;
        } else if (prop == VTERM_PROP_ALTSCREEN) {
            term->alternateScreen_ = value->boolean != 0;
        }
        return 1;
    }
};

struct PtyTerminal::ScreenCell {
    VTermScreenCell cell{};
};

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelmorin-e2e-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so pattern holds the real name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string describe(const ExitStatus& status) {
    if (!status.ended) {
        return "still running";
    }
    if (status.exited) {
        return "exited with code " + std::to_string(status.code);
    }
    return "killed by signal " + std::to_string(status.signal) + " (" + strsignal(status.signal) +
           ")";
}

void copyFontFiles(const std::filesystem::path& directory) {
    for (const char* name : kFontFiles) {
        std::filesystem::copy_file(std::filesystem::path(ZEL_FONT_DIR) / name, directory / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

PtyTerminal::PtyTerminal(PtyOptions options) {
    start(options);
    if (options.passTitle) {
        passTitleScreen();
    }
}

PtyTerminal::~PtyTerminal() {
    // A child that has already ended is collected first. Otherwise it gets SIGKILL, which cannot
    // be caught or ignored, so the blocking wait that follows comes to an end and no zombie is
    // left. The test for a positive number matters because kill() gives 0 and negative numbers a
    // wider meaning than one process.
    reap(child_, status_);
    if (child_ > 0 && !status_.ended) {
        kill(child_, SIGKILL);
        int ignored = 0;
        waitpid(child_, &ignored, 0);
    }
    if (vterm_ != nullptr) {
        vterm_free(vterm_);
    }
    for (const int fd : {master_, slave_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void PtyTerminal::start(const PtyOptions& options) {
    followSizeRequests_ = options.followSizeRequests;
    queryAnswers_ = options.queryAnswers;
    holdReplies_ = options.holdReplies;
    columns_ = options.columns;
    rows_ = options.rows;
    scriptedReplies_ = scriptedRepliesFor(options);
    workDir_ = options.workDir.empty() ? ownDir_.path() : options.workDir;
    if (options.copyFonts) {
        copyFontFiles(workDir_);
    }
    // The members set above come first because the emulator is created from rows_ and columns_ and
    // the child starts in workDir_. The emulator must exist before pump() passes it the child's
    // output.
    setUpEmulator();
    startChild(options);
}

void PtyTerminal::setUpEmulator() {
    vterm_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, EmulatorCallbacks::output, this);
    screen_ = vterm_obtain_screen(vterm_);
    // libvterm keeps the pointer to this table rather than a copy, so the table has to outlive the
    // call. Being static, it is shared by all terminals, and the last argument of the registration
    // tells them apart.
    static VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = EmulatorCallbacks::setTermProp;
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // Without this libvterm does not switch to an alternate screen buffer when the program asks
    // for one.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

void PtyTerminal::startChild(const PtyOptions& options) {
    std::vector<std::string> environment = childEnvironment(options);
    std::vector<std::string> line = commandLine(options.arguments, options.program);
    std::vector<char*> envp = pointersTo(environment);
    std::vector<char*> argv = pointersTo(line);
    const std::string directory = workDir_.string();

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    // Lists and directory name are built before the fork, so the child has little left to do
    // before exec. The size is passed here so that the program finds the right window from its
    // first look.
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ < 0) {
        throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    }
    if (child_ == 0) {
        if (options.ignoreHangUp) {
            // An ignored signal stays ignored across exec, so the program starts with SIGHUP
            // already switched off.
            signal(SIGHUP, SIG_IGN);
        }
        if (chdir(directory.c_str()) == 0) {
            execve(argv[0], argv.data(), envp.data());
        }
        // Reached only if chdir or execve failed. _exit skips the exit handlers and buffered
        // output that the child has copied from the test process.
        _exit(127);
    }
    // Holding the slave side open keeps the terminal alive after the program has ended, so its
    // last output and its modes can still be read. O_NOCTTY stops it from becoming the controlling
    // terminal of the test process.
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    // The reading loop in pump() relies on this: it reads until nothing is left and would
    // otherwise block on the last read.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

bool PtyTerminal::pump(Timeout wait) {
    if (master_ < 0) {
        // After hangUp() there is nothing to read, but sleeping for the requested time keeps the
        // loops that call this from spinning.
        std::this_thread::sleep_for(wait);
        return false;
    }
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(wait.count())) <= 0) {
        return false;
    }
    bool gotAny = false;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t got = read(master_, buffer.data(), buffer.size());
        if (got <= 0) {
            break;
        }
        gotAny = true;
        // The raw bytes are kept whole, queries and image commands included, for the searches in
        // titleShown(), followSizeRequests() and terminalRestored(). The emulator gets only what
        // answerQueries() hands back.
        output_.append(buffer.data(), static_cast<std::size_t>(got));
        const std::string shown =
            answerQueries(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        vterm_input_write(vterm_, shown.data(), shown.size());
    }
    vterm_screen_flush_damage(screen_);
    if (followSizeRequests_) {
        followSizeRequests();
    }
    return gotAny;
}

// The program writes its queries in one piece, so they arrive whole within one read.
std::string PtyTerminal::answerQueries(std::string_view written) {
    const bool answersQueries = queryAnswers_ != QueryAnswers::Emulator;
    const ScriptedReplies& script = scriptedReplies_;
    std::string shown;
    std::string replies;
    for (std::size_t at = 0; at < written.size();) {
        const std::string_view rest = written.substr(at);
        if (programCommand_.empty() && rest.starts_with("\x1b_")) {
            // Only the escape character is stored and skipped here. The next turn appends
            // everything from the underscore on, through the same path that continues a command
            // from an earlier read.
            programCommand_ = "\x1b";  // a command begins; it may end reads later
            ++at;
            continue;
        }
        if (!programCommand_.empty()) {
            const std::size_t before = programCommand_.size();
            programCommand_.append(rest);
            // The search starts one character back because the terminator has two, and its escape
            // character may have been the last byte of the previous read.
            const std::size_t end = programCommand_.find("\x1b\\", before - 1);
            if (end == std::string::npos) {
                break;
            }
            if (programCommand_.starts_with("\x1b_Gi=31,") && programCommand_.find("a=q") < end) {
                replies += script.kitty;
            }
            // end counts within the collected command, so the part that came from earlier is
            // subtracted. For a command of 20 characters in one read, end is 18 and before is 1,
            // so at moves by 19 after the one character already skipped.
            at += end + 2 - before;
            programCommand_.clear();
            continue;
        }
        const auto answer = [&](std::string_view query, const std::string& reply) {
            if (!answersQueries || !rest.starts_with(query)) {
                return false;
            }
            replies += reply;
            at += query.size();
            return true;
        };
        // The first query that matches moves at forward and ends the chain, so no later query is
        // tried against the old position. If none matches, a single byte goes to the emulator and
        // the search resumes at the next one.
        if (!answer("\x1b[16t", script.cell) && !answer("\x1b[14t", script.textArea) &&
            !answer("\x1b[?2;1;0S", script.sixelLimit) &&
            !answer("\x1b[c", script.deviceAttributes)) {
            shown += written[at++];
        }
    }
    if (holdReplies_) {
        heldReplies_ += replies;
    } else if (!replies.empty()) {
        writeToProgram(replies.data(), replies.size());
    }
    return shown;
}

// Holding stays switched on, so replies to later queries are collected again until the next call.
void PtyTerminal::releaseReplies() {
    writeToProgram(heldReplies_.data(), heldReplies_.size());
    heldReplies_.clear();
}

// "ESC [ 8 ; rows ; columns t"; an incomplete request at the end is looked at again once the
// rest has come.
void PtyTerminal::followSizeRequests() {
    static constexpr std::string_view kStart = "\x1b[8;";
    for (;;) {
        const std::size_t start = output_.find(kStart, sizeRequestsScanned_);
        if (start == std::string::npos) {
            // The last four bytes stay within reach of the next search, so a request whose opening
            // is split between two reads is still found.
            sizeRequestsScanned_ =
                output_.size() > kStart.size() ? output_.size() - kStart.size() : 0;
            return;
        }
        int rows = 0;
        int columns = 0;
        int consumed = 0;
        const std::string rest = output_.substr(start + kStart.size(), 16);
        // sscanf returns 2 even when the final t is missing, and only consumed tells the
        // difference because it is set after the t. For "30;100t" it becomes 7, and the window
        // turns into 100 columns by 30 rows.
        if (std::sscanf(rest.c_str(), "%d;%dt%n", &rows, &columns, &consumed) < 2 ||
            consumed == 0) {
            // A t or a full 16 bytes without a match means the text is no valid request, so the
            // scan moves past its start. Anything shorter may still grow, so the mark stays on it.
            const bool complete = rest.find('t') != std::string::npos || rest.size() >= 16;
            sizeRequestsScanned_ = complete ? start + 1 : start;
            if (!complete) {
                return;
            }
            continue;
        }
        sizeRequestsScanned_ = start + kStart.size() + static_cast<std::size_t>(consumed);
        resize(columns, rows);
    }
}

// A frame may reach us in several reads; a condition met half-way through one counts only
// once the output has stopped. True when more output came (the condition is to be checked
// again).
// The title is a picture: a kitty image sent to be shown, a sixel image, or symbols on the
// screen (block elements, sextants, braille). The terminal queries before it are none of these.
bool PtyTerminal::titleShown() const {
    // Images are looked for in the raw output, since answerQueries() keeps kitty commands away
    // from the emulator. Symbols are looked for in the emulated cells.
    if (output_.find("\x1b_Ga=T") != std::string::npos ||
        output_.find("\x1bP0;1;0q") != std::string::npos) {
        return true;
    }
    auto isPictureSymbol = [](char32_t c) {
        return (c >= 0x2580 && c <= 0x259F) || (c >= 0x2800 && c <= 0x28FF) ||
               (c >= 0x1FB00 && c <= 0x1FBFF);
    };
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
            if (isPictureSymbol(character(column, row))) {
                return true;
            }
        }
    }
    return false;
}

// Enter goes once the title has been drawn: keys typed before the program waits for them
// (while it asks the terminal what it can show, or asks a small window to grow) are not its.
void PtyTerminal::passTitleScreen() {
    const auto deadline = Clock::now() + kDefaultTimeout;
    while (!titleShown() && Clock::now() < deadline) {
        pump(kPumpSlice);
        reap(child_, status_);
        // If the program ends before showing a title there is nobody to press Enter for. When the
        // deadline passes with the program still running, Enter is sent all the same.
        if (status_.ended) {
            return;
        }
    }
    pumpUntilQuiet(deadline);
    pressEnter();
}

bool PtyTerminal::pumpUntilQuiet(Clock::time_point deadline) {
    bool more = false;
    // Each turn waits afresh for the quiet period, so steady output keeps this going until the
    // deadline. Past the deadline nothing is read and the result is false.
    while (Clock::now() < deadline && pump(kQuietPeriod)) {
        more = true;
    }
    return more;
}

void PtyTerminal::writeToProgram(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(master_, bytes, length);
        // A full input queue or an interrupted call is retried after a short wait for room. Other
        // errors, such as a master closed by hangUp(), drop the remaining bytes silently.
        if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd fd{master_, POLLOUT, 0};
            poll(&fd, 1, static_cast<int>(kPumpSlice.count()));
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Key presses go through libvterm, which picks the byte sequence for the modes the program has set
// and returns it through the output callback.
void PtyTerminal::pressEnter() {
    vterm_keyboard_key(vterm_, VTERM_KEY_ENTER, VTERM_MOD_NONE);
}
void PtyTerminal::pressEscape() {
    vterm_keyboard_key(vterm_, VTERM_KEY_ESCAPE, VTERM_MOD_NONE);
    settle(kAfterEscape);
}
void PtyTerminal::pressBackspace() {
    vterm_keyboard_key(vterm_, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
}
void PtyTerminal::pressUp() {
    vterm_keyboard_key(vterm_, VTERM_KEY_UP, VTERM_MOD_NONE);
}
void PtyTerminal::pressDown() {
    vterm_keyboard_key(vterm_, VTERM_KEY_DOWN, VTERM_MOD_NONE);
}
void PtyTerminal::pressLeft() {
    vterm_keyboard_key(vterm_, VTERM_KEY_LEFT, VTERM_MOD_NONE);
}
void PtyTerminal::pressRight() {
    vterm_keyboard_key(vterm_, VTERM_KEY_RIGHT, VTERM_MOD_NONE);
}
void PtyTerminal::pressFunctionKey(int number) {
    vterm_keyboard_key(vterm_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(number)), VTERM_MOD_NONE);
}
void PtyTerminal::pressCtrl(char letter) {
    vterm_keyboard_unichar(vterm_, static_cast<uint32_t>(letter), VTERM_MOD_CTRL);
}
void PtyTerminal::typeText(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        // There is no increment in the loop header: decodeUtf8 moves i past the character it has
        // read.
        vterm_keyboard_unichar(vterm_, decodeUtf8(utf8, i), VTERM_MOD_NONE);
    }
}
void PtyTerminal::typeLine(std::string_view utf8) {
    typeText(utf8);
    pressEnter();
}
void PtyTerminal::sendBytes(std::string_view bytes) {
    // The bytes skip the emulator's key encoding, so a test can send sequences that no key press
    // would give.
    writeToProgram(bytes.data(), bytes.size());
}

void PtyTerminal::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    // The emulator changes size before the kernel is told, so it is ready when the program redraws
    // in answer to the signal.
    vterm_set_size(vterm_, rows, columns);
    // The kernel sends SIGWINCH to the program as a terminal window would.
    claimWindowSize(columns, rows);
}

// Only the size the kernel reports is changed. Called on its own, it leaves the emulator, columns_
// and rows_ as they were, so the program believes in a window that differs from the screen being
// read.
void PtyTerminal::claimWindowSize(int columns, int rows) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::sendSignal(int signalNumber) {
    if (child_ > 0) {
        kill(child_, signalNumber);
    }
}

void PtyTerminal::hangUp() {
    for (int* fd : {&master_, &slave_}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

::testing::AssertionResult PtyTerminal::waitUntil(const std::function<bool()>& condition,
                                                  std::string_view what, Timeout timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // A condition that holds is accepted only if no more output follows within the quiet
        // period; otherwise it is evaluated again on the newer screen. At the deadline
        // pumpUntilQuiet() returns false at once, so a condition that holds then still succeeds.
        if (condition() && !pumpUntilQuiet(deadline)) {
            return ::testing::AssertionSuccess();
        }
        reap(child_, status_);
        if (status_.ended) {
            // The program may have written its last output just before it ended, so everything
            // left is read before the final verdict.
            while (pump(0ms)) {
            }
            return condition() ? ::testing::AssertionSuccess() : failure(what);
        }
        if (Clock::now() >= deadline) {
            return failure(what);
        }
        pump(std::min(kPumpSlice, Timeout(remainingMs(deadline))));
    }
}

::testing::AssertionResult PtyTerminal::waitForText(std::string_view utf8, Timeout timeout) {
    const std::string wanted(utf8);
    // screenText() puts a line break after each row, so text that runs on into the next row is not
    // found.
    return waitUntil([&] { return screenText().find(wanted) != std::string::npos; },
                     "\"" + wanted + "\" on the screen", timeout);
}

::testing::AssertionResult PtyTerminal::waitForTextAt(int row, std::string_view utf8,
                                                      Timeout timeout) {
    const std::string wanted(utf8);
    return waitUntil([&] { return rowText(row).find(wanted) != std::string::npos; },
                     "\"" + wanted + "\" in row " + std::to_string(row), timeout);
}

::testing::AssertionResult PtyTerminal::waitForNoText(std::string_view utf8, Timeout timeout) {
    const std::string unwanted(utf8);
    // This also succeeds at once when the text has not appeared yet, so a test that wants to see
    // it vanish must wait for it first.
    return waitUntil([&] { return screenText().find(unwanted) == std::string::npos; },
                     "\"" + unwanted + "\" to disappear", timeout);
}

void PtyTerminal::settle(Timeout duration) {
    const auto deadline = Clock::now() + duration;
    // Other than waitUntil(), this takes the full duration however early the output stops.
    while (Clock::now() < deadline) {
        pump(std::min(kPumpSlice, Timeout(remainingMs(deadline))));
    }
}

ExitStatus PtyTerminal::waitForExit(Timeout timeout) {
    const auto deadline = Clock::now() + timeout;
    reap(child_, status_);
    while (!status_.ended && Clock::now() < deadline) {
        // Reading goes on during the wait, because a program whose output fills the terminal's
        // buffer would block in its write and not end. On a timeout the program is left running
        // and the status says it has not ended.
        pump(kPumpSlice);
        reap(child_, status_);
    }
    while (pump(0ms)) {
    }
    return status_;
}

namespace {

// The last time the output switched a mode, it switched it to `on`; a mode never switched
// away (a vt100 has neither the alternate screen nor a hidden cursor) is as it was.
bool lastSwitchIs(const std::string& output, const std::string& on, const std::string& off) {
    const auto lastOn = output.rfind(on);
    const auto lastOff = output.rfind(off);
    return lastOff == std::string::npos || (lastOn != std::string::npos && lastOff < lastOn);
}

}  // namespace

::testing::AssertionResult terminalRestored(const PtyTerminal& term) {
    const termios modes = term.modes();
    std::string faults;
    const auto expect = [&](bool condition, const char* fault) {
        if (!condition) {
            faults += std::string(faults.empty() ? "" : "; ") + fault;
        }
    };
    expect((modes.c_lflag & ICANON) != 0, "line editing left off");
    expect((modes.c_lflag & ECHO) != 0, "echo left off");
    expect((modes.c_lflag & ISIG) != 0, "signal keys left off");
    expect((modes.c_iflag & IXON) != 0, "flow control left off");
    expect(!term.alternateScreen(), "left in the alternate screen");
    expect(term.cursorVisible(), "the cursor left hidden");
    // The wanted sequence comes first: ending in 1049l means that the alternate screen was left
    // last. The emulator's flags above show the resulting state, while these two checks look at
    // what the program itself wrote.
    expect(lastSwitchIs(term.output(), "\x1b[?1049l", "\x1b[?1049h"),
           "the alternate screen was not left");
    expect(lastSwitchIs(term.output(), "\x1b[?25h", "\x1b[?25l"), "the cursor was left hidden");
    if (faults.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << faults;
}

ExitStatus PtyTerminal::waitForExitUnread(Timeout timeout) {
    const auto deadline = Clock::now() + timeout;
    reap(child_, status_);
    while (!status_.ended && Clock::now() < deadline) {
        // Sleeping in place of pumping leaves the output unread, so this shows whether the program
        // can end while nobody reads from it. What has piled up is read only after the wait.
        std::this_thread::sleep_for(kPumpSlice);
        reap(child_, status_);
    }
    while (pump(0ms)) {
    }
    return status_;
}

int PtyTerminal::unreadOutput() const {
    int pending = 0;
    // FIONREAD gives the number of bytes waiting on the master without taking them. A closed
    // terminal or a failed call counts as 0.
    return master_ >= 0 && ioctl(master_, FIONREAD, &pending) == 0 ? pending : 0;
}

::testing::AssertionResult PtyTerminal::failure(std::string_view what) const {
    return ::testing::AssertionFailure() << "waited for " << what << "; the program is "
                                         << describe(status_) << "; the screen shows:\n"
                                         << screenText();
}

PtyTerminal::ScreenCell PtyTerminal::cellAt(int column, int row) const {
    ScreenCell screenCell;
    if (column < 1 || column > columns_ || row < 1 || row > rows_) {
        throw std::out_of_range("cell (" + std::to_string(column) + ", " + std::to_string(row) +
                                ") is off the terminal");
    }
    // Tests count cells from 1 and libvterm from 0, and VTermPos takes the row first. Cell (1, 1)
    // is therefore position 0, 0.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &screenCell.cell);
    return screenCell;
}

char32_t PtyTerminal::character(int column, int row) const {
    // Only the first code point of a cell is used, so combining marks are left out. A cell never
    // written holds 0 and reads as a space.
    const char32_t ch = cellAt(column, row).cell.chars[0];
    return ch == 0 ? U' ' : ch;
}

std::string PtyTerminal::text(int column, int row, int length) const {
    std::string utf8;
    // The text is cut at the right edge, so length may reach beyond it. A column below 1 or a row
    // off the screen still throws in cellAt().
    for (int c = column; c < column + length && c <= columns_; ++c) {
        appendUtf8(utf8, character(c, row));
    }
    return utf8;
}

std::string PtyTerminal::rowText(int row) const {
    return text(1, row, columns_);
}

std::string PtyTerminal::screenText() const {
    std::string all;
    for (int row = 1; row <= rows_; ++row) {
        all += rowText(row) + "\n";
    }
    return all;
}

int PtyTerminal::foregroundIndex(int column, int row) const {
    const VTermColor colour = cellAt(column, row).cell.fg;
    // The default colour and direct RGB colours have no palette index of their own to report and
    // give -1.
    return VTERM_COLOR_IS_INDEXED(&colour) && !VTERM_COLOR_IS_DEFAULT_FG(&colour)
               ? colour.indexed.idx
               : -1;
}

int PtyTerminal::backgroundIndex(int column, int row) const {
    const VTermColor colour = cellAt(column, row).cell.bg;
    return VTERM_COLOR_IS_INDEXED(&colour) && !VTERM_COLOR_IS_DEFAULT_BG(&colour)
               ? colour.indexed.idx
               : -1;
}

int PtyTerminal::foreground(int column, int row) const {
    return textColourOfIndex(foregroundIndex(column, row));
}

int PtyTerminal::background(int column, int row) const {
    const int colour = textColourOfIndex(backgroundIndex(column, row));
    // Only colours 0 to 7 count as backgrounds: index 248 gives 7, while index 240 would be 8 and
    // gives -1.
    return colour < 8 ? colour : -1;
}

bool PtyTerminal::bold(int column, int row) const {
    return cellAt(column, row).cell.attrs.bold != 0;
}

bool PtyTerminal::reverse(int column, int row) const {
    return cellAt(column, row).cell.attrs.reverse != 0;
}

std::pair<int, int> PtyTerminal::cursorPosition() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return {position.col + 1, position.row + 1};
}

termios PtyTerminal::modes() const {
    termios modes{};
    // The modes belong to the terminal and not to the process, so they can be read through the
    // slave side after the program has ended.
    tcgetattr(slave_, &modes);
    return modes;
}

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe openPipe() {
    int fds[2];
    // With O_CLOEXEC the child's extra copies of the pipe ends close at exec. The copies made by
    // dup2 do not inherit the flag and remain as its standard streams.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    return Pipe{fds[0], fds[1]};
}

// Reads both pipes until both are closed or the deadline passes.
void collect(Pipe& out, Pipe& err, PlainRun& run, Clock::time_point deadline) {
    std::array<pollfd, 2> fds{pollfd{out.read, POLLIN, 0}, pollfd{err.read, POLLIN, 0}};
    std::array<std::string*, 2> sinks{&run.out, &run.err};
    int open = 2;
    while (open > 0 && Clock::now() < deadline) {
        // Both pipes are watched together, since a program that fills one of them while only the
        // other is read would block.
        if (poll(fds.data(), fds.size(), remainingMs(deadline)) <= 0) {
            continue;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            std::array<char, 4096> buffer{};
            const ssize_t got = read(fds[i].fd, buffer.data(), buffer.size());
            if (got > 0) {
                sinks[i]->append(buffer.data(), static_cast<std::size_t>(got));
            } else {
                // poll() skips entries with a negative descriptor, so a finished pipe no longer
                // wakes the loop while the other one is still open.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

PlainRun runWithoutTerminal(const std::vector<std::string>& arguments,
                            const std::filesystem::path& input, Timeout timeout) {
    TempDir directory;
    std::vector<std::string> line = commandLine(arguments);
    std::vector<char*> argv = pointersTo(line);
    const int inputFd = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    Pipe out = openPipe();
    Pipe err = openPipe();
    const pid_t child = fork();
    if (child == 0) {
        dup2(inputFd, STDIN_FILENO);
        dup2(out.write, STDOUT_FILENO);
        dup2(err.write, STDERR_FILENO);
        if (chdir(directory.path().c_str()) == 0) {
            // Unlike the run in a terminal, this one inherits the environment of the test process
            // unchanged.
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    for (const int fd : {inputFd, out.write, err.write}) {
        // The parent must give up its write ends, or the pipes would not report their end after
        // the program has closed its own.
        close(fd);
    }
    PlainRun run;
    const auto deadline = Clock::now() + timeout;
    collect(out, err, run, deadline);
    close(out.read);
    close(err.read);
    while (!run.status.ended && Clock::now() < deadline) {
        reap(child, run.status);
        std::this_thread::sleep_for(kPumpSlice);
    }
    if (!run.status.ended) {
        // The status is left as not ended after this, so the caller can tell a program stopped at
        // the timeout from one that finished.
        kill(child, SIGKILL);
        int ignored = 0;
        waitpid(child, &ignored, 0);
    }
    return run;
}

}  // namespace zel::e2e
