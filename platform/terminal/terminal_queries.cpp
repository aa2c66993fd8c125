/*
 * Builds the query string, exchanges it with the terminal, and turns the bytes that come back into
 * a TerminalAnswers. askTerminal drives the exchange: it switches the input mode, writes the
 * queries, then collects bytes and parses the whole collection again after each read. parseReplies
 * finds the sequences in those bytes and hands their parameters to small functions that each fill
 * in their part of the answers and leave the rest alone. checkReply works apart from this: it
 * judges a single candidate by its form only, so that a caller can feed it one byte more at a
 * time. Apart from RawMode, which holds the saved terminal settings, nothing keeps state between
 * calls.
 */
#include "platform/terminal/terminal_queries.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <vector>

#include "platform/whole_file.h"

namespace zel {
namespace {

constexpr char kEscape = '\x1b';
// The id of the kitty query image; a terminal that understands it answers "i=31;OK".
constexpr std::string_view kKittyQueryId = "i=31";

// Splits at semicolons and keeps empty fields, so positions stay meaningful: "4;;800" gives {4,
// -1, 800}. The loop condition is `<=` so that an empty string, or the end after a trailing
// semicolon, still yields a field of -1.
std::vector<int> numbersOf(std::string_view parameters) {
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start <= parameters.size()) {
        std::size_t end = parameters.find(';', start);
        if (end == std::string_view::npos) {
            end = parameters.size();
        }
        // from_chars leaves the value untouched when there are no digits or the number overflows
        // an int, so such a field stays -1 and fails the callers' "> 0" tests.
        int value = -1;
        std::from_chars(parameters.data() + start, parameters.data() + end, value);
        numbers.push_back(value);
        start = end + 1;
    }
    return numbers;
}

// CSI ? … c: the primary device attributes.
void takeDeviceAttributes(std::string_view parameters, TerminalAnswers& answers) {
    answers.answered = true;
    for (const int attribute : numbersOf(parameters)) {
        answers.sixel = answers.sixel || attribute == 4;
    }
}

// CSI ? 2 ; 0 ; width ; height S: the largest sixel image (status 0: the query succeeded). A
// limit beyond any screen limits nothing a screen can show.
void takeGraphicsAttributes(std::string_view parameters, TerminalAnswers& answers) {
    const std::vector<int> numbers = numbersOf(parameters);
    if (numbers.size() == 4 && numbers[0] == 2 && numbers[1] == 0 && numbers[2] > 0 &&
        numbers[3] > 0) {
        // Each side is clamped on its own: a claimed 20000 by 1000 becomes 16384 by 1000.
        answers.largestSixel = PixelSize{std::min(numbers[2], kLargestScreen.width),
                                         std::min(numbers[3], kLargestScreen.height)};
    }
}

bool believableTextArea(PixelSize area) {
    return area.width > 0 && area.height > 0 && area.width <= kLargestScreen.width &&
           area.height <= kLargestScreen.height;
}

// CSI 4 ; height ; width t (text area) and CSI 6 ; height ; width t (cell).
void takeWindowReport(std::string_view parameters, TerminalAnswers& answers) {
    const std::vector<int> numbers = numbersOf(parameters);
    if (numbers.size() != 3 || numbers[1] <= 0 || numbers[2] <= 0) {
        return;
    }
    // The report gives height before width, so "4;600;800" becomes a PixelSize of width 800 and
    // height 600.
    const PixelSize size{numbers[2], numbers[1]};
    if (numbers[0] == 4 && believableTextArea(size)) {
        answers.textArea = size;
    } else if (numbers[0] == 6 && believableCell(size)) {
        answers.cell = size;
    }
}

// APC G …: kitty's reply to the graphics query.
void takeGraphicsReply(std::string_view body, TerminalAnswers& answers) {
    const std::size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos) {
        return;
    }
    const std::string_view keys = body.substr(0, semicolon);
    // The keys before the semicolon must contain the query's id, and the text after it must be
    // exactly "OK"; an error message there leaves kittyGraphics as it was.
    if (keys.find(kKittyQueryId) != std::string_view::npos && body.substr(semicolon + 1) == "OK") {
        answers.kittyGraphics = true;
    }
}

// A control sequence after ESC [ at `at`: its end, or npos while it is incomplete.
std::size_t parseControlSequence(std::string_view replies, std::size_t at,
                                 TerminalAnswers& answers) {
    std::size_t end = at;
    // A sequence runs up to its first byte in 0x40..0x7E. Bytes of 0x80 and above are passed over
    // whether char is signed (then they are below 0x40) or not (then they are above 0x7E).
    while (end < replies.size() && (replies[end] < 0x40 || replies[end] > 0x7E)) {
        ++end;
    }
    if (end == replies.size()) {
        return std::string_view::npos;
    }
    const std::string_view parameters = replies.substr(at, end - at);
    const bool privateMode = !parameters.empty() && parameters.front() == '?';
    if (replies[end] == 'c' && privateMode) {
        takeDeviceAttributes(parameters.substr(1), answers);
    } else if (replies[end] == 'S' && privateMode) {
        takeGraphicsAttributes(parameters.substr(1), answers);
    } else if (replies[end] == 't') {
        takeWindowReport(parameters, answers);
    }
    // A sequence of another kind, such as an arrow key's ESC [ A, is stepped over whole without
    // touching the answers.
    return end + 1;
}

