#include "headless/explore.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include "fixedpoint/signal_rules.h"
#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep_plan.h"
#include "headless/default_sweep.h"
#include "headless/mask_bands.h"
#include "headless/report_numbers.h"
#include "headless/response_rows.h"

namespace zel {
namespace {

// An explicit range wins over a single value, and that over the rule's fallback; 12 bits without a
// range becomes 12..12.
BitsRange rangeOf(const std::optional<BitsRange>& range, const std::optional<std::int16_t>& bits,
                  const WordLengthRule& rule) {
    const std::int16_t single = bits.value_or(rule.fallback);
    return range.value_or(BitsRange{single, single});
}

// The frequencies the sweep will measure, counted as it counts them.
void countBandPoints(const Specification& spec, const Realisation& real, ExploreResult& result) {
    const BandPoints points = bandPoints(spec, real);
    result.passPoints = points.pass;
    result.stopPoints = points.stop;
    if (result.passPoints == 0 || result.stopPoints == 0) {
        throw ProgramError{ErrorCategory::Refused,
                           std::string("--sweep: ни одной частоты в полосе ") +
                               (result.passPoints == 0 ? "пропускания" : "задержки") +
                               ", маску не проверить" + coveringSweepAdvice(spec)};
    }
}

DesignOptions withBits(DesignOptions options, WordLengths bits) {
    options.adcBits = bits.adcBits;
    if (bits.arithmetic == ArithmeticKind::Native) {
        options.coeffBits = bits.coeffBits;
        options.aluBits = bits.aluBits;
        options.rounding = bits.rounding;
    } else if (isGeneralBiquad(bits.arithmetic)) {
        options.coeffBits = bits.coeffBits;
        options.dataBits = bits.aluBits;
        options.accBits = bits.accBits;
    }
    return options;
}

std::int64_t overflowsOf(const RunOverflowLog& overflows, int sectionCount) {
    std::int64_t total = 0;
    for (int k = 1; k <= sectionCount; ++k) {
        total += overflows[k].count;
    }
    return total;
}

// Fewest coefficient plus ALU (or data) bits, then fewest accumulator bits, then fewest ALU bits,
// then fewest converter bits; of two roundings at the same cost the first in the grid.
auto costOf(const WordLengths& bits) {
    return std::tuple(bits.coeffBits + bits.aluBits, bits.accBits, bits.aluBits, bits.adcBits);
}

std::optional<std::size_t> cheapestHolding(const std::vector<CombinationFigures>& grid) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (grid[i].holds && (!best || costOf(grid[i].bits) < costOf(grid[*best].bits))) {
            best = i;
        }
    }
    return best;
}

// An overflow or an unstable section is no narrow miss: the combinations without one come
// first, then the least dB missing from ripple and attenuation together, then the fewest
// overflows and unstable sections, then the cheapest.
auto nearness(const CombinationFigures& figures, const Mask& mask) {
    double decibels = 0;
    double counts = 0;
    for (const Shortfall& shortfall : shortfalls(figures, mask)) {
        const bool inDecibels = shortfall.condition == MaskCondition::Ripple ||
                                shortfall.condition == MaskCondition::Attenuation ||
                                shortfall.condition == MaskCondition::Snr;
        (inDecibels ? decibels : counts) += shortfall.shortBy;
    }
    return std::tuple(counts > 0, decibels, counts, costOf(figures.bits));
}

std::size_t nearestFailure(const std::vector<CombinationFigures>& grid, const Mask& mask) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < grid.size(); ++i) {
        if (nearness(grid[i], mask) < nearness(grid[best], mask)) {
            best = i;
        }
    }
    return best;
}

// The pool's workers are joined when the grid is done, whichever way it ends, so that none
// outlives the command (and a leak checker at exit finds none running).
class JoinedWorkers {
  public:
    JoinedWorkers() = default;
    JoinedWorkers(const JoinedWorkers&) = delete;
    JoinedWorkers& operator=(const JoinedWorkers&) = delete;
    // The nothrow form reports failure by its return value, so this destructor cannot throw while
    // an exception from the grid is passing through.
    ~JoinedWorkers() { oneapi::tbb::finalize(handle_, std::nothrow); }

  private:
    oneapi::tbb::task_scheduler_handle handle_{oneapi::tbb::attach{}};
};

