// The text report: the screens' numbers in the screens' notations, one block after another.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep_plan.h"
#include "headless/arithmetic_checks.h"
#include "headless/coefficient_words.h"
#include "headless/default_sweep.h"
#include "headless/explore.h"
#include "headless/ideal_response.h"
#include "headless/mask_bands.h"
#include "headless/report_edges.h"
#include "headless/report_numbers.h"
#include "headless/reported_design.h"
#include "headless/reports.h"
#include "headless/response_rows.h"
#include "headless/run_length_report.h"
#include "headless/shortfall_cause.h"
#include "headless/target_words.h"
#include "model/kind_rules.h"
#include "model/section_terms.h"
#include "platform/number_format.h"

namespace zel {
namespace {

// The one place that ends a line, so the blocks pass their text without a newline; an empty string
// gives the blank line between two blocks.
void addLine(std::string& out, const std::string& line) {
    out += line;
    out += '\n';
}

// A number of a table column, fixed `width`:`decimals`; "---" where there is none (a quotient
// of a zero reference amplitude, the dB of an exact zero), as the screens show it, and
// exponent notation where the fixed one would not fit the column (the gain of a section that
// runs away).
std::string columnNumber(double value, int width, int decimals) {
    if (!std::isfinite(value)) {
        // Right-aligned like the numbers: width 12 gives nine blanks and three dashes. The max
        // keeps a width below 3 from turning into a huge unsigned count of blanks.
        return std::string(static_cast<std::size_t>(std::max(width - 3, 0)), ' ') + "---";
    }
    // Sign, digits before the point, the point and the decimals.
    if (std::fabs(value) >= std::pow(10.0, width - decimals - 2)) {
        return formatExponent(value, width);
    }
    return formatFixed(value, width, decimals);
}

// A value of the specification or the realisation as typed, "---" where it has none.
std::string givenNumber(double value) {
    // Uses the short form because these are inputs repeated to the user, not results; NaN marks a
    // value that was not given.
    return std::isfinite(value) ? shortNumber(value) : "---";
}

// Leaves the line open, so that a caller can add a remark in brackets before addLine ends it.
std::string labelled(std::string_view label, const std::string& value) {
    std::string line(label);
    line += ": ";
    line += value;
    return line;
}

void addSpecification(std::string& out, const Specification& spec, const CascadeDesign& design,
                      const DesignOptions& options) {
    // The command line is text somebody typed and this report may go to a terminal, so control
    // characters are replaced before it is repeated.
    addLine(out, withoutControls(options.command));
    addLine(out, "");
    addLine(out, "Требования к фильтру");
    addLine(out, labelled("  вид фильтра", std::string(kindRules(spec.filterKind).name)));
    addLine(out,
            labelled("  аппроксимация", std::string(approximationName(spec.approximationKind))));
    // Edges the kind does not use, and edges of 0, get no line at all, unlike the JSON report,
    // which keeps their keys with null.
    for (const NamedEdge& edge : specificationEdges(spec)) {
        addLine(out, labelled("  " + std::string(edge.caption) + ", Гц", givenNumber(edge.hertz)));
    }
    addLine(out, labelled("  дискретизации, Гц", givenNumber(spec.sampleRateHz)));
    addLine(out, labelled("  затухание гарант., дБ", givenNumber(spec.stopAttenuationDb)));
    addLine(out, labelled("  неравномерность зат., дБ", givenNumber(spec.passRippleDb)));
    addLine(out, "");
    addLine(out, labelled("Порядок фильтра", formatInteger(design.order)));
    addLine(out, labelled("Число звеньев", formatInteger(design.sectionCount)));
}

// A coefficient as the coefficient screens show it, fixed 10:6. A file's row may hold any
// finite number: from 10^15 on, beyond the digits a double carries, the fixed form would run
// for hundreds of places and break the table, so it is in exponent notation there.
std::string coefficientNumber(double value) {
    if (std::fabs(value) >= 1e15) {
        return formatExponent(value, 10);
    }
    return formatFixed(value, 10, 6);
}

// Sections as the coefficient screens show them: A2 A1 A0 over B2 B1 B0.
void addCascade(std::string& out, std::string_view title, const SectionArray& cascade,
                std::int16_t sectionCount) {
    addLine(out, "");
    addLine(out, std::string(title) + " (A2 A1 A0 / B2 B1 B0)");
    for (int k = 1; k <= sectionCount; ++k) {
        // A section takes two lines, part 1 with the A coefficients and part 2 with the B ones.
        for (int part = 1; part <= 2; ++part) {
            // The number takes four places and two blanks follow, so the second line starts with
            // six blanks to stay in the same columns.
            std::string line = part == 1 ? formatInteger(k, 4) + "  " : std::string(6, ' ');
            for (const CoefficientPlace& place : placesOfPart(part)) {
                // Terms count from 1, and the first one follows the line's own indent, so the
                // separating blank starts with the second.
                if (place.term > 1) {
                    line += ' ';
                }
                line += coefficientNumber(cascade[k].*place.value);
            }
            addLine(out, line);
        }
    }
}

void addOverallGain(std::string& out, double overallGain) {
    addLine(out, "");
    addLine(out,
            labelled("Коэффициент", std::isfinite(overallGain) ? formatExponent(overallGain, 23)
                                                               : std::string("---")));
}

// The arithmetic in words: the program's own, or a target's with the words it works with.
std::string arithmeticInWords(const Realisation& real, const std::optional<TargetCascade>& target) {
    std::string words(arithmeticName(real.arithmetic));
    if (!target) {
        // The program's own arithmetic has no input shift or datapath to describe, so the text
        // ends here with its own closed bracket.
        return words + " (собственная арифметика программы, как на экранах)";
    }
    // Opens a bracket that the last return closes; whatever is added between them has to start
    // with a comma.
    words += " (входное слово - отсчет АЦП * 2^" + formatInteger(target->inputShift);
    if (const std::optional<int> postShift = targetPostShift(*target)) {
        words += ", postShift " + formatInteger(*postShift);
    }
    // The datapath's widths and modes take part only in the general biquad, so other targets are
    // described without them.
    if (isGeneralBiquad(real.arithmetic)) {
        words += ", данные " + formatInteger(real.datapath.dataBits) + ", аккумулятор " +
                 formatInteger(real.datapath.accBits) + " разрядов, " +
                 std::string(narrowingName(real.datapath.rounding)) + ", " +
                 std::string(wordOverflowName(real.datapath.overflow));
    }
    return words + ")";
}

// A target overrides the rounding that was set: with a target and truncation chosen, the answer is
// still "nearest". The JSON report follows the same rule for its "quantise" member.
std::string quantisationInWords(const Realisation& real, bool target) {
    return target || real.rounding == CoefficientRounding::Nearest
               ? "до ближайшего слова (nearest)"
               : "отбрасыванием к нулю (truncate)";
}

void addRealisation(std::string& out, const ReportedDesign& d) {
    const Realisation& real = d.real;
    const AnalysisResults& analysis = d.analysis;
    const RunLength& runLength = d.runLength;
    addLine(out, "");
    addLine(out, "Реализация");
    addLine(out, labelled("  арифметика", arithmeticInWords(real, d.target)));
    addLine(out, labelled("  разрядность АЦП", formatInteger(real.adcBits)));
    // The ALU width is a setting of the program's own arithmetic, so it is not shown beside a
    // target; the JSON report writes it in both cases.
    if (!d.target) {
        addLine(out, labelled("  разрядность АЛУ", formatInteger(real.aluBits)));
    }
    addLine(out, labelled("  разрядность коэффициентов", formatInteger(real.coeffBits)) +
                     " (дробных разрядов " + formatInteger(reportedFractionBits(real, d.target)) +
                     ")");
    // Passes on whether there is a target, not its contents, as that alone decides the rounding.
    addLine(out, labelled("  квантование коэффициентов",
                          quantisationInWords(real, d.target.has_value())));
    addLine(out, labelled("  амплитуда колебаний", givenNumber(real.signalAmplitude)));
    addLine(out, labelled("  интервал частот, Гц", "мин. " + givenNumber(real.sweepStartHz) +
                                                       ", макс. " + givenNumber(real.sweepEndHz) +
                                                       ", шаг " + givenNumber(real.sweepStepHz)));
    // Two counts, because the sweep may measure more frequencies than the screen's table has room
    // for; addResponse prints them all and marks where the screen stops.
    addLine(out, labelled("  частот измерено", formatInteger(analysis.responseCount)) +
                     ", в таблице " +
                     formatInteger(shownPointCount(real.sweepPointCount, analysis.responseCount)));
    // The length comes from the analysis, and the words in brackets explain how it was chosen.
    addLine(out, labelled("  отсчетов в прогоне", formatInteger(analysis.sampleCount)) + " (" +
                     runLengthInWords(runLength) + ")");
}

// A target's stored words, stage by stage, in its order.
void addTargetWords(std::string& out, const TargetCascade& target, int sectionCount) {
    addLine(out, "");
    addLine(out,
            "Слова коэффициентов, как их хранит арифметика (b0 b1 b2 a1 a2; a1, a2 со знаком "
            "минус)");
    for (int k = 1; k <= sectionCount; ++k) {
        std::string line = formatInteger(k, 4) + " ";
        // Stages of a target count from 0, so section k is stage k - 1.
        for (const TargetWord& coefficient : targetWords(target, k - 1)) {
            // A signed 32-bit word has at most 11 characters, as in -2147483648, so 12 places
            // leave a blank between such neighbours.
            line += formatInteger(coefficient.word, 12);
        }
        addLine(out, line);
    }
}

// The digit words as the screen of quantised coefficients shows them, and the integer each
// stands for: the coefficient times 2^(coeffBits - 4).
void addWords(std::string& out, const QuantisedCascade& quantised, const Realisation& real) {
    addLine(out, "");
    addLine(out, "Разряды коэффициентов (знак, 4, 2, 1, дробные) и слова");
    for (int k = 1; k <= quantised.cascade.sectionCount; ++k) {
        bool first = true;
        // With 16 coefficient bits the factor is 2^12 = 4096, so a coefficient of 1.5 stands
        // beside the word 6144.
        for (const SectionWord& coefficient : sectionWords(quantised, real, k)) {
            // The section number stands on the first of its lines only; the others get four blanks
            // of the same width.
            const std::string prefix = first ? formatInteger(k, 4) : std::string(4, ' ');
            addLine(out, prefix + "  " + std::string(coefficient.name) + "  " +
                             coefficient.word.digits + formatInteger(coefficient.word.word, 8));
            first = false;
        }
    }
}

// The sections of one verdict, "Звено 1" or "Звенья 1, 3", and the verdict agreeing with them.
std::string verdictLine(const std::vector<int>& sections, std::string_view one,
                        std::string_view several) {
    // Expects at least one section, as an empty list would read as a plural with no numbers;
    // addStability tests for that first. The caller passes both verdicts with their leading colon,
    // because the Russian ending has to agree with the count.
    std::string line = sections.size() == 1 ? "Звено " : "Звенья ";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        line += (i > 0 ? ", " : "") + formatInteger(sections[i]);
    }
    return line + std::string(sections.size() == 1 ? one : several);
}

// A line per verdict: the sections whose normalised denominator has a pole on or outside the
// unit circle already, and those whose quantised one has.
void addStability(std::string& out, const ReportedDesign& d) {
    std::vector<int> before;
    std::vector<int> after;
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        // Each section has a single verdict, so it enters at most one list. A section that was
        // unstable before quantisation is not repeated among those that became unstable after it.
        const Instability instability = d.instability(k);
        if (instability == Instability::BeforeQuantisation) {
            before.push_back(k);
        } else if (instability == Instability::AfterQuantisation) {
            after.push_back(k);
        }
    }
    addLine(out, "");
    // The favourable line is printed only when both lists are empty; otherwise the sections that
    // are not named are the stable ones.
    if (before.empty() && after.empty()) {
        addLine(out, "Устойчивость: полюса всех звеньев внутри единичной окружности");
        return;
    }
    if (!before.empty()) {
        addLine(out, verdictLine(before,
                                 ": неустойчиво уже до квантования (полюс на единичной окружности "
                                 "или вне ее)",
                                 ": неустойчивы уже до квантования (полюса на единичной окружности "
                                 "или вне ее)"));
    }
    if (d.instability(1) == Instability::BeforeQuantisation) {
        addLine(out, std::string(kSosRowsHint));
    }
    // Separate from the test above rather than an alternative to it, as one cascade can have
    // sections of both sorts.
    if (!after.empty()) {
        addLine(out, verdictLine(after,
                                 ": неустойчиво после квантования (полюс на единичной окружности "
                                 "или вне ее)",
                                 ": неустойчивы после квантования (полюса на единичной окружности "
                                 "или вне ее)"));
    }
}

