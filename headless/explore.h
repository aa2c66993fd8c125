#pragma once
// The word-length search of `zelmorin explore`: the cascade analysed at every combination of
// coefficient, arithmetic-unit and converter word lengths in the ranges, each judged against
// the specification's mask, and the cheapest combination that holds.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/reported_design.h"

namespace zel {

// A combination of the grid: the word lengths, and how the coefficients are rounded to theirs.
// On the general biquad (df1, tdf2) aluBits is its data word and accBits its accumulator; on
// CMSIS-DSP the coefficient and data words are the library's own.
struct WordLengths {
    std::int16_t coeffBits;
    std::int16_t aluBits;
    std::int16_t adcBits;
    CoefficientRounding rounding = CoefficientRounding::Truncate;
    std::int16_t accBits = 0;
    ArithmeticKind arithmetic = ArithmeticKind::Native;
};

// The word lengths of a realisation as a combination of the grid.
WordLengths wordLengthsOf(const Realisation& real);

// What one analysis tells about the mask.
struct CombinationFigures {
    WordLengths bits{};
    double signalAmplitude = 0;
    std::int64_t sweepOverflows = 0;      // outputs at the limit, all sections and frequencies
    std::int64_t referenceOverflows = 0;  // the same in the reference run
    double rippleDb = 0;                  // largest minus smallest dB over the pass-band points
    double attenuationDb = 0;  // the pass band's largest dB minus the stop band's largest
    // How far each stays within the specification, in dB, negative where it falls short:
    // the specification's ripple minus rippleDb, attenuationDb minus its attenuation.
    double rippleMarginDb = 0;
    double attenuationMarginDb = 0;
    // The same two from the exact response of what the runs compute (expectedDb): what the
    // mask gets when the arithmetic adds nothing.
    double expectedRippleDb = 0;
    double expectedAttenuationDb = 0;
    int unstableSections = 0;  // sections whose quantised denominator has a pole on or
                               // outside the unit circle
    bool holds = false;
    RunLength runLength{};  // how long the combination's runs were and why
    // The earlier row of the grid whose runs are provably this combination's (sameRuns): its
    // figures, not analysed again; empty for a row analysed itself.
    std::optional<std::size_t> sameRunsAs;
    // The noise run's SNR (dB) and the kinds of limit cycle the zero-input search found (0..2)
    // in its trials; NaN and 0 trials when the mask asked for neither and they did not run.
    double snrDb = std::numeric_limits<double>::quiet_NaN();
    int limitCycles = 0;
    int limitCycleTrials = 0;
};

// What a combination must meet: the specification's ripple and attenuation, each kept with
// at least `marginDb` to spare.
struct Mask {
    double passRippleDb = 0;
    double stopAttenuationDb = 0;
    double marginDb = 0;
    // explore --snr: the noise run's SNR at least this; --no-limit-cycles: none found.
    std::optional<double> snrDb;
    bool noLimitCycles = false;
};
Mask maskOf(const Specification& spec, double marginDb);
// The mask of explore's options: maskOf with the margin, --snr and --no-limit-cycles.
Mask exploreMask(const Specification& spec, const DesignOptions& options);

// The conditions of the mask, in the order the reports list them.
enum class MaskCondition { Ripple, Attenuation, Overflow, Unstable, Snr, LimitCycles };
std::string_view conditionName(MaskCondition condition);

// A condition a combination fails, and by how much: dB for ripple, attenuation and SNR,
// outputs at the limit for overflow, sections for unstable, kinds of cycle for limit cycles.
struct Shortfall {
    MaskCondition condition;
    double value;
    double limit;
    double shortBy;
};

struct ExploreResult {
    Mask mask;  // what every combination was judged against
    // The roundings in the order --quantise lists them outermost, then adcBits, aluBits and
    // coeffBits innermost, each ascending.
    std::vector<CombinationFigures> grid;
    // Fewest coeff + ALU bits, then ALU, then ADC bits, then the rounding listed first (both
    // cost nothing in the firmware: the words are rounded once, offline).
    std::optional<std::size_t> cheapest;
    // When none holds: the combination nearest to holding (no overflow or unstable section
    // if there is one such, then the fewest dB missing).
    std::optional<std::size_t> nearest;
    int passPoints = 0;  // sweep points inside the pass band(s) and the stop band(s)
    int stopPoints = 0;
};

// The combinations of the options' ranges (a missing range is the value given or the
// default); throws a refusal for a word length the dialogs refuse.
std::vector<WordLengths> combinations(const DesignOptions& options);

// For every combination, the first one in `all` whose runs are provably the same: the word
// lengths alike except the ALU's, which the program's own arithmetic reads only as the largest
// word it holds (largestAluWord: every ALU of 16 bits and more holds 32765). Its own index for
// the first of each kind.
std::vector<std::size_t> sameRuns(const std::vector<WordLengths>& all);

// The figures of an analysed design: `analysed` has run at `bits`; the margins are those to
// its specification, `marginDb` is the margin the mask demands.
CombinationFigures judge(const ReportedDesign& analysed, WordLengths bits, const Mask& mask);

// The conditions the figures fail against the mask.
std::vector<Shortfall> shortfalls(const CombinationFigures& figures, const Mask& mask);

// Called after every combination with the number done; from the worker threads, one at a
// time.
using ExploreProgress = std::function<void(std::size_t done, std::size_t total)>;

// Every combination analysed from the prepared cascade `base`, on at most `jobs` threads (0:
// all cores), and judged with the margin of the options (marginDb). The results do not depend
// on the number of threads. Throws ProgramError (Refused) when the sweep has no point in a pass
// band or in a stop band, naming a --sweep that has.
ExploreResult exploreGrid(const HeadlessDesign& base, const DesignOptions& options, int jobs,
                          const ExploreProgress& progress);

}  // namespace zel
