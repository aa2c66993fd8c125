// The dialog's cursor stays visible wherever the first pass showed it: after the refusal box of
// a broken specification, after a resize and after the program was stopped and continued.
#include <signal.h>

#include "tests/e2e/walkthrough_steps.h"

namespace zel::e2e::walk {
namespace {

// The stop edge, 1000 Hz, lies below the pass edge, 1500 Hz, which no low-pass filter can have, so
// these answers lead to the refusal box.
const SpecEntries kStopBelowPass{.passEdgeHighHz = "1500",
                                 .stopEdgeHighHz = "1000",
                                 .sampleRateHz = "8000",
                                 .stopAttenuationDb = "40",
                                 .passRippleDb = "1"};

// Visibility and position are checked in the same poll, so a cursor that is still hidden, or shown
// elsewhere during a redraw, only prolongs the wait.
[[nodiscard]] ::testing::AssertionResult cursorShownAt(PtyTerminal& term, const Field& field) {
    return term.waitUntil(
        [&] {
            return term.cursorVisible() &&
                   term.cursorPosition() == std::pair{field.inputColumn(), field.row};
        },
        "the cursor shown in " + field.shown);
}

TEST(Cursor, ShownInTheDialogAfterTheRefusalBox) {
    PtyTerminal term;
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    ASSERT_TRUE(answerAll(term, lowPassDialog({}, kStopBelowPass)));
    ASSERT_TRUE(term.waitForText("Нажмите -<Enter>"));
    term.pressEnter();
    // The first field is now expected with the refused entry's 1500.
    const Field first = lowPassDialog({.passEdgeHighHz = 1500}, {})[0];
    ASSERT_TRUE(waitForField(term, first));
    EXPECT_TRUE(cursorShownAt(term, first));
}

TEST(Cursor, ShownInTheDialogAfterAResize) {
    PtyTerminal term;
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    const Field first = lowPassDialog({}, {})[0];
    ASSERT_TRUE(cursorShownAt(term, first));
    term.resize(70, 20);
    // Seeing the notice proves the small size was handled; without this wait the two resizes could
    // merge into no change at all.
    ASSERT_TRUE(term.waitForText("слишком мало"));
    term.resize(80, 25);
    EXPECT_TRUE(cursorShownAt(term, first));
    term.resize(100, 30);
    // The 80x25 layout is centred in 100x30: (100-80)/2 = 10 columns right and (30-25)/2 = 2 rows
    // down, rounded down.
    EXPECT_TRUE(cursorShownAt(term, Field{first.column + 10, first.row + 2, first.shown, ""}));
}

TEST(Cursor, ShownInTheDialogAfterStopAndContinue) {
    PtyTerminal term;
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    const Field first = lowPassDialog({}, {})[0];
    ASSERT_TRUE(cursorShownAt(term, first));
    term.sendSignal(SIGTSTP);
    // SIGCONT discards a stop signal still pending, so SIGTSTP needs time to arrive first.
    term.settle();
    term.sendSignal(SIGCONT);
    EXPECT_TRUE(cursorShownAt(term, first));
    // Typing shows that the field still takes keys where the cursor stands.
    term.typeText("12");
    EXPECT_TRUE(term.waitUntil([&] { return term.text(first.inputColumn(), first.row, 2) == "12"; },
                               "12 typed"));
}

}  // namespace
}  // namespace zel::e2e::walk