// On a target arithmetic, how many of the overflows wrapped rather than saturated, per section
// over the sweep and the reference run; nothing when none did.
void addWraps(std::string& out, const ReportedDesign& d) {
    std::string line;
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        // Starts from the reference run and adds every measured frequency in 64 bits. Two wraps in
        // the reference run and one at each of three frequencies give 5.
        std::int64_t wraps = d.referenceOverflows[k].wrapped;
        // Runs over all the measured frequencies, including those beyond the screen's table. Both
        // indexes of sweepOverflows count from 1 here.
        for (int i = 1; i <= d.analysis.responseCount; ++i) {
            wraps += d.sweepOverflows[i][k].wrapped;
        }
        if (wraps > 0) {
            // Sections without a wrap are skipped, so the comma depends on what the line already
            // holds, not on k: with wraps in 2 and 3 alone, the list starts at 2 without a comma.
            line += (line.empty() ? "" : ", ") + std::string("звено ") + formatInteger(k) + ": " +
                    formatInteger(wraps);
        }
    }
    if (!line.empty()) {
        addLine(out, "Из переполнений с переносом (wrap, хуже насыщения): " + line);
    }
}

// The section table's columns, and what no screen shows: the largest magnitude of each
// section's output and its overflows in the reference run.
void addSectionFactors(std::string& out, const ReportedDesign& d) {
    addLine(out, "");
    addLine(out, "Звено  К.нормировки    К.усиления  К.масштабир.  Наиб.модуль  Перепол.эталон");
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        addLine(out, formatInteger(k, 5) + " " + columnNumber(d.design.normFactor[k], 12, 5) +
                         "  " + columnNumber(d.analysis.measuredGain[k], 12, 5) + "  " +
                         columnNumber(scalingFactor(d.analysis.measuredGain[k]), 12, 5) + " " +
                         columnNumber(d.largestMagnitude[k], 12, 1) + " " +
                         formatInteger(d.referenceOverflows[k].count, 15));
    }
    // Printed after the whole table because it covers the sweep as well, while the last column of
    // the table counts the reference run alone.
    addWraps(out, d);
}

