// The text report: the screens' numbers in the screens' notations, one block after another.
#include <string>

#include "headless/report_edges.h"
#include "headless/report_numbers.h"
#include "headless/reports.h"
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
    addLine(out, options.command);
    addLine(out, "");
    addLine(out, "Требования к фильтру");
    addLine(out, labelled("  вид фильтра", std::string(kindName(s.filterKind))));
    addLine(out, labelled("  аппроксимация", std::string(approximationName(s.approximationKind))));
    for (const NamedEdge& edge : specificationEdges(s)) {
        addLine(out, labelled("  " + std::string(edge.caption) + ", Гц", shortNumber(edge.hertz)));
    }
    addLine(out, labelled("  дискретизации, Гц", shortNumber(s.sampleRateHz)));
    addLine(out, labelled("  затухание гарант., дБ", shortNumber(s.stopAttenuationDb)));
    addLine(out, labelled("  неравномерность зат., дБ", shortNumber(s.passRippleDb)));
    addLine(out, "");
    addLine(out, labelled("Порядок фильтра", formatInteger(s.order)));
    addLine(out, labelled("Число звеньев", formatInteger(s.sectionCount)));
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
                line += (term > 1 ? " " : "") + formatFixed(cascade[k].coef[part][term], 10, 6);
            }
            addLine(out, line);
        }
    }
}

// The normalisation factors in the section table's notation, and the overall gain in the
// coefficient screen's.
void addGains(std::string& out, const DesignState& s) {
    addLine(out, "");
    addLine(out, "Звено  К.нормировки");
    for (int k = 1; k <= s.sectionCount; ++k) {
        addLine(out, formatInteger(k, 5) + " " + formatFixed(s.normFactor[k], 12, 5));
    }
    addLine(out, labelled("Коэффициент", formatExponent(s.overallGain, 23)));
}

}  // namespace

std::string textReport(const HeadlessDesign& design, const DesignOptions& options) {
    const DesignState& s = design.state;
    std::string out;
    addSpecification(out, s, options);
    addCascade(out, "Звенья фильтра", design.rawCascade, s.sectionCount);
    addCascade(out, "Звенья после нормировки", design.normalisedCascade, s.sectionCount);
    addGains(out, s);
    return out;
}

}  // namespace zel
