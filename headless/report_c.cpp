// The C header for firmware: the quantised words, the factors and a comment with the design.
// It holds only C99 that is also C++ and includes nothing but <stdint.h>.
#include <string>
#include <vector>

#include "fixedpoint/simulator.h"
#include "headless/coefficient_words.h"
#include "headless/report_edges.h"
#include "headless/report_numbers.h"
#include "headless/reports.h"

namespace zel {
namespace {

// Text for a comment: printable ASCII only, and never the end of the comment.
std::string commentText(std::string_view text) {
    std::string safe;
    for (const char ch : text) {
        const bool printable = ch >= ' ' && ch <= '~';
        if (printable && ch == '/' && !safe.empty() && safe.back() == '*') {
            safe += ' ';
        }
        safe += printable ? ch : '?';
    }
    return safe;
}

void addLine(std::string& out, const std::string& line) {
    out += line;
    out += '\n';
}

void addComment(std::string& out, const HeadlessDesign& design, const DesignOptions& options) {
    const DesignState& s = design.state;
    addLine(out, "/* A cascade of second-order sections in fixed point, made by");
    addLine(out, " *   " + commentText(options.command));
    std::string edges;
    for (const NamedEdge& edge : specificationEdges(s)) {
        edges.append(" ").append(edge.field).append(" ").append(shortNumber(edge.hertz));
    }
    addLine(out, " * Specification: kind " + std::string(kindName(s.filterKind)) +
                     ", approximation " + std::string(approximationName(s.approximationKind)) +
                     ", sampleRateHz " + shortNumber(s.sampleRateHz) + ",");
    addLine(out, " *  " + edges + ",");
    addLine(out, " *   stopAttenuationDb " + shortNumber(s.stopAttenuationDb) + ", passRippleDb " +
                     shortNumber(s.passRippleDb) + "; order " + std::to_string(s.order) + ".");
    addLine(out, " * Realisation: adcBits " + std::to_string(s.adcBits) + ", aluBits " +
                     std::to_string(s.aluBits) + ", coeffBits " + std::to_string(s.coeffBits) +
                     " (sign, 3 integer and " + std::to_string(fractionBits(s)) +
                     " fraction bits), signal amplitude " + shortNumber(s.signalAmplitude) + ".");
    addLine(out, " *");
    addLine(out, " * Section k is (A2 z^-2 + A1 z^-1 + A0) / (B2 z^-2 + B1 z^-1 + B0) with the");
    addLine(out,
            " * coefficient = word / 2^ZELMORIN_COEFF_FRACTION_BITS (two's complement words);");
    addLine(
        out,
        " * its input is multiplied by zelmorin_scaling_factors[k] * zelmorin_norm_factors[k].");
    addLine(out, " */");
}

// One array with an element per section.
void addSectionArray(std::string& out, std::string_view declaration,
                     const std::vector<std::string>& elements) {
    out += "static const " + std::string(declaration) + "[ZELMORIN_SECTION_COUNT] = {";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        out += (i > 0 ? ", " : "") + elements[i];
    }
    out += "};\n";
}

void addDoubles(std::string& out, std::string_view name,
                const CheckedArray<double, 1, kMaxSections>& values, std::int16_t count,
                double (*shown)(double)) {
    std::vector<std::string> elements;
    for (int k = 1; k <= count; ++k) {
        elements.push_back(exactNumber(shown(values[k])));
    }
    addSectionArray(out, "double " + std::string(name), elements);
}

void addUnstable(std::string& out, const SectionInstability& unstable, std::int16_t count) {
    std::vector<std::string> elements;
    for (int k = 1; k <= count; ++k) {
        elements.push_back(unstable[k] ? "1" : "0");
    }
    addSectionArray(out, "int zelmorin_unstable_sections", elements);
}

double itself(double value) {
    return value;
}

}  // namespace

std::string cHeader(const HeadlessDesign& design, const DesignOptions& options) {
    const DesignState& s = design.state;
    std::string out;
    addComment(out, design, options);
    addLine(out, "#ifndef ZELMORIN_FILTER_H");
    addLine(out, "#define ZELMORIN_FILTER_H");
    addLine(out, "");
    addLine(out, "#include <stdint.h>");
    addLine(out, "");
    addLine(out, "#define ZELMORIN_SECTION_COUNT " + std::to_string(s.sectionCount));
    addLine(out, "#define ZELMORIN_COEFF_BITS " + std::to_string(s.coeffBits));
    addLine(out, "#define ZELMORIN_COEFF_FRACTION_BITS " + std::to_string(fractionBits(s)));
    addLine(out, "#define ZELMORIN_OVERALL_GAIN " + exactNumber(s.overallGain));
    addLine(out, "");
    addLine(out, "/* Per section: A2, A1, A0, B2, B1, B0. */");
    addLine(out, "static const int16_t zelmorin_coeff_words[ZELMORIN_SECTION_COUNT][6] = {");
    for (int k = 1; k <= s.sectionCount; ++k) {
        std::string row = "    {";
        const char* separator = "";
        for (const SectionWord& coefficient : sectionWords(s, k)) {
            row += separator;
            row += std::to_string(coefficient.word.word);
            separator = ", ";
        }
        addLine(out, row + (k < s.sectionCount ? "}," : "}"));
    }
    addLine(out, "};");
    addLine(out, "");
    addLine(out,
            "/* The reciprocal of each section's measured gain (1 where none was measured). */");
    addDoubles(out, "zelmorin_scaling_factors", s.measuredGain, s.sectionCount, scalingFactor);
    addLine(out, "/* |A0| / |B0| of each section before the normalisation. */");
    addDoubles(out, "zelmorin_norm_factors", s.normFactor, s.sectionCount, itself);
    addLine(out, "/* 1 where the quantised denominator has a pole on or outside the unit circle:");
    addLine(out, " * that section is unstable and the cascade will not work as designed. */");
    addUnstable(out, design.unstable, s.sectionCount);
    addLine(out, "");
    addLine(out, "#endif");
    return out;
}

}  // namespace zel
