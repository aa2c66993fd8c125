#include "platform/terminal/terminal_device.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "platform/program_error.h"
#include "platform/terminal/alsa_tone.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/key_decoding.h"
#include "platform/terminal/picture_output.h"
#include "platform/terminal/screen_layout.h"
#include "platform/terminal/signal_restore.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_queries.h"
#include "platform/terminal/terminfo.h"
#include "platform/terminal/throttle.h"
#include "platform/whole_file.h"

namespace zel {
namespace {

constexpr int kEscapeDelayMs = 25;
// A waiting program wakes up this often (no busy loop), to notice a terminal that has gone.
constexpr int kWaitSliceMs = 200;
// How long a terminal asked to grow is given to do it before the notice shows.
constexpr auto kGrowWait = std::chrono::milliseconds(400);
constexpr int kGrowSliceMs = 20;
constexpr int kCellCount = TextScreen::kColumns * TextScreen::kRows;
constexpr int kBlack = 0;
constexpr int kLightGrey = 7;

// curses is one global session; the device and restoreTerminal() share it.
struct CursesSession {
    bool active = false;
    SCREEN* screen = nullptr;
    WINDOW* keyPad = nullptr;  // keys are read here: a pad's wgetch never repaints stdscr
    Palette palette = Palette::Monochrome;
    SavedModes modes;
    TerminalAnswers answers;  // what the terminal said it can show, asked before curses
    std::string received;     // every byte it sent meanwhile, to be read again as input
    PictureStyle pictureStyle;
    PixelSize cell;
    PixelSize largestPicture;
    bool pictureShown = false;
    bool pictureRemovalArmed = false;
    std::string exitSequence;  // what a signal sends on its way out
    // Sent after endwin: a clear for terminals without an alternate screen, and the size the
    // window had before the program asked it to grow.
    std::string afterEnd;
};

CursesSession session;

bool localeIsUtf8() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Wide characters need a UTF-8 locale; C.UTF-8 always exists on Debian.
void chooseUtf8Locale() {
    std::setlocale(LC_ALL, "");
    if (!localeIsUtf8()) {
        std::setlocale(LC_ALL, "C.UTF-8");
    }
}

SavedModes saveModes() {
    SavedModes modes;
    tcgetattr(STDIN_FILENO, &modes.input);
    tcgetattr(STDOUT_FILENO, &modes.output);
    return modes;
}

void restoreModes(const SavedModes& modes) {
    tcsetattr(STDOUT_FILENO, TCSANOW, &modes.output);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes.input);
}

void setUpColours() {
    if (!has_colors()) {
        session.palette = Palette::Monochrome;
        return;
    }
    start_color();
    session.palette = choosePalette(true, COLORS, COLOR_PAIRS);
    if (session.palette == Palette::Monochrome) {
        return;
    }
    // Pair 0 is light grey on black; init_color is never used, it would change the user's
    // palette for good.
    assume_default_colors(terminalColour(session.palette, kLightGrey),
                          terminalColour(session.palette, kBlack));
    for (int pair = 1; pair < pairCount(session.palette); ++pair) {
        const PairColours colours = pairColours(session.palette, pair);
        init_pair(static_cast<short>(pair),
                  static_cast<short>(terminalColour(session.palette, colours.foreground)),
                  static_cast<short>(terminalColour(session.palette, colours.background)));
    }
}

// Ctrl-S would stop all output, and the next repaint would wait for Ctrl-Q for ever; without
// flow control both are ordinary keys the program ignores. The saved modes bring it back.
void turnOffFlowControl() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) {
        return;
    }
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();  // kept by curses, e.g. when the program comes back after Ctrl-Z
}

void setUpInput() {
    set_escdelay(kEscapeDelayMs);
    cbreak();  // not raw: Ctrl-C stays a signal
    noecho();
    nonl();
    turnOffFlowControl();
    session.keyPad = newpad(1, 1);
    keypad(session.keyPad, TRUE);
}

