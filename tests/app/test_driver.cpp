#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/driver.h"
#include "app/settings.h"
#include "fixedpoint/sweep_plan.h"
#include "platform/program_error.h"
#include "tests/support/screen_fixture.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

// Each test runs in a directory of its own, so the settings file is the test's.
class DriverTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        previous_ = fs::current_path();
        directory_ = fs::temp_directory_path() / ("zel-driver-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(counter_++));
        fs::create_directories(directory_);
        for (const char* font : {"trip.chr", "litt.chr", "sans.chr", "goth.chr"}) {
            fs::copy_file(fs::path(ZEL_FONT_DIR) / font, directory_ / font);
        }
        fs::current_path(directory_);
        s = std::make_unique<DesignState>();
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(directory_);
        ScreenTest::TearDown();
    }

    // The title screen waits for Enter before the settings are read.
    void startUpPastTheTitle() {
        keys.pressEnter();
        startUp(*s);
    }
    void down() { keys.pressExtended(kScanDown); }
    void right(int times = 1) {
        for (int i = 0; i < times; ++i) {
            keys.pressExtended(kScanRight);
        }
    }

    // Filter kind: Enter on the first item is the low-pass filter.
    void typeLowPassSpecification(const char* pass, const char* stop) {
        keys.pressEnter();
        keys.typeLine(pass);
        keys.typeLine(stop);
        keys.typeLine("8000");
        keys.typeLine("40");
        keys.typeLine("1");
    }
    void chooseChebyshev() {
        down();
        keys.pressEnter();
    }
    // From the raw cascade to the last coefficient screen, taking the default amplitude and
    // by default those of the word lengths (12, 24 and 16 bits).
    void typeRealisation(const char* adcBits = "", const char* aluBits = "",
                         const char* coeffBits = "") {
        keys.pressEnter();  // raw cascade
        keys.pressEnter();  // normalised cascade and gain
        keys.typeLine(adcBits);
        keys.typeLine("");  // amplitude: 2^(adcBits - 1)
        keys.typeLine("100");
        keys.typeLine("500");
        keys.typeLine("100");
        keys.typeLine(aluBits);
        keys.typeLine(coeffBits);
        keys.pressEnter();  // quantised words
        keys.pressEnter();  // quantised cascade
    }
    void typeWholeDesign() {
        typeLowPassSpecification("1000", "1500");
        chooseChebyshev();
        typeRealisation();
    }

    std::unique_ptr<DesignState> s;

  private:
    fs::path previous_;
    fs::path directory_;
    static inline int counter_ = 0;
};

TEST_F(DriverTest, ADesignRunsEveryStageAndEndsWithOneTone) {
    startUpPastTheTitle();
    EXPECT_EQ(keys.pictures().size(), 2u) << "the title screen came first";
    typeWholeDesign();
    runDesign(*s);
    // Nothing overflowed: no summary waited for a key.
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(s->spec.filterKind, FilterKind::LowPass);
    EXPECT_EQ(s->spec.approximationKind, Chebyshev);
    EXPECT_EQ(s->design.order, 6);
    EXPECT_EQ(s->design.sectionCount, 3);
    EXPECT_EQ(s->real.sweepPointCount, 4);
    EXPECT_EQ(s->real.sweepStartHz, 100);
    // The sweep measured 100 to 400 Hz, then ran the reference.
    const std::vector<PlannedRun> plan = planRuns(s->real);
    ASSERT_EQ(plan.size(), 5u);
    EXPECT_EQ(plan[0].frequencyHz, 100);
    EXPECT_EQ(plan[3].frequencyHz, 400);
    EXPECT_EQ(s->analysis.responseCount, 4);
    EXPECT_GT(s->analysis.referenceAmplitude, 0);
    EXPECT_EQ(s->kept.designCount, 1);
    EXPECT_TRUE(s->kept.graphPending);
    EXPECT_EQ(keys.tones(), (std::vector<RecordedTone>{{1000, 1000}}));
    // The last progress screen was sent before the tone: the frame and the final count.
    EXPECT_EQ(keys.lastFrame().text(9, 30, 49), "Колличество итераций");
    std::string count = std::to_string(s->analysis.iterationCount - 1);
    count.resize(7, ' ');
    EXPECT_EQ(keys.lastFrame().text(11, 37, 43), count);

    // The settings were saved after the last dialog, with the defaults the dialogs put in.
    SettingsRecord saved;
    loadSettings(saved);
    EXPECT_EQ(saved, s->kept.lastInput);
    EXPECT_EQ(saved.passEdgeHighHz, 1000);
    EXPECT_EQ(saved.adcBits, 12);
    EXPECT_EQ(saved.aluBits, 24);
    EXPECT_EQ(saved.coeffBits, 16);
    EXPECT_EQ(saved.signalAmplitude, 2048);
    EXPECT_EQ(fs::file_size(kSettingsFileName), kSettingsRecordSize);
}

