#pragma once
// All data of a design, created zero-filled at start-up and alive until the program ends, as
// the values the stages hand on: each stage reads those before it and makes its own. Arrays
// are 1-based and every index is checked.
#include <array>
#include <cstdint>

#include "model/arithmetic.h"
#include "platform/checked_array.h"

namespace zel {

// The numbers are those of the kind menu's items and of the reports. A switch over the kind
// names all four, so that the compiler finds one left out; it falls out of the switch only
// for a value outside them, which is a range check error.
enum class FilterKind : std::uint8_t { LowPass = 1, HighPass = 2, BandPass = 3, BandStop = 4 };
inline constexpr std::array<FilterKind, 4> kFilterKinds{FilterKind::LowPass, FilterKind::HighPass,
                                                        FilterKind::BandPass, FilterKind::BandStop};
enum ApproximationKind : std::uint8_t { Butterworth = 1, Chebyshev = 2, Zolotarev = 3 };
// The items of the result menu bar, left to right.
enum class ResultMenuItem : std::uint8_t {
    Table = 1,
    Coefficients = 2,
    Graph = 3,
    NewDesign = 4,
    Exit = 5
};

// One second-order section with its coefficients named as the peers name them:
// (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2). The screens call the numerator A and the
// denominator B with the same subscripts (b1 is "A1", a1 is "B1"). After the normalisation a0
// is 1 or -1 (its sign survives) or 0 for a section whose constant term vanished.
struct Section {
    double b0 = 0;
    double b1 = 0;
    double b2 = 0;
    double a0 = 0;
    double a1 = 0;
    double a2 = 0;
    bool operator==(const Section&) const = default;
};

// The settings file's record, in file order: the defaults of every dialog field.
struct SettingsRecord {
    double passEdgeHighHz = 0;
    double passEdgeLowHz = 0;
    double stopEdgeLowHz = 0;
    double stopEdgeHighHz = 0;
    double sampleRateHz = 0;
    double stopAttenuationDb = 0;
    double signalAmplitude = 0;
    double sweepStartHz = 0;
    double sweepEndHz = 0;
    double passRippleDb = 0;
    double sweepStepHz = 0;
    std::int16_t adcBits = 0;
    std::int16_t aluBits = 0;
    std::int16_t coeffBits = 0;
    bool operator==(const SettingsRecord&) const = default;
};

inline constexpr int kMaxSections = 20;
inline constexpr int kMaxPoles = 30;
inline constexpr int kMaxOutputSamples = 6000;
inline constexpr int kMaxResponses = 1000;

// [k] section number k.
using SectionArray = CheckedArray<Section, 1, kMaxSections>;
// The digits of one quantised coefficient, as the screen of quantised coefficients shows them
// from the right: [1], [2], [3] the integer digits of weight 1, 2, 4, [4] the sign (1 negative).
using IntegerDigits = CheckedArray<std::int16_t, 1, 4>;
// [i] the fraction digit of weight 2^-i: a 16-bit word has 12.
inline constexpr int kMaxFractionDigits = 12;
using FractionDigitArray = CheckedArray<std::int16_t, 1, kMaxFractionDigits>;
// [section][part][term]: the integer digits of a coefficient.
using QuantIntDigitTable =
    CheckedArray<CheckedArray<CheckedArray<IntegerDigits, 1, 3>, 1, 2>, 1, kMaxSections>;
// [section][part][term]: the fraction digits of a coefficient.
using QuantFracDigitTable =
    CheckedArray<CheckedArray<CheckedArray<FractionDigitArray, 1, 3>, 1, 2>, 1, kMaxSections>;

// What the user asked for.
struct Specification {
    FilterKind filterKind{};  // none (0) until the kind menu has been answered
    std::uint8_t approximationKind = 0;
    double passEdgeHighHz = 0;
    double passEdgeLowHz = 0;
    double stopEdgeLowHz = 0;
    double stopEdgeHighHz = 0;
    double sampleRateHz = 0;
    double stopAttenuationDb = 0;
    double passRippleDb = 0;
    bool operator==(const Specification&) const = default;
};

// The cascade designed from the specification.
struct CascadeDesign {
    double bilinearConstant = 0;
    double bandCentreFactor = 0;
    double prototypeStopEdge = 0;
    double bandCentreHz = 0;
    std::int16_t order = 0;
    CheckedArray<double, 1, kMaxPoles> poleRe{};
    CheckedArray<double, 1, kMaxPoles> poleIm{};
    CheckedArray<double, 1, kMaxPoles> realPole{};
    CheckedArray<double, 1, kMaxPoles> zeroFreq{};
    std::int16_t complexPairCount = 0;
    std::int16_t realPoleCount = 0;
    std::int16_t halfOrder = 0;
    std::int16_t sectionCount = 0;
    SectionArray sectionCoeffs{};
    CheckedArray<double, 1, kMaxSections> normFactor{};
    double overallGain = 0;
    bool operator==(const CascadeDesign&) const = default;
};

// How a coefficient becomes its word: cut towards zero (the screens' way), or rounded to
// the nearest word.
enum class CoefficientRounding : std::uint8_t { Truncate, Nearest };

// How the cascade is realised: word lengths, test signal and sweep.
struct Realisation {
    std::int16_t adcBits = 0;
    std::int16_t aluBits = 0;
    std::int16_t coeffBits = 0;
    double signalAmplitude = 0;
    double sweepEndHz = 0;
    double sweepStepHz = 0;
    double sweepStartHz = 0;
    std::int16_t sweepPointCount = 0;
    CoefficientRounding rounding = CoefficientRounding::Truncate;
    // What the analysis runs on (the screens always on the program's own arithmetic), and the
    // general biquad's words; its coefficient word is coeffBits.
    ArithmeticKind arithmetic = ArithmeticKind::Native;
    DatapathWords datapath{};
    // The commands may choose another scaling; the screens always measure.
    ScalingRule scaling = ScalingRule::Measured;
    bool operator==(const Realisation&) const = default;
};

// The digits of the quantised coefficients.
struct QuantisedDigits {
    QuantIntDigitTable quantIntDigits{};
    QuantFracDigitTable quantFracDigits{};
    bool operator==(const QuantisedDigits&) const = default;
};

// The normalised cascade quantised to the coefficient word length: the digits of every
// coefficient, and the cascade the analysis runs, the design with the values of those digits.
struct QuantisedCascade {
    QuantisedDigits digits{};
    CascadeDesign cascade{};
    bool operator==(const QuantisedCascade&) const = default;
};

// What the fixed-point analysis measured.
struct AnalysisResults {
    std::int16_t periodCount = 0;
    std::int32_t sampleCount = 0;
    CheckedArray<double, 1, kMaxSections> measuredGain{};
    CheckedArray<double, 1, kMaxResponses> responseAmplitude{};
    std::int16_t responseCount = 0;
    double referenceAmplitude = 0;
    std::int32_t iterationCount = 0;
    bool operator==(const AnalysisResults&) const = default;
};

// Kept from one design to the next: the dialogs' defaults, the menu and the graph's history.
struct KeptAcrossDesigns {
    SettingsRecord lastInput{};
    ResultMenuItem menuChoice{};
    std::uint8_t designCount = 0;
    bool graphPending = false;
    double graphRangeDb = 0;
    CheckedArray<std::int16_t, 1, 3> curveColours{};
    CheckedArray<CheckedArray<double, 1, kMaxResponses>, 1, 3> curveHistory{};
    // How many points each curve of curveHistory holds (0: none yet), so that an earlier
    // curve is drawn over the points it has and never over values it did not store.
    CheckedArray<std::int16_t, 1, 3> curvePointCounts{};
};

struct DesignState {
    Specification spec{};
    CascadeDesign raw{};     // as designed or read, before the normalisation
    CascadeDesign design{};  // normalised; the quantisation makes a cascade of its own
    Realisation real{};
    QuantisedCascade quantised{};
    AnalysisResults analysis{};
    KeptAcrossDesigns kept{};
};

}  // namespace zel
