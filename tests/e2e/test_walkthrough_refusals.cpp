// What the real program refuses while a design is typed, and that it always goes on: word
// lengths and test signals the analysis cannot handle are asked again in their field; a
// broken specification shows a box, then the specification dialog again with the typed
// values as defaults.
#include <optional>

#include "tests/e2e/walkthrough_steps.h"
#include "tests/support/case_names.h"

namespace zel::e2e::walk {
namespace {

constexpr int kBlankedColumns = 4;
constexpr std::size_t kFieldWidth = 10;

// Types a refused entry into a field: the entry shows (no more of it than the field's width),
// and after Enter the field is blanked and waits again at the same place (the dialog does not
// go on).
[[nodiscard]] ::testing::AssertionResult refuses(PtyTerminal& term, const Field& field,
                                                 const std::string& entry) {
    if (auto ready = waitForField(term, field); !ready) {
        return ready;
    }
    const int column = field.inputColumn();
    term.typeText(entry);
    const std::string shown = entry.substr(0, kFieldWidth);
    auto echoed = term.waitUntil(
        [&] { return term.text(column, field.row, cellCount(shown) + 1) == shown + " "; },
        "\"" + entry + "\" typed into " + field.shown);
    if (!echoed) {
        return echoed;
    }
    term.pressEnter();
    return term.waitUntil(
        [&] {
            return term.text(column, field.row, kBlankedColumns) ==
                       std::string(kBlankedColumns, ' ') &&
                   term.cursorPosition() == std::pair{column, field.row};
        },
        "\"" + entry + "\" refused and " + field.shown + " asked again");
}

[[nodiscard]] ::testing::AssertionResult refusesAll(PtyTerminal& term, const Field& field,
                                                    const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        if (auto refused = refuses(term, field, entry); !refused) {
            return refused;
        }
    }
    return ::testing::AssertionSuccess();
}

const SpecEntries kLowPassChebyshev{.passEdgeHighHz = "1000",
                                    .stopEdgeHighHz = "1500",
                                    .sampleRateHz = "8000",
                                    .stopAttenuationDb = "40",
                                    .passRippleDb = "1"};

TEST(WalkRefusals, WordLengthsAndSignalsTheAnalysisCannotTakeAreAskedAgainInPlace) {
    PtyTerminal term;
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    const std::vector<Field> spec = lowPassDialog({}, kLowPassChebyshev);
    // Longer than the field's ten characters: cut, they would be 1000.00000 and 1234567890,
    // numbers the user did not type.
    ASSERT_TRUE((refusesAll(term, spec.front(), {"1000.000001", "1234567890123"})));
    ASSERT_TRUE(answerAll(term, spec));
    ASSERT_TRUE(pickApproximation(term, Chebyshev));
    ASSERT_TRUE(passCascadeScreens(term));

    ASSERT_TRUE((refusesAll(term, adcField(12, ""), {"0", "17", "12.0", "-1"})));
    ASSERT_TRUE(answer(term, adcField(12, "8")));
    // 2^(8-1), and the same as the amplitude's default.
    ASSERT_TRUE(waitForNotice(term, 128));

    const Field amplitude = amplitudeField(128.0, "");
    ASSERT_TRUE((refusesAll(term, amplitude, {"0", "-5"})));
    ASSERT_TRUE(refuses(term, amplitude, "40000"));
    // Every cell of the refused entry is blanked, the fifth too.
    EXPECT_EQ(term.text(amplitude.inputColumn(), amplitude.row, 5), "     ");
    ASSERT_TRUE(refuses(term, amplitude, "12,5"));
    // After a refusal an empty line is no longer the default: the field waits still.
    term.pressEnter();
    term.settle();
    EXPECT_TRUE(waitForField(term, amplitude));
    EXPECT_EQ(term.rowText(11).find("мин."), std::string::npos) << term.screenText();
    ASSERT_TRUE(answer(term, amplitudeField(128.0, "100")));

    ASSERT_TRUE(answerAll(term, {sweepStartField(0.0, "0"), sweepEndField(0.0, "4000")}));
    ASSERT_TRUE((refusesAll(term, sweepStepField(0.0, ""), {"0", "-10", "12,5"})));
    // From 0 to 4000 a step of 4 measures 1000 frequencies, the most there is room for; a
    // smaller step asks the whole sweep again, with the typed values as the defaults.
    ASSERT_TRUE(answer(term, sweepStepField(0.0, "3.99")));
    ASSERT_TRUE(answerAll(
        term, {sweepStartField(0.0, ""), sweepEndField(4000.0, ""), sweepStepField(3.99, "4")}));

    ASSERT_TRUE((refusesAll(term, aluField(24, ""), {"0", "33", "$21"})));
    ASSERT_TRUE(answer(term, aluField(24, "32")));

    ASSERT_TRUE((refusesAll(term, coeffField(16, ""), {"3", "17", "1e1"})));
    ASSERT_TRUE(answer(term, coeffField(16, "4")));

    // Without fraction digits every denominator becomes z^2 - z: a pole at z = 1 in each
    // section, which the summary after the analysis names before the result menu.
    ASSERT_TRUE(startAnalysis(term));
    ASSERT_TRUE(term.waitForText("неустойчиво после квантования", 60s));
    term.pressEnter();
    ASSERT_TRUE(waitForResultMenu(term));
    ASSERT_TRUE(leaveThroughExit(term));

    // Only the accepted values reached the settings.
    const auto stored = decodeSettings(readFileBytes(term.workDir() / kSettingsName));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->adcBits, 8);
    EXPECT_EQ(stored->signalAmplitude, 100.0);
    EXPECT_EQ(stored->sweepStartHz, 0.0);
    EXPECT_EQ(stored->sweepEndHz, 4000.0);
    EXPECT_EQ(stored->sweepStepHz, 4.0);
    EXPECT_EQ(stored->aluBits, 32);
    EXPECT_EQ(stored->coeffBits, 4);
}