struct WindowSize {
    int columns = 0;
    int rows = 0;
};

std::optional<winsize> kernelWindow() {
    winsize size{};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? std::optional(size) : std::nullopt;
}

std::optional<WindowSize> cellsOf(const std::optional<winsize>& size) {
    if (!size || size->ws_col == 0 || size->ws_row == 0) {
        return std::nullopt;
    }
    return WindowSize{size->ws_col, size->ws_row};
}

PixelSize pixelsOf(const std::optional<winsize>& size) {
    return size ? PixelSize{size->ws_xpixel, size->ws_ypixel} : PixelSize{};
}

std::optional<WindowSize> kernelWindowCells() {
    return cellsOf(kernelWindow());
}

PixelSize kernelWindowPixels() {
    return pixelsOf(kernelWindow());
}

// How pictures are shown here, from what the terminal said (again when a late reply says
// more). A kitty image lies above the text: every way out deletes it, a signal's and a
// suspension included.
void choosePictures() {
    session.pictureStyle.form = choosePictureForm(session.answers);
    session.cell = cellSizeOf(session.answers, COLS, LINES, kernelWindowPixels());
    session.largestPicture = largestPictureOf(session.answers, session.pictureStyle.form);
    const std::string removal = pictureRemoval(session.pictureStyle.form);
    if (!removal.empty() && !session.pictureRemovalArmed) {
        session.exitSequence = "\x18" + removal + session.exitSequence;
        armSignalRestore(session.exitSequence);
        armSuspendRemoval(removal);
        session.pictureRemovalArmed = true;
    }
}

void setUpPictures(std::string_view term) {
    session.pictureStyle = {PictureForm::Symbols, session.palette, symbolSetFor(term)};
    choosePictures();
}

const char* environmentVariable(const char* name) {
    return std::getenv(name);
}

// How long the terminal's replies are awaited: longer where the environment names a terminal
// that answers (kitty may take more than the usual limit on a cold start).
QueryWait queryWaitFor(std::string_view term) {
    QueryWait wait;
    if (environmentNamesTheTerminal(term, environmentVariable)) {
        wait.first = wait.known;
    }
    return wait;
}

// curses takes the window's size when it starts: a size beyond any real screen would exhaust
// it, so it is given the smallest usable one instead, and the program shows the notice.
void startCursesWithinLimits() {
    const std::optional<WindowSize> window = kernelWindowCells();
    if (window && windowTooLarge(window->columns, window->rows)) {
        ::setenv("LINES", std::to_string(TextScreen::kRows).c_str(), 1);
        ::setenv("COLUMNS", std::to_string(TextScreen::kColumns).c_str(), 1);
    }
    session.screen = newterm(nullptr, stdout, stdin);
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
}

void startCurses() {
    const char* termVariable = std::getenv("TERM");
    const std::string term = termVariable != nullptr ? termVariable : "";
    if (!terminalTypeUsable()) {
        throw ProgramError(ErrorCategory::NoTerminal,
                           "zelmorin: терминал TERM=" + term +
                               " неизвестен или не годится для полноэкранной работы");
    }
    session.modes = saveModes();
    installSignalRestore(session.modes);
    // The size is the window's own, also after a resize: curses would take LINES and COLUMNS
    // from the environment instead, and they are often stale or wrong.
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    // Asked before curses reads keys, so that no reply can arrive as one.
    QueryExchange exchange = askTerminal(STDIN_FILENO, STDOUT_FILENO, queryWaitFor(term),
                                         chooseQueries(term, environmentVariable));
    session.answers = exchange.answers;
    session.received = std::move(exchange.received);
    installResizeWatch();
    startCursesWithinLimits();
    if (session.screen == nullptr) {
        removeSignalRestore();
        throw ProgramError(ErrorCategory::NoTerminal,
                           "zelmorin: терминал не удалось подготовить к полноэкранной работе");
    }
    session.exitSequence = exitSequence();
    armSignalRestore(session.exitSequence);  // before the first mode is changed
    session.afterEnd = clearingWithoutAlternateScreen();
    setUpInput();
    setUpColours();
    setUpPictures(term);
    wrapSuspend();
    session.active = true;
    std::atexit(restoreTerminal);
}

