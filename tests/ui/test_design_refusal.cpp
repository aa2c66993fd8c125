/*
 * Checks the box that showDesignRefusal draws for a rejected filter design, by reading back its
 * frame, colours and Russian text. Each test queues the answer to the closing prompt before the
 * call, since the box waits for a line. In the checks text takes the row first, while ch, fg and
 * bg take the column first.
 */
#include <gtest/gtest.h>

#include "tests/support/screen_fixture.h"
#include "ui/design_refusal.h"

namespace zel {
namespace {

using Reason = DesignRefusal::Reason;

class DesignRefusalTest : public ScreenTest {};

// The box: window 12-61, 12-20; single frame from window (2, 2) to (49, 7).
constexpr int kLeft = 13, kTop = 13, kRight = 60, kBottom = 18;

TEST_F(DesignRefusalTest, TheBoxTellsWhatIsWrongInTheGraphBoxStyle) {
    keys.typeLine("abc");
    showDesignRefusal(DesignRefusal{Reason::OrderTooLarge, FilterKind::LowPass, 97, 30});
    EXPECT_EQ(keys.keysLeft(), 0u);
    // CP866 codes of the single-line corners ┌, ┐, └ and ┘, in the order checked.
    EXPECT_EQ(ch(kLeft, kTop), 0xDA);
    EXPECT_EQ(ch(kRight, kTop), 0xBF);
    EXPECT_EQ(ch(kLeft, kBottom), 0xC0);
    EXPECT_EQ(ch(kRight, kBottom), 0xD9);
    EXPECT_EQ(fg(kLeft, kTop), 1);
    EXPECT_EQ(bg(kLeft, kTop), 7);
    EXPECT_EQ(bg(12, 12), 7) << "the box is painted up to its window's corner";
    EXPECT_EQ(text(14, 14, 38), "Порядок фильтра 97 больше");
    EXPECT_EQ(text(15, 14, 27), "допустимого 30");
    EXPECT_EQ(text(17, 29, 44), "Нажмите -<Enter>");
    EXPECT_EQ(fg(29, 17), 4) << "the prompt is red";
    EXPECT_EQ(text(17, 45, 47), "abc") << "what was typed stands after the prompt";
    EXPECT_TRUE(screen().cursorShape().visible()) << "the dialog asked again needs the cursor";
}

TEST_F(DesignRefusalTest, EveryExplanationFitsInsideTheFrame) {
    const Reason reasons[] = {
        Reason::BadSampleRate, Reason::EdgeOutOfRange, Reason::EdgesOutOfOrder, Reason::BadLevels,
        Reason::OrderTooSmall, Reason::OrderTooLarge,  Reason::NotFinite};
    for (const Reason reason : reasons) {
        for (const FilterKind kind : kFilterKinds) {
            resetConsole();
            keys.pressEnter();
            // -32768 fills six characters, so an explanation that prints the number is tested near
            // its widest.
            showDesignRefusal(DesignRefusal{reason, kind, -32768, 40});
            // A line too long would run over the right border, so 0xB3 (│) must still stand in
            // rows 14 to 17.
            for (int row = kTop + 1; row < kBottom; ++row) {
                EXPECT_EQ(ch(kRight, row), 0xB3) << int(reason) << " " << int(kind) << " " << row;
            }
            // Columns 14 to 59 are the 46 cells between the borders.
            EXPECT_NE(text(kTop + 1, kLeft + 1, kRight - 1), std::string(46, ' '))
                << "an explanation is shown";
        }
    }
}

TEST_F(DesignRefusalTest, TheEdgeOrderOfTheKindIsNamed) {
    keys.pressEnter();
    showDesignRefusal(DesignRefusal{Reason::EdgesOutOfOrder, FilterKind::BandStop, 0, 0});
    EXPECT_EQ(text(15, 14, 41), "пропускания 1 < задержки 1 <");
    EXPECT_EQ(text(16, 14, 41), "< задержки 2 < пропускания 2");
}

}  // namespace
}  // namespace zel