// The combinations to analyse (the first of each kind of runs), the longest first. Their time
// grows with the coefficient words (in the benchmark's grid from 45 ms at 4 bits to 122 ms at
// 15, whatever the ALU): the widest coefficients go first, the grid's order among equals.
std::vector<std::size_t> longestFirst(const std::vector<WordLengths>& all,
                                      const std::vector<std::size_t>& runs) {
    std::vector<std::size_t> analysed;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (runs[i] == i) {
            analysed.push_back(i);
        }
    }
    std::sort(analysed.begin(), analysed.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(-all[a].coeffBits, a) < std::pair(-all[b].coeffBits, b);
    });
    return analysed;
}

CombinationFigures analyseCombination(const HeadlessDesign& base, const DesignOptions& options,
                                      WordLengths bits) {
    auto design = std::make_unique<HeadlessDesign>(base);
    analyseCascade(withBits(options, bits), *design);
    return judge(reportedDesign(*design), bits, exploreMask(design->state.spec, options));
}

}  // namespace

WordLengths wordLengthsOf(const Realisation& real) {
    return {real.coeffBits,
            real.aluBits,
            real.adcBits,
            real.rounding,
            isGeneralBiquad(real.arithmetic) ? real.datapath.accBits : std::int16_t{0},
            real.arithmetic};
}

Mask maskOf(const Specification& spec, double marginDb) {
    return {spec.passRippleDb, spec.stopAttenuationDb, marginDb, std::nullopt, false};
}

Mask exploreMask(const Specification& spec, const DesignOptions& options) {
    Mask mask = maskOf(spec, options.marginDb);
    mask.snrDb = options.snrDb;
    mask.noLimitCycles = options.noLimitCycles;
    return mask;
}

std::string_view conditionName(MaskCondition condition) {
    switch (condition) {
        case MaskCondition::Ripple:
            return "ripple";
        case MaskCondition::Attenuation:
            return "attenuation";
        case MaskCondition::Overflow:
            return "overflow";
        case MaskCondition::Unstable:
            return "unstable";
        case MaskCondition::Snr:
            return "snr";
        case MaskCondition::LimitCycles:
            break;
    }
    return "limitCycles";
}

// The word lengths an arithmetic lets the search vary: the program's own coefficients and ALU,
// the general biquad's coefficients, data word and accumulator, and CMSIS-DSP's fixed words.
struct WordRanges {
    BitsRange coeff;
    BitsRange alu;
    BitsRange acc;
};
WordRanges wordRangesOf(const DesignOptions& options, ArithmeticKind arithmetic) {
    if (arithmetic == ArithmeticKind::Native) {
        return {rangeOf(options.coeffRange, options.coeffBits, kCoeffBitsRule),
                rangeOf(options.aluRange, options.aluBits, kAluBitsRule),
                {0, 0}};
    }
    if (isGeneralBiquad(arithmetic)) {
        return {rangeOf(options.coeffRange, options.coeffBits, kGeneralCoeffOption.rule),
                rangeOf(options.dataRange, options.dataBits, kDataOption.rule),
                rangeOf(options.accRange, options.accBits, kAccOption.rule)};
    }
    const std::int16_t word = cmsisWordBitsOf(arithmetic);
    return {{word, word}, {word, word}, {0, 0}};
}

std::vector<WordLengths> combinations(const DesignOptions& options) {
    const ArithmeticKind arithmetic = options.arithmetic.value_or(ArithmeticKind::Native);
    const WordRanges words = wordRangesOf(options, arithmetic);
    const BitsRange coeff = words.coeff;
    const BitsRange alu = words.alu;
    const BitsRange acc = words.acc;
    const BitsRange adc = rangeOf(options.adcRange, options.adcBits, kAdcBitsRule);
    Specification spec;
    applySpecification(options, spec);
    // The ends stand for the whole range: every rule is an interval.
    for (const WordLengths corner :
         {WordLengths{coeff.first, alu.first, adc.first, {}, acc.first, arithmetic},
          WordLengths{coeff.last, alu.last, adc.last, {}, acc.last, arithmetic}}) {
        Realisation scratch;
        applyRealisation(withBits(options, corner), spec, scratch);
    }
    // A target rounds its coefficients to the nearest word, whatever --quantise would say.
    const std::vector<CoefficientRounding> roundings =
        arithmetic != ArithmeticKind::Native ? std::vector{CoefficientRounding::Nearest}
        : options.roundings.empty()          ? std::vector{CoefficientRounding::Truncate}
                                             : options.roundings;
    std::vector<WordLengths> all;
    for (const CoefficientRounding rounding : roundings) {
        for (std::int16_t a = adc.first; a <= adc.last; ++a) {
            for (std::int16_t x = acc.first; x <= acc.last; ++x) {
                for (std::int16_t u = alu.first; u <= alu.last; ++u) {
                    for (std::int16_t c = coeff.first; c <= coeff.last; ++c) {
                        all.push_back({c, u, a, rounding, x, arithmetic});
                    }
                }
            }
        }
    }
    return all;
}

