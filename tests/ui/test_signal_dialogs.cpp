#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/screen_fixture.h"
#include "ui/signal_dialogs.h"

namespace zel {
namespace {

// The dialogs as the driver runs them on the record.
void converterDialog(DesignState& s) {
    s.real.adcBits = enterAdcBits(s.kept.lastInput);
}

void signalDialog(DesignState& s) {
    enterSignalAndAluBits(s.spec.sampleRateHz, s.real, s.kept.lastInput);
}

void coefficientDialog(DesignState& s) {
    s.real.coeffBits = enterCoeffBits(s.kept.lastInput);
}

class SignalDialogTest : public ScreenTest {
  protected:
    // A settings record as the first start without a settings file leaves it, after the
    // converter dialog accepted its default.
    void afterFirstConverterDialog() {
        s.real.adcBits = 12;
        s.kept.lastInput.adcBits = 12;
    }

    DesignState s;
};

// ---- converter ----------------------------------------------------------------------------

// Box window 5-35, 5-10: window (x, y) is screen (4 + x, 4 + y).
TEST_F(SignalDialogTest, ConverterDialogFirstStartShowsTwelveAndAcceptsIt) {
    paintScreenMagentaOnGrey();
    setCursorShape({5, 7});
    keys.pressEnter();

    converterDialog(s);

    EXPECT_EQ(text(5, 5, 35), "┌" + repeated("─", 29) + "┐");
    EXPECT_EQ(text(6, 5, 35), "│   Введите разрядность АЦП   │");
    EXPECT_EQ(text(7, 5, 35), "│          (12):              │");
    EXPECT_EQ(text(8, 5, 35), "└" + repeated("─", 29) + "┘");
    for (int row : {5, 6, 8}) {
        expectColours(row, 5, 35, White, Magenta);
    }
    expectColours(7, 5, 20, White, Magenta);
    expectColours(7, 21, 24, Yellow, Magenta);  // the field's four blanks, in the typing colour
    expectColours(7, 25, 35, White, Magenta);
    EXPECT_EQ(s.real.adcBits, 12);
    EXPECT_EQ(s.kept.lastInput.adcBits, 12);
    // Shadow 6-37, 6-11; the rest of the screen is cyan.
    for (int row = 6; row <= 11; ++row) {
        expectBackground(row, 36, 37, Black);
    }
    expectBackground(9, 6, 35, Black);
    expectBackground(10, 6, 35, Black);
    expectBackground(11, 6, 37, Black);
    expectBackground(9, 5, 5, Cyan);
    expectBackground(5, 36, 37, Cyan);
    expectBackground(1, 1, 80, Cyan);
    expectBackground(25, 1, 80, Cyan);
    expectBackground(7, 38, 80, Cyan);
    // Typed with the cursor hidden; the cursor comes back afterwards.
    EXPECT_FALSE(keys.lastFrame().cursorShape().visible());
    EXPECT_EQ(cursorShape(), (CursorShape{5, 7}));
}

TEST_F(SignalDialogTest, ConverterLengthIsTypedInYellowAfterTheDefault) {
    s.kept.lastInput.adcBits = 10;
    keys.typeLine("14");
    converterDialog(s);
    EXPECT_EQ(text(7, 16, 22), "(10):14");
    expectColours(7, 21, 22, Yellow, Magenta);
    EXPECT_EQ(s.real.adcBits, 14);
    EXPECT_EQ(s.kept.lastInput.adcBits, 14);
}

// ---- the largest amplitude --------------------------------------------------------------

struct NoticeCase : NamedCase {
    std::int16_t bits;
    std::string value;
};

class MaxAmplitudeNotice : public SignalDialogTest,
                           public ::testing::WithParamInterface<NoticeCase> {};

// Window 57-79, 6-14: window (x, y) is screen (56 + x, 5 + y).
TEST_P(MaxAmplitudeNotice, ShowsTwoToTheBitsLessOneInABlueOnCyanBox) {
    paintScreenMagentaOnGrey();
    showMaxAmplitude(GetParam().bits);

    EXPECT_EQ(text(6, 57, 79), "┌" + repeated("─", 21) + "┐");
    EXPECT_EQ(text(7, 57, 79), "│  Максимальное       │");
    EXPECT_EQ(text(8, 57, 79), "│ значение ампл.      │");
    EXPECT_EQ(text(9, 57, 79), "│ не должно превышать │");
    const std::string value = GetParam().value;
    EXPECT_EQ(text(10, 57, 79), "│  " + value + std::string(19 - value.size(), ' ') + "│");
    EXPECT_EQ(text(11, 57, 79), "│" + std::string(21, ' ') + "│");
    EXPECT_EQ(text(12, 57, 79), "└" + repeated("─", 21) + "┘");
    for (int row = 6; row <= 12; ++row) {
        expectColours(row, 57, 79, Blue, Cyan);
    }
    expectColours(13, 57, 79, Black, LightGray);
    expectColours(5, 57, 79, Black, LightGray);
    expectColours(8, 80, 80, Black, LightGray);
}

// 2^15 does not fit the 16-bit test samples: from 16 bits on the notice shows the largest
// amplitude they hold. Zero and negative lengths give 0.
INSTANTIATE_TEST_SUITE_P(Bits, MaxAmplitudeNotice,
                         ::testing::Values(NoticeCase{"Bits12", 12, "2048"},
                                           NoticeCase{"Bits1", 1, "1"}, NoticeCase{"Bits2", 2, "2"},
                                           NoticeCase{"Bits8", 8, "128"},
                                           NoticeCase{"Bits15", 15, "16384"},
                                           NoticeCase{"Bits16HoldsTheLargest", 16, "32767"},
                                           NoticeCase{"Bits17HoldsTheLargest", 17, "32767"},
                                           NoticeCase{"Bits32767HoldsTheLargest", 32767, "32767"},
                                           NoticeCase{"ZeroBitsGiveZero", 0, "0"},
                                           NoticeCase{"NegativeBitsGiveZero", -5, "0"}),
                         CaseName());

// ---- signal and arithmetic unit ---------------------------------------------------------

// Red box window 8-53, 8-14: window (x, y) is screen (7 + x, 7 + y). The script ends at the
// step field, so the rows the arithmetic-unit box later covers can still be read.
TEST_F(SignalDialogTest, SignalRowsShowDefaultsRightAlignedInSevenBeforeTheirFields) {
    afterFirstConverterDialog();
    paintScreenMagentaOnGrey();
    showMaxAmplitude(12);
    typeLines({"", "100", "5000.25"});

    EXPECT_THROW(signalDialog(s), ScriptExhausted);

    EXPECT_EQ(text(9, 9, 43), "Введите параметры входного сигнала ");
    EXPECT_EQ(text(10, 9, 44), " амплитуда колебаний   =  ( 2048.0):");
    EXPECT_EQ(text(11, 9, 47), " интервал частот    мин. =(    0.0):100");
    EXPECT_EQ(text(12, 9, 51), "                    макс.=(    0.0):5000.25");
    EXPECT_EQ(text(13, 9, 24), " шаг =(    0.0):");
    expectColours(9, 9, 43, White, Red);
    expectColours(10, 9, 44, Yellow, Red);
    expectColours(11, 45, 47, Yellow, Red);
    expectColours(13, 9, 24, Yellow, Red);
    // The notice stays until the step is accepted.
    EXPECT_EQ(text(7, 60, 71), "Максимальное");
    EXPECT_EQ(s.real.signalAmplitude, 2048);
    EXPECT_EQ(s.kept.lastInput.signalAmplitude, 2048);
}

// Asked again, the sweep rows show nothing of the entries before: the start row its prompt
// and the typed start as the default, the rows below blank until they are asked.
TEST_F(SignalDialogTest, ASweepAskedAgainStartsFromBlankRows) {
    afterFirstConverterDialog();
    paintScreenMagentaOnGrey();
    showMaxAmplitude(12);
    typeLines({"", "9999999999", "1e11", "1"});

    EXPECT_THROW(signalDialog(s), ScriptExhausted);

    EXPECT_EQ(text(11, 9, 51), " интервал частот    мин. =(9999999999.0):  ");
    EXPECT_EQ(text(12, 9, 51), std::string(43, ' '));
    EXPECT_EQ(text(13, 9, 51), std::string(43, ' '));
    expectColours(12, 9, 51, Yellow, Red);
}

TEST_F(SignalDialogTest, RedBoxIsPaintedWholeWithTheFrameOneColumnInside) {
    afterFirstConverterDialog();
    paintScreenMagentaOnGrey();
    typeLines({"", "", "", "1", ""});

    signalDialog(s);

    // The frame: (8, 8) to (52, 14); column 53 is painted red outside it.
    EXPECT_EQ(text(8, 8, 53), "┌" + repeated("─", 43) + "┐ ");
    EXPECT_EQ(ch(8, 11), 0xB3);
    EXPECT_EQ(ch(52, 11), 0xB3);
    EXPECT_EQ(text(14, 40, 53), repeated("─", 12) + "┘ ");
    for (int row = 8; row <= 14; ++row) {
        expectBackground(row, 38, 53, Red);
        expectBackground(row, 8, 11, Red);
    }
    // Shadow 10-55, 10-15.
    for (int row = 10; row <= 15; ++row) {
        expectBackground(row, 54, 55, Black);
    }
    expectBackground(15, 39, 53, Black);
    expectColours(9, 54, 55, Black, LightGray);
    expectColours(16, 40, 55, Black, LightGray);
    expectColours(7, 8, 53, Black, LightGray);
}

TEST_F(SignalDialogTest, NoticeIsErasedAndTheArithmeticUnitBoxFollows) {
    afterFirstConverterDialog();
    paintScreenMagentaOnGrey();
    showMaxAmplitude(12);
    setCursorShape({2, 7});
    typeLines({"", "", "", "1", ""});

    signalDialog(s);

    // The notice's area, rows 6 to 12, is plain cyan; its window's last rows are untouched.
    for (int row = 6; row <= 12; ++row) {
        EXPECT_EQ(text(row, 57, 79), std::string(23, ' ')) << row;
        expectColours(row, 57, 79, Blue, Cyan);
    }
    expectColours(13, 57, 79, Black, LightGray);
    // Box window 12-37, 12-17: window (x, y) is screen (11 + x, 11 + y).
    EXPECT_EQ(text(12, 12, 37), "┌" + repeated("─", 24) + "┐");
    EXPECT_EQ(text(13, 12, 37), "│Введите разрядность АЛУ │");
    EXPECT_EQ(text(14, 12, 37), "│      (24):             │");
    EXPECT_EQ(text(15, 12, 37), "└" + repeated("─", 24) + "┘");
    expectColours(13, 12, 37, LightGray, Blue);
    expectColours(14, 19, 23, Yellow, Blue);
    // Shadow 15-38, 15-18.
    for (int row = 15; row <= 18; ++row) {
        expectBackground(row, 38, 38, Black);
    }
    expectBackground(16, 15, 37, Black);
    expectBackground(18, 15, 38, Black);
    expectColours(16, 12, 14, Black, LightGray);
    expectColours(19, 12, 40, Black, LightGray);
    EXPECT_EQ(s.real.aluBits, 24);
    EXPECT_EQ(s.kept.lastInput.aluBits, 24);
    EXPECT_EQ(cursorShape(), (CursorShape{2, 7}));
}

struct StartCase : NamedCase {
    std::string typed;
    double sweepStartHz;
    double remembered;
};

class SweepStart : public SignalDialogTest, public ::testing::WithParamInterface<StartCase> {};

// The sweep starts at the next whole hertz; the typed value stays the default.
TEST_P(SweepStart, FractionalStartIsRoundedUpWhileTheDefaultKeepsTheTypedValue) {
    afterFirstConverterDialog();
    typeLines({"", GetParam().typed, "1000", "10", ""});
    signalDialog(s);
    EXPECT_EQ(s.real.sweepStartHz, GetParam().sweepStartHz);
    EXPECT_EQ(s.kept.lastInput.sweepStartHz, GetParam().remembered);
    EXPECT_EQ(s.real.sweepEndHz, 1000);
    EXPECT_EQ(s.real.sweepStepHz, 10);
}

INSTANTIATE_TEST_SUITE_P(Starts, SweepStart,
                         ::testing::Values(StartCase{"HalfRoundedUp", "20.5", 21, 20.5},
                                           StartCase{"Whole", "20", 20, 20},
                                           StartCase{"TinyRoundedUpToOne", "0.01", 1, 0.01},
                                           StartCase{"JustBelowAHundred", "99.99", 100, 99.99},
                                           StartCase{"EmptyKeepsZero", "", 0, 0}),
                         CaseName());

TEST_F(SignalDialogTest, TheAmplitudeDefaultFollowsTheConverterLength) {
    s.real.adcBits = 16;
    s.kept.lastInput.adcBits = 16;
    typeLines({"", "", "", "1", ""});
    signalDialog(s);
    EXPECT_EQ(s.real.signalAmplitude, 32767);
    EXPECT_EQ(s.kept.lastInput.signalAmplitude, 32767);
}

TEST_F(SignalDialogTest, StoredDefaultsAreShownAndAcceptedWithEmptyLines) {
    s.real.adcBits = 12;
    s.kept.lastInput = SettingsRecord{.signalAmplitude = 1500,
                                      .sweepStartHz = 20.5,
                                      .sweepEndHz = 4000,
                                      .sweepStepHz = 12.5,
                                      .aluBits = 20};
    typeLines({"", "", "", ""});
    EXPECT_THROW(signalDialog(s),
                 ScriptExhausted);  // stops at the ALU field
    EXPECT_EQ(text(10, 35, 44), "( 1500.0):");
    EXPECT_EQ(text(11, 35, 44), "(   20.5):");
    EXPECT_EQ(text(14, 19, 23), "(20):");
    EXPECT_EQ(s.real.signalAmplitude, 1500);
    EXPECT_EQ(s.real.sweepStartHz, 21);
    EXPECT_EQ(s.real.sweepEndHz, 4000);
    EXPECT_EQ(s.real.sweepStepHz, 12.5);
}

// ---- refused values ---------------------------------------------------------------------

struct RefusalCase : NamedCase {
    std::function<void(DesignState&)> dialog;
    std::function<void(DesignState&)> prepare;
    std::vector<std::string> lines;  // every line the dialog reads, refused ones included
    std::function<void(const DesignState&)> check;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

void convertedTwelve(DesignState& s) {
    s.real.adcBits = 12;
    s.kept.lastInput.adcBits = 12;
}

// The lines of the signal dialog with the step and the ALU length valid.
std::vector<std::string> withSignal(std::vector<std::string> amplitudeLines) {
    for (const char* rest : {"0", "100", "10", "24"}) {
        amplitudeLines.push_back(rest);
    }
    return amplitudeLines;
}

const std::vector<RefusalCase>& refusalCases() {
    static const std::vector<RefusalCase> cases{
        {"ConverterZeroThenEight",
         converterDialog,
         [](DesignState&) {},
         {"0", "", "8"},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.adcBits, 8);
             EXPECT_EQ(s.kept.lastInput.adcBits, 8);
         }},
        {"ConverterOutOfRangeThenSixteen",
         converterDialog,
         [](DesignState&) {},
         {"17", "-1", "$FF", "16"},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.adcBits, 16);
             EXPECT_EQ(s.kept.lastInput.adcBits, 16);
         }},
        {"ConverterOneAccepted",
         converterDialog,
         [](DesignState&) {},
         {"1"},
         [](const DesignState& s) { EXPECT_EQ(s.real.adcBits, 1); }},
        {"ConverterOldDefaultRefused",
         converterDialog,
         [](DesignState& s) { s.kept.lastInput.adcBits = 20; },
         {"", "10"},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.adcBits, 10);
             EXPECT_EQ(s.kept.lastInput.adcBits, 10);
         }},
        {"AmplitudeOutOfRangeThenValid", signalDialog, convertedTwelve,
         withSignal({"0", "-1", "2049", "32768", "1e6", "", "1000"}),
         [](const DesignState& s) {
             EXPECT_EQ(s.real.signalAmplitude, 1000);
             EXPECT_EQ(s.kept.lastInput.signalAmplitude, 1000);
         }},
        {"AmplitudeOfTheNoticeAccepted", signalDialog, convertedTwelve, withSignal({"2048"}),
         [](const DesignState& s) { EXPECT_EQ(s.real.signalAmplitude, 2048); }},
        // The notice of an 8-bit converter says at most 128: the remembered 1000 is refused.
        {"AmplitudeAboveTheConverterRefused", signalDialog,
         [](DesignState& s) {
             s.real.adcBits = 8;
             s.kept.lastInput.adcBits = 8;
             s.kept.lastInput.signalAmplitude = 1000;
         },
         withSignal({"", "129", "128.5", "128"}),
         [](const DesignState& s) {
             EXPECT_EQ(s.real.signalAmplitude, 128);
             EXPECT_EQ(s.kept.lastInput.signalAmplitude, 128);
         }},
        {"AmplitudeOldDefaultRefused", signalDialog,
         [](DesignState& s) {
             convertedTwelve(s);
             s.kept.lastInput.signalAmplitude = 40000;
         },
         withSignal({"", "0.5"}),
         [](const DesignState& s) { EXPECT_EQ(s.real.signalAmplitude, 0.5); }},
        {"StepZeroAndNegativeThenValid",
         signalDialog,
         convertedTwelve,
         {"", "100", "500", "0", "-10", "", "100", ""},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.sweepStepHz, 100);
             EXPECT_EQ(s.kept.lastInput.sweepStepHz, 100);
         }},
        // 0, 0.1, ... accumulated: 49 frequencies below 4.8, within the 1000.
        {"FractionalStepOfFortyNineFrequenciesAccepted",
         signalDialog,
         convertedTwelve,
         {"", "0", "4.8", "0.1", ""},
         [](const DesignState& s) { EXPECT_EQ(s.real.sweepStepHz, 0.1); }},
        // 0, 1, ..., 1000: 1001 frequencies. The sweep is asked again from its start, the
        // typed values as the defaults.
        {"StepOfThousandAndOneFrequenciesAsksTheSweepAgain",
         signalDialog,
         convertedTwelve,
         {"", "0", "1000.5", "1", "", "", "2", ""},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.sweepEndHz, 1000.5);
             EXPECT_EQ(s.real.sweepStepHz, 2);
             EXPECT_EQ(s.kept.lastInput.sweepStepHz, 2);
         }},
        // With a start this large the end must be larger still, and every ordinary step is
        // refused: only asking the start and the end again gets the user out.
        {"HugeStartAsksTheSweepAgain",
         signalDialog,
         convertedTwelve,
         {"", "9999999999", "", "1.7e38", "1", "0", "1000", "10", ""},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.sweepStartHz, 0);
             EXPECT_EQ(s.kept.lastInput.sweepStartHz, 0);
             EXPECT_EQ(s.real.sweepEndHz, 1000);
             EXPECT_EQ(s.real.sweepStepHz, 10);
         }},
        {"HugeEndAsksTheSweepAgain",
         signalDialog,
         convertedTwelve,
         {"", "0", "1.7e38", "10", "", "1000", "", ""},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.sweepEndHz, 1000);
             EXPECT_EQ(s.kept.lastInput.sweepEndHz, 1000);
             EXPECT_EQ(s.real.sweepStepHz, 10);
         }},
        // At a sampling rate of 1e-300 Hz the signal's phase at 1e37 Hz is infinite: the sweep
        // is asked again, and one the rate can carry is taken.
        {"SweepTooHighForTheSamplingRateAsksTheSweepAgain",
         signalDialog,
         [](DesignState& s) {
             convertedTwelve(s);
             s.spec.sampleRateHz = 1e-300;
         },
         {"", "1e37", "2e37", "1e37", "0", "0", "1", ""},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.sweepStartHz, 0);
             EXPECT_EQ(s.real.sweepEndHz, 0);
             EXPECT_EQ(s.real.sweepStepHz, 1);
         }},
        {"StepOfExactlyThousandFrequenciesAccepted",
         signalDialog,
         convertedTwelve,
         {"", "0", "1000", "1", ""},
         [](const DesignState& s) { EXPECT_EQ(s.real.sweepStepHz, 1); }},
        // Counted from the rounded-up start 1: 1, 2, ..., 1000. From 0.5 there would be 1001.
        {"StepCountedFromTheRoundedUpStart",
         signalDialog,
         convertedTwelve,
         {"", "0.5", "1000.75", "1", ""},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.sweepStartHz, 1);
             EXPECT_EQ(s.real.sweepStepHz, 1);
         }},
        // An end below the start would measure the start alone, one above half the sampling
        // rate aliases: either is refused in its field, as an amplitude above the converter's.
        {"EndBelowTheStartOrAboveHalfTheRateRefused",
         signalDialog,
         [](DesignState& s) {
             convertedTwelve(s);
             s.spec.sampleRateHz = 8000;
         },
         {"", "3000", "100", "16", "4001", "4000", "50", ""},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.sweepStartHz, 3000);
             EXPECT_EQ(s.real.sweepEndHz, 4000);
             EXPECT_EQ(s.kept.lastInput.sweepEndHz, 4000);
             EXPECT_EQ(s.real.sweepStepHz, 50);
         }},
        // No end could follow a start above half the rate; 4000.5 measures from 4001.
        {"StartAboveHalfTheRateRefused",
         signalDialog,
         [](DesignState& s) {
             convertedTwelve(s);
             s.spec.sampleRateHz = 8000;
         },
         {"", "5000", "4000.5", "100", "", "4000", "40", ""},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.sweepStartHz, 100);
             EXPECT_EQ(s.kept.lastInput.sweepStartHz, 100);
             EXPECT_EQ(s.real.sweepEndHz, 4000);
         }},
        // Below 0 Hz the sweep would measure mirrored frequencies, beyond -fs/2 aliases.
        {"StartBelowZeroRefused",
         signalDialog,
         [](DesignState& s) {
             convertedTwelve(s);
             s.spec.sampleRateHz = 8000;
         },
         {"", "-6000", "-1", "0", "3000", "100", ""},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.sweepStartHz, 0);
             EXPECT_EQ(s.kept.lastInput.sweepStartHz, 0);
             EXPECT_EQ(s.real.sweepEndHz, 3000);
         }},
        // A remembered end of an earlier design at a higher rate is refused like an entry.
        {"EndOldDefaultAboveHalfTheRateRefused",
         signalDialog,
         [](DesignState& s) {
             convertedTwelve(s);
             s.spec.sampleRateHz = 8000;
             s.kept.lastInput.sweepEndHz = 20000;
         },
         {"", "100", "", "3900", "100", ""},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.sweepEndHz, 3900);
             EXPECT_EQ(s.kept.lastInput.sweepEndHz, 3900);
         }},
        {"StepOldDefaultRefused",
         signalDialog,
         [](DesignState& s) {
             convertedTwelve(s);
             s.kept.lastInput.sweepStepHz = 0.0001;
         },
         {"", "0", "1000", "", "", "", "5", ""},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.sweepStepHz, 5);
             EXPECT_EQ(s.kept.lastInput.sweepStepHz, 5);
         }},
        {"ArithmeticUnitOutOfRangeThenThirtyTwo",
         signalDialog,
         convertedTwelve,
         {"", "0", "100", "10", "0", "33", "32"},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.aluBits, 32);
             EXPECT_EQ(s.kept.lastInput.aluBits, 32);
         }},
        {"ArithmeticUnitOneAccepted",
         signalDialog,
         convertedTwelve,
         {"", "0", "100", "10", "1"},
         [](const DesignState& s) { EXPECT_EQ(s.real.aluBits, 1); }},
        {"CoefficientsOutOfRangeThenFour",
         coefficientDialog,
         [](DesignState&) {},
         {"3", "17", "0", "4"},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.coeffBits, 4);
             EXPECT_EQ(s.kept.lastInput.coeffBits, 4);
         }},
        {"CoefficientsSixteenAccepted",
         coefficientDialog,
         [](DesignState&) {},
         {"16"},
         [](const DesignState& s) { EXPECT_EQ(s.real.coeffBits, 16); }},
        {"CoefficientsOldDefaultRefused",
         coefficientDialog,
         [](DesignState& s) { s.kept.lastInput.coeffBits = 24; },
         {"", "12"},
         [](const DesignState& s) {
             EXPECT_EQ(s.real.coeffBits, 12);
             EXPECT_EQ(s.kept.lastInput.coeffBits, 12);
         }},
    };
    return cases;
}