// The response table's columns, then the overflows of every section at that frequency.
void addResponse(std::string& out, const ReportedDesign& d) {
    addLine(out, "");
    addLine(out, labelled("Амплитуда эталонного сигнала",
                          columnNumber(d.analysis.referenceAmplitude, 0, 5)));
    addLine(out, labelled("Масштабирование звеньев, дБ (прибавлено к идеальной АЧХ)",
                          columnNumber(scalingDb(d.design, d.analysis), 0, 5)));
    std::string head =
        "     Частота  Абс.значения  Отн.значения Значения в дБ   Идеал.норм.дБ  Идеал.кв.дБ"
        "     Ожид.дБ  Переполнения:";
    // One number per section, in the same six places that its overflow counts take in the rows
    // below.
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        head += formatInteger(k, 6);
    }
    addLine(out, head);
    const int shown = shownPointCount(d.real.sweepPointCount, d.analysis.responseCount);
    int index = 0;
    for (const ResponseRow& row : responseRows(d)) {
        // The row about to be printed is counted first, so the note appears once, just before the
        // first row the screen leaves out: with 100 shown, before row 101. If no row lies beyond
        // the table, there is no note.
        if (++index == shown + 1) {
            addLine(out, "  (дальше измерено, но в таблице экрана не показано)");
        }
        std::string line =
            formatExponent(row.frequencyHz, 12) + " " + columnNumber(row.amplitude, 12, 5) + "  " +
            columnNumber(row.relative, 12, 5) + "  " + columnNumber(row.decibels, 12, 5) + "    " +
            columnNumber(row.idealDb, 12, 5) + " " + columnNumber(row.quantisedIdealDb, 12, 5) +
            columnNumber(row.expectedDb, 12, 5) + std::string(14, ' ');
        // These are all the overflows at this frequency, wrapped and saturated together; addWraps
        // tells the wrapped ones apart, summed over the runs.
        for (int k = 1; k <= d.design.sectionCount; ++k) {
            line += formatInteger((*row.overflows)[k].count, 6);
        }
        addLine(out, line);
    }
}

