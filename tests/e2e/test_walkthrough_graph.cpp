// The response graph in the real program: after an analysis "ГРАФИК" shows the picture and
// waits for Enter once per curve; a second design overlays the first one's curve, so it
// waits twice; Enter after the last curve brings the result menu back on a clean screen.
#include <string>

#include "tests/e2e/walkthrough_steps.h"

namespace zel::e2e::walk {
namespace {

bool isPictureSymbol(char32_t c) {
    return (c >= 0x2580 && c <= 0x259F) || (c >= 0x2801 && c <= 0x28FF) ||
           (c >= 0x1FB00 && c <= 0x1FBFF);
}

int pictureSymbols(const PtyTerminal& term) {
    int count = 0;
    for (int row = 1; row <= term.rows(); ++row) {
        for (int column = 1; column <= term.columns(); ++column) {
            count += isPictureSymbol(term.character(column, row)) ? 1 : 0;
        }
    }
    return count;
}

const Spec kTyped{.passEdgeHighHz = 1000,
                  .stopEdgeHighHz = 1500,
                  .sampleRateHz = 8000,
                  .stopAttenuationDb = 40,
                  .passRippleDb = 1};

// A low-pass Chebyshev design up to the result menu; the second one takes every default.
void analyse(PtyTerminal& term, bool first) {
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    const SpecEntries typed = first ? SpecEntries{.passEdgeHighHz = "1000",
                                                  .stopEdgeHighHz = "1500",
                                                  .sampleRateHz = "8000",
                                                  .stopAttenuationDb = "40",
                                                  .passRippleDb = "1"}
                                    : SpecEntries{};
    ASSERT_TRUE(answerAll(term, lowPassDialog(first ? Spec{} : kTyped, typed)));
    ASSERT_TRUE(pickApproximation(term, Chebyshev));
    ASSERT_TRUE(passCascadeScreens(term));
    const RealisationEntries sweep =
        first
            ? RealisationEntries{.sweepStartHz = "100", .sweepEndHz = "3900", .sweepStepHz = "100"}
            : RealisationEntries{};
    const Realisation defaults = first ? Realisation{12, 2048, 0, 0, 0, 24, 16}
                                       : Realisation{12, 2048, 100, 3900, 100, 24, 16};
    ASSERT_TRUE(answerRealisation(term, defaults, sweep, 2048));
    ASSERT_TRUE(passQuantisedScreens(term));
}

// "ГРАФИК", then `waits` Enters, each while the picture still shows.
void showGraph(PtyTerminal& term, int waits) {
    term.pressRight();
    term.pressRight();
    term.pressEnter();
    for (int wait = 1; wait <= waits; ++wait) {
        ASSERT_TRUE(term.waitUntil([&] { return pictureSymbols(term) > 100; }, "the graph"))
            << "wait " << wait << "\n"
            << term.screenText();
        EXPECT_EQ(term.screenText().find("ГРАФИК"), std::string::npos) << "wait " << wait;
        term.settle();
        term.pressEnter();
    }
    ASSERT_TRUE(waitForResultMenu(term));
    EXPECT_EQ(pictureSymbols(term), 0) << term.screenText();
}

TEST(WalkGraph, EachDesignsGraphWaitsOncePerCurveAndReturnsToTheMenu) {
    PtyTerminal term;
    ASSERT_NO_FATAL_FAILURE(analyse(term, true));
    ASSERT_NO_FATAL_FAILURE(showGraph(term, 1));

    // "ПОВТ.РАСЧЕТ": the second design's graph overlays the first one's curve.
    for (int i = 0; i < 3; ++i) {
        term.pressRight();
    }
    term.pressEnter();
    ASSERT_NO_FATAL_FAILURE(analyse(term, false));
    ASSERT_NO_FATAL_FAILURE(showGraph(term, 2));
    ASSERT_TRUE(leaveThroughExit(term));
}

}  // namespace
}  // namespace zel::e2e::walk