// The reference run of the low-pass example overflows in every section with a 12-bit
// arithmetic unit; the sweep from 100 to 400 Hz does not.
TEST_F(DriverTest, AnOverflowingAnalysisIsSummedUpAfterTheToneAndWaitsForEnter) {
    startUpPastTheTitle();
    typeLowPassSpecification("1000", "1500");
    chooseChebyshev();
    typeRealisation("", "12", "8");

    EXPECT_THROW(runDesign(*s), ScriptExhausted);  // no Enter for the summary

    EXPECT_EQ(keys.tones(), (std::vector<RecordedTone>{{1000, 1000}})) << "the tone came first";
    const TextScreen& shown = keys.lastFrame();
    EXPECT_EQ(shown.text(6, 22, 58), "Внимание! Результаты анализа искажены");
    EXPECT_EQ(shown.text(10, 10, 70), "   1            0          388" + std::string(31, ' '));
    EXPECT_EQ(shown.text(11, 10, 39), "   2            0          387");
    EXPECT_EQ(shown.text(12, 10, 39), "   3            0          387");
    EXPECT_EQ(shown.text(15, 33, 47), "Нажмите-<Enter>");
}

// The impatient user presses Enter while the closing tone sounds: the summary still shows and
// waits for the Enter pressed once it is there.
TEST_F(DriverTest, AnEnterPressedDuringTheToneDoesNotDismissTheSummary) {
    startUpPastTheTitle();
    typeLowPassSpecification("1000", "1500");
    chooseChebyshev();
    typeRealisation("", "12", "8");
    keys.setKeysOnlyWhenAsked(true);  // typed after the analysis's last look at the keyboard
    keys.pressEnter();                // during the tone
    keys.markKeysTypedLater();
    keys.pressEnter();  // once the summary shows

    runDesign(*s);

    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(keys.lastFrame().text(6, 22, 58), "Внимание! Результаты анализа искажены");
    EXPECT_EQ(keys.tones(), (std::vector<RecordedTone>{{1000, 1000}}));
}

// With 6-bit coefficients the first section gets a pole at z = 1: its output stays 0, nothing
// overflows, and only the summary says why. Enter goes on to the result menu.
TEST_F(DriverTest, ASectionUnstableAfterQuantisationIsNamedInTheSummary) {
    startUpPastTheTitle();
    typeLowPassSpecification("1000", "1500");
    chooseChebyshev();
    typeRealisation("8", "8", "6");
    keys.markKeysTypedLater();        // the Enter is typed once the summary shows
    keys.pressEnter();                // the summary
    keys.setKeysOnlyWhenAsked(true);  // and not read by the analysis

    runDesign(*s);

    EXPECT_EQ(keys.keysLeft(), 0u);
    const TextScreen& shown = keys.lastFrame();
    EXPECT_EQ(shown.text(10, 10, 70),
              "   1            0            0  неустойчиво после квантования");
    EXPECT_EQ(shown.text(11, 10, 70), std::string(61, ' ')) << "one section only";
    EXPECT_EQ(shown.text(13, 33, 47), "Нажмите-<Enter>");
}

