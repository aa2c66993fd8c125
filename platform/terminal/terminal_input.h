#pragma once
// What the terminal sends, split into the keys the program reads and the replies to its
// queries, whenever a reply arrives: in the first bytes after start-up, cut short by the query
// timeout, or late among the keys. Our own queue holds the bytes read ahead to recognise a
// reply, so nothing is pushed back into the keyboard layer (whose buffer is small) and no
// byte is lost or read twice. Pure: the bytes come from a source the caller gives.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_queries.h"

namespace zel {

// The source's answer when nothing came within the time asked (curses' ERR).
inline constexpr int kNoInput = -1;
// The longest reply awaited; a longer run of reply-like bytes is keys.
inline constexpr std::size_t kLongestReply = 256;
// How long the next byte of a reply that began among the keys may take: a terminal sends a
// reply in one piece, and an Esc the user pressed must not wait long.
inline constexpr int kReplyByteWaitMs = 20;

class TerminalInput {
  public:
    // Gives a byte (0..255), a key code above 255 (an arrow curses decoded), or kNoInput
    // when nothing came within timeoutMs.
    using Source = std::function<int(int timeoutMs)>;

    // `received`: what the terminal sent while it was asked at start-up. Its replies are
    // taken out again, its keys come first, and a reply it ends with, cut short by the
    // timeout, waits for its rest however late that comes.
    TerminalInput(Source source, std::string_view received);

    // The next byte or key code that is no part of a reply, within timeoutMs (more when a
    // reply came meanwhile); nothing when none came.
    std::optional<int> next(int timeoutMs);

    // What the replies taken out since the last call said, if any came.
    std::optional<TerminalAnswers> takeAnswers();

  private:
    struct Unit {
        int code;
        bool early;  // sent while the terminal was asked at start-up
    };
    enum class Outcome { Reply, NotAReply, Waiting };

    Unit take(int timeoutMs);
    Outcome extendCandidate(int timeoutMs);
    std::string candidateBytes() const;
    void takeReply();
    int giveUpCandidate();

    Source source_;
    std::deque<Unit> queue_;      // read ahead, to be read again before the source
    std::deque<Unit> candidate_;  // from an Esc on: perhaps a reply
    std::optional<TerminalAnswers> answers_;
};

}  // namespace zel