// An application program command after ESC _ at `at`, ended by ESC backslash.
std::size_t parseProgramCommand(std::string_view replies, std::size_t at,
                                TerminalAnswers& answers) {
    const std::size_t end = replies.find("\x1b\\", at);
    if (end == std::string_view::npos) {
        return std::string_view::npos;
    }
    const std::string_view body = replies.substr(at, end - at);
    if (!body.empty() && body.front() == 'G') {
        takeGraphicsReply(body.substr(1), answers);
    }
    return end + 2;
}

// Holds the terminal in a mode for reading replies and puts the saved settings back on
// destruction. active_ is true only if reading and changing the settings both succeeded, so the
// destructor never writes settings that were not read. Copying is deleted because a second owner
// would restore them twice.
class RawMode {
  public:
    explicit RawMode(int fd) : fd_(fd) {
        active_ = tcgetattr(fd_, &saved_) == 0;
        if (active_) {
            termios raw = saved_;
            // Without ICANON bytes arrive without waiting for Enter; without ECHO the replies are
            // not printed on the screen. Signal keys keep working, as ISIG is left alone.
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            // With both VMIN and VTIME at 0 a read returns at once with whatever is there; the
            // waiting is done by poll in askTerminal.
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
        }
    }
    ~RawMode() {
        if (active_) {
            tcsetattr(fd_, TCSANOW, &saved_);
        }
    }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;
    bool active() const { return active_; }

