/*
 * Checks the warning shown when an analysis was distorted, from raw counts per section to the
 * finished box. sectionTroubles turns four arrays into a list of records, and showAnalysisSummary
 * draws such a list on the text screen, a page at a time, and waits for Enter on each. Since that
 * call blocks on the keyboard, a test queues its keys first, then makes the call, then examines
 * the frame that was showing when a key was last awaited. Expected rows follow from the number of
 * sections listed, as the box grows with them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/screen_fixture.h"
#include "ui/analysis_summary.h"

namespace zel {
namespace {

// The box: screen columns 8 to 72 from row 5; sections from screen row 10.
constexpr int kLeft = 8;
// Both frame columns belong to the box, which leaves columns 9 to 71, 63 in all, for text.
constexpr int kRight = 72;
constexpr int kTop = 5;
constexpr int kFirstSectionRow = 10;

class AnalysisSummaryTest : public ScreenTest {};

TEST(SectionTroublesTest, ListsTheSectionsThatOverflowedOrAreUnstableInOrder) {
    // The empty braces zero every entry; the test then sets only the sections it is about.
    SectionOverflows sweep{};
    SectionOverflows reference{};
    SectionInstability before{};
    SectionInstability unstable{};
    // The index is the section number itself, so entry 2 must come out as section 2.
    sweep[2] = 5;
    reference[3] = 387;
    unstable[4] = true;
    // Unstable as given: so it stays whatever the quantisation makes of it.
    before[5] = true;
    // The call below gives a cascade of 5 sections, so entries 6 and 7 must be ignored although
    // they are set.
    reference[6] = 9;  // beyond the cascade
    unstable[7] = true;

    const std::vector<SectionTrouble> troubles =
        sectionTroubles(sweep, reference, before, unstable, 5);

    // An assertion that stops the test, because the lines below index the list up to 3.
    ASSERT_EQ(troubles.size(), 4u);
    EXPECT_EQ(troubles[0].section, 2);
    EXPECT_EQ(troubles[0].sweepOverflows, 5);
    EXPECT_EQ(troubles[0].referenceOverflows, 0);
    EXPECT_EQ(troubles[0].instability, Instability::None);
    EXPECT_EQ(troubles[1].section, 3);
    EXPECT_EQ(troubles[1].referenceOverflows, 387);
    EXPECT_EQ(troubles[2].section, 4);
    EXPECT_EQ(troubles[2].instability, Instability::AfterQuantisation);
    EXPECT_EQ(troubles[3].section, 5);
    EXPECT_EQ(troubles[3].instability, Instability::BeforeQuantisation);
    // Twenty sections without a count or a flag give an empty list, the case in which no box
    // appears.
    EXPECT_TRUE(sectionTroubles({}, {}, {}, {}, 20).empty());
}

// The reference run of the low-pass example with a 12-bit arithmetic unit.
TEST_F(AnalysisSummaryTest, ListsEverySectionWithItsCountsInAYellowDoubleFrame) {
    // A colour the box does not use: where black is found later, the call must have painted it.
    paintScreen(Magenta);
    // Keys queued from here on count as typed after the box is drawn; those queued earlier do not
    // answer it.
    keys.markKeysTypedLater();
    keys.pressEnter();

    // Each record holds section, overflows in the sweep, overflows in the reference run, and
    // instability. The 12 after the list is the width of the arithmetic unit.
    showAnalysisSummary({{1, 0, 388, Instability::None},
                         {2, 12, 387, Instability::None},
                         {3, 0, 387, Instability::AfterQuantisation}},
                        12);

    EXPECT_EQ(keys.keysLeft(), 0u);
    const TextScreen& shown = keys.lastFrame();  // as the box waited for Enter
    // text takes a row, then the first and last column, both included; cell, used further down,
    // takes the column first.
    EXPECT_EQ(shown.text(kTop, kLeft, kLeft), "╔");
    EXPECT_EQ(shown.text(kTop, kRight, kRight), "╗");
    // Three sections fill rows 10 to 12, the remedy stands in row 14, the Enter prompt in 15, and
    // so the lower frame in 16, which is kTop + 11.
    EXPECT_EQ(shown.text(kTop + 11, kLeft, kLeft), "╚");
    EXPECT_EQ(shown.text(kTop + 11, kRight, kRight), "╝");
    EXPECT_EQ(shown.text(6, 22, 58), "Внимание! Результаты анализа искажены");
    EXPECT_EQ(shown.text(8, 10, 33), "Блок  Число переполнений");
    EXPECT_EQ(shown.text(9, 10, 39), "      на частотах   на эталоне");
    EXPECT_EQ(shown.text(8, 60, 70), std::string(11, ' '));  // one page: no page mark
    // Reading all 63 inner columns shows that a section which is not unstable has nothing but
    // blanks after its counts: 31 characters of text and 32 blanks.
    EXPECT_EQ(shown.text(kFirstSectionRow, 9, 71),
              "    1            0          388" + std::string(32, ' '));
    EXPECT_EQ(shown.text(kFirstSectionRow + 1, 10, 39), "   2           12          387");
    EXPECT_EQ(shown.text(kFirstSectionRow + 2, 10, 70),
              "   3            0          387  неустойчиво после квантования");
    // The list has both overflows and an unstable section, and the unit is below 16 bits, so this
    // one line has to name all three remedies.
    EXPECT_EQ(shown.text(14, 10, 69),
              "Увеличьте разрядность коэфф. и АЛУ (или уменьшите амплитуду)");
    EXPECT_EQ(shown.text(15, 33, 47), "Нажмите-<Enter>");
    for (int column = kLeft; column <= kRight; ++column) {
        EXPECT_EQ(backgroundOf(shown.cell(column, 12).attr), Black) << column;
    }
    EXPECT_EQ(foregroundOf(shown.cell(10, kFirstSectionRow + 2).attr), Yellow);
    EXPECT_EQ(foregroundOf(shown.cell(10, 14).attr), Yellow);
    EXPECT_EQ(foregroundOf(shown.cell(33, 15).attr), Red);
    // The screen around the box was cleared black: no stale overflow box shows beside it.
    EXPECT_EQ(backgroundOf(shown.cell(1, 1).attr), Black);
    EXPECT_EQ(backgroundOf(shown.cell(80, 25).attr), Black);
    // Row 17 is the first below the lower frame.
    EXPECT_EQ(shown.text(17, 1, 80), std::string(80, ' '));
}

// A section unstable as given is no matter of coefficient bits: the box says so.
TEST_F(AnalysisSummaryTest, ASectionUnstableAsGivenIsToldApartFromOneMadeUnstable) {
    keys.markKeysTypedLater();
    keys.pressEnter();

    // Neither section overflowed, yet both are listed with zero counts: instability alone is
    // enough.
    showAnalysisSummary(
        {{1, 0, 0, Instability::BeforeQuantisation}, {2, 0, 0, Instability::AfterQuantisation}},
        12);

    const TextScreen& shown = keys.lastFrame();
    // This longer wording ends in column 71, the last one inside the frame; one more letter would
    // not fit.
    EXPECT_EQ(shown.text(kFirstSectionRow, 10, 71),
              "   1            0            0  неустойчиво уже до квантования");
    EXPECT_EQ(shown.text(kFirstSectionRow + 1, 10, 70),
              "   2            0            0  неустойчиво после квантования");
}

// One line says what to change, centred under the sections: what overflowed wants a wider
// arithmetic unit or a smaller amplitude, but from 16 bits on a wider unit stores no more,
// what is unstable more coefficient bits.
struct RemedyCase : NamedCase {
    // The remedy depends on the list as a whole, not on one section, so a case may spread its
    // troubles over several.
    std::vector<SectionTrouble> troubles;
    std::int16_t aluBits;
    const char* remedy;
};

class AnalysisSummaryRemedy : public AnalysisSummaryTest,
                              public ::testing::WithParamInterface<RemedyCase> {};

TEST_P(AnalysisSummaryRemedy, NamesWhatToChange) {
    const RemedyCase& c = GetParam();
    keys.markKeysTypedLater();
    keys.pressEnter();

    showAnalysisSummary(c.troubles, c.aluBits);

    const TextScreen& shown = keys.lastFrame();
    // One row is left free below the sections: with two of them the remedy stands in row 10 + 2 +
    // 1 = 13.
    const int row = kFirstSectionRow + static_cast<int>(c.troubles.size()) + 1;
    const std::string line = shown.text(row, kLeft + 1, kRight - 1);
    // start is the number of blanks on the left and after the number on the right. Blanks are one
    // byte each, so both are also column counts, however many bytes the letters between them take.
    const std::size_t start = line.find_first_not_of(' ');
    ASSERT_NE(start, std::string::npos) << "no remedy line";
    const std::size_t end = line.find_last_not_of(' ');
    EXPECT_EQ(line.substr(start, end - start + 1), c.remedy);
    const std::size_t after = line.size() - 1 - end;
    // An odd remainder cannot be halved: a text of 60 columns leaves 3 of 63, so 1 and 2 blanks
    // are accepted. The sizes are unsigned, so the smaller is taken from the larger to avoid
    // wrapping round.
    EXPECT_LE(start > after ? start - after : after - start, 1u) << "centred: " << line;
    EXPECT_EQ(shown.text(row + 1, 33, 47), "Нажмите-<Enter>");
}

// Widths 15 and 16 mark the boundary between the two overflow remedies. The case that is only
// unstable has 24 bits and no word about the unit, as its width matters only when something
// overflowed.
INSTANTIATE_TEST_SUITE_P(
    Troubles, AnalysisSummaryRemedy,
    ::testing::Values(
        RemedyCase{"SweepOverflow",
                   {{1, 3, 0, Instability::None}},
                   12,
                   "Увеличьте разрядность АЛУ или уменьшите амплитуду"},
        RemedyCase{"ReferenceOverflow",
                   {{1, 0, 3, Instability::None}, {4, 0, 1, Instability::None}},
                   15,
                   "Увеличьте разрядность АЛУ или уменьшите амплитуду"},
        RemedyCase{"OverflowAtTheCeiling",
                   {{1, 3, 0, Instability::None}},
                   16,
                   "Уменьшите амплитуду (АЛУ шире 16 разрядов не поможет)"},
        RemedyCase{"OverflowWithAWideUnit",
                   {{1, 0, 3, Instability::None}},
                   32,
                   "Уменьшите амплитуду (АЛУ шире 16 разрядов не поможет)"},
        RemedyCase{"Unstable",
                   {{2, 0, 0, Instability::AfterQuantisation}},
                   24,
                   "Увеличьте разрядность коэффициентов"},
        RemedyCase{"OverflowInOneUnstableInAnother",
                   {{1, 5, 0, Instability::None}, {2, 0, 0, Instability::AfterQuantisation}},
                   12,
                   "Увеличьте разрядность коэфф. и АЛУ (или уменьшите амплитуду)"},
        RemedyCase{"OverflowInOneUnstableInAnotherAtTheCeiling",
                   {{1, 5, 0, Instability::None}, {2, 0, 0, Instability::AfterQuantisation}},
                   24,
                   "Увеличьте разрядность коэфф. и уменьшите амплитуду"}),
    CaseName());

// Keys typed before the box is drawn (during the analysis or its tone) are not its answer: it
// waits for an Enter typed once it shows.
TEST_F(AnalysisSummaryTest, KeysTypedBeforeTheBoxShowsDoNotDismissIt) {
    // Three early keys, two of them Enter. Were they accepted, the first would close the box and
    // the Enter queued last would be left over.
    keys.pressEnter();
    keys.typeText("x");
    keys.pressEnter();
    keys.markKeysTypedLater();
    keys.pressEnter();

    showAnalysisSummary({{2, 12, 387, Instability::None}}, 12);

    EXPECT_EQ(keys.keysLeft(), 0u) << "the Enter typed after the box dismissed it";
    EXPECT_EQ(keys.lastFrame().text(6, 22, 58), "Внимание! Результаты анализа искажены");
}

TEST_F(AnalysisSummaryTest, NothingWentWrongShowsNothingAndWaitsForNothing) {
    paintScreen(Magenta);
    // It must still be in the queue afterwards; a box that was drawn and dismissed would have used
    // it up.
    keys.pressEnter();  // meant for whatever comes next

    showAnalysisSummary({}, 12);

    EXPECT_EQ(keys.keysLeft(), 1u);
    // Row 12 would cross the box if there were one, so an unbroken magenta row shows that nothing
    // was drawn or cleared.
    expectBackground(12, 1, 80, Magenta);
}

// Twenty sections do not fit one box: eleven, then after Enter the rest. A full page reaches
// screen row 24.
struct PageCase : NamedCase {
    // 0 leaves the first page waiting, 1 dismisses it and leaves the second waiting.
    int enters;  // before the box that is looked at waits
    int firstSection, lastSection;
    const char* pageMark;
};

class AnalysisSummaryPages : public AnalysisSummaryTest,
                             public ::testing::WithParamInterface<PageCase> {};

TEST_P(AnalysisSummaryPages, AFullCascadeTakesTwoPages) {
    std::vector<SectionTrouble> troubles;
    for (std::int16_t k = 1; k <= 20; ++k) {
        // Only sweep overflows, at 12 bits, so both pages must carry the same remedy.
        troubles.push_back({k, k, 0, Instability::None});
    }
    keys.markKeysTypedLater();
    for (int i = 0; i < GetParam().enters; ++i) {
        keys.pressEnter();
    }

    // The keys run out while the page under test waits for its Enter. The exception ends the call
    // there, and lastFrame then holds that very page.
    EXPECT_THROW(showAnalysisSummary(troubles, 12), ScriptExhausted);

    const TextScreen& shown = keys.lastFrame();
    // 11 rows on the first page and 20 - 12 + 1 = 9 on the second.
    const int rows = GetParam().lastSection - GetParam().firstSection + 1;
    for (int i = 0; i < rows; ++i) {
        // Section numbers are set flush right in four columns: three blanks before 9, two before
        // 10.
        EXPECT_EQ(shown.text(kFirstSectionRow + i, 10, 13),
                  std::string(4 - std::to_string(GetParam().firstSection + i).size(), ' ') +
                      std::to_string(GetParam().firstSection + i))
            << i;
    }
    EXPECT_EQ(shown.text(8, 60, 70), GetParam().pageMark);
    EXPECT_EQ(shown.text(kFirstSectionRow + rows + 1, 16, 64),
              "Увеличьте разрядность АЛУ или уменьшите амплитуду")
        << "on every page";
    EXPECT_EQ(shown.text(kFirstSectionRow + rows + 2, 33, 47), "Нажмите-<Enter>");
    // For the full page this is row 10 + 11 + 3 = 24, and for the second 10 + 9 + 3 = 22: the box
    // shrinks with its contents.
    EXPECT_EQ(shown.text(kFirstSectionRow + rows + 3, kLeft, kLeft), "╚");
}

INSTANTIATE_TEST_SUITE_P(Pages, AnalysisSummaryPages,
                         ::testing::Values(PageCase{"First", 0, 1, 11, "стр. 1 из 2"},
                                           PageCase{"Second", 1, 12, 20, "стр. 2 из 2"}),
                         CaseName());

}  // namespace
}  // namespace zel
