// Terminals that claim absurd sizes, answer late, half or out of turn, windows beyond any
// screen, and Ctrl-Z while a picture shows: the program never crashes, never locks, never
// types a reply into a field, and always shows its current screen.
#include <signal.h>

#include <functional>
#include <string>

#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/walkthrough_steps.h"

namespace zel::e2e {
namespace {

constexpr std::string_view kKittyOk = "\x1b_Gi=31;OK\x1b\\";
constexpr std::string_view kKittyDelete = "\x1b_Ga=d,d=I,q=2,i=6480\x1b\\";
constexpr std::string_view kKittyPicture = "\x1b_Ga=T";
// The UTF-8 leads of the symbols the symbol form draws with: block elements, sextants and
// Braille dots.
constexpr std::string_view kSymbolLeads[] = {"\xe2\x96", "\xf0\x9f\xac", "\xe2\xa0",
                                             "\xe2\xa1", "\xe2\xa2",     "\xe2\xa3"};

std::size_t count(const std::string& text, std::string_view part, std::size_t from = 0) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part, from); at != std::string::npos;
         at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

bool symbolsOnScreen(const PtyTerminal& term) {
    for (int row = 1; row <= term.rows(); ++row) {
        for (int column = 1; column <= term.columns(); ++column) {
            const char32_t c = term.character(column, row);
            if ((c >= 0x2580 && c <= 0x259F) || (c >= 0x2800 && c <= 0x28FF) ||
                (c >= 0x1FB00 && c <= 0x1FBFF)) {
                return true;
            }
        }
    }
    return false;
}

[[nodiscard]] ::testing::AssertionResult kittyPictureAfter(PtyTerminal& term, std::size_t from,
                                                           std::string_view size = "") {
    return term.waitUntil(
        [&] {
            const std::size_t at = term.output().find(kKittyPicture, from);
            return at != std::string::npos &&
                   (size.empty() || term.output().find(size, at) != std::string::npos);
        },
        "a kitty picture");
}

ScriptedReplies kittyWithCell(std::string cell) {
    return {std::string(kKittyOk), std::move(cell), "", "", "\x1b[?62;22c"};
}

// A cell claimed beyond any font is not believed: the title shows at the usual cell size
// (532x399 in 80x25 cells of 8x16), Enter goes on, the terminal is restored at the end.
TEST(AbsurdClaims, AreNotBelievedAndThePictureHasItsUsualSize) {
    for (const char* cell :
         {"\x1b[6;100000;100000t", "\x1b[6;2147483647;2147483647t", "\x1b[6;2000;2000t"}) {
        SCOPED_TRACE(cell + 1);
        PtyTerminal term(
            PtyOptions().answeringQueriesWith(kittyWithCell(cell)).stayingAtTheTitle());
        ASSERT_TRUE(kittyPictureAfter(term, 0, "s=532,v=399,"));
        term.pressEnter();
        ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
        term.pressCtrl('c');
        EXPECT_TRUE(term.waitForExit().killedBy(SIGINT));
        EXPECT_TRUE(terminalRestored(term));
    }
}

// A sixel limit beyond any screen limits nothing; one too small to read gives symbols.
TEST(AbsurdClaims, ASixelLimitIsBoundedToARealScreen) {
    const auto sixelWithLimit = [](std::string limit) {
        return ScriptedReplies{"", "\x1b[6;16;8t", "", std::move(limit), "\x1b[?63;4c"};
    };
    PtyTerminal huge(PtyOptions()
                         .answeringQueriesWith(sixelWithLimit("\x1b[?2;0;2147483647;2147483647S"))
                         .stayingAtTheTitle());
    EXPECT_TRUE(huge.waitUntil(
        [&] { return huge.output().find("\x1bP0;1;0q\"1;1;512;384#") != std::string::npos; },
        "the sixel title at 512x384"));

    PtyTerminal tiny(
        PtyOptions().answeringQueriesWith(sixelWithLimit("\x1b[?2;0;16;16S")).stayingAtTheTitle());
    EXPECT_TRUE(tiny.waitUntil([&] { return symbolsOnScreen(tiny); }, "the title in symbols"));
    EXPECT_EQ(tiny.output().find("\x1bP0;1;0q"), std::string::npos);
}

// A terminal that answered nothing may still answer: reply-like bytes are looked at after
// every Esc. A run longer than curses can push back is keys all the same, and the program
// goes on taking keys.
TEST(LateReplies, AReplyLikeRunLongerThanCursesHoldsIsKeysAndNothingLocks) {
    PtyTerminal term(PtyOptions().answeringQueriesAs(QueryAnswers::None));
    ASSERT_TRUE(walk::pickFilterKind(term, walk::LowPass));
    const std::vector<walk::Field> fields =
        walk::lowPassDialog({}, {.passEdgeHighHz = "1000", .stopEdgeHighHz = "2000"});
    ASSERT_TRUE(walk::waitForField(term, fields[0]));
    term.sendBytes("\x1b[" + std::string(136, '7'));
    term.settle(200ms);
    term.pressEscape();
    term.typeLine("1000");
    ASSERT_TRUE(walk::answer(term, fields[1])) << term.screenText();
    EXPECT_EQ(term.text(fields[0].inputColumn(), fields[0].row, 6), "1000  ") << term.screenText();
}

TEST(LateReplies, ALongProgramCommandAtTheTitleIsKeysAndEnterStillGoesOn) {
    PtyTerminal term(PtyOptions().answeringQueriesAs(QueryAnswers::None).stayingAtTheTitle());
    ASSERT_TRUE(term.waitUntil([&] { return symbolsOnScreen(term); }, "the title"));
    term.sendBytes("\x1b_G" + std::string(253, 'x'));
    term.settle(200ms);
    term.pressEnter();
    EXPECT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
}

// The device attributes cut short by the start-up timeout: their rest, after Enter at the
// title, is no key in the first field.
TEST(LateReplies, TheRestOfAReplyCutShortIsNoKey) {
    PtyTerminal term(
        PtyOptions().answeringQueriesWith({"", "", "", "", "\x1b[?62;"}).stayingAtTheTitle());
    ASSERT_TRUE(term.waitUntil([&] { return symbolsOnScreen(term); }, "the title"));
    term.pressEnter();
    walk::expectFieldUntouchedBy(term, [&] { term.sendBytes("4c"); });
}

// A reply after the fence, when no more were awaited: no key either.
TEST(LateReplies, AStrayReplyAfterTheFenceIsNoKey) {
    PtyTerminal term(PtyOptions().answeringQueriesAs(QueryAnswers::Kitty));
    walk::expectFieldUntouchedBy(term, [&] { term.sendBytes("\x1b[6;16;8t"); });
}

// kitty on a cold start answers after the usual limit: where the environment names it, the
// replies are awaited longer and the first picture is already kitty's.
TEST(StartUp, AwaitsATerminalTheEnvironmentNamesLonger) {
    PtyTerminal term(PtyOptions()
                         .withEnvironment("KITTY_WINDOW_ID", "1")
                         .answeringQueriesAs(QueryAnswers::Kitty)
                         .holdingReplies()
                         .stayingAtTheTitle());
    term.settle(400ms);
    term.releaseReplies();
    ASSERT_TRUE(kittyPictureAfter(term, 0));
    const std::size_t picture = term.output().find(kKittyPicture);
    for (const std::string_view lead : kSymbolLeads) {
        EXPECT_EQ(term.output().substr(0, picture).find(lead), std::string::npos)
            << "no symbols before the kitty picture";
    }
}

// Capabilities that come after the wait are not lost: the picture shown is drawn again with
// them.
TEST(StartUp, ACapabilityReplyThatComesLateIsUsedForThePicture) {
    PtyTerminal term(
        PtyOptions().answeringQueriesAs(QueryAnswers::Kitty).holdingReplies().stayingAtTheTitle());
    ASSERT_TRUE(term.waitUntil([&] { return symbolsOnScreen(term); }, "the title in symbols"));
    const std::size_t before = term.output().size();
    term.releaseReplies();
    ASSERT_TRUE(kittyPictureAfter(term, before, "s=532,v=399,"));
    term.pressEnter();
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    EXPECT_NE(term.output().find(kKittyDelete, before), std::string::npos);
}

// The title is the one picture graphics start with: the blank page before it is not sent.
TEST(TitlePicture, IsTheOnlyPictureSentAtTheTitle) {
    PtyTerminal term(PtyOptions().answeringQueriesAs(QueryAnswers::Kitty).stayingAtTheTitle());
    ASSERT_TRUE(kittyPictureAfter(term, 0));
    term.settle();
    EXPECT_EQ(count(term.output(), kKittyPicture), 1U);
}

// A window beyond any screen is unusable like a small one: the notice, until a usable size
// comes back, then the picture again; nothing crashes.
TEST(HugeWindow, ShowsTheNoticeAndThePictureAgainAtAUsableSize) {
    PtyTerminal term(PtyOptions().answeringQueriesAs(QueryAnswers::Kitty).stayingAtTheTitle());
    ASSERT_TRUE(kittyPictureAfter(term, 0));
    term.settle();
    std::size_t before = term.output().size();
    term.claimWindowSize(65535, 65535);
    ASSERT_TRUE(term.waitForText("слишком велико")) << term.screenText();
    EXPECT_TRUE(term.waitForText("65535×65535"));
    EXPECT_NE(term.output().find(kKittyDelete, before), std::string::npos);
    term.pressEnter();  // not the program's while the notice shows
    term.settle();
    before = term.output().size();
    term.claimWindowSize(80, 25);
    ASSERT_TRUE(kittyPictureAfter(term, before, "s=532,v=399,"));
    term.pressEnter();
    ASSERT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    term.pressCtrl('c');
    EXPECT_TRUE(term.waitForExit().killedBy(SIGINT));
    EXPECT_TRUE(terminalRestored(term));
}

TEST(HugeWindow, WhileStartingShowsTheNotice) {
    PtyTerminal term(PtyOptions().stayingAtTheTitle());
    term.claimWindowSize(65535, 65535);
    term.settle();
    term.claimWindowSize(2001, 100);
    ASSERT_TRUE(term.waitForText("2001×100")) << term.screenText();
    term.claimWindowSize(80, 25);
    ASSERT_TRUE(term.waitUntil([&] { return symbolsOnScreen(term); }, "the title"));
}

// Ctrl-Z while a picture shows: the kitty image is removed before the shell gets the
// terminal, and after fg the picture is drawn again, in every form. (The program runs in an
// orphaned process group here, so the stop itself is skipped: it comes back at once.)
TEST(Suspend, RemovesThePictureAndDrawsItAgainAfterwards) {
    for (const QueryAnswers answers :
         {QueryAnswers::Kitty, QueryAnswers::Sixel, QueryAnswers::None}) {
        SCOPED_TRACE(static_cast<int>(answers));
        PtyTerminal term(PtyOptions().answeringQueriesAs(answers).stayingAtTheTitle());
        ASSERT_TRUE(term.waitUntil(
            [&] {
                return symbolsOnScreen(term) ||
                       term.output().find(kKittyPicture) != std::string::npos ||
                       term.output().find("\x1bP0;1;0q") != std::string::npos;
            },
            "the title"));
        term.settle();
        const std::size_t before = term.output().size();
        term.sendSignal(SIGTSTP);
        ASSERT_TRUE(term.waitUntil(
            [&] { return term.output().find("\x1b[?1049h", before) != std::string::npos; },
            "the program back in its screen"));
        const std::size_t back = term.output().find("\x1b[?1049h", before);
        if (answers == QueryAnswers::Kitty) {
            const std::size_t removed = term.output().find(kKittyDelete, before);
            EXPECT_LT(removed, term.output().find("\x1b[?1049l", before)) << "before the shell's";
            EXPECT_TRUE(kittyPictureAfter(term, back));
        } else if (answers == QueryAnswers::Sixel) {
            EXPECT_TRUE(term.waitUntil(
                [&] { return term.output().find("\x1bP0;1;0q", back) != std::string::npos; },
                "the sixel title again"));
        } else {
            EXPECT_TRUE(term.waitUntil([&] { return symbolsOnScreen(term); }, "symbols again"));
        }
        term.pressEnter();
        EXPECT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
    }
}

}  // namespace
}  // namespace zel::e2e