class RefusedValues : public SignalDialogTest, public ::testing::WithParamInterface<RefusalCase> {};

// Every line is read: a refused value is asked again, and the dialog goes on with the next
// valid one. Were a refused value taken, the later lines would land in the wrong fields and
// some would be left over.
TEST_P(RefusedValues, AreAskedAgainUntilAValidValueFollows) {
    const RefusalCase& c = GetParam();
    c.prepare(s);
    typeLines(c.lines);
    c.dialog(s);
    EXPECT_EQ(keys.keysLeft(), 0u);
    c.check(s);
}

INSTANTIATE_TEST_SUITE_P(Rules, RefusedValues, ::testing::ValuesIn(refusalCases()), CaseName());

// ---- coefficients -----------------------------------------------------------------------

// Box window 15-49, 15-20: window (x, y) is screen (14 + x, 14 + y).
TEST_F(SignalDialogTest, CoefficientDialogFirstStartShowsSixteenInBlueOnGrey) {
    paintScreen(Magenta);
    keys.typeLine("");
    coefficientDialog(s);

    EXPECT_EQ(text(15, 15, 49), "┌" + repeated("─", 33) + "┐");
    EXPECT_EQ(text(16, 15, 49), "│Введите разрядность коэффициентов│");
    EXPECT_EQ(text(17, 15, 49), "│           (16):                 │");
    EXPECT_EQ(text(18, 15, 49), "└" + repeated("─", 33) + "┘");
    for (int row = 15; row <= 18; ++row) {
        expectColours(row, 15, 49, Blue, LightGray);
    }
    EXPECT_EQ(s.real.coeffBits, 16);
    EXPECT_EQ(s.kept.lastInput.coeffBits, 16);
    // Shadow 16-50, 16-21.
    for (int row = 16; row <= 21; ++row) {
        expectBackground(row, 50, 50, Black);
    }
    expectBackground(19, 16, 49, Black);
    expectBackground(21, 16, 50, Black);
    expectColours(19, 15, 15, Black, Magenta);
    expectColours(15, 50, 50, Black, Magenta);
    expectColours(22, 1, 80, Black, Magenta);
}

