#pragma once
// Asking the terminal what it can show, once at start-up before curses takes it over: the
// kitty graphics query, the text area and the cell size in pixels, the largest sixel image
// (xterm refuses a larger one outright), and the primary device attributes (DA1), which
// every terminal answers and which come last, so their reply is the fence after which
// nothing more is awaited. Replies are read here and never reach the program as keys.
#include <chrono>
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

// A local terminal answers within a few milliseconds; this leaves room for a remote one, and
// a terminal that answers nothing still shows the title within a quarter of a second.
inline constexpr std::chrono::milliseconds kQueryTimeout{180};

// Whether the kitty graphics query may be sent to a terminal of this TERM: tmux and screen
// take it for a window title and show it in their status line, and the Linux console can
// show no kitty graphics anyway.
bool mayAskForKittyGraphics(std::string_view term);

// The queries, in the order they are sent.
std::string capabilityQueries(bool askForKittyGraphics = true);

// What a terminal said, read from everything it sent back (other bytes, such as keys typed
// meanwhile, are passed over).
TerminalAnswers parseReplies(std::string_view replies);

// Whether bytes from an Esc on are one whole reply to the queries (kitty's graphics reply, a
// pixel size report, the sixel size, the device attributes), the start of one, or no reply.
// A reply that comes after the timeout is recognised by this among the keys.
enum class ReplyCheck { Whole, Incomplete, NotAReply };
ReplyCheck checkReply(std::string_view bytes);

// Sends the queries to `output` and reads the replies from `input` (a terminal, put into
// non-canonical mode without echo meanwhile) until the DA1 reply or the timeout.
TerminalAnswers askTerminal(int input, int output, std::chrono::milliseconds timeout,
                            bool askForKittyGraphics = true);

}  // namespace zel