// One line: the worst measured attenuation and ripple against the mask, and why the
// measurement falls short of it.
void addMeasuredVerdict(std::string& out, const ReportedDesign& d) {
    addLine(out, "");
    // A cascade read from a file may come without a level, and then there is nothing to judge
    // against. NaN, infinity, 0 and negative values all count as not given.
    const auto given = [](double level) { return std::isfinite(level) && level > 0; };
    // The mask needs its bands and both levels. One missing item ends the check with advice on the
    // options to give, so that silence is not taken for a pass.
    if (maskBands(d.spec).empty() || !given(d.spec.stopAttenuationDb) ||
        !given(d.spec.passRippleDb)) {
        addLine(out, "Маска не проверена: нужны --pass, --stop, --attenuation и --ripple");
        return;
    }
    // Counts the sweep's points in each band before judging. A band without a point has no worst
    // value, so a verdict would rest on nothing measured.
    if (const BandPoints points = bandPoints(d.spec, d.real);
        points.pass == 0 || points.stop == 0) {
        addLine(out, std::string("Маска не проверена: развертка не задевает полосу ") +
                         (points.pass == 0 ? "пропускания" : "задержки") +
                         coveringSweepAdvice(d.spec));
        return;
    }
    // Judges the measured figures with the word lengths of this very realisation. The cause of a
    // shortfall below is worked out against the same mask, so the verdict and its explanation
    // belong together.
    const CombinationFigures f = judge(d, wordLengthsOf(d.real), maskOf(d.spec, 0));
    const std::string line = "Измерено: затухание " + verdictDecibels(f.attenuationDb) +
                             " (нужно не менее " + shortNumber(d.spec.stopAttenuationDb) +
                             "), неравномерность " + verdictDecibels(f.rippleDb) + " (не более " +
                             shortNumber(d.spec.passRippleDb) + "): ";
    // The cause is asked for only when the mask fails, as it explains a shortfall.
    addLine(out, line + (f.holds ? "маска выполнена"
                                 : "маска не выполнена, " + shortfallCause(f, maskOf(d.spec, 0))));
}