namespace {

// What a combination's runs depend on. The program's own arithmetic saturates at the smaller of
// 32765 and 2^(aluBits - 1), reports an overflow at it and sizes its runs by it: every ALU of
// the same largest word steps alike. The targets' words are all their own.
auto runsKey(const WordLengths& bits) {
    const double aluWord = bits.arithmetic == ArithmeticKind::Native
                               ? largestAluWord(bits.aluBits)
                               : static_cast<double>(bits.aluBits);
    return std::tuple(bits.coeffBits, aluWord, bits.adcBits, bits.rounding, bits.accBits,
                      bits.arithmetic);
}

}  // namespace

std::vector<std::size_t> sameRuns(const std::vector<WordLengths>& all) {
    std::map<decltype(runsKey(all.front())), std::size_t> firstOfKind;
    std::vector<std::size_t> runs(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        runs[i] = firstOfKind.try_emplace(runsKey(all[i]), i).first->second;
    }
    return runs;
}

namespace {

// The largest and smallest dB over the pass band's points and the largest over the stop
// band's, of one column of the response.
struct BandExtremes {
    double passLargest = -INFINITY;
    double passSmallest = INFINITY;
    double stopLargest = -INFINITY;

    void add(const Specification& spec, double hertz, double decibels) {
        if (inPassBand(spec, hertz)) {
            passLargest = std::max(passLargest, decibels);
            passSmallest = std::min(passSmallest, decibels);
        }
        if (inStopBand(spec, hertz)) {
            stopLargest = std::max(stopLargest, decibels);
        }
    }
    double rippleDb() const { return passLargest - passSmallest; }
    double attenuationDb() const { return passLargest - stopLargest; }
};

}  // namespace

// The noise run's SNR and the kinds of limit cycle found, where the checks ran.
void judgeChecks(const ReportedDesign& analysed, CombinationFigures& figures) {
    if (analysed.noise) {
        figures.snrDb = analysed.noise->snrDb();
    }
    if (analysed.limitCycles) {
        figures.limitCycles =
            (analysed.limitCycles->granular ? 1 : 0) + (analysed.limitCycles->overflow ? 1 : 0);
        figures.limitCycleTrials = analysed.limitCycles->trials;
    }
}

CombinationFigures judge(const ReportedDesign& analysed, WordLengths bits, const Mask& mask) {
    CombinationFigures figures;
    figures.bits = bits;
    figures.signalAmplitude = analysed.real.signalAmplitude;
    figures.runLength = analysed.runLength;
    BandExtremes measured;
    BandExtremes expected;
    for (const ResponseRow& row : responseRows(analysed)) {
        figures.sweepOverflows += overflowsOf(*row.overflows, analysed.design.sectionCount);
        measured.add(analysed.spec, row.frequencyHz, row.decibels);
        expected.add(analysed.spec, row.frequencyHz, row.expectedDb);
    }
    figures.referenceOverflows =
        overflowsOf(analysed.referenceOverflows, analysed.design.sectionCount);
    figures.rippleDb = measured.rippleDb();
    figures.attenuationDb = measured.attenuationDb();
    figures.rippleMarginDb = analysed.spec.passRippleDb - figures.rippleDb;
    figures.attenuationMarginDb = figures.attenuationDb - analysed.spec.stopAttenuationDb;
    figures.expectedRippleDb = expected.rippleDb();
    figures.expectedAttenuationDb = expected.attenuationDb();
    for (int k = 1; k <= analysed.design.sectionCount; ++k) {
        figures.unstableSections += analysed.instability(k) != Instability::None ? 1 : 0;
    }
    judgeChecks(analysed, figures);
    figures.holds = shortfalls(figures, mask).empty();
    return figures;
}

