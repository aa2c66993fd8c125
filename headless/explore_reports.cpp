/*
 * Turns the explored grid of word-length combinations into a report: a Russian text table, JSON or
 * CSV, picked by the format in the options. The three writers walk the grid in its own order and
 * then follow its optional indices `cheapest` and `nearest` to the combination the verdict is
 * about. What the nearest combination fails is not stored in the result: each writer asks
 * `shortfalls` for it with the same mask, so the three agree. The grid must hold at least one
 * combination, because the text and JSON reports take the arithmetic from its first. The text and
 * CSV reports also need `nearest` set whenever `cheapest` is empty.
 */
#include "headless/explore_reports.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "fixedpoint/limit_cycles.h"
#include "fixedpoint/simulator.h"
#include "headless/json_writer.h"
#include "headless/report_numbers.h"
#include "headless/run_length_report.h"
#include "headless/shortfall_cause.h"
#include "model/kind_rules.h"
#include "platform/number_format.h"

namespace zel {
namespace {

constexpr std::string_view kSchema = "zelmorin-explore/5";

// Ends each line with a newline, the last one included, so the text report can be written out as
// it is.
void addLine(std::string& out, const std::string& line) {
    out += line;
    out += '\n';
}

// Names a combination in the words of the verdict, with only the widths that distinguish it under
// its arithmetic. The general biquad is tested first: the test against Native below would
// otherwise take its kinds too and drop the coefficient, data and accumulator widths.
std::string bitsText(const WordLengths& bits) {
    const std::string adc = "АЦП " + std::to_string(bits.adcBits) + " бит";
    if (isGeneralBiquad(bits.arithmetic)) {
        return "коэффициенты " + std::to_string(bits.coeffBits) + ", данные " +
               std::to_string(bits.aluBits) + ", аккумулятор " + std::to_string(bits.accBits) +
               ", " + adc;
    }
    // The remaining arithmetics are told by name and ADC width alone; their coefficient and ALU
    // widths are left out of the sentence, though the table still prints them.
    if (bits.arithmetic != ArithmeticKind::Native) {
        return std::string(arithmeticName(bits.arithmetic)) + ", " + adc;
    }
    // Rounding is mentioned only when it is to the nearest word; a text without the remark means
    // the other rounding.
    return "коэффициенты " + std::to_string(bits.coeffBits) + ", АЛУ " +
           std::to_string(bits.aluBits) + ", " + adc +
           (bits.rounding == CoefficientRounding::Nearest ? ", коэффициенты до ближайшего слова"
                                                          : "");
}

// The table's word columns: the ALU's, or the general biquad's data word and accumulator.
std::string wordsHead(ArithmeticKind arithmetic) {
    return isGeneralBiquad(arithmetic) ? " Коэф. Данн. Акк.  АЦП" : " Коэф.  АЛУ  АЦП";
}
// The order must follow `wordsHead`: the accumulator stands between the data word and the ADC, and
// only for a general biquad. Both functions choose by the same test, so a new column belongs in
// both.
std::string wordsColumns(const WordLengths& bits) {
    std::string columns = formatInteger(bits.coeffBits, 6) + formatInteger(bits.aluBits, 5);
    if (isGeneralBiquad(bits.arithmetic)) {
        columns += formatInteger(bits.accBits, 5);
    }
    return columns + formatInteger(bits.adcBits, 5);
}

std::string decibels(double value) {
    return formatFixed(value, 0, 3) + " дБ";
}

// Ripple, attenuation and signal-to-noise ratio are quantities in decibels, told with their limit
// and the distance to it. Overflows, unstable sections and limit cycles are counts whose mere
// presence fails the mask, so only the count is told.
std::string shortfallText(const Shortfall& shortfall) {
    switch (shortfall.condition) {
        case MaskCondition::Ripple:
            return "неравномерность " + decibels(shortfall.value) + ", допустимо не более " +
                   decibels(shortfall.limit) + " (больше на " + decibels(shortfall.shortBy) + ")";
        case MaskCondition::Attenuation:
            return "затухание " + decibels(shortfall.value) + ", нужно не менее " +
                   decibels(shortfall.limit) + " (не хватает " + decibels(shortfall.shortBy) + ")";
        case MaskCondition::Overflow:
            return "переполнений " + shortNumber(shortfall.value);
        case MaskCondition::Unstable:
            return "неустойчивых звеньев после квантования " + shortNumber(shortfall.value);
        case MaskCondition::Snr:
            return "отношение сигнал/шум " + decibels(shortfall.value) + ", нужно не менее " +
                   decibels(shortfall.limit) + " (не хватает " + decibels(shortfall.shortBy) + ")";
        // Leaves the switch for the return below it, which gives the function a value on each
        // path. A condition added to the enumeration without a case here would also end there and
        // be worded as limit cycles.
        case MaskCondition::LimitCycles:
            break;
    }
    return "видов предельных циклов " + shortNumber(shortfall.value);
}

// The run length of the combinations: one, with its reason, or the range they span (each
// combination's slowest pole and ALU limit set its own). One length for all is told with the
// pole of the combination that needs most, the slowest of the grid.
void addRunLengths(std::string& out, const ExploreResult& result) {
    // Both results are iterators into the grid and are dereferenced at once, which is why an empty
    // grid is not allowed here.
    const auto [shortest, longest] = std::minmax_element(
        result.grid.begin(), result.grid.end(),
        [](const auto& a, const auto& b) { return a.runLength.samples < b.runLength.samples; });
    if (shortest->runLength.samples == longest->runLength.samples) {
        // The sample counts are equal at this point and cannot tell the combinations apart, so the
        // pole's own demand decides whose reason is put into words. Among equal demands the first
        // in grid order is taken.
        const auto slowest = std::max_element(
            result.grid.begin(), result.grid.end(), [](const auto& a, const auto& b) {
                return a.runLength.poleSamples < b.runLength.poleSamples;
            });
        addLine(out, "Отсчетов в прогоне: " + std::to_string(slowest->runLength.samples) + " (" +
                         runLengthInWords(slowest->runLength) + ")");
        return;
    }
    addLine(out, "Отсчетов в прогоне: от " + std::to_string(shortest->runLength.samples) + " до " +
                     std::to_string(longest->runLength.samples) +
                     " по сочетаниям (медленный полюс квантованного каскада и предел АЛУ "
                     "каждого; CSV и JSON: sampleCount)");
}

// The ALU widths whose rows are those of a narrower one (sameRuns), by that one: a line each.
void addSameRuns(std::string& out, const ExploreResult& result) {
    // Keyed by the ALU width that was really run; the value is the narrowest and the widest of the
    // widths that borrowed its rows. The ordered map makes the lines come out by rising analysed
    // width.
    std::map<std::int16_t, std::pair<std::int16_t, std::int16_t>> widthsByAnalysed;
    for (const CombinationFigures& f : result.grid) {
        if (f.sameRunsAs) {
            const std::int16_t width = f.bits.aluBits;
            // `sameRunsAs` is an index into the grid, not a width. The first borrower of a width
            // enters itself as both ends; later ones find the entry and stretch it through the
            // references. With rows of 20, 24 and 22 bits borrowed from 18, the pair goes (20,
            // 20), (20, 24), (20, 24) and the line reads "20..24".
            auto& [narrowest, widest] =
                widthsByAnalysed.try_emplace(result.grid[*f.sameRunsAs].bits.aluBits, width, width)
                    .first->second;
            narrowest = std::min(narrowest, width);
            widest = std::max(widest, width);
        }
    }
    for (const auto& [analysed, widths] : widthsByAnalysed) {
        const auto [narrowest, widest] = widths;
        // A single borrowing width is written alone, without the two dots.
        const std::string range =
            std::to_string(narrowest) + (narrowest == widest ? "" : ".." + std::to_string(widest));
        addLine(out, "АЛУ " + range + ": те же прогоны, что при АЛУ " + std::to_string(analysed) +
                         " (тот же предел " + shortNumber(largestAluWord(analysed)) +
                         "), строки взяты из них (CSV и JSON: sameRunsAs)");
    }
}

// The cheapest combination, when there is one, is the whole verdict. Otherwise the nearest one is
// named with a line for each condition it fails and then the cause.
void addVerdict(std::string& out, const ExploreResult& result) {
    addLine(out, "");
    if (result.cheapest) {
        addLine(out, "Самое дешевое сочетание, выполняющее маску: " +
                         bitsText(result.grid[*result.cheapest].bits));
        return;
    }
    // Dereferenced without a test: a result with no cheapest combination has to name a nearest
    // one.
    const CombinationFigures& nearest = result.grid[*result.nearest];
    addLine(out,
            "Ни одно сочетание не выполняет маску. Ближе всех " + bitsText(nearest.bits) + ":");
    for (const Shortfall& shortfall : shortfalls(nearest, result.mask)) {
        addLine(out, "  " + shortfallText(shortfall));
    }
    addLine(out, "  причина: " + shortfallCause(nearest, result.mask));
}

// A margin in its table column, with its sign.
std::string tableMargin(double marginDb) {
    // Pads to ten characters on the left, the width of the "Запас,дБ" heading with its two spaces.
    // The length is compared before subtracting because the size is unsigned: for a text of 12
    // characters, 10 - 12 would wrap round to an enormous count of spaces. A longer text is kept
    // whole and shifts the rest of its row.
    const std::string text = signedNumber(marginDb, 3);
    return std::string(text.size() < 10 ? 10 - text.size() : 0, ' ') + text;
}

// Continues the mask sentence, so each part starts with its own comma and is absent when not
// demanded. The margin is tested by value, a margin of 0 adding nothing, but the signal-to-noise
// demand by presence, so a demand of 0 dB is still told.
std::string marginText(const Mask& mask) {
    std::string text =
        mask.marginDb > 0 ? ", с запасом не менее " + shortNumber(mask.marginDb) + " дБ" : "";
    if (mask.snrDb) {
        text += ", отношение сигнал/шум не менее " + shortNumber(*mask.snrDb) + " дБ";
    }
    return text + (mask.noLimitCycles ? ", без предельных циклов" : "");
}

// "none found in N trials", the kinds found, or "---" where the search did not run.
std::string cyclesColumn(const CombinationFigures& f) {
    // Tested before the number of kinds, since a search that did not run would otherwise read as
    // one that found nothing.
    if (f.limitCycleTrials == 0) {
        return "---";
    }
    return f.limitCycles == 0 ? noneFoundText(f.limitCycleTrials)
                              : "found " + std::to_string(f.limitCycles);
}

}  // namespace

std::string exploreTextReport(const Specification& spec, const CascadeDesign& design,
                              const ExploreResult& result, const DesignOptions& options) {
    std::string out;
    addLine(out, withoutControls(options.command));
    addLine(out, "");
    // The ripple and attenuation limits come from the specification, while the margin,
    // signal-to-noise and limit-cycle demands come from the mask kept in the result.
    addLine(out, "Маска: неравномерность не более " + shortNumber(spec.passRippleDb) +
                     " дБ, затухание не менее " + shortNumber(spec.stopAttenuationDb) +
                     " дБ, без переполнений и неустойчивых звеньев" + marginText(result.mask));
    addLine(out, "Звеньев " + std::to_string(design.sectionCount) + ", порядок " +
                     std::to_string(design.order) + "; частот развертки в полосе пропускания " +
                     std::to_string(result.passPoints) + ", в полосе задержки " +
                     std::to_string(result.stopPoints));
    addRunLengths(out, result);
    addLine(out, "");
    addLine(out,
            "Запас: на сколько дБ неравномерность ниже допустимой и затухание выше "
            "нужного (меньше 0 - не хватает)");
    addLine(out, "");
    // The heading is chosen once, from the first combination, whereas `wordsColumns` chooses for
    // each row. They match only while the whole grid shares one arithmetic.
    const ArithmeticKind arithmetic = result.grid.front().bits.arithmetic;
    addLine(out, "Арифметика: " + std::string(arithmeticName(arithmetic)));
    // From the overflows to the unstable sections, each heading with its leading spaces is as long
    // as the field printed below it: 11, 13, 12, 10, 12, 10 and 8 characters. Change a heading and
    // its field width together.
    addLine(out, wordsHead(arithmetic) +
                     "   Перепол.  Перепол.эт.  Неравн.,дБ  Запас,дБ   Затух.,дБ  Запас,дБ"
                     "  Неуст.  Маска  Квантование  С/Ш,дБ  Предельные циклы");
    for (const CombinationFigures& f : result.grid) {
        // A signal-to-noise ratio that is not finite is shown as dashes filling the same eight
        // characters as a number, so the limit-cycle column stays in place.
        addLine(out, wordsColumns(f.bits) + formatInteger(f.sweepOverflows, 11) +
                         formatInteger(f.referenceOverflows, 13) + formatFixed(f.rippleDb, 12, 5) +
                         tableMargin(f.rippleMarginDb) + formatFixed(f.attenuationDb, 12, 5) +
                         tableMargin(f.attenuationMarginDb) + formatInteger(f.unstableSections, 8) +
                         (f.holds ? "   да " : "   нет") + "  " +
                         std::string(roundingName(f.bits.rounding)) +
                         std::string(f.bits.rounding == CoefficientRounding::Nearest ? 6 : 5, ' ') +
                         (std::isfinite(f.snrDb) ? formatFixed(f.snrDb, 8, 2) : "     ---") + "  " +
                         cyclesColumn(f));
    }
    addSameRuns(out, result);
    addVerdict(out, result);
    return out;
}

namespace {

// Adds its members to the object the caller has open, so combinations, the cheapest and the
// nearest share the same keys. `accBits` appears only for a general biquad; the CSV report writes
// that column for any arithmetic.
void writeBits(JsonWriter& w, const WordLengths& bits) {
    w.key("coeffBits");
    w.integer(bits.coeffBits);
    w.key("aluBits");
    w.integer(bits.aluBits);
    w.key("adcBits");
    w.integer(bits.adcBits);
    w.key("quantise");
    w.string(roundingName(bits.rounding));
    if (isGeneralBiquad(bits.arithmetic)) {
        w.key("accBits");
        w.integer(bits.accBits);
    }
}

void writeCombination(JsonWriter& w, const CombinationFigures& f) {
    w.beginObject();
    writeBits(w, f.bits);
    w.key("signalAmplitude");
    w.number(f.signalAmplitude);
    w.key("sweepOverflows");
    w.integer(f.sweepOverflows);
    w.key("referenceOverflows");
    w.integer(f.referenceOverflows);
    w.key("rippleDb");
    w.number(f.rippleDb);
    w.key("attenuationDb");
    w.number(f.attenuationDb);
    w.key("rippleMarginDb");
    w.number(f.rippleMarginDb);
    w.key("attenuationMarginDb");
    w.number(f.attenuationMarginDb);
    w.key("unstableSections");
    w.integer(f.unstableSections);
    w.key("holds");
    w.boolean(f.holds);
    w.key("sampleCount");
    w.integer(f.runLength.samples);
    w.key("sampleCountReason");
    w.string(runLengthReasonName(f.runLength.reason));
    // The index counts from 0 and points into the "combinations" array, which is written in grid
    // order. The key is present in each combination, with null where the rows are its own.
    w.key("sameRunsAs");
    if (f.sameRunsAs) {
        w.integer(static_cast<std::int64_t>(*f.sameRunsAs));
    } else {
        w.null();
    }
    w.key("snrDb");
    w.number(f.snrDb);
    // A count of 0 means that none were found only if `limitCycleTrials` is above 0; with 0 trials
    // there was no search.
    w.key("limitCycles");
    w.integer(f.limitCycles);
    w.key("limitCycleTrials");
    w.integer(f.limitCycleTrials);
    w.endObject();
}

// The key is written in either case, as null when there is no nearest combination. Unlike the text
// and CSV verdicts, this does not depend on whether a cheapest one exists.
void writeNearest(JsonWriter& w, const ExploreResult& result) {
    w.key("nearest");
    if (!result.nearest) {
        w.null();
        return;
    }
    const CombinationFigures& nearest = result.grid[*result.nearest];
    w.beginObject();
    writeBits(w, nearest.bits);
    w.key("failed");
    w.beginArray();
    // One object per failed condition, counts included, each with the same four keys; the text
    // report leaves the limit out for counts.
    for (const Shortfall& shortfall : shortfalls(nearest, result.mask)) {
        w.beginObject();
        w.key("condition");
        w.string(conditionName(shortfall.condition));
        w.key("value");
        w.number(shortfall.value);
        w.key("limit");
        w.number(shortfall.limit);
        w.key("shortBy");
        w.number(shortfall.shortBy);
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

}  // namespace

std::string exploreJsonReport(const Specification& spec, const CascadeDesign& design,
                              const ExploreResult& result, const DesignOptions& options) {
    JsonWriter w;
    w.beginObject();
    w.key("schema");
    w.string(kSchema);
    w.key("command");
    w.string(options.command);
    w.key("kind");
    w.string(kindRules(spec.filterKind).name);
    w.key("sampleRateHz");
    w.number(spec.sampleRateHz);
    w.key("sectionCount");
    w.integer(design.sectionCount);
    w.key("arithmetic");
    // Told once for the report, from the first combination; the combinations themselves do not
    // repeat it, while the CSV report does so in each row.
    w.string(arithmeticName(result.grid.front().bits.arithmetic));
    w.key("mask");
    w.beginObject();
    w.key("passRippleDb");
    w.number(spec.passRippleDb);
    w.key("stopAttenuationDb");
    w.number(spec.stopAttenuationDb);
    w.key("marginDb");
    w.number(result.mask.marginDb);
    w.key("passPoints");
    w.integer(result.passPoints);
    w.key("stopPoints");
    w.integer(result.stopPoints);
    w.key("snrDb");
    // Null keeps "no demand" apart from a demand of 0 dB.
    if (result.mask.snrDb) {
        w.number(*result.mask.snrDb);
    } else {
        w.null();
    }
    w.key("noLimitCycles");
    w.boolean(result.mask.noLimitCycles);
    w.endObject();
    w.key("combinations");
    w.beginArray();
    // The grid order has to be kept, or the `sameRunsAs` indices would point at other
    // combinations.
    for (const CombinationFigures& f : result.grid) {
        writeCombination(w, f);
    }
    w.endArray();
    w.key("cheapest");
    if (result.cheapest) {
        w.beginObject();
        writeBits(w, result.grid[*result.cheapest].bits);
        w.endObject();
    } else {
        w.null();
    }
    writeNearest(w, result);
    w.endObject();
    return w.text;
}

// The margins and the rounding come last, after the columns a reader of earlier reports knows.
std::string exploreCsvReport(const ExploreResult& result) {
    // Two tables in one text, each under a line starting with "#" and parted by an empty line. The
    // heading below and the row in the loop list the same 21 columns separately, so a new column
    // must be added to both at the same position.
    std::string out = "# combinations\n";
    out +=
        "coeffBits,aluBits,adcBits,signalAmplitude,sweepOverflows,referenceOverflows,rippleDb,"
        "attenuationDb,unstableSections,holds,rippleMarginDb,attenuationMarginDb,quantise,"
        "sampleCount,sampleCountReason,arithmetic,accBits,sameRunsAs,snrDb,limitCycles,"
        "limitCycleTrials\n";
    for (const CombinationFigures& f : result.grid) {
        // Measured figures go through `exactNumber` instead of the rounded forms of the text
        // table. `sameRunsAs` is an empty field when the rows are the combination's own, because 0
        // is a valid index, that of the first combination.
        out +=
            std::to_string(f.bits.coeffBits) + ',' + std::to_string(f.bits.aluBits) + ',' +
            std::to_string(f.bits.adcBits) + ',' + exactNumber(f.signalAmplitude) + ',' +
            std::to_string(f.sweepOverflows) + ',' + std::to_string(f.referenceOverflows) + ',' +
            exactNumber(f.rippleDb) + ',' + exactNumber(f.attenuationDb) + ',' +
            std::to_string(f.unstableSections) + ',' + (f.holds ? "1" : "0") + ',' +
            exactNumber(f.rippleMarginDb) + ',' + exactNumber(f.attenuationMarginDb) + ',' +
            std::string(roundingName(f.bits.rounding)) + ',' + std::to_string(f.runLength.samples) +
            ',' + std::string(runLengthReasonName(f.runLength.reason)) + ',' +
            std::string(arithmeticName(f.bits.arithmetic)) + ',' + std::to_string(f.bits.accBits) +
            ',' + (f.sameRunsAs ? std::to_string(*f.sameRunsAs) : std::string()) + ',' +
            exactNumber(f.snrDb) + ',' + std::to_string(f.limitCycles) + ',' +
            std::to_string(f.limitCycleTrials) + '\n';
    }
    out +=
        "\n# verdict\nverdict,coeffBits,aluBits,adcBits,condition,value,limit,shortBy,quantise,"
        "accBits\n";
    // The cheapest combination gives a single row and ends the report. The five commas after the
    // ADC width leave four fields empty, condition, value, limit and shortBy, so that quantise and
    // accBits still fall under their headings.
    if (result.cheapest) {
        const WordLengths& bits = result.grid[*result.cheapest].bits;
        out += "cheapest," + std::to_string(bits.coeffBits) + ',' + std::to_string(bits.aluBits) +
               ',' + std::to_string(bits.adcBits) + ",,,,," +
               std::string(roundingName(bits.rounding)) + ',' + std::to_string(bits.accBits) + '\n';
        return out;
    }
    const CombinationFigures& nearest = result.grid[*result.nearest];
    // One row per failed condition, each repeating the word lengths of the nearest combination:
    // failing both ripple and attenuation gives two "nearest" rows that differ only from the
    // condition to shortBy.
    for (const Shortfall& shortfall : shortfalls(nearest, result.mask)) {
        out += "nearest," + std::to_string(nearest.bits.coeffBits) + ',' +
               std::to_string(nearest.bits.aluBits) + ',' + std::to_string(nearest.bits.adcBits) +
               ',' + std::string(conditionName(shortfall.condition)) + ',' +
               exactNumber(shortfall.value) + ',' + exactNumber(shortfall.limit) + ',' +
               exactNumber(shortfall.shortBy) + ',' +
               std::string(roundingName(nearest.bits.rounding)) + ',' +
               std::to_string(nearest.bits.accBits) + '\n';
    }
    return out;
}

std::string formatExploreReport(const Specification& spec, const CascadeDesign& design,
                                const ExploreResult& result, const DesignOptions& options) {
    // Any format other than JSON and CSV gets the text report. The CSV report takes the result
    // alone, so it carries neither the command nor the ripple and attenuation limits of the
    // specification, except as limits in the "nearest" rows.
    switch (options.format) {
        case ReportFormat::Json:
            return exploreJsonReport(spec, design, result, options);
        case ReportFormat::Csv:
            return exploreCsvReport(result);
        default:
            return exploreTextReport(spec, design, result, options);
    }
}

}  // namespace zel
