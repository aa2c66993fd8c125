#pragma once
// What the terminal sends, split into the keys the program reads and the replies to its
// queries, whenever a reply arrives: in the first bytes after start-up, cut short by the query
// timeout, or late among the keys. Our own queue holds the bytes read ahead to recognise a
// reply, so nothing is pushed back into the keyboard layer (whose buffer is small) and no
// byte is lost or read twice. Pure: the bytes come from a source the caller gives.
#include <chrono>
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
// How long after start-up the rest of a reply the query timeout cut short is still taken
// out, whatever keys come between (Enter at the title, say).
inline constexpr std::chrono::seconds kSplitReplyPatience{3};

class TerminalInput {
  public:
    // Gives a byte (0..255), a key code above 255 (an arrow curses decoded), or kNoInput
    // when nothing came within timeoutMs.
    using Source = std::function<int(int timeoutMs)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `received`: what the terminal sent while it was asked at start-up. Its replies are
    // taken out again and its keys come first. A reply it ends with, cut short by the
    // timeout, is set aside: its rest is taken out when it comes, within kSplitReplyPatience,
    // and keys between are keys; if the rest never comes, what was set aside is dropped.
    TerminalInput(Source source, std::string_view received,
                  Clock clock = std::chrono::steady_clock::now);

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
    enum class Outcome { Reply, NotAReply, SetAside };

    Unit take(int timeoutMs);
    Outcome extendCandidate();
    bool continuesSplitReply(const Unit& unit);
    void takeReply(const std::deque<Unit>& reply);
    int giveUpCandidate();
    static std::string bytesOf(const std::deque<Unit>& units);

    Source source_;
    Clock clock_;
    std::chrono::steady_clock::time_point splitDeadline_;
    std::deque<Unit> queue_;       // read ahead, to be read again before the source
    std::deque<Unit> candidate_;   // from an Esc on: perhaps a reply
    std::deque<Unit> splitReply_;  // a start-up reply cut short, awaiting its rest
    std::optional<TerminalAnswers> answers_;
};

}  // namespace zel