TEST_F(SignalDialogTest, CoefficientLengthIsTypedInBlueOnGrey) {
    keys.typeLine("12");
    coefficientDialog(s);
    EXPECT_EQ(text(17, 27, 33), "(16):12");
    expectColours(17, 32, 33, Blue, LightGray);
    EXPECT_EQ(s.real.coeffBits, 12);
}

// ---- the four screens in a row ----------------------------------------------------------

TEST_F(SignalDialogTest, FirstStartWithoutSettingsFileRunsThroughAllFourScreens) {
    typeLines({"", "", "", "", "", "1", "", ""});

    converterDialog(s);
    showMaxAmplitude(s.real.adcBits);
    EXPECT_EQ(text(10, 60, 63), "2048");
    signalDialog(s);
    coefficientDialog(s);

    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(s.kept.lastInput, (SettingsRecord{.signalAmplitude = 2048,
                                                .sweepStepHz = 1,
                                                .adcBits = 12,
                                                .aluBits = 24,
                                                .coeffBits = 16}));
    EXPECT_EQ(s.real.adcBits, 12);
    EXPECT_EQ(s.real.signalAmplitude, 2048);
    EXPECT_EQ(s.real.sweepStartHz, 0);
    EXPECT_EQ(s.real.sweepEndHz, 0);
    EXPECT_EQ(s.real.sweepStepHz, 1);
    EXPECT_EQ(s.real.aluBits, 24);
    EXPECT_EQ(s.real.coeffBits, 16);
    // The boxes overlap like a stack of cards: the converter box's top-left corner is still
    // there, the signal box's frame shows between the other two.
    EXPECT_EQ(ch(5, 5), 0xDA);
    EXPECT_EQ(ch(52, 8), 0xBF);
    EXPECT_EQ(ch(15, 15), 0xDA);
    expectBackground(1, 1, 80, Cyan);
}

}  // namespace
}  // namespace zel
