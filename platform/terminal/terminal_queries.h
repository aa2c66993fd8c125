#pragma once
// Asking the terminal what it can show, once at start-up before curses takes it over: the
// kitty graphics query, the text area and the cell size in pixels, the largest sixel image
// (xterm refuses a larger one outright), and the primary device attributes (DA1), which
// every terminal answers and which come last, so their reply is the fence after which
// nothing more is awaited. Replies are read here and never reach the program as keys.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/picture_scaling.h"

namespace zel {

struct TerminalAnswers {
    bool answered = false;  // the DA1 reply came
    bool kittyGraphics = false;
    bool sixel = false;  // DA1 listed attribute 4
    std::optional<PixelSize> textArea;
    std::optional<PixelSize> cell;
    std::optional<PixelSize> largestSixel;
    bool operator==(const TerminalAnswers&) const = default;
};

// What a terminal may claim about itself: a cell no font of a real screen exceeds, and a text
// area or a sixel limit no real screen (several 8K monitors side by side) exceeds. A claim
// beyond these is not believed; the next way of knowing the size is taken instead.
inline constexpr PixelSize kLargestCell{256, 512};
inline constexpr PixelSize kLargestScreen{16384, 16384};
bool believableCell(PixelSize cell);

// A local terminal answers within a few milliseconds; this leaves room for a remote one, and
// a terminal that answers nothing still shows the title within a quarter of a second.
inline constexpr std::chrono::milliseconds kQueryTimeout{180};
// A terminal known to answer (the environment names it, or a first reply has come) may take
// longer, as kitty does on a cold start: the fence reply is awaited this long.
inline constexpr std::chrono::milliseconds kKnownTerminalTimeout{1000};

// Whether the environment says which terminal this is (TERM=xterm-kitty, KITTY_WINDOW_ID,
// TERM_PROGRAM and the like); `variable` gives a variable's value, or nothing.
bool environmentNamesTheTerminal(std::string_view term,
                                 const std::function<const char*(const char*)>& variable);

// Whether the kitty graphics query may be sent to a terminal of this TERM: tmux and screen
// take it for a window title and show it in their status line, and the Linux console can
// show no kitty graphics anyway.
bool mayAskForKittyGraphics(std::string_view term);

// Which of the queries are sent.
struct QueryChoice {
    bool kittyGraphics = true;
    bool sixelLimit = true;
    bool operator==(const QueryChoice&) const = default;
};

// The queries this terminal is sent, from its TERM and the environment (`variable` as above):
// no kitty graphics query inside tmux (whatever TERM says) nor where mayAskForKittyGraphics
// refuses it; no sixel limit query to kitty (TERM=xterm-kitty or KITTY_WINDOW_ID), which has
// no sixel and logs a query it does not know as a parse error at every start.
QueryChoice chooseQueries(std::string_view term,
                          const std::function<const char*(const char*)>& variable);

// The queries, in the order they are sent.
std::string capabilityQueries(QueryChoice choice = {});

// What a terminal said, read from everything it sent back (other bytes, such as keys typed
// meanwhile, are passed over).
TerminalAnswers parseReplies(std::string_view replies);
// What a later reply adds to the answers: what it says, and what it does not say kept.
void mergeAnswers(TerminalAnswers& answers, const TerminalAnswers& later);

// Whether bytes from an Esc on are one whole reply to the queries (kitty's graphics reply, a
// pixel size report, the sixel size, the device attributes), the start of one, or no reply.
// A reply that comes after the timeout is recognised by this among the keys.
enum class ReplyCheck { Whole, Incomplete, NotAReply };
ReplyCheck checkReply(std::string_view bytes);

// How long the replies are awaited: `first` for the first of them; once one has come (the
// terminal is alive and answering), or from the start for a terminal known to answer, `known`.
struct QueryWait {
    std::chrono::milliseconds first = kQueryTimeout;
    std::chrono::milliseconds known = kKnownTerminalTimeout;
};

// The exchange: what the terminal said, and every byte it sent, replies and keys typed
// meanwhile alike, to be read again as the first input (keys are not lost, and a reply cut
// short by the timeout is recognised when its rest arrives).
struct QueryExchange {
    TerminalAnswers answers;
    std::string received;
};

// Sends the queries to `output` and reads the replies from `input` (a terminal, put into
// non-canonical mode without echo meanwhile) until the DA1 reply or the timeout.
QueryExchange askTerminal(int input, int output, QueryWait wait, QueryChoice choice = {});

}  // namespace zel
