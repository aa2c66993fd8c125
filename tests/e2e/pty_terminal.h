#pragma once
// The real program in a pseudo-terminal, watched through a real terminal emulator (libvterm):
// tests type keys, wait for texts and read cells and colours as a user would see them.
//
//   PtyTerminal term;                       // zelmorin in 80x25, in a fresh directory
//   ASSERT_TRUE(term.waitForText("ТИП ФИЛЬТРА"));
//   term.pressDown();
//   term.pressEnter();
//   term.typeLine("8000");
//   EXPECT_EQ(term.foreground(7, 7), 14);   // colour numbers 0..15, 1-based cells
//   EXPECT_TRUE(term.waitForExit().exitedWith(0));
//
// Waits never hang: each gives up after its timeout and reports what the screen showed.
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

struct VTerm;
struct VTermScreen;

namespace zel::e2e {

using namespace std::chrono_literals;
using Timeout = std::chrono::milliseconds;
inline constexpr Timeout kDefaultTimeout = 15s;

// A directory of its own for one test, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// How a child process ended.
struct ExitStatus {
    bool ended = false;  // false: still running when the wait gave up
    bool exited = false;
    int code = -1;   // exit code when exited
    int signal = 0;  // terminating signal otherwise
    bool exitedWith(int expected) const { return ended && exited && code == expected; }
    bool killedBy(int expected) const { return ended && !exited && signal == expected; }
};
std::string describe(const ExitStatus& status);

// How the terminal answers the program's questions about what it can show (the kitty
// graphics query, the pixel sizes, the device attributes).
enum class QueryAnswers {
    Emulator,  // as libvterm does: the device attributes only, no graphics
    Kitty,     // a kitty-capable terminal of 8x16-pixel cells
    Sixel,     // a sixel terminal (xterm as a VT340) of 8x16-pixel cells
    None,      // nothing at all
    Scripted,  // what PtyOptions::replies says
};

// What a scripted terminal answers to each query; an empty reply: none.
struct ScriptedReplies {
    std::string kitty;             // to the kitty graphics query
    std::string cell;              // to CSI 16 t
    std::string textArea;          // to CSI 14 t
    std::string sixelLimit;        // to the XTSMGRAPHICS query
    std::string deviceAttributes;  // to DA1
};

// The font files of the build ("trip.chr", "litt.chr", "sans.chr", "goth.chr"), copied into
// a directory; the program needs them in its working directory.
void copyFontFiles(const std::filesystem::path& directory);

// PtyTerminal term(PtyOptions().withSize(100, 30).withWorkDir(dir.path()));
struct PtyOptions {
    int columns = 80;
    int rows = 25;
    std::vector<std::string> arguments;
    // Empty: a fresh temporary directory of the terminal's own (see workDir()).
    std::filesystem::path workDir;
    // Added to (or replacing in) the environment, after TERM=xterm-256color and LANG=C.UTF-8.
    std::vector<std::pair<std::string, std::string>> environment;
    // Started as under nohup: SIGHUP ignored.
    bool ignoreHangUp = false;
    // The window resizes itself when the program asks (the xterm window-size request), as
    // many terminal windows do; otherwise the request is ignored.
    bool followSizeRequests = false;
    QueryAnswers queryAnswers = QueryAnswers::Emulator;
    ScriptedReplies replies;  // for QueryAnswers::Scripted
    // The answers are kept back until the test releases them (a terminal that answers late).
    bool holdReplies = false;
    // The four font files are copied into the work directory before the program starts.
    bool copyFonts = true;
    // Empty: the built program; otherwise a copy of it to run instead.
    std::filesystem::path program;
    // The title screen is passed with Enter before the constructor returns.
    bool passTitle = true;