// A terminal that takes nothing cannot be asked anything: what it refuses is given up.
void writeToTerminal(const std::string& bytes) {
    std::fflush(stdout);
    writeAll(STDOUT_FILENO, bytes);
}

// Where curses believes the terminal's cursor is: bytes written behind its back (a picture)
// must leave it there, or curses' next output starts at the wrong place. A clear drawn with
// rows of blanks (where the terminal erases in no colour but its own, as under screen and
// tmux) would then run off the picture's end and scroll a row of it up.
std::string cursorWhereCursesLeftIt() {
    return cursorTo({getcurx(curscr), getcury(curscr)});
}

// A terminal smaller than the screen is asked to grow; whatever way the program ends, the
// window is asked back to the size it had.
void askTerminalToGrow(int columns, int rows) {
    const std::string restore = windowSizeRequest(columns, rows);
    session.afterEnd += restore;
    armSignalRestore(session.exitSequence + restore);
    writeToTerminal(windowSizeRequest(std::max(columns, TextScreen::kColumns),
                                      std::max(rows, TextScreen::kRows)));
}

// Waits of the program are wgetch calls with this timeout; ERR means nothing came. Bytes are
// read one by one and decoded here, so that an invalid byte costs no following key.
int readTerminal(int timeoutMs) {
    wtimeout(session.keyPad, timeoutMs);
    return wgetch(session.keyPad);
}

bool terminalHungUp() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The terminal is gone (a closed window whose SIGHUP was ignored): nothing can be asked or
// shown any more. End as the hang-up signal would.
[[noreturn]] void endAfterHangUp() {
    ::raise(SIGHUP);
    endProgram(ErrorCategory::HungUp);
}

class TerminalDevice final : public Device {
  public:
    // The first read switches the keypad's cursor-key mode on; done before the first frame,
    // so that an arrow pressed as soon as the screen shows is already decoded as one.
    TerminalDevice() {
        window_ = kernelWindowCells().value_or(WindowSize{COLS, LINES});
        origin_ = placeOrigin();
        if (!origin_ && !tooLarge()) {
            growTerminal();
        }
        pendingKey_ = readKey(0);
        paint();
    }
    ~TerminalDevice() override { restoreTerminal(); }
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    void present(const TextScreen& screen) override {
        if (session.pictureShown) {
            leavePicture();
        }
        pictureMode_ = false;
        picturePending_ = false;
        model_ = screen;
        frames_.restart();
        paint();
    }

    // While a picture is shown, only present() brings the text screen back.
    void presentThrottled(const TextScreen& screen) override {
        if (!pictureMode_ && frames_.due()) {
            present(screen);
        }
    }

    // The picture is sent when the program next waits: one drawn over at once (the blank
    // page graphics start with, before the title) is never sent. The same picture again (the
    // graph shows its page before every wait) is not sent again.
    void presentPicture(const Picture& picture) override {
        if (pictureMode_ && picture == picture_) {
            return;
        }
        picture_ = picture;
        pictureMode_ = true;
        picturePending_ = true;
    }
    // Symbols at least: every terminal the program starts on shows a picture.
    bool canShowPictures() const override { return true; }

    Key waitKey(const TextScreen& screen) override {
        if (!session.active) {
            throw std::logic_error("a key was awaited after the terminal was given back");
        }
        showScreen(screen);
        if (pendingKey_) {
            return takePendingKey();
        }
        for (;;) {
            if (const auto key = readKey(kWaitSliceMs)) {
                return *key;
            }
        }
    }