  private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

bool isSet(const std::function<const char*(const char*)>& variable, const char* name) {
    const char* value = variable(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

bool believableCell(PixelSize cell) {
    return cell.width > 0 && cell.height > 0 && cell.width <= kLargestCell.width &&
           cell.height <= kLargestCell.height;
}

bool environmentNamesTheTerminal(std::string_view term,
                                 const std::function<const char*(const char*)>& variable) {
    for (const char* name : {"KITTY_WINDOW_ID", "TERM_PROGRAM", "WEZTERM_EXECUTABLE",
                             "GHOSTTY_RESOURCES_DIR", "KONSOLE_VERSION", "VTE_VERSION"}) {
        if (isSet(variable, name)) {
            return true;
        }
    }
    for (const std::string_view named :
         {"xterm-kitty", "xterm-ghostty", "wezterm", "foot", "mlterm", "contour"}) {
        // rfind with position 0 can match only at the start, so this is a prefix test:
        // "foot-extra" matches "foot", while "xterm-256color" matches none of these.
        if (term.rfind(named, 0) == 0) {
            return true;
        }
    }
    return false;
}

bool mayAskForKittyGraphics(std::string_view term) {
    for (const std::string_view multiplexerOrConsole : {"tmux", "screen", "linux"}) {
        if (term.rfind(multiplexerOrConsole, 0) == 0) {
            return false;
        }
    }
    return true;
}

QueryChoice chooseQueries(std::string_view term,
                          const std::function<const char*(const char*)>& variable) {
    const bool kitty = term.rfind("xterm-kitty", 0) == 0 || isSet(variable, "KITTY_WINDOW_ID");
    return {.kittyGraphics = !isSet(variable, "TMUX") && mayAskForKittyGraphics(term),
            .sixelLimit = !kitty};
}

// Meant to be called again as bytes are added: ESC, ESC [ and ESC [ 4 ; 6 are Incomplete, and ESC
// [ 4 ; 600 ; 800 t is Whole. An arrow key's ESC [ A is refused at its third byte.
ReplyCheck checkReply(std::string_view bytes) {
    if (bytes.empty() || bytes[0] != kEscape) {
        return ReplyCheck::NotAReply;
    }
    if (bytes.size() < 3) {
        return bytes.size() == 1 || bytes[1] == '[' || bytes[1] == '_' ? ReplyCheck::Incomplete
                                                                       : ReplyCheck::NotAReply;
    }
    if (bytes[1] == '_') {
        const std::size_t end = bytes.find("\x1b\\", 2);
        // The terminator must be the last thing in the bytes; anything after it means this is not
        // one single reply.
        if (bytes[2] != 'G' || (end != std::string_view::npos && end + 2 != bytes.size())) {
            return ReplyCheck::NotAReply;
        }
        return end == std::string_view::npos ? ReplyCheck::Incomplete : ReplyCheck::Whole;
    }
    if (bytes[1] != '[') {
        return ReplyCheck::NotAReply;
    }
    // The last byte is left out because it may be the final letter. At least three bytes are
    // present here, so the subtraction cannot wrap.
    const std::string_view parameters = bytes.substr(2, bytes.size() - 3);
    if (parameters.find_first_not_of("0123456789;?") != std::string_view::npos) {
        return ReplyCheck::NotAReply;
    }
    const char last = bytes.back();
    // The range also lets through ':' and '<' to '>', but as soon as another byte follows they
    // fall into `parameters` and are refused there.
    if (last >= '0' && last <= '?') {
        return ReplyCheck::Incomplete;
    }
    // Only the form counts, not the values: a cell report with an unbelievable size, or a sixel
    // reply with a failure status, is still Whole and so is not taken for keys, though
    // parseReplies records nothing from it.
    const bool whole =
        (last == 'c' && parameters.starts_with("?")) ||
        (last == 't' && (parameters.starts_with("4;") || parameters.starts_with("6;"))) ||
        (last == 'S' && parameters.starts_with("?2;"));
    return whole ? ReplyCheck::Whole : ReplyCheck::NotAReply;
}

std::string capabilityQueries(QueryChoice choice) {
    std::string queries;
    if (choice.kittyGraphics) {
        queries += "\x1b_G";
        queries += kKittyQueryId;
        queries += ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
    }
    // 16t is answered by a report starting with 6 (the cell), 14t by one starting with 4 (the text
    // area); takeWindowReport tells them apart by that number.
    queries += "\x1b[16t\x1b[14t";
    if (choice.sixelLimit) {
        queries += "\x1b[?2;1;0S";
    }
    queries += "\x1b[c";
    return queries;
}

TerminalAnswers parseReplies(std::string_view replies) {
    TerminalAnswers answers;
    std::size_t at = 0;
    while (at + 1 < replies.size()) {
        if (replies[at] != kEscape) {
            ++at;
            continue;
        }
        // After an Esc that opens neither kind of sequence only the Esc is skipped, so in ESC ESC
        // [ the second Esc is still seen as a beginning.
        std::size_t next = at + 1;
        if (replies[at + 1] == '[') {
            next = parseControlSequence(replies, at + 2, answers);
        } else if (replies[at + 1] == '_') {
            next = parseProgramCommand(replies, at + 2, answers);
        }
        if (next == std::string_view::npos) {
            break;  // the rest has not arrived yet
        }
        at = next;
    }
    return answers;
}

// Flags can only turn on, while a size in `later` replaces the one held.
void mergeAnswers(TerminalAnswers& answers, const TerminalAnswers& later) {
    answers.answered = answers.answered || later.answered;
    answers.kittyGraphics = answers.kittyGraphics || later.kittyGraphics;
    answers.sixel = answers.sixel || later.sixel;
    for (auto size :
         {&TerminalAnswers::textArea, &TerminalAnswers::cell, &TerminalAnswers::largestSixel}) {
        if (later.*size) {
            answers.*size = later.*size;
        }
    }
}

QueryExchange askTerminal(int input, int output, QueryWait wait, QueryChoice choice) {
    // Lives until the function returns, so every return below restores the terminal's settings.
    const RawMode raw(input);
    if (!raw.active() || !writeAll(output, capabilityQueries(choice))) {
        return {};
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point deadline = start + wait.first;
    QueryExchange exchange;
    std::string& replies = exchange.received;
    TerminalAnswers& answers = exchange.answers;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return exchange;
        }
        pollfd ready{input, POLLIN, 0};
        // The cast to milliseconds rounds down; the extra one keeps poll from waking before the
        // deadline, as 5.7 ms left would otherwise wait only 5.
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()) + 1);
        if (polled < 0 && errno == EINTR) {
            // The time left is worked out afresh after a signal, so interruptions do not lengthen
            // the wait.
            continue;
        }
        if (polled <= 0 || (ready.revents & POLLIN) == 0) {
            return exchange;
        }
        char buffer[256];
        const ssize_t got = ::read(input, buffer, sizeof buffer);
        if (got <= 0) {
            return exchange;
        }
        replies.append(buffer, static_cast<std::size_t>(got));
        // A reply may be split between reads: "ESC [ 6 ; 16" says nothing yet, and with "; 8 t"
        // added it gives a cell 8 wide and 16 high. Hence all the bytes are parsed again, not just
        // the new ones.
        answers = parseReplies(replies);
        if (answers.answered) {
            return exchange;
        }
        if (answers != TerminalAnswers{}) {
            // Counted from the start, not from now, so further replies cannot push the end on: by
            // default it moves from 180 ms to 1000 ms once. Typed keys leave the answers empty and
            // do not extend it.
            deadline = std::max(deadline, start + wait.known);  // it answers: the fence will come
        }
    }
}

}  // namespace zel