// The margins decide, so that a combination holds exactly when both margins reach the one
// demanded; the limits are the specification's moved by that margin.
std::vector<Shortfall> shortfalls(const CombinationFigures& figures, const Mask& mask) {
    std::vector<Shortfall> failed;
    if (!(figures.rippleMarginDb >= mask.marginDb)) {
        failed.push_back({MaskCondition::Ripple, figures.rippleDb,
                          mask.passRippleDb - mask.marginDb,
                          mask.marginDb - figures.rippleMarginDb});
    }
    if (!(figures.attenuationMarginDb >= mask.marginDb)) {
        failed.push_back({MaskCondition::Attenuation, figures.attenuationDb,
                          mask.stopAttenuationDb + mask.marginDb,
                          mask.marginDb - figures.attenuationMarginDb});
    }
    const auto overflows = static_cast<double>(figures.sweepOverflows + figures.referenceOverflows);
    if (overflows > 0) {
        failed.push_back({MaskCondition::Overflow, overflows, 0, overflows});
    }
    if (figures.unstableSections > 0) {
        failed.push_back({MaskCondition::Unstable, static_cast<double>(figures.unstableSections), 0,
                          static_cast<double>(figures.unstableSections)});
    }
    if (mask.snrDb && !(figures.snrDb >= *mask.snrDb)) {
        failed.push_back(
            {MaskCondition::Snr, figures.snrDb, *mask.snrDb, *mask.snrDb - figures.snrDb});
    }
    if (mask.noLimitCycles && figures.limitCycles > 0) {
        failed.push_back({MaskCondition::LimitCycles, static_cast<double>(figures.limitCycles), 0,
                          static_cast<double>(figures.limitCycles)});
    }
    return failed;
}

ExploreResult exploreGrid(const HeadlessDesign& base, const DesignOptions& options, int jobs,
                          const ExploreProgress& progress) {
    const std::vector<WordLengths> all = combinations(options);
    ExploreResult result;
    result.mask = exploreMask(base.state.spec, options);
    {
        Realisation realised = base.state.real;
        applyRealisation(withBits(options, all.front()), base.state.spec, realised);
        countBandPoints(base.state.spec, realised, result);
    }
    result.grid.resize(all.size());
    const std::vector<std::size_t> runs = sameRuns(all);
    const std::vector<std::size_t> analysed = longestFirst(all, runs);
    std::vector<std::size_t> rowsOfRuns(all.size(), 0);
    for (const std::size_t run : runs) {
        ++rowsOfRuns[run];
    }
    {
        const JoinedWorkers workers;
        oneapi::tbb::task_arena arena(jobs > 0 ? jobs : oneapi::tbb::task_arena::automatic);
        // Each worker takes the next combination as it gets free, in the order given: the
        // last ones to start are the shortest, so the workers end close together.
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> done{0};
        std::mutex reporting;
        arena.execute([&] {
            oneapi::tbb::parallel_for(
                0, arena.max_concurrency(),
                [&](int) {
                    // An analysis that throws cancels the rest: no worker starts another.
                    for (std::size_t j = next++;
                         j < analysed.size() && !oneapi::tbb::is_current_task_group_canceling();
                         j = next++) {
                        const std::size_t i = analysed[j];
                        result.grid[i] = analyseCombination(base, options, all[i]);
                        const std::size_t count = done += rowsOfRuns[i];
                        if (progress) {
                            const std::lock_guard lock(reporting);
                            progress(count, all.size());
                        }
                    }
                },
                oneapi::tbb::simple_partitioner{});
        });
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (runs[i] != i) {
            result.grid[i] = result.grid[runs[i]];
            result.grid[i].bits = all[i];
            result.grid[i].sameRunsAs = runs[i];
        }
    }
    result.cheapest = cheapestHolding(result.grid);
    if (!result.cheapest) {
        result.nearest = nearestFailure(result.grid, result.mask);
    }
    return result;
}

}  // namespace zel
