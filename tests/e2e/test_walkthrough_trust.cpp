// What the real program tells about its own arithmetic and entries: the summary after the
// tone of a design that overflowed or went unstable, an amplitude the converter cannot give
// refused in place, and no digit of a refused entry left in its field.
#include "tests/e2e/walkthrough_steps.h"

namespace zel::e2e::walk {
namespace {

const SpecEntries kChebyshevExample{.passEdgeHighHz = "1000",
                                    .stopEdgeHighHz = "1500",
                                    .sampleRateHz = "8000",
                                    .stopAttenuationDb = "40",
                                    .passRippleDb = "1"};

// The summary box: screen columns 8 to 72 from row 5, the sections from row 10.
constexpr int kBoxLeft = 8;
constexpr int kFirstSectionRow = 10;
constexpr const char* kSummaryTitle = "Внимание! Результаты анализа искажены";

// Waits until the field has been blanked for another attempt: `cells` blanks where typing
// starts and the cursor back there.
::testing::AssertionResult waitForBlankedField(PtyTerminal& term, const Field& field, int cells) {
    return term.waitUntil(
        [&] {
            return term.text(field.inputColumn(), field.row, cells) ==
                       std::string(static_cast<std::size_t>(cells), ' ') &&
                   term.cursorPosition() == std::pair{field.inputColumn(), field.row};
        },
        "the field at row " + std::to_string(field.row) + " blanked for " + std::to_string(cells) +
            " cells");
}

// The low-pass Chebyshev example with a 12-bit arithmetic unit and 8-bit coefficients: the
// reference run overflows in all three sections.
TEST(WalkTrust, AnOverflowingDesignIsSummedUpBeforeTheResultMenu) {
    PtyTerminal term;
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    ASSERT_TRUE(answerAll(term, lowPassDialog({}, kChebyshevExample)));
    ASSERT_TRUE(pickApproximation(term, Chebyshev));
    ASSERT_TRUE(passCascadeScreens(term));
    ASSERT_TRUE(answerRealisation(term, Realisation{12, 2048, 0, 0, 0, 24, 16},
                                  {.sweepStartHz = "100",
                                   .sweepEndHz = "500",
                                   .sweepStepHz = "100",
                                   .aluBits = "12",
                                   .coeffBits = "8"},
                                  2048));
    ASSERT_TRUE(startAnalysis(term));

    ASSERT_TRUE(term.waitForTextAt(6, kSummaryTitle));
    EXPECT_EQ(term.text(kBoxLeft, 5, 2), "╔═");
    EXPECT_EQ(term.text(10, 8, 24), "Блок  Число переполнений");
    EXPECT_EQ(term.text(10, 9, 30), "      на частотах   на эталоне");
    EXPECT_EQ(term.text(10, kFirstSectionRow, 30), "   1            0          388");
    EXPECT_EQ(term.text(10, kFirstSectionRow + 1, 30), "   2            0          387");
    EXPECT_EQ(term.text(10, kFirstSectionRow + 2, 30), "   3            0          387");
    EXPECT_EQ(term.text(16, kFirstSectionRow + 4, 49),
              "Увеличьте разрядность АЛУ или уменьшите амплитуду");
    EXPECT_EQ(term.text(33, kFirstSectionRow + 5, 15), "Нажмите-<Enter>");
    EXPECT_EQ(term.foreground(10, kFirstSectionRow), kYellow);
    EXPECT_EQ(term.background(10, kFirstSectionRow), kBlack);
    EXPECT_EQ(term.foreground(16, kFirstSectionRow + 4), kYellow);
    EXPECT_EQ(term.foreground(33, kFirstSectionRow + 5), kRed);
    term.settle();
    EXPECT_TRUE(term.waitForTextAt(6, kSummaryTitle)) << "it waits for Enter";

    term.pressEnter();
    ASSERT_TRUE(waitForResultMenu(term));
    ASSERT_TRUE(leaveThroughExit(term));
}

// On the first start: an entry of eleven digits, refused, leaves no digit behind when 1000 is
// typed; an 8-bit converter refuses the amplitude 1000 in place; 6-bit coefficients put a
// pole of the first section on the unit circle, and the summary says so.
TEST(WalkTrust, RefusedEntriesLeaveNothingBehindAndAnUnstableSectionIsNamed) {
    PtyTerminal term;
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    std::vector<Field> spec = lowPassDialog({}, kChebyshevExample);
    Field passEdge = spec.front();
    passEdge.entry = "12345678901";
    ASSERT_TRUE(answer(term, passEdge));
    ASSERT_TRUE(waitForBlankedField(term, passEdge, 11));
    term.typeLine("1000");
    ASSERT_TRUE(waitForField(term, spec.at(1)));
    EXPECT_EQ(term.text(passEdge.inputColumn(), passEdge.row, 11), "1000       ");
    ASSERT_TRUE(answerAll(term, {spec.begin() + 1, spec.end()}));
    ASSERT_TRUE(pickApproximation(term, Chebyshev));
    ASSERT_TRUE(passCascadeScreens(term));

    ASSERT_TRUE(answer(term, adcField(12, "8")));
    ASSERT_TRUE(waitForNotice(term, 128));
    const Field amplitude = amplitudeField(128, "1000");
    ASSERT_TRUE(answer(term, amplitude));
    ASSERT_TRUE(waitForBlankedField(term, amplitude, 4));
    term.typeLine("128");
    ASSERT_TRUE(
        answerAll(term, {sweepStartField(0, "100"), sweepEndField(0, "500"),
                         sweepStepField(0, "100"), aluField(24, "8"), coeffField(16, "6")}));
    ASSERT_TRUE(startAnalysis(term));

    ASSERT_TRUE(term.waitForTextAt(6, kSummaryTitle));
    EXPECT_EQ(term.text(10, kFirstSectionRow, 61),
              "   1            0            0  неустойчиво после квантования");
    EXPECT_EQ(term.text(23, kFirstSectionRow + 2, 35), "Увеличьте разрядность коэффициентов");
    EXPECT_EQ(term.text(33, kFirstSectionRow + 3, 15), "Нажмите-<Enter>");
    term.pressEnter();
    ASSERT_TRUE(waitForResultMenu(term));
    ASSERT_TRUE(leaveThroughExit(term));
}

}  // namespace
}  // namespace zel::e2e::walk
