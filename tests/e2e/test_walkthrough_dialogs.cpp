// Whole designs typed into the real program, dialog by dialog: the defaults of a first start
// where and how they must show, the values just typed coming back as the defaults of the next
// start, and the settings file those values travel in.
#include <utility>

#include "tests/e2e/walkthrough_steps.h"

namespace zel::e2e::walk {
namespace {

void expectColours(const PtyTerminal& term, int column, int row, int foreground, int background,
                   const char* what) {
    EXPECT_EQ(term.foreground(column, row), foreground) << what << " at " << column << "," << row;
    EXPECT_EQ(term.background(column, row), background) << what << " at " << column << "," << row;
}

// Waits for the field, checks the colours of one character of its default, types the entry.
void answerInColours(PtyTerminal& term, const Field& field, int defaultColumn, int foreground,
                     int background) {
    ASSERT_TRUE(waitForField(term, field));
    expectColours(term, defaultColumn, field.row, foreground, background, field.shown.c_str());
    term.typeLine(field.entry);
}

// The fixed defaults of a first start, in the low-pass dialog and in every word-length
// dialog, each in the colours of its box; what is typed comes from `spec` and `realisation`.
void firstLowPassDesign(PtyTerminal& term, const SpecEntries& spec,
                        const RealisationEntries& realisation) {
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    for (const Field& field : lowPassDialog(Spec{}, spec)) {
        // White on magenta; the default's last digit at column 9 + 30 + 5.
        ASSERT_NO_FATAL_FAILURE(answerInColours(term, field, 44, kWhite, kMagenta));
    }
    ASSERT_TRUE(pickApproximation(term, Chebyshev));
    ASSERT_TRUE(passCascadeScreens(term));

    // The converter: white on magenta on a cyan screen; typing in yellow.
    const Field adc = adcField(12, realisation.adcBits);
    ASSERT_NO_FATAL_FAILURE(answerInColours(term, adc, adc.column + 1, kWhite, kMagenta));
    EXPECT_EQ(term.background(1, 1), kCyan) << "the screen around the converter dialog";
    ASSERT_TRUE(waitForNotice(term, 2048));
    EXPECT_EQ(term.text(kNoticeColumn, 7, 12), "Максимальное");
    EXPECT_EQ(term.text(59, 8, 14), "значение ампл.");
    EXPECT_EQ(term.text(59, 9, 19), "не должно превышать");
    expectColours(term, kNoticeColumn, kNoticeRow, kBlue, kCyan, "the notice");

    // The signal box: yellow on red, the amplitude default 2^(12-1) in 7 characters.
    const Field amplitude = amplitudeField(2048.0, realisation.signalAmplitude);
    EXPECT_EQ(amplitude.shown, " амплитуда колебаний   =  ( 2048.0):");
    ASSERT_NO_FATAL_FAILURE(
        answerInColours(term, amplitude, amplitude.inputColumn() - 8, kYellow, kRed));
    expectColours(term, 9, 9, kWhite, kRed, "the signal box's title");
    ASSERT_TRUE(answerAll(term, {sweepStartField(0.0, realisation.sweepStartHz),
                                 sweepEndField(0.0, realisation.sweepEndHz),
                                 sweepStepField(0.0, realisation.sweepStepHz)}));

    // The notice is gone once the step is taken; the ALU box is yellow on blue.
    const Field alu = aluField(24, realisation.aluBits);
    ASSERT_TRUE(waitForField(term, alu));
    EXPECT_EQ(term.text(kNoticeColumn, 7, 12), std::string(12, ' '));
    EXPECT_EQ(term.background(kNoticeColumn, 7), kCyan) << "the erased notice";
    expectColours(term, alu.column + 1, alu.row, kYellow, kBlue, "the ALU default");
    EXPECT_EQ(term.text(13, 13, 24), "Введите разрядность АЛУ ");
    expectColours(term, 13, 13, kLightGrey, kBlue, "the ALU title");
    term.typeLine(alu.entry);

    // The coefficients: blue on light grey.
    const Field coeff = coeffField(16, realisation.coeffBits);
    ASSERT_NO_FATAL_FAILURE(answerInColours(term, coeff, coeff.column + 1, kBlue, kLightGrey));
    ASSERT_TRUE(passQuantisedScreens(term));
    ASSERT_TRUE(leaveThroughExit(term));
}

// A band-pass design whose dialogs must show `defaults`; Zolotarev keeps the cascade at four
// sections, one page.
void bandPassDesign(PtyTerminal& term, const Spec& defaults, const SpecEntries& spec,
                    const Realisation& realisationDefaults, const RealisationEntries& realisation,
                    int notice) {
    ASSERT_TRUE(pickFilterKind(term, BandPass));
    ASSERT_TRUE(answerAll(term, bandDialog(defaults, spec)));
    ASSERT_TRUE(pickApproximation(term, Zolotarev));
    ASSERT_TRUE(passCascadeScreens(term));
    ASSERT_TRUE(answerRealisation(term, realisationDefaults, realisation, notice));
    ASSERT_TRUE(passQuantisedScreens(term));
    ASSERT_TRUE(leaveThroughExit(term));
}

void lowPassDesign(PtyTerminal& term, const Spec& defaults, const SpecEntries& spec,
                   const Realisation& realisationDefaults, const RealisationEntries& realisation,
                   int notice) {
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    ASSERT_TRUE(answerAll(term, lowPassDialog(defaults, spec)));
    ASSERT_TRUE(pickApproximation(term, Zolotarev));
    ASSERT_TRUE(passCascadeScreens(term));
    ASSERT_TRUE(answerRealisation(term, realisationDefaults, realisation, notice));
    ASSERT_TRUE(passQuantisedScreens(term));
    ASSERT_TRUE(leaveThroughExit(term));
}

std::vector<unsigned char> settingsBytes(const TempDir& directory) {
    return readFileBytes(directory.path() / kSettingsName);
}

void expectStored(const std::vector<unsigned char>& bytes, const StoredSettings& expected) {
    ASSERT_EQ(bytes.size(), kSettingsSize);
    const std::optional<StoredSettings> stored = decodeSettings(bytes);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->passEdgeHighHz, expected.passEdgeHighHz);
    EXPECT_EQ(stored->passEdgeLowHz, expected.passEdgeLowHz);
    EXPECT_EQ(stored->stopEdgeLowHz, expected.stopEdgeLowHz);
    EXPECT_EQ(stored->stopEdgeHighHz, expected.stopEdgeHighHz);
    EXPECT_EQ(stored->sampleRateHz, expected.sampleRateHz);
    EXPECT_EQ(stored->stopAttenuationDb, expected.stopAttenuationDb);
    EXPECT_EQ(stored->signalAmplitude, expected.signalAmplitude);
    EXPECT_EQ(stored->sweepStartHz, expected.sweepStartHz);
    EXPECT_EQ(stored->sweepEndHz, expected.sweepEndHz);
    EXPECT_EQ(stored->passRippleDb, expected.passRippleDb);
    EXPECT_EQ(stored->sweepStepHz, expected.sweepStepHz);
    EXPECT_EQ(stored->adcBits, expected.adcBits);
    EXPECT_EQ(stored->aluBits, expected.aluBits);
    EXPECT_EQ(stored->coeffBits, expected.coeffBits);
}

TEST(WalkSettingsReader, DecodesTheSixByteRealsAndTheWordLengths) {
    const unsigned char one[6] = {0x81, 0, 0, 0, 0, 0};
    const unsigned char minusTwo[6] = {0x82, 0, 0, 0, 0, 0x80};
    const unsigned char zeroWithFraction[6] = {0, 0x12, 0x34, 0x56, 0x78, 0x7F};
    // 20.5 = 2^4 * 1.28125: fraction 0.28125 = 2^-2 + 2^-5, bits 37 and 34 of 39.
    const unsigned char twentyAndAHalf[6] = {0x85, 0, 0, 0, 0, 0x24};
    EXPECT_EQ(decodeReal6(one), 1.0);
    EXPECT_EQ(decodeReal6(minusTwo), -2.0);
    EXPECT_EQ(decodeReal6(zeroWithFraction), 0.0);
    EXPECT_EQ(decodeReal6(twentyAndAHalf), 20.5);

    std::vector<unsigned char> record(kSettingsSize, 0);
    record[66] = 12;
    record[68] = 0x18;
    record[70] = 0xFF;
    record[71] = 0xFF;
    const auto stored = decodeSettings(record);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->adcBits, 12);
    EXPECT_EQ(stored->aluBits, 24);
    EXPECT_EQ(stored->coeffBits, -1);
    record.push_back(0);
    EXPECT_FALSE(decodeSettings(record).has_value());
}