    // Hot path: one countdown per call; the terminal is asked only every few ms, and a key
    // that came is kept for the next read.
    bool keyWaiting() override {
        showPendingPicture();
        if (pendingKey_) {
            return true;
        }
        if (keyPolls_.due()) {
            pendingKey_ = readKey(0);
        }
        return pendingKey_.has_value();
    }

    // Everything the terminal has sent by now is read: replies and resizes are followed as
    // ever, keys dropped.
    void discardTypedKeys() override {
        pendingKey_.reset();
        if (!session.active) {
            return;
        }
        while (const std::optional<int> unit = input_.next(0)) {
            followTerminalEvents();
            keyOf(*unit);
        }
        followTerminalEvents();
        utf8_.reset();
    }

    // What has been drawn is shown before the program sleeps, as on a real screen.
    void pause(const TextScreen& screen, int milliseconds) override {
        if (!pictureMode_ && frames_.dueNow()) {
            present(screen);
        }
        showPendingPicture();
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    void tone(const TextScreen& screen, int frequencyHz, int durationMs) override {
        showScreen(screen);
        if (!playSine(frequencyHz, durationMs)) {
            beep();
            std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
        }
    }

  private:
    // What the program waits over: the picture, if it is in picture mode, else the screen.
    void showScreen(const TextScreen& screen) {
        if (!pictureMode_) {
            present(screen);
        }
        showPendingPicture();
    }

    void showPendingPicture() {
        if (picturePending_) {
            picturePending_ = false;
            paintPicture();
        }
    }

    // A terminal that honours the request resizes within a moment; only one that did not
    // grow gets the notice.
    void growTerminal() {
        askTerminalToGrow(COLS, LINES);
        const auto deadline = std::chrono::steady_clock::now() + kGrowWait;
        while (!origin_ && std::chrono::steady_clock::now() < deadline) {
            readKey(kGrowSliceMs);
        }
    }

    Key takePendingKey() {
        const Key key = *pendingKey_;
        pendingKey_.reset();
        return key;
    }

    // Keys typed while the notice shows are dropped: the user cannot see what they would do.
    // A picture fills the window whatever its size, so under a picture keys count, unless
    // the window is beyond any real screen (the notice shows then).
    bool keysCount() const { return origin_.has_value() || (pictureMode_ && !tooLarge()); }

    bool tooLarge() const { return windowTooLarge(window_.columns, window_.rows); }

    std::optional<Origin> placeOrigin() const {
        return tooLarge() ? std::nullopt : placeScreen(COLS, LINES);
    }

    // One key from the terminal within timeoutMs, if one came that the program reads.
    std::optional<Key> readKey(int timeoutMs) {
        if (!session.active) {
            return std::nullopt;
        }
        const std::optional<int> unit = input_.next(timeoutMs);
        followTerminalEvents();
        if (!unit) {
            if (timeoutMs > 0 && terminalHungUp()) {
                endAfterHangUp();
            }
            return std::nullopt;
        }
        return keyOf(*unit);
    }

    // The key a byte or a decoded key code makes, if any (a byte may be part of a character,
    // a resize is followed here).
    std::optional<Key> keyOf(int read) {
        if (read == KEY_RESIZE) {
            followResize();
            return std::nullopt;
        }
        if (read >= KEY_MIN) {
            utf8_.reset();
            return keysCount() ? keyForFunctionKey(read) : std::nullopt;
        }
        const auto character = utf8_.feed(static_cast<std::uint8_t>(read));
        if (!character || !keysCount()) {
            return std::nullopt;
        }
        return keyForCharacter(*character);
    }

    // What happened to the terminal while the program read: a reply that says more than the
    // terminal said at start-up, a new window size, a return from Ctrl-Z.
    void followTerminalEvents() {
        if (const auto late = input_.takeAnswers()) {
            takeLateAnswers(*late);
        }
        if (takeWindowChanged()) {
            followWindowSize();
        }
        if (takeResumed()) {
            session.pictureShown = false;  // the terminal was the shell's meanwhile
            followResize();
        }
    }

    // A capability reply that came after the start-up wait: the pictures from now on, and the
    // one shown now, use what it says.
    void takeLateAnswers(const TerminalAnswers& late) {
        const PictureForm before = session.pictureStyle.form;
        const PixelSize cellBefore = session.cell;
        mergeAnswers(session.answers, late);
        choosePictures();
        const bool changed = session.pictureStyle.form != before || session.cell != cellBefore;
        if (session.pictureShown && changed) {
            writeToTerminal(pictureRemoval(before));
            session.pictureShown = false;
            paintPicture();
        }
    }

    // The window's size, from the kernel. curses follows it only up to the largest usable
    // window; beyond that it keeps the size it had and the notice shows in it.
    void followWindowSize() {
        const std::optional<winsize> kernel = kernelWindow();
        const std::optional<WindowSize> size = cellsOf(kernel);
        if (!size) {
            return;
        }
        window_ = *size;
        if (!tooLarge() && (window_.columns != COLS || window_.rows != LINES)) {
            resize_term(window_.rows, window_.columns);
        }
        session.cell = cellSizeOf(session.answers, COLS, LINES, pixelsOf(kernel));
        followResize();
    }

    // ncurses has already taken the new size; the terminal may have reflowed what it showed,
    // so everything is drawn afresh.
    void followResize() {
        origin_ = placeOrigin();
        paintedValid_ = false;
        werase(stdscr);
        clearok(curscr, TRUE);
        if (pictureMode_) {
            paintPicture();
        } else {
            paint();
        }
    }

    // The picture fills the window whatever its size. The screen is cleared under it when
    // the picture comes and after a resize; a new picture at the same place covers every cell
    // and pixel of the one before, so the graph's next curve appears without a flicker.
    void paintPicture() {
        if (!session.active) {
            return;
        }
        if (tooLarge()) {  // the notice instead, until the window is usable again
            if (session.pictureShown) {
                leavePicture();
            }
            paint();
            return;
        }
        const PicturePlacement placement = placePicture(session.pictureStyle.form, COLS, LINES,
                                                        session.cell, session.largestPicture);
        const std::string bytes = pictureRemoval(session.pictureStyle.form) +
                                  pictureBytes(picture_, placement, session.pictureStyle);
        if (!session.pictureShown || placement != picturePlacement_) {
            werase(stdscr);
            clearok(curscr, TRUE);
            setCursorVisibility(0);
            wrefresh(stdscr);
        }
        session.pictureShown = true;
        picturePlacement_ = placement;
        writeToTerminal(bytes + cursorWhereCursesLeftIt());
    }

    // Back to text: the picture removed, the screen cleared and every cell painted anew, so
    // that nothing of the picture stays behind.
    void leavePicture() {
        writeToTerminal(pictureRemoval(session.pictureStyle.form));
        session.pictureShown = false;
        paintedValid_ = false;
        werase(stdscr);
        clearok(curscr, TRUE);
    }

    void paint() {
        if (!session.active) {
            return;
        }
        if (origin_) {
            paintCells();
            paintCursor();
        } else {
            paintNotice();
        }
        wrefresh(stdscr);
    }

    // Only cells that differ from what was painted last are handed to curses.
    void paintCells() {
        for (int row = 1; row <= TextScreen::kRows; ++row) {
            for (int column = 1; column <= TextScreen::kColumns; ++column) {
                const Cell& cell = model_.cell(column, row);
                Cell& painted = painted_[static_cast<std::size_t>((row - 1) * TextScreen::kColumns +
                                                                  (column - 1))];
                if (paintedValid_ && painted == cell) {
                    continue;
                }
                paintCell(column, row, cell);
                painted = cell;
            }
        }
        paintedValid_ = true;
    }

    void paintCell(int column, int row, const Cell& cell) {
        const CellStyle style = styleFor(session.palette, cell.attr);
        const attr_t attributes =
            (style.bold ? A_BOLD : A_NORMAL) | (style.reverse ? A_REVERSE : A_NORMAL);
        const wchar_t text[2] = {static_cast<wchar_t>(glyphFor(cell.ch)), L'\0'};
        cchar_t wide{};
        setcchar(&wide, text, attributes, style.pair, nullptr);
        mvwadd_wch(stdscr, origin_->row + row - 1, origin_->column + column - 1, &wide);
    }

    // A start line with bit 5 set hides the cursor; a shape starting in the upper half of the
    // cell is the block cursor.
    void paintCursor() {
        const CursorShape shape = model_.cursorShape();
        const int visibility = !shape.visible() ? 0 : shape.startLine * 2 < shape.endLine ? 2 : 1;
        setCursorVisibility(visibility);
        wmove(stdscr, origin_->row + model_.cursorRow() - 1,
              origin_->column + model_.cursorColumn() - 1);
    }

    void setCursorVisibility(int visibility) {
        if (visibility != cursorVisibility_) {
            curs_set(visibility);
            cursorVisibility_ = visibility;
        }
    }

    void paintNotice() {
        werase(stdscr);
        setCursorVisibility(0);
        const auto lines = smallTerminalNotice(window_.columns, window_.rows);
        const int top = centredStart(LINES, static_cast<int>(lines.size()));
        for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
            const std::wstring wide = toWide(lines[i]);
            const int left = centredStart(COLS, static_cast<int>(wide.size()));
            mvwaddnwstr(stdscr, top + static_cast<int>(i), left, wide.c_str(), COLS - left);
        }
        paintedValid_ = false;
    }