TEST_F(DriverTest, TheResultMenuLoopsWithoutRepeatingTheTone) {
    startUpPastTheTitle();
    typeWholeDesign();
    runDesign(*s);
    keys.pressEnter();  // "ТАБЛИЦА"
    keys.pressEnter();  // its wait for Enter
    right();
    keys.pressEnter();  // "КОЭФФИЦИЕНТЫ"
    keys.pressEnter();  // its wait
    right(2);
    keys.pressEnter();  // "ГРАФИК": no wait of the driver's own
    keys.pressEnter();  // the graph's own wait after its one curve
    right(4);
    keys.pressEnter();  // "ВЫХОД"
    EXPECT_EQ(runResultMenu(*s), MenuOutcome::EndProgram);
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(s->kept.menuChoice, ResultMenuItem::Exit);
    EXPECT_EQ(keys.tones().size(), 1u);
}

TEST_F(DriverTest, ANewDesignStartsAtTheFilterKindMenuWithTheLastValuesAsDefaults) {
    startUpPastTheTitle();
    typeWholeDesign();
    runDesign(*s);
    right(3);
    keys.pressEnter();  // "ПОВТ.РАСЧЕТ"
    EXPECT_EQ(runResultMenu(*s), MenuOutcome::NewDesign);

    keys.pressEnter();  // low-pass again; then stop at the first field
    EXPECT_THROW(runDesign(*s), ScriptExhausted);
    EXPECT_EQ(text(7, 7, 17), "ТИП ФИЛЬТРА") << "the filter-kind menu, no title screen";
    EXPECT_EQ(text(14, 9, 47), " граничная пропускания =    ( 1000.0 ):");
}

TEST_F(DriverTest, ABrokenSpecificationIsRefusedAndAskedAgainWithTheTypedValues) {
    startUpPastTheTitle();
    typeLowPassSpecification("1500", "1000");  // pass edge above the stop edge
    keys.pressEnter();                         // the refusal box
    EXPECT_THROW(runDesign(*s), ScriptExhausted);
    EXPECT_EQ(s->kept.lastInput.passEdgeHighHz, 1500);
    EXPECT_EQ(s->kept.lastInput.stopEdgeHighHz, 1000);
    EXPECT_EQ(s->raw.order, 0) << "no order was estimated for the broken specification";
    EXPECT_EQ(text(14, 9, 47), " граничная пропускания =    ( 1500.0 ):");
}

TEST_F(DriverTest, AnOrderThatDoesNotFitSendsTheUserBackToTheSpecification) {
    startUpPastTheTitle();
    // Butterworth needs order 97 here: more poles than the prototype holds.
    typeLowPassSpecification("1000", "1050");
    keys.pressEnter();  // Butterworth
    keys.pressEnter();  // the refusal box
    EXPECT_THROW(runDesign(*s), ScriptExhausted);
    EXPECT_EQ(s->raw.order, 0) << "a refused design leaves the cascade as it was";
    EXPECT_EQ(s->raw.sectionCount, 0) << "no cascade for an order that does not fit";
    EXPECT_EQ(text(14, 9, 47), " граничная пропускания =    ( 1000.0 ):");
}

TEST_F(DriverTest, TheProgramEndsWithExitCodeZeroAfterTheLastMenuChoice) {
    // Keys pressed while the analysis runs are read and ignored; this user waits for the menu.
    keys.setKeysOnlyWhenAsked(true);
    keys.pressEnter();  // the title screen
    typeWholeDesign();
    right(4);
    keys.pressEnter();
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(keys.keysLeft(), 0u);
}

TEST_F(DriverTest, KeysPressedDuringTheAnalysisAreReadAndIgnored) {
    startUpPastTheTitle();
    typeWholeDesign();
    right(4);  // pressed during the sweep: not seen by the result menu
    keys.pressKey('x');
    runDesign(*s);
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(s->analysis.responseCount, 4);
}

TEST_F(DriverTest, EscDuringTheAnalysisEndsTheProgramWithExitCodeZero) {
    keys.pressEnter();  // the title screen
    typeWholeDesign();
    keys.pressKey(kEscape);
    try {
        runProgram();
        FAIL() << "the program went on after Esc";
    } catch (const ProgramError& exit) {
        EXPECT_EQ(exit.category, ErrorCategory::Ended);
    }
    EXPECT_TRUE(keys.tones().empty());
    // The settings were saved before the analysis began.
    SettingsRecord saved;
    loadSettings(saved);
    EXPECT_EQ(saved.sweepEndHz, 500);
}

}  // namespace
}  // namespace zel