// Four starts in one working directory: a low-pass design on a first start, a band-pass
// design, a low-pass design again, and a last start that only looks at the defaults.
TEST(WalkDialogs, TypedValuesBecomeTheDefaultsOfTheNextStart) {
    TempDir directory;
    {
        SCOPED_TRACE("first start, no settings file");
        PtyTerminal term(PtyOptions().withWorkDir(directory.path()));
        ASSERT_NO_FATAL_FAILURE(firstLowPassDesign(
            term,
            {.passEdgeHighHz = "1000",
             .stopEdgeHighHz = "1500",
             .sampleRateHz = "8000",
             .stopAttenuationDb = "40",
             .passRippleDb = "1"},
            {.sweepStartHz = "20.5", .sweepEndHz = "3000", .sweepStepHz = "100", .aluBits = "20"}));
    }
    const std::vector<unsigned char> afterLowPass = settingsBytes(directory);
    ASSERT_NO_FATAL_FAILURE(expectStored(
        afterLowPass,
        StoredSettings{1000, 0, 0, 1500, 8000, 40, 2048, 20.5, 3000, 1, 100, 12, 20, 16}));
    // The ripple 1.0 in the six-byte form: 81 00 00 00 00 00.
    EXPECT_EQ(std::vector<unsigned char>(afterLowPass.begin() + 54, afterLowPass.begin() + 60),
              (std::vector<unsigned char>{0x81, 0, 0, 0, 0, 0}));

    {
        SCOPED_TRACE("second start: band-pass");
        PtyTerminal term(PtyOptions().withWorkDir(directory.path()));
        ASSERT_NO_FATAL_FAILURE(bandPassDesign(term,
                                               Spec{.passEdgeHighHz = 1000,
                                                    .stopEdgeHighHz = 1500,
                                                    .sampleRateHz = 8000,
                                                    .stopAttenuationDb = 40,
                                                    .passRippleDb = 1},
                                               {.passEdgeHighHz = "1500",
                                                .passEdgeLowHz = "1000",
                                                .stopEdgeLowHz = "800",
                                                .stopEdgeHighHz = "1800"},
                                               Realisation{12, 2048, 20.5, 3000, 100, 20, 16},
                                               {.adcBits = "10",
                                                .signalAmplitude = "500",
                                                .sweepEndHz = "2500",
                                                .sweepStepHz = "50",
                                                .coeffBits = "12"},
                                               512));
    }
    const std::vector<unsigned char> afterBandPass = settingsBytes(directory);
    ASSERT_NO_FATAL_FAILURE(expectStored(
        afterBandPass,
        StoredSettings{1500, 1000, 800, 1800, 8000, 40, 500, 20.5, 2500, 1, 50, 10, 20, 12}));

    {
        SCOPED_TRACE("third start: low-pass again");
        PtyTerminal term(PtyOptions().withWorkDir(directory.path()));
        ASSERT_NO_FATAL_FAILURE(lowPassDesign(term,
                                              Spec{.passEdgeHighHz = 1500,
                                                   .stopEdgeHighHz = 1800,
                                                   .sampleRateHz = 8000,
                                                   .stopAttenuationDb = 40,
                                                   .passRippleDb = 1},
                                              {.passEdgeHighHz = "1200",
                                               .stopEdgeHighHz = "1600",
                                               .stopAttenuationDb = "45",
                                               .passRippleDb = "0.5"},
                                              Realisation{10, 500, 20.5, 2500, 50, 20, 12}, {},
                                              512));
    }
    const std::vector<unsigned char> afterSecondLowPass = settingsBytes(directory);
    ASSERT_NO_FATAL_FAILURE(expectStored(
        afterSecondLowPass,
        StoredSettings{1200, 1000, 800, 1600, 8000, 45, 500, 20.5, 2500, 0.5, 50, 10, 20, 12}));
    // The lower edges, offsets 6 to 17, are the very bytes the band design left.
    EXPECT_EQ(
        std::vector<unsigned char>(afterSecondLowPass.begin() + 6, afterSecondLowPass.begin() + 18),
        std::vector<unsigned char>(afterBandPass.begin() + 6, afterBandPass.begin() + 18));

    {
        SCOPED_TRACE("fourth start: the band dialog's defaults");
        PtyTerminal term(PtyOptions().withWorkDir(directory.path()));
        ASSERT_TRUE(pickFilterKind(term, BandPass));
        for (const Field& field : bandDialog(Spec{1200, 1000, 800, 1600, 8000, 45, 0.5}, {})) {
            EXPECT_TRUE(waitForField(term, field));
            term.pressEnter();
        }
        ASSERT_TRUE(pickApproximation(term, Zolotarev));
        ASSERT_TRUE(passCascadeScreens(term));
        EXPECT_TRUE(waitForField(term, adcField(10, "")));
    }
}

