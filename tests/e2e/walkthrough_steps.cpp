/*
 * Drives the program through a pseudo-terminal as a user would: a step waits until the screen
 * shows an exact state, then sends keys. Dialog rows are described as Field values holding screen
 * position, expected prompt with its default, and the entry to type; answer turns one into a wait
 * followed by typing. Larger steps chain smaller ones and hand the first failed AssertionResult
 * back to the test, so they must be called in the order the program shows its screens. The screen
 * and cursor are the shared state, and a step assumes the previous one left the terminal where it
 * expects. The settings file is decoded separately from raw bytes.
 */
#include "tests/e2e/walkthrough_steps.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace zel::e2e::walk {
namespace {

// Each window's left column or top row minus one: a window position plus this is a screen one.
constexpr int kSpecLeft = 8 - 1;
constexpr int kLowPassTop = 11 - 1;
constexpr int kBandTop = 10 - 1;
constexpr int kSpecFieldColumn = kSpecLeft + 2;
constexpr int kSignalColumn = 8 - 1 + 2;
constexpr int kSignalFirstRow = 8 - 1 + 3;

// Several waiting screens carry this same hint at the same place, so the waits below pair it with
// something that tells the screens apart.
constexpr const char* kHint = " Выход - клавиша <Enter> ";
constexpr int kHintColumn = 50;
constexpr int kHintRow = 23;
// Its presence marks the screen of quantised digits, its absence the quantised cascade that
// follows.
constexpr const char* kQuantisedHeader = "       A2                A1               A0         ";
// The gain box: window 46-75, 19-24, title at (2, 2), the gain below it.
constexpr int kGainColumn = 46 - 1 + 2;
constexpr int kGainTitleRow = 19 - 1 + 2;
// The padding blanks take part in the comparison, so they must match the box exactly.
constexpr const char* kGainTitle = "       Коэффициент        ";
constexpr int kResultRow = 10;
constexpr int kExitColumn = 68;
constexpr int kTableColumn = 8;

// The default is right-aligned in at least six cells, as the program prints it: 1000 with one
// decimal gives "1000.0", 0 gives "   0.0", 0.1 with three decimals gives " 0.100".
Field specField(int top, int row, const std::string& prompt, double remembered, int decimals,
                const std::string& closing, std::string entry) {
    return Field{kSpecFieldColumn, top + row, prompt + fixed(remembered, 6, decimals) + closing,
                 std::move(entry)};
}

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "(" + std::to_string(...).
std::string bracketed(int bits) {
    std::string text = "(";
    text += std::to_string(bits);
    text += "):";
    return text;
}

// Same idea with seven cells and one decimal: 2048 is expected as "( 2048.0):". Row 0 lands on
// screen row 10, row 3 on row 13.
Field signalField(int row, const std::string& prompt, double remembered, std::string entry) {
    return Field{kSignalColumn, kSignalFirstRow + row,
                 prompt + "(" + fixed(remembered, 7, 1) + "):", std::move(entry)};
}

}  // namespace