    static std::wstring toWide(const std::string& utf8) {
        std::wstring wide(utf8.size(), L'\0');
        const std::size_t length = std::mbstowcs(wide.data(), utf8.c_str(), wide.size());
        wide.resize(length == static_cast<std::size_t>(-1) ? 0 : length);
        return wide;
    }

    TextScreen model_;  // what the program presented last, kept to repaint after a resize
    Picture picture_;   // the picture shown last, kept to repaint after a resize
    PicturePlacement picturePlacement_;
    bool pictureMode_ = false;     // presentPicture came last: waits show the picture
    bool picturePending_ = false;  // the picture is yet to be sent, at the next wait
    WindowSize window_;  // the window's own size, which curses does not follow beyond a real one
    TerminalInput input_{readTerminal, session.received};
    std::array<Cell, kCellCount> painted_{};
    bool paintedValid_ = false;
    std::optional<Origin> origin_;
    std::optional<Key> pendingKey_;
    Utf8Decoder utf8_;
    int cursorVisibility_ = -1;
    Throttle frames_{kFrameInterval};
    Throttle keyPolls_{kKeyPollInterval};
};

}  // namespace

std::unique_ptr<Device> openTerminalDevice() {
    if (session.active) {
        throw std::logic_error("the terminal is already open");
    }
    // Checked before anything is written: no escape sequence may reach a file or a pipe.
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        throw ProgramError(
            ErrorCategory::NoTerminal,
            "zelmorin: стандартный ввод и вывод должны быть терминалом; запустите программу в окне "
            "терминала, без перенаправления");
    }
    chooseUtf8Locale();
    startCurses();
    return std::make_unique<TerminalDevice>();
}

void restoreTerminal() {
    if (!session.active) {
        return;
    }
    if (session.pictureShown) {
        writeToTerminal(pictureRemoval(session.pictureStyle.form));
        session.pictureShown = false;
    }
    session.active = false;
    curs_set(1);
    endwin();
    writeToTerminal(session.afterEnd);
    restoreModes(session.modes);
    removeSignalRestore();
    delwin(session.keyPad);
    delscreen(session.screen);
    session.keyPad = nullptr;
    session.screen = nullptr;
}

}  // namespace zel
