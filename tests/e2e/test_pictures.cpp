// Pictures in the terminal: the program asks the terminal what it can show before anything
// else, whatever the terminal answers (kitty, sixel, or nothing at all) no reply arrives as a
// key, and the dialogs work at once.
#include "tests/e2e/pty_terminal.h"

namespace zel::e2e {
namespace {

constexpr std::string_view kKittyQueryStart = "\x1b_Gi=31,";

struct Terminal {
    const char* name;
    QueryAnswers answers;
};
constexpr Terminal kTerminals[] = {
    {"kitty", QueryAnswers::Kitty},
    {"sixel", QueryAnswers::Sixel},
    {"silent", QueryAnswers::None},
    {"libvterm", QueryAnswers::Emulator},
};

TEST(PictureQueries, ComeFirstAndNoReplyArrivesAsAKey) {
    for (const Terminal& terminal : kTerminals) {
        SCOPED_TRACE(terminal.name);
        PtyTerminal term(PtyOptions().answeringQueriesAs(terminal.answers));
        ASSERT_TRUE(term.waitForText("ТИП ФИЛЬТРА"));
        EXPECT_EQ(term.output().rfind(kKittyQueryStart, 0), 0U)
            << "the queries are the first bytes written";
        EXPECT_EQ(term.output().find(kKittyQueryStart, 1), std::string::npos) << "asked once only";
        EXPECT_EQ(term.screenText().find("i=31"), std::string::npos) << "no query shows as text";
        // The menu reacts to exactly the keys pressed: Down, Down, Up ends on the second item.
        term.pressDown();
        term.pressDown();
        term.pressUp();
        term.pressEnter();
        // The high-pass dialog asks for the stop edge first.
        EXPECT_TRUE(term.waitForText("граничная задержки =       (")) << term.screenText();
    }
}

}  // namespace
}  // namespace zel::e2e