// Every section's norms from the cascade's input to its output, the scaling rule beside them.
void addScaleCheck(std::string& out, const ReportedDesign& d) {
    addLine(out, "");
    addLine(out, "Нормы передаточной функции от входа каскада до выхода звена (масштабирование " +
                     std::string(scalingName(d.real.scaling)) + ")");
    // The reason for the refusal takes the place of the table, because without a completed check
    // there are no norms to print.
    if (!d.scaleCheck.checked()) {
        addLine(out, "  не вычислены: " + d.scaleCheck.refusal);
        return;
    }
    // The norms are named by hand here, while the rows follow kNormNames, so a change in the order
    // or number of that list has to be made in this heading too.
    addLine(out, "Звено            l1            l2        max|H|");
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        const SectionNorms& norms = d.scaleCheck.check.sections[static_cast<std::size_t>(k - 1)];
        std::string line = formatInteger(k, 5) + " ";
        for (std::size_t i = 0; i < std::size(kNormNames); ++i) {
            line += " " + columnNumber(normOf(norms, i), 13, 6);
        }
        addLine(out, line);
    }
    // The values stay in the table even when the impulse response had not died away; this note
    // tells the reader that l1 and l2 stop at the given length and may still be growing.
    if (!d.scaleCheck.check.decayed) {
        addLine(out, "  импульсная характеристика не затухла за " +
                         formatInteger(d.scaleCheck.check.impulseLength) +
                         " отсчетов: l1 и l2 - суммы до этого места");
    }
}

// Keeps all noise columns at one width and one reference, the converter's full scale; a level that
// is not finite shows as dashes.
std::string noiseColumn(const ReportedDesign& d, double power) {
    return columnNumber(powerDbfs(power, d.noiseSettings.converterFullScale), 14, 2);
}

// The noise run's error, measured and predicted, at each section's output and the cascade's.
void addNoise(std::string& out, const ReportedDesign& d) {
    // The block is left out when no noise run was made; the JSON report writes null instead.
    if (!d.noise) {
        return;
    }
    const NoiseRun& noise = *d.noise;
    addLine(out, "");
    addLine(out, "Шум округления: белый шум " + shortNumber(d.noiseSettings.levelDbfs) +
                     " дБ полной шкалы, " + formatInteger(d.noiseSettings.samples) +
                     " отсчетов после " + formatInteger(noise.settleSamples) +
                     " отсчетов установления, зерно " + std::to_string(d.noiseSettings.seed));
    addLine(out, "Звено  Измерено,дБFS  Предсказано,дБFS  Своего звена,дБFS");
    // Measured and predicted stand side by side at the output of each section, and the third
    // column is the part of the prediction that the section itself adds, which helps to find the
    // section that dominates.
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        const SectionNoise& s = noise.sections[static_cast<std::size_t>(k - 1)];
        addLine(out, formatInteger(k, 5) + " " + noiseColumn(d, s.measuredPower) + "    " +
                         noiseColumn(d, s.predictedPower) + "     " +
                         noiseColumn(d, s.ownPredictedPower));
    }
    // Has two columns instead of three: a share of its own belongs to a single section and has no
    // counterpart for the cascade.
    addLine(out, "Всего " + noiseColumn(d, noise.measuredPower) + "    " +
                     noiseColumn(d, noise.predictedPower));
    addLine(out,
            "Отношение сигнал/шум " + verdictDecibels(noise.snrDb()) + " (сигнал " +
                verdictDecibels(powerDbfs(noise.signalPower, d.noiseSettings.converterFullScale)) +
                " от полной шкалы)");
    // The prediction concerns rounding, so overflow in the run makes the measured column
    // incomparable with it, and the reader is warned.
    if (noise.overflowSamples > 0) {
        addLine(out, "Переполнения в " + formatInteger(noise.overflowSamples) +
                         " отсчетах: измеренная ошибка - не только округление");
    }
}