    PtyOptions& withSize(int newColumns, int newRows) {
        columns = newColumns;
        rows = newRows;
        return *this;
    }
    PtyOptions& withArguments(std::vector<std::string> newArguments) {
        arguments = std::move(newArguments);
        return *this;
    }
    PtyOptions& withWorkDir(std::filesystem::path directory) {
        workDir = std::move(directory);
        return *this;
    }
    PtyOptions& withEnvironment(std::string name, std::string value) {
        environment.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    PtyOptions& ignoringHangUp() {
        ignoreHangUp = true;
        return *this;
    }
    PtyOptions& followingSizeRequests() {
        followSizeRequests = true;
        return *this;
    }
    PtyOptions& answeringQueriesAs(QueryAnswers answers) {
        queryAnswers = answers;
        return *this;
    }
    PtyOptions& answeringQueriesWith(ScriptedReplies scripted) {
        queryAnswers = QueryAnswers::Scripted;
        replies = std::move(scripted);
        return *this;
    }
    PtyOptions& holdingReplies() {
        holdReplies = true;
        return *this;
    }
    PtyOptions& withoutFontCopies() {
        copyFonts = false;
        return *this;
    }
    PtyOptions& runningTheCopyAt(std::filesystem::path copy) {
        program = std::move(copy);
        return *this;
    }
    PtyOptions& stayingAtTheTitle() {
        passTitle = false;
        return *this;
    }
};

class PtyTerminal {
  public:
    explicit PtyTerminal(PtyOptions options = {});
    ~PtyTerminal();  // kills the program if it still runs
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    const std::filesystem::path& workDir() const { return workDir_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // Keys, as the terminal encodes them (arrows follow the cursor-key mode the program set).
    void pressEnter();
    void pressEscape();
    void pressBackspace();
    void pressUp();
    void pressDown();
    void pressLeft();
    void pressRight();
    void pressFunctionKey(int number);  // F1..F12
    void pressCtrl(char letter);        // Ctrl-C is pressCtrl('c')
    // UTF-8 text, character by character; typeLine adds Enter.
    void typeText(std::string_view utf8);
    void typeLine(std::string_view utf8);
    // Bytes written to the terminal as they are (the ^C byte, a raw sequence).
    void sendBytes(std::string_view bytes);
    // New window size: the program gets SIGWINCH from the kernel, the emulator follows.
    void resize(int columns, int rows);
    // A window size the emulator does not follow (one too large to emulate): the program
    // gets SIGWINCH and this size from the kernel; the screen read keeps its size.
    void claimWindowSize(int columns, int rows);
    // Sends the answers to the queries that were held back (PtyOptions::holdingReplies).
    void releaseReplies();
    // Sends a signal to the program.
    void sendSignal(int signalNumber);
    // Closes the terminal under the program, as closing its window does. Nothing can be
    // typed or read afterwards; waitForExit still works.
    void hangUp();

    // Waits for a text anywhere on the screen, or in one row (1-based).
    [[nodiscard]] ::testing::AssertionResult waitForText(std::string_view utf8,
                                                         Timeout timeout = kDefaultTimeout);
    [[nodiscard]] ::testing::AssertionResult waitForTextAt(int row, std::string_view utf8,
                                                           Timeout timeout = kDefaultTimeout);
    // Waits for a text to be gone from the screen.
    [[nodiscard]] ::testing::AssertionResult waitForNoText(std::string_view utf8,
                                                           Timeout timeout = kDefaultTimeout);
    // Waits for any condition on the screen; `what` names it in the failure report.
    [[nodiscard]] ::testing::AssertionResult waitUntil(const std::function<bool()>& condition,
                                                       std::string_view what,
                                                       Timeout timeout = kDefaultTimeout);
    // Lets the program run for a while, reading its output (for "nothing happens" checks).
    void settle(Timeout duration = 300ms);
    // Waits for the program to end and reads what it wrote last.
    ExitStatus waitForExit(Timeout timeout = kDefaultTimeout);
    // The same, for a terminal that has stopped reading: nothing is read until the program
    // has ended (or the wait gave up).
    ExitStatus waitForExitUnread(Timeout timeout = kDefaultTimeout);
    // Bytes the program wrote that the terminal has not read yet.
    int unreadOutput() const;

    // Reading the screen, cells 1-based (column, row).
    std::string rowText(int row) const;  // the whole row, blanks included
    std::string text(int column, int row, int length) const;
    std::string screenText() const;  // all rows, each followed by '\n'
    char32_t character(int column, int row) const;
    // The program's colour numbers (0..15 foreground, 0..7 background) of the xterm palette
    // indices the program uses; -1 for any other colour.
    int foreground(int column, int row) const;
    int background(int column, int row) const;
    // The palette index itself; -1 for a default or an RGB colour.
    int foregroundIndex(int column, int row) const;
    int backgroundIndex(int column, int row) const;
    bool bold(int column, int row) const;
    bool reverse(int column, int row) const;
    bool cursorVisible() const { return cursorVisible_; }
    bool alternateScreen() const { return alternateScreen_; }
    std::pair<int, int> cursorPosition() const;  // (column, row), 1-based

    // Everything the program wrote, as raw bytes.
    const std::string& output() const { return output_; }
    // The terminal modes the pty has now (after the program ended: what it left behind).
    termios modes() const;

  private:
    void start(const PtyOptions& options);
    void startChild(const PtyOptions& options);
    bool titleShown() const;
    void passTitleScreen();
    void setUpEmulator();
    // Reads what the program wrote for up to `wait`; false once nothing more can come.
    bool pump(Timeout wait);
    bool pumpUntilQuiet(std::chrono::steady_clock::time_point deadline);
    void writeToProgram(const char* bytes, std::size_t length);
    void followSizeRequests();
    // Answers the queries in what the program wrote and keeps them, and every kitty graphics
    // command, from libvterm (which would show those as text); returns what the emulator gets.
    std::string answerQueries(std::string_view written);
    void flushKeys();
    struct ScreenCell;
    ScreenCell cellAt(int column, int row) const;
    [[nodiscard]] ::testing::AssertionResult failure(std::string_view what) const;

    friend struct EmulatorCallbacks;

    TempDir ownDir_;
    std::filesystem::path workDir_;
    int columns_ = 80;
    int rows_ = 25;
    pid_t child_ = -1;
    int master_ = -1;
    int slave_ = -1;  // kept open so the pty and its modes outlive the program
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string output_;
    bool followSizeRequests_ = false;
    QueryAnswers queryAnswers_ = QueryAnswers::Emulator;
    ScriptedReplies scriptedReplies_;
    std::string programCommand_;  // an APC begun in one read and not yet ended
    bool holdReplies_ = false;
    std::string heldReplies_;
    std::size_t sizeRequestsScanned_ = 0;  // output_ before this holds no request to follow
    bool cursorVisible_ = true;
    bool alternateScreen_ = false;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    ExitStatus status_;
};

// What a program that ended left behind is the terminal as it was: line editing, echo, the
// signal keys and flow control on, the normal screen back, the cursor shown.
[[nodiscard]] ::testing::AssertionResult terminalRestored(const PtyTerminal& term);

// The program run without a terminal: standard input from a file, output into pipes.
struct PlainRun {
    ExitStatus status;
    std::string out;
    std::string err;
};
PlainRun runWithoutTerminal(const std::vector<std::string>& arguments,
                            const std::filesystem::path& input = "/dev/null",
                            Timeout timeout = kDefaultTimeout);

}  // namespace zel::e2e
