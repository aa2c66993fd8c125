// Asking the terminal what it can show: the replies of real terminals read into answers, and
// the exchange itself over a pseudo-terminal, with a terminal that answers and one that does
// not.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/terminal/terminal_queries.h"

namespace zel {
namespace {

// Each case compares the whole TerminalAnswers, so a field the replies say nothing about must stay
// at its default, and nothing may be set by accident. Keys, refusals and replies to another image
// id are mixed in to show that the parser skips what it does not want without losing what follows.
TEST(ParseReplies, ReadsWhatEachTerminalSays) {
    struct Case {
        // Printed only when a case fails.
        const char* terminal;
        std::string replies;
        // The initialisers run: answered, kittyGraphics, sixel, text area, cell, sixel size limit.
        // Only a complete device attributes reply sets the first, which is why "\x1b[?62;4"
        // without its final c leaves it false, and sixel too.
        TerminalAnswers expected;
    };
    constexpr auto none = std::nullopt;
    // The t reports give height before width, while PixelSize takes width first: "6;16;8t" becomes
    // {8, 16} and "4;400;640t" becomes {640, 400}. The S report already has width first, so
    // "1000;792" keeps its order. Its second number is a status: 0 comes with a size, 3 yields
    // none. An oversized cell or text area is dropped, but an oversized sixel limit is cut to
    // 16384 a side.
    const Case cases[] = {
        {"kitty",
         "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[4;400;640t\x1b[?62;22c",
         {true, true, false, PixelSize{640, 400}, PixelSize{8, 16}, none}},
        {"xterm as a VT340",
         "\x1b[6;13;7t\x1b[4;325;560t\x1b[?2;0;1000;792S\x1b[?63;1;2;4;6;9;15;22c",
         {true, false, true, PixelSize{560, 325}, PixelSize{7, 13}, PixelSize{1000, 792}}},
        {"a failed sixel size query",
         "\x1b[?2;3;0S\x1b[?63;4c",
         {true, false, true, none, none, none}},
        {"tmux", "\x1b[?1;2c", {true, false, false, none, none, none}},
        {"kitty protocol refused",
         "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c",
         {true, false, false, none, none, none}},
        {"another image's reply",
         "\x1b_Gi=7;OK\x1b\\\x1b[?62c",
         {true, false, false, none, none, none}},
        {"attribute 24 is not 4", "\x1b[?1;24c", {true, false, false, none, none, none}},
        {"keys typed before the replies",
         "ab\x1b[A\r\x1b[?64;4c",
         {true, false, true, none, none, none}},
        {"an empty size report",
         "\x1b[4;0;0t\x1b[6;;t\x1b[?62c",
         {true, false, false, none, none, none}},
        {"DA1 still arriving",
         "\x1b_Gi=31;OK\x1b\\\x1b[?62;4",
         {false, true, false, none, none, none}},
        {"nothing", "", {}},
        // Claims beyond any real screen are not believed; a sixel limit beyond one limits
        // nothing a screen can show.
        {"an absurd cell",
         "\x1b[6;100000;100000t\x1b[4;400;640t\x1b[?62;22c",
         {true, false, false, PixelSize{640, 400}, none, none}},
        {"a cell at the largest int",
         "\x1b[6;2147483647;2147483647t\x1b[?62c",
         {true, false, false, none, none, none}},
        {"a number beyond int",
         "\x1b[6;99999999999;8t\x1b[4;16;99999999999t\x1b[?62c",
         {true, false, false, none, none, none}},
        {"an absurd text area",
         "\x1b[4;1000000;1000000t\x1b[6;16;8t\x1b[?62c",
         {true, false, false, none, PixelSize{8, 16}, none}},
        {"an absurd sixel limit",
         "\x1b[?2;0;2147483647;2147483647S\x1b[?63;4c",
         {true, false, true, none, none, PixelSize{16384, 16384}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseReplies(c.replies), c.expected) << c.terminal;
    }
}

// The order matters to askTerminal, which stops reading at the device attributes reply. A query
// placed after that request could be answered when nobody is reading any more, and its reply would
// then arrive as typed keys.
TEST(CapabilityQueries, AskForGraphicsAndSizesWithDeviceAttributesLast) {
    const std::string queries = capabilityQueries();
    // Searching backwards from position 0 can match only at position 0, so this is a test for a
    // prefix.
    EXPECT_EQ(queries.rfind("\x1b_Gi=31,", 0), 0U) << "the kitty query comes first";
    // In the kitty protocol a=q only asks whether the image could be loaded; nothing is displayed
    // or stored.
    EXPECT_NE(queries.find("a=q"), std::string::npos);
    // 16t asks for the cell size, answered by "6;height;width t"; 14t asks for the text area,
    // answered by "4;height;width t".
    EXPECT_NE(queries.find("\x1b[16t"), std::string::npos);
    EXPECT_NE(queries.find("\x1b[14t"), std::string::npos);
    EXPECT_NE(queries.find("\x1b[?2;1;0S"), std::string::npos);
    EXPECT_EQ(queries.substr(queries.size() - 3), "\x1b[c");
}

TEST(CapabilityQueries, LeaveTheKittyQueryOutWhereItWouldShowAsATitle) {
    for (const char* term : {"tmux-256color", "tmux", "screen", "screen-256color", "linux"}) {
        EXPECT_FALSE(mayAskForKittyGraphics(term)) << term;
    }
    // An empty name is no reason to hold the query back: only names known to misread it are
    // refused.
    for (const char* term : {"xterm-kitty", "xterm-256color", "xterm", "foot", ""}) {
        EXPECT_TRUE(mayAskForKittyGraphics(term)) << term;
    }
    // Only one member is named, so sixelLimit keeps its default, and the check for the S query
    // below relies on that default being true.
    const std::string queries = capabilityQueries({.kittyGraphics = false});
    // ESC _ opens the kitty query; without it none of that query's text can leak onto a title or
    // the screen.
    EXPECT_EQ(queries.find("\x1b_"), std::string::npos);
    EXPECT_NE(queries.find("\x1b[?2;1;0S"), std::string::npos);
    EXPECT_EQ(queries.substr(queries.size() - 3), "\x1b[c");
}

// kitty has no sixel and logs the sixel limit query as a parse error at every start: where
// the environment names kitty, the query is left out; inside tmux the kitty query is.
TEST(ChooseQueries, LeaveOutWhatTheNamedTerminalWouldMisread) {
    // Each case names a TERM value and at most one environment variable, so every result can be
    // traced to one of the two.
    struct Case {
        const char* term;
        const char* variable;  // set to "1", or nothing
        QueryChoice expected;
    };
    // TERM_PROGRAM changes nothing here, as it does not single out kitty. TMUX drops the kitty
    // query even though TERM still claims xterm-256color, so the variable outweighs the name.
    for (const Case& c : {
             Case{"xterm-kitty", nullptr, {.kittyGraphics = true, .sixelLimit = false}},
             Case{
                 "xterm-256color", "KITTY_WINDOW_ID", {.kittyGraphics = true, .sixelLimit = false}},
             Case{"xterm-256color", nullptr, {.kittyGraphics = true, .sixelLimit = true}},
             Case{"xterm-256color", "TERM_PROGRAM", {.kittyGraphics = true, .sixelLimit = true}},
             Case{"xterm-256color", "TMUX", {.kittyGraphics = false, .sixelLimit = true}},
             Case{"tmux-256color", nullptr, {.kittyGraphics = false, .sixelLimit = true}},
         }) {
        // Takes the place of getenv: "1" for the case's own variable and null for every other
        // name, so the real environment of the test run has no influence. The string_view makes
        // the comparison one of text; two char pointers would be compared by address.
        const auto variable = [&](const char* name) -> const char* {
            return c.variable != nullptr && std::string_view(name) == c.variable ? "1" : nullptr;
        };
        EXPECT_EQ(chooseQueries(c.term, variable), c.expected)
            << c.term << " " << (c.variable != nullptr ? c.variable : "");
    }
    const std::string queries = capabilityQueries({.sixelLimit = false});
    // This looks for a bare capital S anywhere, so it also requires that the remaining queries
    // contain none.
    EXPECT_EQ(queries.find('S'), std::string::npos) << "no CSI … S";
    EXPECT_NE(queries.find("\x1b_Gi=31,"), std::string::npos);
    EXPECT_NE(queries.find("\x1b[14t"), std::string::npos);
    EXPECT_EQ(queries.substr(queries.size() - 3), "\x1b[c");
}

TEST(EnvironmentNamesTheTerminal, KnowsTerminalsThatAnswer) {
    struct Case {
        const char* term;
        const char* variable;  // set to "1", or nothing
        bool expected;
    };
    // A plain xterm-256color proves nothing, since many terminals claim that name; it takes a
    // telling variable or a telling TERM. HOME is there to show that a variable merely being set
    // is not enough.
    for (const Case& c : {
             Case{"xterm-kitty", nullptr, true},
             Case{"xterm-256color", "KITTY_WINDOW_ID", true},
             Case{"xterm-256color", "TERM_PROGRAM", true},
             Case{"xterm-256color", "WEZTERM_EXECUTABLE", true},
             Case{"foot", nullptr, true},
             Case{"xterm-256color", nullptr, false},
             Case{"vt100", "HOME", false},
             Case{"", nullptr, false},
         }) {
        const auto variable = [&](const char* name) -> const char* {
            return c.variable != nullptr && std::string_view(name) == c.variable ? "1" : nullptr;
        };
        EXPECT_EQ(environmentNamesTheTerminal(c.term, variable), c.expected)
            << c.term << " " << (c.variable != nullptr ? c.variable : "");
    }
}

TEST(MergeAnswers, AddsWhatALateReplySaysAndKeepsTheRest) {
    // There is no device attributes reply in these bytes, so answered starts out false.
    TerminalAnswers answers = parseReplies("\x1b[6;16;8t\x1b[4;400;640t");
    // The new cell report replaces {8, 16} with {10, 20}; the text area is absent from the late
    // reply and must survive.
    mergeAnswers(answers, parseReplies("\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t"));
    EXPECT_TRUE(answers.kittyGraphics);
    EXPECT_FALSE(answers.answered);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(answers.cell, (PixelSize{10, 20}));
    EXPECT_EQ(answers.textArea, (PixelSize{640, 400}));
    // This reply parses with kittyGraphics false, yet the earlier true must remain: a merge can
    // turn a flag on, not off.
    mergeAnswers(answers, parseReplies("\x1b[?62c"));
    EXPECT_TRUE(answers.answered);
    EXPECT_TRUE(answers.kittyGraphics);
}

TEST(CheckReply, KnowsAWholeReplyItsStartAndKeysThatAreNone) {
    struct Case {
        std::string bytes;
        ReplyCheck expected;
    };
    // Incomplete means that further bytes could still make a reply, so even a lone ESC counts. A
    // whole reply with one more byte behind it is NotAReply. Alt+a is written in octal because
    // "\x1ba" would be read as a single hexadecimal escape, the a being a hex digit.
    for (const Case& c : {
             Case{"\x1b[?62;22c", ReplyCheck::Whole},
             Case{"\x1b[?63;1;2;4;6;9;15;22c", ReplyCheck::Whole},
             Case{"\x1b[6;16;8t", ReplyCheck::Whole},
             Case{"\x1b[4;400;640t", ReplyCheck::Whole},
             Case{"\x1b[?2;0;1000;792S", ReplyCheck::Whole},
             Case{"\x1b_Gi=31;OK\x1b\\", ReplyCheck::Whole},
             Case{"\x1b", ReplyCheck::Incomplete},
             Case{"\x1b[", ReplyCheck::Incomplete},
             Case{"\x1b[?62;2", ReplyCheck::Incomplete},
             Case{"\x1b_Gi=31;O", ReplyCheck::Incomplete},
             Case{"\x1b_Gi=31;OK\x1b", ReplyCheck::Incomplete},
             Case{"\033a", ReplyCheck::NotAReply},          // Alt+a
             Case{"\x1b[A", ReplyCheck::NotAReply},         // an arrow curses did not know
             Case{"\x1b[2~", ReplyCheck::NotAReply},        // a function key
             Case{"\x1b[62c", ReplyCheck::NotAReply},       // no private marker
             Case{"\x1b[8;25;80t", ReplyCheck::NotAReply},  // not a report that was asked for
             Case{"\x1b[?62c1", ReplyCheck::NotAReply},     // a key after the reply
             Case{"\x1b_Xabc\x1b\\", ReplyCheck::NotAReply},
             Case{"1", ReplyCheck::NotAReply},
         }) {
        // The first byte, mostly ESC, is left out of the message so that a failure does not send
        // live escape sequences to the terminal. Every case has at least one byte, which substr(1)
        // needs.
        EXPECT_EQ(checkReply(c.bytes), c.expected) << c.bytes.substr(1);
    }
}

// A pseudo-terminal whose far end reads the queries and may answer them.
class QueriedTerminal : public ::testing::Test {
  protected:
    // The tests hand slave_ to askTerminal as its terminal; master_ is the side on which the
    // queries come out and the replies go in.
    void SetUp() override { ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
    // The thread uses master_, so it must have ended before the descriptors are closed. A
    // std::thread destroyed while still joinable would also end the program. Tests that joined it
    // themselves, or never started it, skip the join.
    void TearDown() override {
        if (answerer_.joinable()) {
            answerer_.join();
        }
        close(master_);
        close(slave_);
    }
    // Answers once all queries have arrived, as the terminal would; `later` after a pause.
    void answerWith(std::string reply, std::string later = {},
                    std::chrono::milliseconds pause = {}) {
        // The strings and the pause are captured by value, since the parameters are gone once
        // answerWith returns while the thread is still running.
        answerer_ = std::thread([this, reply, later, pause] {
            std::string got;
            char buffer[256];
            // The queries may arrive in several pieces. The device attributes request ends them,
            // so finding it in the collected text means that all have come.
            while (got.find("\x1b[c") == std::string::npos) {
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0) {
                    return;
                }
                got.append(buffer, static_cast<std::size_t>(n));
            }
            // Written by the thread without a lock: a test may read it only after joining
            // answerer_.
            queriesSeen_ = got;
            EXPECT_EQ(write(master_, reply.data(), reply.size()),
                      static_cast<ssize_t>(reply.size()));
            // With the default arguments the pause is zero and the second write sends no bytes,
            // returning 0 as expected.
            std::this_thread::sleep_for(pause);
            EXPECT_EQ(write(master_, later.data(), later.size()),
                      static_cast<ssize_t>(later.size()));
        });
    }
    int master_ = -1;
    int slave_ = -1;
    std::thread answerer_;
    std::string queriesSeen_;
};

TEST_F(QueriedTerminal, ReadsTheAnswersUpToDeviceAttributes) {
    answerWith("\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?62;4c");
    // Five seconds is only an upper bound; the exchange ends as soon as the device attributes
    // reply is read.
    const TerminalAnswers answers = askTerminal(slave_, slave_, {std::chrono::seconds(5)}).answers;
    answerer_.join();
    EXPECT_EQ(queriesSeen_, capabilityQueries());
    EXPECT_TRUE(answers.answered);
    EXPECT_TRUE(answers.kittyGraphics);
    EXPECT_TRUE(answers.sixel);
    EXPECT_EQ(answers.cell, (PixelSize{8, 16}));
    // A timeout of 0 makes poll report the present state without waiting; 0 means that no input is
    // ready.
    pollfd pending{slave_, POLLIN, 0};
    EXPECT_EQ(poll(&pending, 1, 0), 0) << "every reply was read: none is left to arrive as a key";
}

// kitty on a cold start answers the first queries in time and the fence later: once a first
// reply has come, the fence is awaited longer.
TEST_F(QueriedTerminal, AwaitsTheFenceLongerOnceAFirstReplyHasCome) {
    // The rest follows after 300 ms, well past the first limit of 100 ms and well within the
    // second of 5 s. With the first limit alone, both the cell size and the fence would be missed.
    answerWith("\x1b_Gi=31;OK\x1b\\", "\x1b[6;16;8t\x1b[?62;22c", std::chrono::milliseconds(300));
    const QueryExchange exchange =
        askTerminal(slave_, slave_, {std::chrono::milliseconds(100), std::chrono::seconds(5)});
    answerer_.join();
    EXPECT_TRUE(exchange.answers.answered);
    EXPECT_TRUE(exchange.answers.kittyGraphics);
    EXPECT_EQ(exchange.answers.cell, (PixelSize{8, 16}));
}

// Keys typed while the terminal answers, and anything after the fence read in the same piece,
// are handed on with the replies: nothing typed is lost.
TEST_F(QueriedTerminal, HandsOnEverythingItRead) {
    // Two keys stand before the fence, and a size report and a key behind it. Stopping exactly at
    // the fence would lose the last two.
    const std::string sent = "ab\x1b[?62;4c\x1b[6;16;8tx";
    answerWith(sent);
    const QueryExchange exchange = askTerminal(slave_, slave_, {std::chrono::seconds(5)});
    answerer_.join();
    EXPECT_TRUE(exchange.answers.sixel);
    EXPECT_EQ(exchange.received, sent);
}

// No answerer is started, so the queries go unanswered and only the first limit can end the wait.
TEST_F(QueriedTerminal, GivesUpAtTheTimeoutWhenNothingAnswersAndRestoresTheModes) {
    termios before{};
    ASSERT_EQ(tcgetattr(slave_, &before), 0);
    const auto start = std::chrono::steady_clock::now();
    const QueryExchange exchange =
        askTerminal(slave_, slave_, {std::chrono::milliseconds(50), std::chrono::seconds(5)});
    const TerminalAnswers& answers = exchange.answers;
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(answers, TerminalAnswers{});
    EXPECT_GE(waited, std::chrono::milliseconds(50));
    // Two seconds lies below the second limit of 5 s, so this would also catch the longer wait
    // being used although no first reply came.
    EXPECT_LT(waited, std::chrono::seconds(2)) << "the wait has an end";
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    // The local flags hold echo and line-by-line input, the modes an exchange of raw replies has
    // to switch off for a while.
    EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST(AskTerminal, AsksNothingOfAFileThatIsNoTerminal) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    EXPECT_EQ(askTerminal(pipeEnds[0], pipeEnds[1], {std::chrono::seconds(5)}).answers,
              TerminalAnswers{});
    // With the last writing end closed, read returns 0 at once if the pipe is empty; left open, it
    // would block. Had a query been written, read would return 1.
    close(pipeEnds[1]);
    char byte = 0;
    EXPECT_EQ(read(pipeEnds[0], &byte, 1), 0) << "no query was written";
    close(pipeEnds[0]);
}

}  // namespace
}  // namespace zel
