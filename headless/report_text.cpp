// The text report: the screens' numbers in the screens' notations, one block after another.
#include <string>
#include <vector>

#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep_plan.h"
#include "headless/coefficient_words.h"
#include "headless/ideal_response.h"
#include "headless/report_edges.h"
#include "headless/report_numbers.h"
#include "headless/reports.h"
#include "headless/response_rows.h"
#include "platform/number_format.h"

namespace zel {
namespace {

void addLine(std::string& out, const std::string& line) {
    out += line;
    out += '\n';
}

std::string labelled(std::string_view label, const std::string& value) {
    std::string line(label);
    line += ": ";
    line += value;
    return line;
}

void addSpecification(std::string& out, const DesignState& s, const DesignOptions& options) {
    addLine(out, withoutControls(options.command));
    addLine(out, "");
    addLine(out, "Требования к фильтру");
    addLine(out, labelled("  вид фильтра", std::string(kindName(s.spec.filterKind))));
    addLine(out,
            labelled("  аппроксимация", std::string(approximationName(s.spec.approximationKind))));
    for (const NamedEdge& edge : specificationEdges(s)) {
        addLine(out, labelled("  " + std::string(edge.caption) + ", Гц", shortNumber(edge.hertz)));
    }
    addLine(out, labelled("  дискретизации, Гц", shortNumber(s.spec.sampleRateHz)));
    addLine(out, labelled("  затухание гарант., дБ", shortNumber(s.spec.stopAttenuationDb)));
    addLine(out, labelled("  неравномерность зат., дБ", shortNumber(s.spec.passRippleDb)));
    addLine(out, "");
    addLine(out, labelled("Порядок фильтра", formatInteger(s.design.order)));
    addLine(out, labelled("Число звеньев", formatInteger(s.design.sectionCount)));
}

// Sections as the coefficient screens show them: A2 A1 A0 over B2 B1 B0, fixed 10:6.
void addCascade(std::string& out, std::string_view title, const SectionArray& cascade,
                std::int16_t sectionCount) {
    addLine(out, "");
    addLine(out, std::string(title) + " (A2 A1 A0 / B2 B1 B0)");
    for (int k = 1; k <= sectionCount; ++k) {
        for (int part = 1; part <= 2; ++part) {
            std::string line = part == 1 ? formatInteger(k, 4) + "  " : std::string(6, ' ');
            for (int term = 1; term <= 3; ++term) {
                if (term > 1) {
                    line += ' ';
                }
                line += formatFixed(cascade[k].coef[part][term], 10, 6);
            }
            addLine(out, line);
        }
    }
}

void addOverallGain(std::string& out, const DesignState& s) {
    addLine(out, "");
    addLine(out, labelled("Коэффициент", formatExponent(s.design.overallGain, 23)));
}

void addRealisation(std::string& out, const DesignState& s) {
    addLine(out, "");
    addLine(out, "Реализация");
    addLine(out, labelled("  разрядность АЦП", formatInteger(s.real.adcBits)));
    addLine(out, labelled("  разрядность АЛУ", formatInteger(s.real.aluBits)));
    addLine(out, labelled("  разрядность коэффициентов", formatInteger(s.real.coeffBits)) +
                     " (дробных разрядов " + formatInteger(fractionBits(s)) + ")");
    addLine(out, labelled("  амплитуда колебаний", shortNumber(s.real.signalAmplitude)));
    addLine(out, labelled("  интервал частот, Гц", "мин. " + shortNumber(s.real.sweepStartHz) +
                                                       ", макс. " + shortNumber(s.real.sweepEndHz) +
                                                       ", шаг " + shortNumber(s.real.sweepStepHz)));
    addLine(out,
            labelled("  частот измерено", formatInteger(s.analysis.responseCount)) +
                ", в таблице " +
                formatInteger(shownPointCount(s.real.sweepPointCount, s.analysis.responseCount)));
    addLine(out, labelled("  отсчетов в прогоне", formatInteger(s.analysis.sampleCount)));
}

// The digit words as the screen of quantised coefficients shows them, and the integer each
// stands for: the coefficient times 2^(coeffBits - 4).
void addWords(std::string& out, const DesignState& s) {
    addLine(out, "");
    addLine(out, "Разряды коэффициентов (знак, 4, 2, 1, дробные) и слова");
    for (int k = 1; k <= s.design.sectionCount; ++k) {
        bool first = true;
        for (const SectionWord& coefficient : sectionWords(s, k)) {
            const std::string prefix = first ? formatInteger(k, 4) : std::string(4, ' ');
            addLine(out, prefix + "  " + std::string(coefficient.name) + "  " +
                             coefficient.word.digits + formatInteger(coefficient.word.word, 8));
            first = false;
        }
    }
}

// One line: the sections whose quantised denominator has a pole on or outside the unit circle.
void addStability(std::string& out, const HeadlessDesign& design) {
    std::vector<std::string> unstable;
    for (int k = 1; k <= design.state.design.sectionCount; ++k) {
        if (design.unstable[k]) {
            unstable.push_back(formatInteger(k));
        }
    }
    addLine(out, "");
    if (unstable.empty()) {
        addLine(out, "Устойчивость: полюса всех звеньев внутри единичной окружности");
        return;
    }
    // The words agree with one section or several.
    const bool one = unstable.size() == 1;
    std::string line = one ? "Звено " : "Звенья ";
    for (std::size_t i = 0; i < unstable.size(); ++i) {
        line += (i > 0 ? ", " : "") + unstable[i];
    }
    addLine(out, line +
                     (one ? ": неустойчиво после квантования (полюс"
                          : ": неустойчивы после квантования (полюса") +
                     " на единичной окружности или вне ее)");
}

// The section table's columns, and what no screen shows: the largest magnitude of each
// section's output and its overflows in the reference run.
void addSectionFactors(std::string& out, const HeadlessDesign& design) {
    const DesignState& s = design.state;
    addLine(out, "");
    addLine(out, "Звено  К.нормировки    К.усиления  К.масштабир.  Наиб.модуль  Перепол.эталон");
    for (int k = 1; k <= s.design.sectionCount; ++k) {
        addLine(out, formatInteger(k, 5) + " " + formatFixed(s.design.normFactor[k], 12, 5) + "  " +
                         formatFixed(s.analysis.measuredGain[k], 12, 5) + "  " +
                         formatFixed(scalingFactor(s.analysis.measuredGain[k]), 12, 5) + " " +
                         formatFixed(design.largestMagnitude[k], 12, 1) + " " +
                         formatInteger(design.referenceOverflows[k], 15));
    }
}

// The response table's columns, then the overflows of every section at that frequency.
void addResponse(std::string& out, const HeadlessDesign& design) {
    const DesignState& s = design.state;
    addLine(out, "");
    addLine(out, labelled("Амплитуда эталонного сигнала",
                          formatFixed(s.analysis.referenceAmplitude, 0, 5)));
    addLine(out, labelled("Масштабирование звеньев, дБ (прибавлено к идеальной АЧХ)",
                          formatFixed(scalingDb(s), 0, 5)));
    std::string head =
        "     Частота  Абс.значения  Отн.значения Значения в дБ   Идеал.норм.дБ  Идеал.кв.дБ"
        "  Переполнения:";
    for (int k = 1; k <= s.design.sectionCount; ++k) {
        head += formatInteger(k, 6);
    }
    addLine(out, head);
    const int shown = shownPointCount(s.real.sweepPointCount, s.analysis.responseCount);
    int index = 0;
    for (const ResponseRow& row : responseRows(design)) {
        if (++index == shown + 1) {
            addLine(out, "  (дальше измерено, но в таблице экрана не показано)");
        }
        std::string line =
            formatExponent(row.frequencyHz, 12) + " " + formatFixed(row.amplitude, 12, 5) + "  " +
            formatFixed(row.relative, 12, 5) + "  " + formatFixed(row.decibels, 12, 5) + "    " +
            formatFixed(row.idealDb, 12, 5) + " " + formatFixed(row.quantisedIdealDb, 12, 5) +
            std::string(14, ' ');
        for (int k = 1; k <= s.design.sectionCount; ++k) {
            line += formatInteger((*row.overflows)[k], 6);
        }
        addLine(out, line);
    }
}

}  // namespace

std::string textReport(const HeadlessDesign& design, const DesignOptions& options) {
    const DesignState& s = design.state;
    std::string out;
    addSpecification(out, s, options);
    addCascade(out, "Звенья фильтра", design.rawCascade, s.design.sectionCount);
    addCascade(out, "Звенья после нормировки", design.normalisedCascade, s.design.sectionCount);
    addOverallGain(out, s);
    addRealisation(out, s);
    addWords(out, s);
    addCascade(out, "Звенья после квантования", s.design.sectionCoeffs, s.design.sectionCount);
    addStability(out, design);
    addSectionFactors(out, design);
    addResponse(out, design);
    return out;
}

}  // namespace zel