std::string_view cycleKindInWords(LimitCycleKind kind) {
    return kind == LimitCycleKind::Granular ? "гранулярный (granular)" : "переполнения (overflow)";
}

std::string_view startInWords(StartKind start) {
    // There is no default label, so a compiler can warn when StartKind gains a value; until it has
    // a case, such a value would be described as a state near full scale.
    switch (start) {
        case StartKind::Random:
            return "случайного состояния";
        case StartKind::Given:
            return "состояния после развертки";
        case StartKind::NearFullScale:
            break;
    }
    return "состояния у полной шкалы";
}

// The zero-input search: each kind of cycle found, or that none was found in its trials.
void addLimitCycles(std::string& out, const ReportedDesign& d) {
    // No search and a search without a result are different answers: the first prints nothing, the
    // second a line with the number of trials.
    if (!d.limitCycles) {
        return;
    }
    const LimitCycleSearch& search = *d.limitCycles;
    addLine(out, "");
    const std::string head = "Предельные циклы (нулевой вход, " +
                             formatInteger(search.zeroInputSamples) + " отсчетов из каждого из " +
                             formatInteger(search.trials) + " начальных состояний)";
    // Finding nothing holds for the states that were tried, so the number of trials is passed on
    // to the wording.
    if (!search.found()) {
        addLine(out, head + ": " + noneFoundText(search.trials));
        return;
    }
    addLine(out, head + ":");
    for (const LimitCycle& cycle : foundCycles(search)) {
        // A period of 0 means that none was found up to kLongestPeriod; the line then states that
        // limit instead of a length.
        const std::string period = cycle.period > 0
                                       ? "период " + formatInteger(cycle.period)
                                       : "без периода до " + std::to_string(kLongestPeriod);
        addLine(out, "  " + std::string(cycleKindInWords(cycle.kind)) + ", " + period + ", пик " +
                         shortNumber(cycle.peakSteps) + " шагов АЦП (" +
                         shortNumber(cycle.peakFullScale) + " полной шкалы), звено " +
                         formatInteger(cycle.section) + ", из " +
                         std::string(startInWords(cycle.start)) + " " +
                         formatInteger(cycle.startIndex + 1));
    }
}

}  // namespace

// Builds the report by appending block after block to one string, so the order of the calls is the
// order on the page. The cascade appears three times, as designed, normalised and quantised, with
// the stored words printed just before the quantised values they stand for.
std::string textReport(const ReportedDesign& d, const DesignOptions& options) {
    std::string out;
    addSpecification(out, d.spec, d.design, options);
    addCascade(out, "Звенья фильтра", d.rawCascade, d.design.sectionCount);
    addCascade(out, "Звенья после нормировки", d.design.sectionCoeffs, d.design.sectionCount);
    addOverallGain(out, d.design.overallGain);
    addRealisation(out, d);
    // The words come from whichever arithmetic is in use: a target's stored integers, or the
    // program's own digits and integers. Exactly one of the two blocks is printed.
    if (d.target) {
        addTargetWords(out, *d.target, d.design.sectionCount);
    } else {
        addWords(out, d.quantised, d.real);
    }
    addCascade(out, "Звенья после квантования", d.quantised.cascade.sectionCoeffs,
               d.design.sectionCount);
    addStability(out, d);
    addSectionFactors(out, d);
    addResponse(out, d);
    addMeasuredVerdict(out, d);
    addScaleCheck(out, d);
    addNoise(out, d);
    addLimitCycles(out, d);
    return out;
}

}  // namespace zel
