// The terminal's input split into keys and replies: replies taken out whenever they come (cut
// short by the start-up timeout, stray after the fence, late among the keys), every other
// byte a key in the order it came, and no byte read twice or pushed back into curses.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "platform/terminal/terminal_input.h"

namespace zel {
namespace {

constexpr int kKeyUp = 0403;  // curses' KEY_UP: a decoded key, above every byte

// A terminal that sends `script` one unit per read (kNoInput: a read that timed out), then
// nothing; the reads are counted.
struct ScriptedSource {
    std::deque<int> script;
    int reads = 0;
    int operator()(int /*timeoutMs*/) {
        ++reads;
        if (script.empty()) {
            return kNoInput;
        }
        const int unit = script.front();
        script.pop_front();
        return unit;
    }
};

std::vector<int> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every unit until the source has nothing more.
std::vector<int> keysOf(TerminalInput& input) {
    std::vector<int> keys;
    while (const auto key = input.next(100)) {
        keys.push_back(*key);
    }
    return keys;
}

TEST(TerminalInput, TakesOutRepliesAndKeepsEveryKeyInOrder) {
    const std::string digits(136, '7');
    const std::string program(253, 'x');
    struct Case {
        const char* what;
        std::string received;   // at start-up
        std::vector<int> sent;  // afterwards
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"keys", "", bytes("ab"), bytes("ab")},
        {"a late reply among keys", "",
         bytes("a\x1b[?62;22c"
               "b"),
         bytes("ab")},
        {"a stray size report", "",
         bytes("1\x1b[6;16;8t"
               "2"),
         bytes("12")},
        {"kitty's reply", "", bytes("\x1b_Gi=31;OK\x1b\\z"), bytes("z")},
        {"an Esc alone", "", bytes("\x1b"), bytes("\x1b")},
        {"Esc, then a timeout, then keys", "", bytes("\x1b") + std::vector{kNoInput} + bytes("[6"),
         bytes("\x1b[6")},
        {"Esc then an arrow", "", bytes("\x1b") + std::vector{kKeyUp},
         bytes("\x1b") + std::vector{kKeyUp}},
        {"Esc before a reply", "", bytes("\x1b\x1b[?62c"), bytes("\x1b")},
        {"a key right after a reply", "", bytes("\x1b[?62c1"), bytes("1")},
        {"a reply-like run longer than curses holds", "", bytes("\x1b[" + digits + "q"),
         bytes("\x1b[" + digits + "q")},
        {"a program command longer than any reply", "", bytes("\x1b_G" + program + "\x1b\\"),
         bytes("\x1b_G" + program + "\x1b\\")},
        {"keys typed while the terminal was asked", "ab\x1b[?62;4c\x1b[6;16;8tc", bytes("d"),
         bytes("abcd")},
        {"a reply cut short by the timeout, its rest after Enter", "\x1b[?62;",
         bytes("\r") + bytes("4c1"), bytes("\r1")},
        {"keys typed one by one that could continue a reply cut short", "\x1b[?62;",
         bytes("1") + std::vector{kNoInput} + bytes("2") + std::vector{kNoInput} + bytes("4c"),
         bytes("12")},
        {"an arrow after a byte that could continue a reply cut short", "\x1b[?62;",
         bytes("5") + std::vector{kKeyUp}, bytes("5") + std::vector{kKeyUp}},
        {"a start-up Esc that nothing follows", "q\x1b", bytes("w"), bytes("qw")},
    };
    for (const Case& c : cases) {
        ScriptedSource source{{c.sent.begin(), c.sent.end()}};
        TerminalInput input(std::ref(source), c.received);
        EXPECT_EQ(keysOf(input), c.keys) << c.what;
        EXPECT_LE(source.reads, static_cast<int>(c.sent.size()) + 2)
            << c.what << ": every byte is read once";
    }
}

TEST(TerminalInput, ReportsWhatTheRepliesSaid) {
    ScriptedSource source{{}};
    const std::vector<int> sent = bytes("4c\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t");
    source.script.assign(sent.begin(), sent.end());
    TerminalInput input(std::ref(source), "\x1b[?62;");
    EXPECT_EQ(keysOf(input), std::vector<int>{});
    const std::optional<TerminalAnswers> answers = input.takeAnswers();
    ASSERT_TRUE(answers);
    EXPECT_TRUE(answers->answered);
    EXPECT_TRUE(answers->sixel) << "the split reply's 4";
    EXPECT_TRUE(answers->kittyGraphics);
    EXPECT_EQ(answers->cell, (PixelSize{10, 20}));
    EXPECT_FALSE(input.takeAnswers()) << "reported once";
}

// The rest of a split reply is awaited a while only: later, the same bytes are keys.
TEST(TerminalInput, TakesTheRestOfASplitReplyOnlyForAWhile) {
    auto now = std::chrono::steady_clock::time_point{};
    ScriptedSource source{{}};
    TerminalInput input(std::ref(source), "\x1b[?62;", [&] { return now; });
    EXPECT_FALSE(input.next(100));
    now += kSplitReplyPatience + std::chrono::seconds(1);
    const std::vector<int> sent = bytes("4c");
    source.script.assign(sent.begin(), sent.end());
    EXPECT_EQ(keysOf(input), bytes("4c"));
    EXPECT_FALSE(input.takeAnswers());
}

}  // namespace
}  // namespace zel
