#pragma once
// Steps a user takes through whole designs in the real program, shared by the walk-through
// tests: pick menu items, answer the dialogs field by field (checking the default each field
// shows where it must show it), pass the coefficient screens, leave through the result menu;
// and an independent reader of the settings file the program leaves behind.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"

namespace zel::e2e::walk {

// The colour numbers of the text screen.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kLightGrey = 7;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

// The number of characters of a UTF-8 text (every character fills one cell here).
int cellCount(const std::string& utf8);

// One typed field: where its prompt starts on the screen, the prompt with the default as it
// must be shown, and what the user types (empty: Enter alone, taking the default).
struct Field {
    int column;
    int row;
    std::string shown;
    std::string entry;
    // The screen column where typing starts: right after the shown text.
    int inputColumn() const { return column + cellCount(shown); }
};

// Waits until the field shows its text and the cursor stands where typing starts.
[[nodiscard]] ::testing::AssertionResult waitForField(PtyTerminal& term, const Field& field);
// waitForField, then the entry and Enter.
[[nodiscard]] ::testing::AssertionResult answer(PtyTerminal& term, const Field& field);
[[nodiscard]] ::testing::AssertionResult answerAll(PtyTerminal& term,
                                                   const std::vector<Field>& fields);

// A real default as the dialogs write it: fixed notation, right-aligned in `width`.
std::string fixed(double value, int width, int decimals);

// The specification as the settings record names its fields.
struct Spec {
    double passEdgeHighHz = 0;
    double passEdgeLowHz = 0;
    double stopEdgeLowHz = 0;
    double stopEdgeHighHz = 0;
    double sampleRateHz = 0;
    double stopAttenuationDb = 0;
    double passRippleDb = 0;
};
// What is typed into the specification fields, by the same names.
struct SpecEntries {
    std::string passEdgeHighHz{};
    std::string passEdgeLowHz{};
    std::string stopEdgeLowHz{};
    std::string stopEdgeHighHz{};
    std::string sampleRateHz{};
    std::string stopAttenuationDb{};
    std::string passRippleDb{};
};
// The fields of the low-pass dialog (pass edge, stop edge, rate, attenuation, ripple), of the
// high-pass dialog (stop edge, pass edge, then the same) and of the band dialog (stop 1,
// pass 1, stop 2, pass 2, rate, attenuation, ripple), in the order they are asked, at their
// screen positions.
std::vector<Field> lowPassDialog(const Spec& defaults, const SpecEntries& typed);
std::vector<Field> highPassDialog(const Spec& defaults, const SpecEntries& typed);
std::vector<Field> bandDialog(const Spec& defaults, const SpecEntries& typed);

// The word-length and test-signal dialogs.
struct Realisation {
    int adcBits = 0;
    double signalAmplitude = 0;
    double sweepStartHz = 0;
    double sweepEndHz = 0;
    double sweepStepHz = 0;
    int aluBits = 0;
    int coeffBits = 0;
};
struct RealisationEntries {
    std::string adcBits{};
    std::string signalAmplitude{};
    std::string sweepStartHz{};
    std::string sweepEndHz{};
    std::string sweepStepHz{};
    std::string aluBits{};
    std::string coeffBits{};
};
Field adcField(int defaultBits, std::string entry);
Field amplitudeField(double defaultAmplitude, std::string entry);
Field sweepStartField(double defaultHz, std::string entry);
Field sweepEndField(double defaultHz, std::string entry);
Field sweepStepField(double defaultHz, std::string entry);
Field aluField(int defaultBits, std::string entry);
Field coeffField(int defaultBits, std::string entry);

// The screen cell of the largest-amplitude notice's number, and a wait for that number.
inline constexpr int kNoticeColumn = 60;
inline constexpr int kNoticeRow = 10;
[[nodiscard]] ::testing::AssertionResult waitForNotice(PtyTerminal& term, int largestAmplitude);

// The filter-kind and approximation menus: the item (1-based) picked with Down and Enter.
enum Kind { LowPass = 1, HighPass = 2, BandPass = 3, BandStop = 4 };
enum Approximation { Butterworth = 1, Chebyshev = 2, Zolotarev = 3 };
[[nodiscard]] ::testing::AssertionResult pickFilterKind(PtyTerminal& term, Kind kind);
[[nodiscard]] ::testing::AssertionResult pickApproximation(PtyTerminal& term,
                                                           Approximation approximation);

// One section as the coefficient screens show it.
struct ShownSection {
    std::array<std::string, 3> numerator;  // A2, A1, A0 as written, blanks included
    std::array<std::string, 3> denominator;
};
// The raw or normalised cascade screen, once it waits for Enter: the sections on the left
// half (rows 4k-2 .. 4k+1), read back as text fields of 10 characters.
std::vector<ShownSection> readCascade(const PtyTerminal& term, int sectionCount);
// The exponent-notation gain in the gain box.
std::string shownGain(const PtyTerminal& term);

// The raw cascade (no gain box) and the normalised one (with it), each waiting for Enter.
[[nodiscard]] ::testing::AssertionResult waitForRawCascade(PtyTerminal& term);
[[nodiscard]] ::testing::AssertionResult waitForNormalisedCascade(PtyTerminal& term);
// The whole design from the raw cascade on: Enter past the raw cascade and past the
// normalised one, so that the converter dialog comes next.
[[nodiscard]] ::testing::AssertionResult passCascadeScreens(PtyTerminal& term);
// From the coefficient dialog's Enter to the start of the analysis: the quantised digits and
// the quantised cascade, each passed with Enter.
[[nodiscard]] ::testing::AssertionResult startAnalysis(PtyTerminal& term);
// startAnalysis, then the analysis and the tone up to the result menu.
[[nodiscard]] ::testing::AssertionResult passQuantisedScreens(PtyTerminal& term);
// The result menu with "ТАБЛИЦА" highlighted.
[[nodiscard]] ::testing::AssertionResult waitForResultMenu(PtyTerminal& term);
// "ВЫХОД" from the result menu; the program must end with exit code 0.
[[nodiscard]] ::testing::AssertionResult leaveThroughExit(PtyTerminal& term);

// The word-length dialogs answered in order: converter, notice, signal, ALU, coefficients.
[[nodiscard]] ::testing::AssertionResult answerRealisation(PtyTerminal& term,
                                                           const Realisation& defaults,
                                                           const RealisationEntries& typed,
                                                           int expectedNotice);

// The settings file as this test reads it, independently of the program's own reader.
struct StoredSettings {
    double passEdgeHighHz, passEdgeLowHz, stopEdgeLowHz, stopEdgeHighHz, sampleRateHz,
        stopAttenuationDb, signalAmplitude, sweepStartHz, sweepEndHz, passRippleDb, sweepStepHz;
    std::int16_t adcBits, aluBits, coeffBits;
};
inline constexpr std::size_t kSettingsSize = 72;
std::vector<unsigned char> readFileBytes(const std::filesystem::path& path);
// Byte 0 the exponent with bias 129 (0 means 0), bytes 1..5 the 39-bit fraction, least
// significant first, with the sign in bit 7 of byte 5.
double decodeReal6(const unsigned char* bytes);
std::optional<StoredSettings> decodeSettings(const std::vector<unsigned char>& bytes);
inline const char* const kSettingsName = "daduv1.ini";

// The low-pass dialog's first field, 1000 typed around `between`, which must change nothing
// there (bytes a terminal sends are never keys).
void expectFieldUntouchedBy(PtyTerminal& term, const std::function<void()>& between);

}  // namespace zel::e2e::walk