// A sweep that ends below its start would measure the start once, one that ends above half
// the sampling rate aliases: the end is refused in its field and asked again.
TEST(WalkRefusals, ASweepDownwardsOrAboveHalfTheRateIsRefusedInItsField) {
    PtyTerminal term;
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    ASSERT_TRUE(answerAll(term, lowPassDialog({}, kLowPassChebyshev)));
    ASSERT_TRUE(pickApproximation(term, Chebyshev));
    ASSERT_TRUE(passCascadeScreens(term));
    ASSERT_TRUE(answer(term, adcField(12, "")));
    ASSERT_TRUE(answerAll(term, {amplitudeField(2048.0, ""), sweepStartField(0.0, "3000"),
                                 sweepEndField(0.0, "100")}));
    ASSERT_TRUE(answer(term, sweepEndField(0.0, "4001")));
    ASSERT_TRUE(answerAll(term, {sweepEndField(0.0, "4000"), sweepStepField(0.0, "100")}));
    EXPECT_TRUE(waitForField(term, aluField(24, "")));
}

// One broken specification, the box it gives, and the design that follows its correction.
struct BrokenSpec : NamedCase {
    Kind kind;
    SpecEntries broken;
    // Set when the refusal comes only after the order estimate.
    std::optional<Approximation> brokenApproximation;
    std::vector<std::string> explanation;
    Spec typed;  // the defaults of the dialog shown again
    SpecEntries corrected;
    Approximation approximation;
};

std::vector<Field> dialogOf(Kind kind, const Spec& defaults, const SpecEntries& typed) {
    return kind == LowPass ? lowPassDialog(defaults, typed) : bandDialog(defaults, typed);
}

// The refusal box: window 12-61, 12-20, frame (2, 2) to (49, 7), blue on light grey, the
// explanation from (3, 3) on and the red prompt at (18, 6).
[[nodiscard]] ::testing::AssertionResult waitForRefusal(PtyTerminal& term) {
    return term.waitUntil([&] { return term.text(29, 17, 16) == "Нажмите -<Enter>"; },
                          "the refusal box");
}

void expectRefusalBox(const PtyTerminal& term, const std::vector<std::string>& explanation) {
    EXPECT_EQ(term.foreground(29, 17), kRed);
    EXPECT_EQ(term.background(29, 17), kLightGrey);
    EXPECT_EQ(term.character(13, 13), U'┌');
    EXPECT_EQ(term.character(60, 18), U'┘');
    int row = 14;
    for (const std::string& line : explanation) {
        EXPECT_EQ(term.text(14, row, cellCount(line)), line) << "row " << row;
        EXPECT_EQ(term.foreground(14, row), kBlue) << "row " << row;
        EXPECT_EQ(term.background(14, row), kLightGrey) << "row " << row;
        ++row;
    }
}

class BrokenSpecification : public ::testing::TestWithParam<BrokenSpec> {};

TEST_P(BrokenSpecification, IsRefusedInABoxAndAskedAgainWithTheTypedValues) {
    const BrokenSpec& c = GetParam();
    PtyTerminal term;
    ASSERT_TRUE(pickFilterKind(term, c.kind));
    ASSERT_TRUE(answerAll(term, dialogOf(c.kind, {}, c.broken)));
    if (c.brokenApproximation) {
        ASSERT_TRUE(pickApproximation(term, *c.brokenApproximation));
    }
    ASSERT_TRUE(waitForRefusal(term));
    expectRefusalBox(term, c.explanation);

    // Keys other than Enter leave the box where it is.
    term.typeText("x");
    term.settle();
    EXPECT_TRUE(waitForRefusal(term));
    term.pressEnter();

    ASSERT_TRUE(answerAll(term, dialogOf(c.kind, c.typed, c.corrected)));
    ASSERT_TRUE(pickApproximation(term, c.approximation));
    EXPECT_TRUE(waitForRawCascade(term));
    EXPECT_FALSE(term.waitForExit(0ms).ended);
}