// "ПОВТ.РАСЧЕТ" starts the next design at the filter-kind menu of the same run: the values of
// the design before are its defaults, down to the word lengths.
TEST(WalkDialogs, ANewDesignStartsFromTheValuesOfTheOneBefore) {
    PtyTerminal term;
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    ASSERT_TRUE(answerAll(term, lowPassDialog({}, {.passEdgeHighHz = "1000",
                                                   .stopEdgeHighHz = "1500",
                                                   .sampleRateHz = "8000",
                                                   .stopAttenuationDb = "40",
                                                   .passRippleDb = "1"})));
    ASSERT_TRUE(pickApproximation(term, Chebyshev));
    ASSERT_TRUE(passCascadeScreens(term));
    // The amplitude's default follows the converter typed just before it: 2^(14-1).
    ASSERT_TRUE(answerRealisation(term, Realisation{12, 8192, 0, 0, 0, 24, 16},
                                  {.adcBits = "14",
                                   .sweepStartHz = "100",
                                   .sweepEndHz = "3500",
                                   .sweepStepHz = "25",
                                   .aluBits = "28",
                                   .coeffBits = "10"},
                                  8192));
    ASSERT_TRUE(passQuantisedScreens(term));

    for (int i = 0; i < 3; ++i) {
        term.pressRight();
    }
    ASSERT_TRUE(term.waitUntil([&] { return term.background(51, 10) == kBlack; },
                               "the highlight on ПОВТ.РАСЧЕТ"));
    term.pressEnter();
    ASSERT_TRUE(pickFilterKind(term, BandPass));
    const Spec lowPass{.passEdgeHighHz = 1000,
                       .stopEdgeHighHz = 1500,
                       .sampleRateHz = 8000,
                       .stopAttenuationDb = 40,
                       .passRippleDb = 1};
    ASSERT_TRUE(answerAll(term, bandDialog(lowPass, {.passEdgeHighHz = "1500",
                                                     .passEdgeLowHz = "1000",
                                                     .stopEdgeLowHz = "800",
                                                     .stopEdgeHighHz = "1800"})));
    ASSERT_TRUE(pickApproximation(term, Zolotarev));
    ASSERT_TRUE(passCascadeScreens(term));
    // Once accepted, the amplitude stays the default; a new converter that still allows it
    // does not change it.
    ASSERT_TRUE(answerRealisation(term, Realisation{14, 8192, 100, 3500, 25, 28, 10},
                                  {.adcBits = "15"}, 16384));
    ASSERT_TRUE(passQuantisedScreens(term));
    ASSERT_TRUE(leaveThroughExit(term));
}

}  // namespace
}  // namespace zel::e2e::walk
