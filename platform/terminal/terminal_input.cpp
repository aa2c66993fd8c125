#include "platform/terminal/terminal_input.h"

#include <algorithm>
#include <utility>

namespace zel {
namespace {

constexpr int kEscape = 0x1b;
constexpr int kLastByte = 0xFF;

}  // namespace

TerminalInput::TerminalInput(Source source, std::string_view received, Clock clock)
    : source_(std::move(source)),
      clock_(std::move(clock)),
      splitDeadline_(clock_() + kSplitReplyPatience) {
    for (const char byte : received) {
        queue_.push_back({static_cast<unsigned char>(byte), true});
    }
}

std::optional<int> TerminalInput::next(int timeoutMs) {
    for (;;) {
        if (candidate_.empty()) {
            const Unit unit = take(timeoutMs);
            if (unit.code == kNoInput) {
                return std::nullopt;
            }
            if (continuesSplitReply(unit)) {
                continue;
            }
            if (unit.code != kEscape) {
                return unit.code;
            }
            candidate_.push_back(unit);
        }
        switch (extendCandidate()) {
            case Outcome::Reply:
                takeReply(candidate_);
                candidate_.clear();
                break;
            case Outcome::SetAside:
                splitReply_ = std::move(candidate_);
                candidate_.clear();
                break;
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
// at start-up that needs more than was sent then is a reply the query timeout cut short.
TerminalInput::Outcome TerminalInput::extendCandidate() {
    for (;;) {
        const ReplyCheck check = checkReply(bytesOf(candidate_));
        if (check == ReplyCheck::Whole) {
            return Outcome::Reply;
        }
        if (check == ReplyCheck::NotAReply || candidate_.size() >= kLongestReply) {
            return Outcome::NotAReply;
        }
        if (queue_.empty() && candidate_.back().early) {
            return Outcome::SetAside;
        }
        const Unit unit = take(kReplyByteWaitMs);
        if (unit.code == kNoInput) {
            return Outcome::NotAReply;
        }
        if (unit.code > kLastByte) {
            queue_.push_front(unit);  // a decoded key ends any reply; it is read after the bytes
            return Outcome::NotAReply;
        }
        candidate_.push_back(unit);
    }
}

// The rest of the reply set aside comes in one piece, as a reply does: a byte that begins it,
// and the bytes following within a moment, complete it. Keys typed one by one do not; they
// are read again as keys.
bool TerminalInput::continuesSplitReply(const Unit& unit) {
    if (splitReply_.empty()) {
        return false;
    }
    if (clock_() > splitDeadline_) {
        splitReply_.clear();  // its rest never came: it was the terminal's, not a key
        return false;
    }
    if (unit.code > kLastByte) {
        return false;
    }
    std::deque<Unit> trial = splitReply_;
    const auto keys = static_cast<std::ptrdiff_t>(trial.size() + 1);  // after `unit`, if no reply
    for (Unit next = unit;;) {
        trial.push_back(next);
        const ReplyCheck check = checkReply(bytesOf(trial));
        if (check == ReplyCheck::Whole) {
            takeReply(trial);
            splitReply_.clear();
            return true;
        }
        if (check == ReplyCheck::NotAReply || trial.size() >= kLongestReply) {
            break;
        }
        next = take(kReplyByteWaitMs);
        if (next.code == kNoInput) {
            break;
        }
        if (next.code > kLastByte) {
            queue_.push_front(next);
            break;
        }
    }
    queue_.insert(queue_.begin(), std::next(trial.begin(), keys), trial.end());
    return false;
}

void TerminalInput::takeReply(const std::deque<Unit>& reply) {
    const TerminalAnswers said = parseReplies(bytesOf(reply));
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

std::string TerminalInput::bytesOf(const std::deque<Unit>& units) {
    std::string bytes;
    for (const Unit& unit : units) {
        bytes += static_cast<char>(unit.code);
    }
    return bytes;
}

}  // namespace zel