const std::vector<std::string> kLowPassOrder{"Граничные частоты не по порядку. Нужно:",
                                             "пропускания < задержки"};
const std::vector<std::string> kEdgeRange{"Граничные частоты должны быть больше 0",
                                          "и меньше половины частоты дискретизации"};
const std::vector<std::string> kLevels{"Нужно: затухание гарант. >", "> неравномерность зат. > 0"};

INSTANTIATE_TEST_SUITE_P(
    WalkRefusals, BrokenSpecification,
    ::testing::Values(
        BrokenSpec{"LowPassPassEdgeAboveStopEdge",
                   LowPass,
                   {.passEdgeHighHz = "1500",
                    .stopEdgeHighHz = "1000",
                    .sampleRateHz = "8000",
                    .stopAttenuationDb = "40",
                    .passRippleDb = "1"},
                   std::nullopt,
                   kLowPassOrder,
                   {.passEdgeHighHz = 1500,
                    .stopEdgeHighHz = 1000,
                    .sampleRateHz = 8000,
                    .stopAttenuationDb = 40,
                    .passRippleDb = 1},
                   {.passEdgeHighHz = "1000", .stopEdgeHighHz = "1500"},
                   Chebyshev},
        // The first start's ripple default of 0 taken with Enter.
        BrokenSpec{"LowPassRippleZero",
                   LowPass,
                   {.passEdgeHighHz = "1000",
                    .stopEdgeHighHz = "1500",
                    .sampleRateHz = "8000",
                    .stopAttenuationDb = "40"},
                   std::nullopt,
                   kLevels,
                   {.passEdgeHighHz = 1000,
                    .stopEdgeHighHz = 1500,
                    .sampleRateHz = 8000,
                    .stopAttenuationDb = 40},
                   {.passRippleDb = "1"},
                   Chebyshev},
        BrokenSpec{"LowPassStopEdgeAtHalfTheSampleRate",
                   LowPass,
                   {.passEdgeHighHz = "1000",
                    .stopEdgeHighHz = "4000",
                    .sampleRateHz = "8000",
                    .stopAttenuationDb = "40",
                    .passRippleDb = "1"},
                   std::nullopt,
                   kEdgeRange,
                   {.passEdgeHighHz = 1000,
                    .stopEdgeHighHz = 4000,
                    .sampleRateHz = 8000,
                    .stopAttenuationDb = 40,
                    .passRippleDb = 1},
                   {.stopEdgeHighHz = "1500"},
                   Zolotarev},
        BrokenSpec{"LowPassNoSampleRate",
                   LowPass,
                   {.passEdgeHighHz = "1000",
                    .stopEdgeHighHz = "1500",
                    .stopAttenuationDb = "40",
                    .passRippleDb = "1"},
                   std::nullopt,
                   {"Частота дискретизации", "должна быть больше 0"},
                   {.passEdgeHighHz = 1000,
                    .stopEdgeHighHz = 1500,
                    .stopAttenuationDb = 40,
                    .passRippleDb = 1},
                   {.sampleRateHz = "8000"},
                   Chebyshev},
        // Butterworth order 1211 for a transition band of 10 Hz and 100 dB.
        BrokenSpec{
            "LowPassOrderBeyondThePoleArrays",
            LowPass,
            {.passEdgeHighHz = "1000",
             .stopEdgeHighHz = "1010",
             .sampleRateHz = "8000",
             .stopAttenuationDb = "100",
             .passRippleDb = "0.1"},
            Butterworth,
            {"Порядок фильтра 1211 больше", "допустимого 30.", "Ослабьте требования к фильтру"},
            {.passEdgeHighHz = 1000,
             .stopEdgeHighHz = 1010,
             .sampleRateHz = 8000,
             .stopAttenuationDb = 100,
             .passRippleDb = 0.1},
            {.stopEdgeHighHz = "1500", .stopAttenuationDb = "40", .passRippleDb = "1"},
            Chebyshev},
        BrokenSpec{"BandPassPassEdgesSwapped",
                   BandPass,
                   {.passEdgeHighHz = "1000",
                    .passEdgeLowHz = "1500",
                    .stopEdgeLowHz = "800",
                    .stopEdgeHighHz = "1800",
                    .sampleRateHz = "8000",
                    .stopAttenuationDb = "40",
                    .passRippleDb = "1"},
                   std::nullopt,
                   {"Граничные частоты не по порядку. Нужно:", "задержки 1 < пропускания 1 <",
                    "< пропускания 2 < задержки 2"},
                   {.passEdgeHighHz = 1000,
                    .passEdgeLowHz = 1500,
                    .stopEdgeLowHz = 800,
                    .stopEdgeHighHz = 1800,
                    .sampleRateHz = 8000,
                    .stopAttenuationDb = 40,
                    .passRippleDb = 1},
                   {.passEdgeHighHz = "1500", .passEdgeLowHz = "1000"},
                   Zolotarev}),
    CaseName());

}  // namespace
}  // namespace zel::e2e::walk