// Counts code points by skipping continuation bytes, which equals screen cells as long as a
// character fills one cell. "ГРАФИК" is 12 bytes but 6 cells; size() would make the screen
// comparisons read too far.
int cellCount(const std::string& utf8) {
    int count = 0;
    for (const char ch : utf8) {
        // Continuation bytes 10xxxxxx belong to the character before.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

::testing::AssertionResult waitForField(PtyTerminal& term, const Field& field) {
    const std::string what = "the field \"" + field.shown + "\" at column " +
                             std::to_string(field.column) + ", row " + std::to_string(field.row) +
                             " waiting for input at column " + std::to_string(field.inputColumn());
    // The text alone is not enough, because a prompt can be on the screen while input goes
    // elsewhere. The cursor at the input column shows that this field is the one being asked.
    return term.waitUntil(
        [&] {
            return term.text(field.column, field.row, cellCount(field.shown)) == field.shown &&
                   term.cursorPosition() == std::pair{field.inputColumn(), field.row};
        },
        what);
}

::testing::AssertionResult answer(PtyTerminal& term, const Field& field) {
    if (auto ready = waitForField(term, field); !ready) {
        return ready;
    }
    // Success means the entry was typed, not that the program accepted it; tests use this to type
    // entries that get refused. An empty entry takes the default.
    term.typeLine(field.entry);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult answerAll(PtyTerminal& term, const std::vector<Field>& fields) {
    // The fields must be listed in the order the dialog asks them. A refused entry surfaces as a
    // failed wait for the next field; for the last one the caller's next step has to notice.
    for (const Field& field : fields) {
        if (auto answered = answer(term, field); !answered) {
            return answered;
        }
    }
    return ::testing::AssertionSuccess();
}

std::string fixed(double value, int width, int decimals) {
    char buffer[64];
    // The width is a minimum, so a longer number widens the text instead of being cut. The value
    // is rounded to the decimals shown: 3.99 with one decimal becomes "4.0", which is what a
    // remembered step of 3.99 looks like in its field.
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    return buffer;
}

namespace {

// An edge row of the low- and high-pass dialogs, which differ only in these two rows.
struct EdgeRow {
    // Points at one of the prompt constants below and does not own the text.
    const char* prompt;
    double remembered;
    std::string entry;
};

// Builds the five rows in asking order, on screen rows 14 to 18. The ripple default is shown with
// three decimals, the other four with one.
std::vector<Field> singleBandDialog(const Spec& defaults, const SpecEntries& typed,
                                    const EdgeRow& first, const EdgeRow& second) {
    const int top = kLowPassTop;
    return {
        specField(top, 4, first.prompt, first.remembered, 1, " ):", first.entry),
        specField(top, 5, second.prompt, second.remembered, 1, " ):", second.entry),
        specField(top, 6, " дискретизации =            ( ", defaults.sampleRateHz, 1,
                  " ):", typed.sampleRateHz),
        specField(top, 7, " затухание гарант.(дБ) =    ( ", defaults.stopAttenuationDb, 1,
                  " ):", typed.stopAttenuationDb),
        specField(top, 8, " неравномерность зат.(дБ) = ( ", defaults.passRippleDb, 3,
                  " ):", typed.passRippleDb),
    };
}

// Both prompts are padded to 30 cells, so the two edges keep their input column when the high-pass
// dialog swaps the rows.
constexpr const char* kPassEdgePrompt = " граничная пропускания =    ( ";
constexpr const char* kStopEdgePrompt = " граничная задержки =       ( ";

}  // namespace

std::vector<Field> lowPassDialog(const Spec& defaults, const SpecEntries& typed) {
    return singleBandDialog(defaults, typed,
                            {kPassEdgePrompt, defaults.passEdgeHighHz, typed.passEdgeHighHz},
                            {kStopEdgePrompt, defaults.stopEdgeHighHz, typed.stopEdgeHighHz});
}

// The mirror of the low-pass dialog: the stop edge is asked first, and both values come from the
// Low members. Entries given in the High members would be ignored here.
std::vector<Field> highPassDialog(const Spec& defaults, const SpecEntries& typed) {
    return singleBandDialog(defaults, typed,
                            {kStopEdgePrompt, defaults.stopEdgeLowHz, typed.stopEdgeLowHz},
                            {kPassEdgePrompt, defaults.passEdgeLowHz, typed.passEdgeLowHz});
}

// Seven rows on screen rows 13 to 19, asked as stop, pass, stop, pass rather than by rising
// frequency. The closings differ in their trailing blanks, which belong to the compared text.
std::vector<Field> bandDialog(const Spec& defaults, const SpecEntries& typed) {
    const int top = kBandTop;
    return {
        specField(top, 4, " граничная задержки 1 = ( ", defaults.stopEdgeLowHz, 1,
                  " ):  ", typed.stopEdgeLowHz),
        specField(top, 5, " граничная пропускания 1 = ( ", defaults.passEdgeLowHz, 1,
                  " ): ", typed.passEdgeLowHz),
        specField(top, 6, " граничная задержки 2 = ( ", defaults.stopEdgeHighHz, 1,
                  " ):  ", typed.stopEdgeHighHz),
        specField(top, 7, " граничная пропускания 2 = ( ", defaults.passEdgeHighHz, 1,
                  " ): ", typed.passEdgeHighHz),
        specField(top, 8, " дискретизации = ( ", defaults.sampleRateHz, 1,
                  " ): ", typed.sampleRateHz),
        specField(top, 9, " затухание гарант.(дБ) = ( ", defaults.stopAttenuationDb, 1,
                  " ): ", typed.stopAttenuationDb),
        specField(top, 10, " неравномерность зат.(дБ)= ( ", defaults.passRippleDb, 3,
                  " ): ", typed.passRippleDb),
    };
}

// Converter: window 5-35, 5-10, default at (12, 3).
Field adcField(int defaultBits, std::string entry) {
    // Column 16, row 7; a default of 12 bits is expected as "(12):".
    return Field{5 - 1 + 12, 5 - 1 + 3, bracketed(defaultBits), std::move(entry)};
}
// The default follows the converter answer: after 8 bits it is 128, so callers pass that and not
// the value remembered from before.
Field amplitudeField(double defaultAmplitude, std::string entry) {
    return signalField(0, " амплитуда колебаний   =  ", defaultAmplitude, std::move(entry));
}
Field sweepStartField(double defaultHz, std::string entry) {
    return signalField(1, " интервал частот    мин. =", defaultHz, std::move(entry));
}
// The leading blanks stand under the words of the row above and are matched like the rest of the
// prompt.
Field sweepEndField(double defaultHz, std::string entry) {
    return signalField(2, "                    макс.=", defaultHz, std::move(entry));
}
Field sweepStepField(double defaultHz, std::string entry) {
    return signalField(3, " шаг =", defaultHz, std::move(entry));
}
// Arithmetic unit: window 12-37, 12-17, default at (8, 3).
Field aluField(int defaultBits, std::string entry) {
    return Field{12 - 1 + 8, 12 - 1 + 3, bracketed(defaultBits), std::move(entry)};
}
// Coefficients: window 15-49, 15-20, default at (13, 3).
Field coeffField(int defaultBits, std::string entry) {
    return Field{15 - 1 + 13, 15 - 1 + 3, bracketed(defaultBits), std::move(entry)};
}

::testing::AssertionResult waitForNotice(PtyTerminal& term, int largestAmplitude) {
    // The number is read with one cell on either side, which must be blank. For 128 that is the
    // five cells " 128 ", so 1280 or 2128 does not pass for it.
    const std::string number = std::to_string(largestAmplitude);
    return term.waitUntil(
        [&] {
            return term.text(kNoticeColumn - 1, kNoticeRow, cellCount(number) + 2) ==
                   " " + number + " ";
        },
        "the notice showing " + number);
}

::testing::AssertionResult pickFilterKind(PtyTerminal& term, Kind kind) {
    if (auto shown = term.waitForTextAt(7, "ТИП ФИЛЬТРА"); !shown) {
        return shown;
    }
    // Relies on the menu opening with its first item highlighted; kinds count from 1, so kind 3
    // takes two presses and ends on row 11.
    for (int i = 1; i < kind; ++i) {
        term.pressDown();
    }
    // Items on screen rows 9 to 12, highlighted yellow on black.
    const int row = 8 + kind;
    // Enter goes out once the highlight has arrived, since otherwise a lost or late key press
    // would choose another filter and show up much later.
    auto highlighted = term.waitUntil([&] { return term.background(7, row) == kBlack; },
                                      "the highlight on filter kind " + std::to_string(kind));
    if (!highlighted) {
        return highlighted;
    }
    term.pressEnter();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pickApproximation(PtyTerminal& term, Approximation approximation) {
    if (auto shown = term.waitForTextAt(13, "Выберите вид аппроксимации"); !shown) {
        return shown;
    }
    // Counts from 1 as in the filter menu: the first approximation needs no key press.
    for (int i = 1; i < approximation; ++i) {
        term.pressDown();
    }
    // Items on screen rows 15 to 17, highlighted on background 10, shown green.
    const int row = 14 + approximation;
    constexpr int kGreen = 2;
    auto highlighted =
        term.waitUntil([&] { return term.background(10, row) == kGreen; },
                       "the highlight on approximation " + std::to_string(approximation));
    if (!highlighted) {
        return highlighted;
    }
    term.pressEnter();
    return ::testing::AssertionSuccess();
}

// Section k has its numerator on row 4k - 1 and its denominator on row 4k + 1, with coefficients
// at columns 2, 13 and 24. Section 2 is thus read from rows 7 and 9. Nothing is waited for here,
// so a cascade must already be on the screen.
std::vector<ShownSection> readCascade(const PtyTerminal& term, int sectionCount) {
    std::vector<ShownSection> sections;
    for (int k = 1; k <= sectionCount; ++k) {
        ShownSection section;
        for (std::size_t index = 0; index < 3; ++index) {
            const int column = 2 + 11 * static_cast<int>(index);
            section.numerator[index] = term.text(column, 4 * k - 1, 10);
            section.denominator[index] = term.text(column, 4 * k + 1, 10);
        }
        sections.push_back(section);
    }
    return sections;
}

// Returns the 23 cells as shown, blanks included. They hold the gain once waitForNormalisedCascade
// has succeeded.
std::string shownGain(const PtyTerminal& term) {
    return term.text(kGainColumn, kGainTitleRow + 1, 23);
}

::testing::AssertionResult waitForRawCascade(PtyTerminal& term) {
    return term.waitUntil(
        [&] {
            // The missing gain title is what tells this screen from the normalised one, which has
            // the same hint and heading.
            return term.text(kHintColumn, kHintRow, cellCount(kHint)) == kHint &&
                   term.rowText(4).find("Искомую") != std::string::npos &&
                   term.text(kGainColumn, kGainTitleRow, cellCount(kGainTitle)) != kGainTitle;
        },
        "the raw cascade waiting for Enter");
}

::testing::AssertionResult waitForNormalisedCascade(PtyTerminal& term) {
    return term.waitUntil(
        [&] {
            return term.text(kHintColumn, kHintRow, cellCount(kHint)) == kHint &&
                   term.rowText(4).find("Искомую") != std::string::npos &&
                   term.text(kGainColumn, kGainTitleRow, cellCount(kGainTitle)) == kGainTitle;
        },
        "the normalised cascade and its gain waiting for Enter");
}

::testing::AssertionResult passCascadeScreens(PtyTerminal& term) {
    if (auto raw = waitForRawCascade(term); !raw) {
        return raw;
    }
    term.pressEnter();
    // Waiting between the two Enters ties each to its own screen; sent together, the second could
    // arrive before the normalised cascade is drawn.
    if (auto normalised = waitForNormalisedCascade(term); !normalised) {
        return normalised;
    }
    term.pressEnter();
    return term.waitForTextAt(6, "Введите разрядность АЦП");
}

::testing::AssertionResult startAnalysis(PtyTerminal& term) {
    auto digits = term.waitUntil(
        [&] {
            return term.text(kHintColumn, kHintRow, cellCount(kHint)) == kHint &&
                   term.text(3, 2, cellCount(kQuantisedHeader)) == kQuantisedHeader;
        },
        "the quantised digits waiting for Enter");
    if (!digits) {
        return digits;
    }
    term.pressEnter();
    // The hint was already there on the digits screen, so the header must be gone from the whole
    // screen and the heading back on row 4 before the next Enter.
    auto cascade = term.waitUntil(
        [&] {
            return term.text(kHintColumn, kHintRow, cellCount(kHint)) == kHint &&
                   term.screenText().find(kQuantisedHeader) == std::string::npos &&
                   term.rowText(4).find("Искомую") != std::string::npos;
        },
        "the quantised cascade waiting for Enter");
    if (!cascade) {
        return cascade;
    }
    // Returns without waiting for the result, so a test can look at the summary box that may come
    // before the result menu.
    term.pressEnter();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult passQuantisedScreens(PtyTerminal& term) {
    if (auto started = startAnalysis(term); !started) {
        return started;
    }
    // Suits designs whose analysis goes straight to the menu. Where a summary box waits for Enter,
    // this times out; such tests call startAnalysis and press Enter themselves.
    return waitForResultMenu(term);
}

::testing::AssertionResult waitForResultMenu(PtyTerminal& term) {
    return term.waitUntil(
        [&] {
            // Checks the first and the last item, so the menu row is drawn to its end, and the
            // highlight on the first, from which callers count their presses to the right.
            return term.text(kTableColumn, kResultRow, 7) == "ТАБЛИЦА" &&
                   term.background(kTableColumn, kResultRow) == kBlack &&
                   term.text(kExitColumn, kResultRow, 5) == "ВЫХОД";
        },
        "the result menu with ТАБЛИЦА highlighted");
}

::testing::AssertionResult leaveThroughExit(PtyTerminal& term) {
    if (auto menu = waitForResultMenu(term); !menu) {
        return menu;
    }
    // ВЫХОД is the fifth item, four steps from ТАБЛИЦА.
    for (int i = 0; i < 4; ++i) {
        term.pressRight();
    }
    auto onExit = term.waitUntil([&] { return term.background(kExitColumn, kResultRow) == kBlack; },
                                 "the highlight on ВЫХОД");
    if (!onExit) {
        return onExit;
    }
    term.pressEnter();
    // Seeing the menu vanish would not be enough: the process has to end, and with status 0.
    const ExitStatus status = term.waitForExit();
    if (!status.exitedWith(0)) {
        return ::testing::AssertionFailure() << "after ВЫХОД the program " << describe(status);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult answerRealisation(PtyTerminal& term, const Realisation& defaults,
                                             const RealisationEntries& typed, int expectedNotice) {
    if (auto adc = answer(term, adcField(defaults.adcBits, typed.adcBits)); !adc) {
        return adc;
    }
    // The notice follows from the converter width, 2^(bits - 1): 2048 for 12 bits, 128 for 8. It
    // is checked before the amplitude is answered.
    if (auto notice = waitForNotice(term, expectedNotice); !notice) {
        return notice;
    }
    return answerAll(term, {amplitudeField(defaults.signalAmplitude, typed.signalAmplitude),
                            sweepStartField(defaults.sweepStartHz, typed.sweepStartHz),
                            sweepEndField(defaults.sweepEndHz, typed.sweepEndHz),
                            sweepStepField(defaults.sweepStepHz, typed.sweepStepHz),
                            aluField(defaults.aluBits, typed.aluBits),
                            coeffField(defaults.coeffBits, typed.coeffBits)});
}

std::vector<unsigned char> readFileBytes(const std::filesystem::path& path) {
    // Binary mode and stream buffer iterators keep the bytes as they are, with no newline
    // translation or skipped whitespace. A file that cannot be opened gives an empty vector, which
    // decodeSettings turns down by its size.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Decodes the six-byte Real of Turbo Pascal: exponent biased by 129 in byte 0, then a 39-bit
// fraction with the low byte first, and the sign in the top bit of byte 5. The bytes 87 00 00 00
// 00 48 (hex) give exponent 135 - 129 = 6 and fraction 72/128, so 1.5625 * 64 = 100.
double decodeReal6(const unsigned char* bytes) {
    const int exponent = bytes[0];
    // A zero exponent means the value 0, whatever the other bytes hold.
    if (exponent == 0) {
        return 0.0;
    }
    // The sign bit is masked off first; the loop then appends bytes 4 down to 1.
    std::uint64_t fraction = bytes[5] & 0x7Fu;
    for (int i = 4; i >= 1; --i) {
        fraction = (fraction << 8) | bytes[i];
    }
    // The leading 1 is not stored and is added here. 39 fraction bits fit a double exactly, so
    // tests may compare with EXPECT_EQ.
    const double magnitude =
        std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -39), exponent - 129);
    return (bytes[5] & 0x80u) != 0 ? -magnitude : magnitude;
}

std::optional<StoredSettings> decodeSettings(const std::vector<unsigned char>& bytes) {
    // The reads below reach byte 71, so the size is settled before them.
    if (bytes.size() != kSettingsSize) {
        return std::nullopt;
    }
    const auto real = [&](std::size_t index) { return decodeReal6(bytes.data() + 6 * index); };
    // Low byte first; the cast brings back the sign, so FF FF becomes -1.
    const auto int16 = [&](std::size_t offset) {
        return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    };
    // Filled by position: eleven reals from byte 0 to 65, then three integers. The members of
    // StoredSettings must keep this order.
    return StoredSettings{real(0), real(1), real(2), real(3),  real(4),   real(5),   real(6),
                          real(7), real(8), real(9), real(10), int16(66), int16(68), int16(70)};
}

// Splits the entry 1000 around the given action: "10" before it, "00" and Enter after. If the
// action adds, drops or submits anything, the checks at the end fail. The terminal must be at the
// filter menu. A failed ASSERT leaves just this function, so callers have to check for fatal
// failures themselves.
void expectFieldUntouchedBy(PtyTerminal& term, const std::function<void()>& between) {
    ASSERT_TRUE(pickFilterKind(term, LowPass));
    const std::vector<Field> fields =
        lowPassDialog({}, {.passEdgeHighHz = "1000", .stopEdgeHighHz = "2000"});
    ASSERT_TRUE(waitForField(term, fields[0]));
    term.typeText("10");
    // Lets the first half be echoed before the action, and the settle after it lets its effects
    // appear before typing goes on.
    term.settle(std::chrono::milliseconds(100));
    between();
    term.settle(std::chrono::milliseconds(100));
    term.typeLine("00");
    ASSERT_TRUE(answer(term, fields[1])) << term.screenText();
    // The two blanks after 1000 catch stray characters behind the number.
    EXPECT_EQ(term.text(fields[0].inputColumn(), fields[0].row, 6), "1000  ") << term.screenText();
}

}  // namespace zel::e2e::walk
