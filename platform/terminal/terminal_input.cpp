#include "platform/terminal/terminal_input.h"

#include <algorithm>
#include <utility>

namespace zel {
namespace {

constexpr int kEscape = 0x1b;
constexpr int kLastByte = 0xFF;

}  // namespace

TerminalInput::TerminalInput(Source source, std::string_view received)
    : source_(std::move(source)) {
    for (const char byte : received) {
        queue_.push_back({static_cast<unsigned char>(byte), true});
    }
}

std::optional<int> TerminalInput::next(int timeoutMs) {
    for (;;) {
        if (candidate_.empty()) {
            const Unit unit = take(timeoutMs);
            if (unit.code != kEscape) {
                return unit.code == kNoInput ? std::nullopt : std::optional(unit.code);
            }
            candidate_.push_back(unit);
        }
        switch (extendCandidate(timeoutMs)) {
            case Outcome::Reply:
                takeReply();
                break;
            case Outcome::Waiting:
                return std::nullopt;
            case Outcome::NotAReply:
                return giveUpCandidate();
        }
    }
}

std::optional<TerminalAnswers> TerminalInput::takeAnswers() {
    return std::exchange(answers_, std::nullopt);
}

TerminalInput::Unit TerminalInput::take(int timeoutMs) {
    if (!queue_.empty()) {
        const Unit unit = queue_.front();
        queue_.pop_front();
        return unit;
    }
    return {source_(timeoutMs), false};
}

// Reads on while the bytes from the Esc on can still become a reply. A candidate sent wholly
// at start-up is the terminal's own, cut short by the timeout: its rest is awaited as long as
// the caller waits, and across calls. One that began among the keys gets a short wait only.
TerminalInput::Outcome TerminalInput::extendCandidate(int timeoutMs) {
    for (;;) {
        const ReplyCheck check = checkReply(candidateBytes());
        if (check == ReplyCheck::Whole) {
            return Outcome::Reply;
        }
        if (check == ReplyCheck::NotAReply || candidate_.size() >= kLongestReply) {
            return Outcome::NotAReply;
        }
        const bool early = std::all_of(candidate_.begin(), candidate_.end(),
                                       [](const Unit& unit) { return unit.early; });
        const Unit unit = take(early ? timeoutMs : kReplyByteWaitMs);
        if (unit.code == kNoInput) {
            return early ? Outcome::Waiting : Outcome::NotAReply;
        }
        if (unit.code > kLastByte) {
            queue_.push_front(unit);  // a decoded key ends any reply; it is read after the bytes
            return Outcome::NotAReply;
        }
        candidate_.push_back(unit);
    }
}

std::string TerminalInput::candidateBytes() const {
    std::string bytes;
    for (const Unit& unit : candidate_) {
        bytes += static_cast<char>(unit.code);
    }
    return bytes;
}

void TerminalInput::takeReply() {
    const TerminalAnswers said = parseReplies(candidateBytes());
    candidate_.clear();
    if (!answers_) {
        answers_ = said;
    } else {
        mergeAnswers(*answers_, said);
    }
}

// No reply: the Esc is a key, and the bytes after it are read again, in order, as what they
// are (one of them may begin a reply of its own).
int TerminalInput::giveUpCandidate() {
    queue_.insert(queue_.begin(), std::next(candidate_.begin()), candidate_.end());
    candidate_.clear();
    return kEscape;
}

}  // namespace zel
