#pragma once
// The options of `zelmorin design`: parsed from the command line and checked with the same
// rules the dialogs and the design apply, so that a headless run refuses what they refuse.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fixedpoint/signal_rules.h"
#include "model/design_state.h"

namespace zel {

enum class ReportFormat { Text, Json, Csv, C };

// `zelmorin design` designs a cascade; `analyse` takes one from a file (--sos); `explore`
// takes either and analyses it at every combination of word lengths in its ranges; `simulate`
// takes either and runs it, realised as the analysis realises it, on samples the user gives.
enum class HeadlessCommand { Design, Analyse, Explore, Simulate };

// The word lengths explore tries, first..last; a single value is a range of one.
struct BitsRange {
    std::int16_t first;
    std::int16_t last;
};

// A value a design report in the --sos file gave for an option not typed: the refusals of that
// value name the file and its field ("design.json: realisation.aluBits"), not the option.
struct FileField {
    std::string_view option;
    std::string name;
    // The edges' fields, low first ("passEdgeLowHz"), for the rule of their order.
    std::vector<std::string_view> edgeFields = {};
};

struct SweepOption {
    double startHz;
    double endHz;
    double stepHz;
};

// simulate's --signal sine:HZ,AMPLITUDE,COUNT: sweepSample(n, amplitude, fs, frequencyHz) for
// n = 1..count.
struct SineSignal {
    double frequencyHz = 0;
    double amplitude = 0;
    std::int32_t count = 0;
};
// At most this many samples go through simulate, from a file or a sine.
inline constexpr std::int32_t kMaxSimulatedSamples = 10'000'000;

// --noise-level: from this many dBFS (a 16-bit converter's input is then still a step or
// more) to 0; -20 when not given.
inline constexpr double kQuietestNoiseDbfs = -90;
inline constexpr double kDefaultNoiseDbfs = -20;

struct DesignOptions {
    HeadlessCommand commandKind = HeadlessCommand::Design;
    std::optional<FilterKind> filterKind;
    std::uint8_t approximationKind = 0;
    double sampleRateHz = 0;
    std::vector<double> passHz;  // one edge for lp and hp, low and high for bp and bs
    std::vector<double> stopHz;
    double stopAttenuationDb = 0;
    double passRippleDb = 0;
    std::optional<std::int16_t> adcBits;
    std::optional<std::int16_t> aluBits;
    std::optional<std::int16_t> coeffBits;
    std::optional<double> signalAmplitude;
    std::optional<SweepOption> sweep;
    ReportFormat format = ReportFormat::Text;
    std::string outputPath;          // empty: standard output
    std::string graphPath;           // empty: no picture
    std::string command;             // the command line as typed, for the reports
    std::string sosPath;             // analyse, explore: the cascade's file; empty: design one
    std::optional<double> centreHz;  // the band-pass test signal's frequency
    // explore: the ranges of --coeff, --alu and --adc, the threads, the picture of the grid.
    std::optional<BitsRange> coeffRange;
    std::optional<BitsRange> aluRange;
    std::optional<BitsRange> adcRange;
    std::optional<std::int16_t> jobs;
    double marginDb = 0;  // explore: the dB the mask must hold by (--margin)
    std::string mapPath;
    // The C header's prefix: NAME_ for its arrays and functions, upper-cased for its macros,
    // NAME_H its include guard.
    std::string headerName = "zelmorin";
    // --vectors: the test samples the C header carries with their expected outputs and its
    // self test (0: none).
    std::int32_t vectorCount = 0;
    // --samples: a run length; samplesByRule: `rule`, the screens' rule whatever the cascade;
    // neither: the rule's or longer, as the quantised cascade needs (fixedpoint/run_length.h).
    std::optional<std::int16_t> samples;
    bool samplesByRule = false;
    // --quantise: design and analyse round the coefficients one way, explore tries each of
    // its list; neither given: truncation, as the screens do.
    std::optional<CoefficientRounding> rounding;
    std::vector<CoefficientRounding> roundings;
    // --arithmetic and the general biquad's words: --data and --acc (explore: ranges),
    // --rounding and --overflow.
    std::optional<ArithmeticKind> arithmetic;
    std::optional<std::int16_t> dataBits;
    std::optional<BitsRange> dataRange;
    std::optional<std::int16_t> accBits;
    std::optional<BitsRange> accRange;
    std::optional<NarrowingRounding> narrowing;
    std::optional<WordOverflow> wordOverflow;
    // --scaling: how the analysis scales the sections (the scaling pass when not given);
    // --noise-level: the noise run's level, dBFS.
    std::optional<ScalingRule> scaling;
    double noiseLevelDbfs = kDefaultNoiseDbfs;
    // explore: --snr, the SNR the mask asks of the noise run; --no-limit-cycles (no value).
    std::optional<double> snrDb;
    bool noLimitCycles = false;
    // --order: the sections as they run, from 1 ({3, 1, 2}: section 3 first); empty: as given.
    std::vector<int> sectionOrder;
    // --pairing nearest: the numerators re-paired with the poles before the order (given: as
    // they are).
    bool nearestPairing = false;
    // simulate: the converter's samples, from a file (--input) or a sine (--signal).
    std::string inputPath;
    std::optional<SineSignal> sine;
    bool helpWanted = false;
    std::vector<FileField> fileFields;
    // The options on the command line: a typed 0 is a value to check, not one left out.
    std::vector<std::string_view> typedOptions;
};

// Whether the option was on the command line.
bool isTyped(const DesignOptions& options, std::string_view option);

// The report's field of an edge taken for --pass or --stop: the `index`-th given, low first;
// empty when the edges were typed.
std::string_view edgeField(const DesignOptions& options, std::string_view option,
                           std::size_t index);

// The name a refusal of the option's value gives: the option, or the file's field it came from.
std::string shownName(const DesignOptions& options, std::string_view option);

// The arguments after the command's name. Throws ProgramError (Refused).
DesignOptions parseHeadlessOptions(HeadlessCommand command,
                                   const std::vector<std::string>& arguments);

// "design", "analyse", "explore" or "simulate".
std::string_view commandName(HeadlessCommand command);
// "truncate" or "nearest", as --quantise names them.
std::string_view roundingName(CoefficientRounding rounding);

// A word length's option, what the refusals call it and its rule.
struct WordLengthOption {
    std::string_view option;
    std::string_view what;
    WordLengthRule rule;
};
inline constexpr WordLengthOption kAdcOption{"--adc", "разрядность АЦП", kAdcBitsRule};
inline constexpr WordLengthOption kAluOption{"--alu", "разрядность АЛУ", kAluBitsRule};
inline constexpr WordLengthOption kCoeffOption{"--coeff", "разрядность коэффициентов",
                                               kCoeffBitsRule};
// The general biquad's words: data and accumulator, and its coefficient word, wider than the
// program's own.
inline constexpr WordLengthOption kDataOption{"--data", "разрядность данных", {2, 32, 16}};
inline constexpr WordLengthOption kAccOption{"--acc", "разрядность аккумулятора", {2, 64, 32}};
inline constexpr WordLengthOption kGeneralCoeffOption{
    "--coeff", "разрядность коэффициентов", {2, 32, 16}};
// The --coeff of an arithmetic: the program's own rule, or the general biquad's.
const WordLengthOption& coeffOptionOf(ArithmeticKind arithmetic);
// The coefficient and data word of a CMSIS-DSP cascade: 16 or 32 bits.
std::int16_t cmsisWordBitsOf(ArithmeticKind arithmetic);

// --vectors: 0 up to this many test samples in the C header.
inline constexpr std::int32_t kMaxVectors = 100000;

// --samples: 1 up to the samples a run keeps (or `rule`); a range of the same shape.
inline constexpr WordLengthRule kSamplesRule{1, kMaxOutputSamples, 0};

// The names --rounding and --overflow take, and what they stand for.
inline constexpr std::string_view kNarrowingNames[] = {"floor", "nearest"};
inline constexpr NarrowingRounding kNarrowings[] = {NarrowingRounding::Floor,
                                                    NarrowingRounding::Nearest};
inline constexpr std::string_view kWordOverflowNames[] = {"saturate", "wrap"};
inline constexpr WordOverflow kWordOverflows[] = {WordOverflow::Saturate, WordOverflow::Wrap};

// The names --scaling takes and the rules they stand for, in that order.
inline constexpr std::string_view kScalingNames[] = {"measured", "l1", "l2", "linf", "none"};
inline constexpr ScalingRule kScalingRules[] = {
    ScalingRule::Measured, ScalingRule::L1, ScalingRule::L2, ScalingRule::Linf, ScalingRule::None};
std::string_view scalingName(ScalingRule rule);
// A noise level typed or read from a file, `shown` as given; refused outside
// kQuietestNoiseDbfs..0.
double checkedNoiseLevel(std::string_view name, std::string_view shown, double level);

// The names --quantise takes and the roundings they stand for, in that order.
inline constexpr std::string_view kRoundingNames[] = {"truncate", "nearest"};
inline constexpr CoefficientRounding kRoundings[] = {CoefficientRounding::Truncate,
                                                     CoefficientRounding::Nearest};

// The refusals of an integer, typed or read from a file, where `name` is the option or the
// field: `shown` as given when it is no integer, its value when it lies outside the rule. The
// value is checked before it is cast to 16 bits.
[[noreturn]] void refuseNotInteger(std::string_view name, std::string_view shown,
                                   const WordLengthRule& rule);
std::int16_t checkedInteger(std::string_view name, std::string_view what, double value,
                            const WordLengthRule& rule);

// "«text» не из списка: a, b, c", the refusal of a name that is none of the names.
std::string notInList(std::string_view text, std::span<const std::string_view> names);

// Throws ProgramError (Refused) for an option the command needs but was neither given nor taken
// from the cascade's file.
void requireOption(std::string_view option, bool given);

// The specification of the options put into a fresh design. Throws ProgramError (Refused) when the
// number of edges does not fit the kind.
void applySpecification(const DesignOptions& options, Specification& spec);
// The word lengths and the test signal, with the dialogs' defaults for what was not given;
// the default sweep follows the mask of `spec` (headless/default_sweep.h), the check of the
// sweep its sampling rate. Throws ProgramError (Refused) for a value the dialogs refuse.
void applyRealisation(const DesignOptions& options, const Specification& spec, Realisation& real);

// What `zelmorin design --help`, `analyse --help`, `explore --help` and `simulate --help`
// print.
extern const char* const kDesignUsage;
extern const char* const kAnalyseUsage;
extern const char* const kExploreUsage;
extern const char* const kSimulateUsage;
const char* usageOf(HeadlessCommand command);

}  // namespace zel
