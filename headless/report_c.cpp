// The C header for firmware: the quantised words, the factors and a comment with the design.
// It holds only C99 that is also C++ and includes nothing but <stdint.h>.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fixedpoint/simulator.h"
#include "headless/coefficient_words.h"
#include "headless/design_run.h"
#include "headless/kind_check.h"
#include "headless/report_edges.h"
#include "headless/report_numbers.h"
#include "headless/reported_design.h"
#include "headless/reports.h"
#include "headless/run_length_report.h"
#include "model/kind_rules.h"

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

// Stands for the command in the header until the names are put in: commentText leaves no
// control character in the command itself.
constexpr std::string_view kCommandMark = "\x01";

std::string upperCase(std::string text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
        }
    }
    return text;
}

std::string replacedAll(std::string text, std::string_view from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The header is written with the default names; --name puts its own in their place, and the
// command, which may hold any of them, goes in last.
std::string withNames(const std::string& header, const DesignOptions& options) {
    std::string named = replacedAll(header, "ZELMORIN_", upperCase(options.headerName) + "_");
    named = replacedAll(named, "zelmorin_", options.headerName + "_");
    return replacedAll(named, kCommandMark, commentText(options.command));
}

[[noreturn]] void refuseHeader(const std::string& what) {
    throw ProgramError{ErrorCategory::Failed, "--format c: " + what};
}

// How the simulator runs the cascade, for the firmware that runs it the same way.
constexpr const char* kUsage[] = {
    " * Section k (k = 0 .. ZELMORIN_SECTION_COUNT - 1) is",
    " *   H_k(z) = (A2 z^-2 + A1 z^-1 + A0) / (B2 z^-2 + B1 z^-1 + B0),  A0 = B0 = 1,",
    " * with zelmorin_coeff_words[k] = {A2, A1, A0, B2, B1, B0}. From a section written as",
    " * (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2): A1 = b1/b0, A2 = b2/b0,",
    " * B1 = a1/a0, B2 = a2/a0, and zelmorin_norm_factors[k] = |b0| / |a0|. The whole",
    " * filter is ZELMORIN_OVERALL_GAIN * H_1 * H_2 * ..., the overall gain being the product",
    " * of the norm factors (negative when zelmorin analyse took a polynomial of the file",
    " * negated to make its leading term positive).",
    " *",
    " * A coefficient is word / 2^ZELMORIN_COEFF_FRACTION_BITS; the words are two's",
    " * complement, while the digit strings of the reports are sign and magnitude (a sign",
    " * digit, then the digits of weight 4, 2, 1 and the fraction digits). The simulator adds",
    " * the digit weights in floating point, so its coefficients may differ from",
    " * word / 2^F in their last binary places.",
    " *",
    " * Per sample, section by section (transposed direct form II), with",
    " * g = zelmorin_scaling_factors[k] * zelmorin_norm_factors[k] (the reciprocal of the",
    " * section's measured gain times its norm factor) and x the section's input:",
    " *   y  = Q(g*x + s1)",
    " *   s1 = Q(g*A1*x - B1*y + s2)     (with the y just computed)",
    " *   s2 = Q(g*A2*x - B2*y)",
    " *   the next section's input is y; the last section's y is the filter's output.",
    " * Q rounds to the nearest integer (halves to the even one) and saturates at",
    " * +-ZELMORIN_ALU_LIMIT (min(32765, 2^(ZELMORIN_ALU_BITS - 1))); only the stored y, s1",
    " * and s2 are rounded, the products and sums are exact. An output at the limit is what",
    " * the reports count as an overflow. The input x is the converter's integer sample.",
    " *",
    " * zelmorin_step() does this with integer words: g as zelmorin_input_gain_words[k] /",
    " * 2^ZELMORIN_GAIN_FRACTION_BITS, each sum formed exactly in int64_t and rounded once.",
    " * Start with int32_t",
    " * state[ZELMORIN_SECTION_COUNT][2] = {{0}} (s1, s2 per section) and call",
    " *   y = zelmorin_step(x, state);",
    " * once per sample. Its outputs equal the simulator's unless a value lies within the",
    " * gain word's last bits of a rounding boundary.",
};

void addComment(std::string& out, const ReportedDesign& d) {
    addLine(out, "/* A cascade of second-order sections in fixed point, made by");
    addLine(out, " *   " + std::string(kCommandMark));
    std::string edges;
    for (const NamedEdge& edge : specificationEdges(d.spec)) {
        edges.append(" ").append(edge.field).append(" ").append(shortNumber(edge.hertz));
    }
    addLine(out, " * Specification: kind " + std::string(kindRules(d.spec.filterKind).name) +
                     ", approximation " + std::string(approximationName(d.spec.approximationKind)) +
                     ", sampleRateHz " + shortNumber(d.spec.sampleRateHz) + ",");
    addLine(out, " *  " + edges + ",");
    addLine(out, " *   stopAttenuationDb " + shortNumber(d.spec.stopAttenuationDb) +
                     ", passRippleDb " + shortNumber(d.spec.passRippleDb) + "; order " +
                     std::to_string(d.design.order) + ".");
    addLine(out,
            " * Realisation: adcBits " + std::to_string(d.real.adcBits) + ", aluBits " +
                std::to_string(d.real.aluBits) + ", coeffBits " + std::to_string(d.real.coeffBits) +
                " (sign, 3 integer and " + std::to_string(fractionBits(d.real)) +
                " fraction bits), signal amplitude " + shortNumber(d.real.signalAmplitude) +
                ", coefficients " +
                (d.real.rounding == CoefficientRounding::Nearest ? "rounded to the nearest word"
                                                                 : "truncated towards zero") +
                ".");
    addLine(out, " * Run length: " + std::to_string(d.analysis.sampleCount) + " samples, " +
                     runLengthInAscii(d.runLength) + ".");
    addLine(out, " *");
    for (const char* line : kUsage) {
        addLine(out, line);
    }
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

// 0 stable, 1 unstable after the quantisation, 2 unstable already before it.
void addUnstable(std::string& out, const ReportedDesign& d) {
    std::vector<std::string> elements;
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        const Instability instability = d.instability(k);
        elements.push_back(instability == Instability::BeforeQuantisation  ? "2"
                           : instability == Instability::AfterQuantisation ? "1"
                                                                           : "0");
    }
    addSectionArray(out, "int zelmorin_unstable_sections", elements);
}

double itself(double value) {
    return value;
}

// The factor of section k's input in the fixed-point runs.
double inputGain(const ReportedDesign& d, int k) {
    return fixedSectionGain(d.design.normFactor[k], d.analysis.measuredGain[k]);
}

// The fraction bits of the input gain words. The sums of zelmorin_step are formed at
// 2^(gain bits + coefficient fraction bits) from three terms: g*x*A (a gain word below 2^30,
// an input and a word below 2^15), B*y*2^gain bits and s2*2^(gain + fraction bits), y and s2
// below 2^15. Each stays below 2^61, the sum within int64_t: at most 31 bits and at most
// 46 - fraction bits, and fewer where a gain would reach 2^30.
int gainFractionBits(const ReportedDesign& d) {
    double largest = 0;
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        largest = std::max(largest, std::fabs(inputGain(d, k)));
    }
    int bits = std::min(31, 46 - fractionBits(d.real));
    while (bits > 0 && std::nearbyint(std::ldexp(largest, bits)) >= 1073741824.0) {
        --bits;
    }
    return bits;
}

// Below 2^30 at 0 fraction bits: the largest gain word zelmorin_step takes (see above).
bool gainWordFits(double gain) {
    return std::isfinite(gain) && std::nearbyint(std::fabs(gain)) < 1073741824.0;
}

// Every value must fit its C type, or the header would not compile (a "null" in a #define) or
// would compute something else (a gain word cut to 32 bits): the first that does not is named.
void refuseValuesItCannotHold(const ReportedDesign& d) {
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        for (const SectionWord& coefficient : sectionWords(d.quantised, d.real, k)) {
            if (!(std::fabs(coefficient.value) < 8)) {
                refuseHeader("звено " + std::to_string(k) + ": " + std::string(coefficient.name) +
                             " = " + shortNumber(coefficient.value) +
                             ", по модулю 8 или больше: не помещается в слово int16_t");
            }
        }
    }
    if (!std::isfinite(d.design.overallGain)) {
        refuseHeader("ZELMORIN_OVERALL_GAIN: общий коэффициент " +
                     shortNumber(d.design.overallGain) + " не конечен");
    }
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        if (!std::isfinite(d.design.normFactor[k])) {
            refuseHeader("звено " + std::to_string(k) + ": коэффициент нормировки " +
                         shortNumber(d.design.normFactor[k]) + " не конечен");
        }
        if (const double gain = inputGain(d, k); !gainWordFits(gain)) {
            refuseHeader("звено " + std::to_string(k) + ": множитель входа " + shortNumber(gain) +
                         " не помещается в 32 бита: испытательный сигнал " +
                         kindTestSignal(d.spec, d.design) + " попадает на нуль каскада");
        }
    }
}

void addInputGains(std::string& out, const ReportedDesign& d, int gainBits) {
    out += "static const int32_t zelmorin_input_gain_words[ZELMORIN_SECTION_COUNT] = {";
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        out += (k > 1 ? ", " : "") +
               std::to_string(std::llrint(std::ldexp(inputGain(d, k), gainBits)));
    }
    out += "};\n";
}

// One sample through the cascade in the simulator's order of operations.
constexpr const char* kStepFunction = R"(
/* v / 2^shift rounded to the nearest integer, halves to the even one. */
static inline int64_t zelmorin_round_shift(int64_t v, int shift) {
    const int64_t half = shift > 0 ? (int64_t)1 << (shift - 1) : 0;
    const int64_t magnitude = v < 0 ? -v : v;
    int64_t q = magnitude >> shift;
    const int64_t rest = magnitude - q * ((int64_t)1 << shift);
    if (shift > 0 && (rest > half || (rest == half && (q & 1) != 0))) {
        q += 1;
    }
    return v < 0 ? -q : q;
}

static inline int32_t zelmorin_saturate(int64_t v) {
    return (int32_t)(v > ZELMORIN_ALU_LIMIT ? ZELMORIN_ALU_LIMIT
                     : v < -ZELMORIN_ALU_LIMIT ? -ZELMORIN_ALU_LIMIT : v);
}

static inline int32_t zelmorin_step(int32_t x, int32_t state[ZELMORIN_SECTION_COUNT][2]) {
    const int g_bits = ZELMORIN_GAIN_FRACTION_BITS;
    const int scale = ZELMORIN_GAIN_FRACTION_BITS + ZELMORIN_COEFF_FRACTION_BITS;
    const int64_t y_unit = (int64_t)1 << g_bits; /* y at 2^scale is y * A0 word * y_unit */
    int k;
    for (k = 0; k < ZELMORIN_SECTION_COUNT; ++k) {
        const int16_t* c = zelmorin_coeff_words[k]; /* A2, A1, A0, B2, B1, B0 */
        const int64_t u = (int64_t)zelmorin_input_gain_words[k] * x; /* g*x at 2^g_bits */
        const int32_t y = zelmorin_saturate(zelmorin_round_shift(u + state[k][0] * y_unit, g_bits));
        const int64_t s1 = u * c[1] - c[4] * y * y_unit +
                           state[k][1] * ((int64_t)1 << scale);
        const int64_t s2 = u * c[0] - c[3] * y * y_unit;
        state[k][0] = zelmorin_saturate(zelmorin_round_shift(s1, scale));
        state[k][1] = zelmorin_saturate(zelmorin_round_shift(s2, scale));
        x = y;
    }
    return x;
}
)";

}  // namespace

std::string cHeader(const ReportedDesign& d, const DesignOptions& options) {
    std::string out;
    refuseValuesItCannotHold(d);
    addComment(out, d);
    addLine(out, "#ifndef ZELMORIN_H");
    addLine(out, "#define ZELMORIN_H");
    addLine(out, "");
    addLine(out, "#include <stdint.h>");
    addLine(out, "");
    addLine(out, "#define ZELMORIN_SECTION_COUNT " + std::to_string(d.design.sectionCount));
    addLine(out, "#define ZELMORIN_COEFF_BITS " + std::to_string(d.real.coeffBits));
    addLine(out, "#define ZELMORIN_COEFF_FRACTION_BITS " + std::to_string(fractionBits(d.real)));
    addLine(out, "#define ZELMORIN_OVERALL_GAIN " + exactNumber(d.design.overallGain));
    addLine(out, "#define ZELMORIN_ALU_BITS " + std::to_string(d.real.aluBits));
    addLine(out, "#define ZELMORIN_ALU_LIMIT " +
                     exactNumber(std::min(kAluCeiling, std::ldexp(1.0, d.real.aluBits - 1))));
    const int gainBits = gainFractionBits(d);
    addLine(out, "#define ZELMORIN_GAIN_FRACTION_BITS " + std::to_string(gainBits));
    addLine(out, "");
    addLine(out, "/* Per section: A2, A1, A0, B2, B1, B0. */");
    addLine(out, "static const int16_t zelmorin_coeff_words[ZELMORIN_SECTION_COUNT][6] = {");
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        std::string row = "    {";
        const char* separator = "";
        for (const SectionWord& coefficient : sectionWords(d.quantised, d.real, k)) {
            row += separator;
            row += std::to_string(coefficient.word.word);
            separator = ", ";
        }
        addLine(out, row + (k < d.design.sectionCount ? "}," : "}"));
    }
    addLine(out, "};");
    addLine(out, "");
    addLine(out,
            "/* The reciprocal of each section's measured gain (1 where none was measured). */");
    addDoubles(out, "zelmorin_scaling_factors", d.analysis.measuredGain, d.design.sectionCount,
               scalingFactor);
    addLine(out, "/* |A0| / |B0| of each section before the normalisation. */");
    addDoubles(out, "zelmorin_norm_factors", d.design.normFactor, d.design.sectionCount, itself);
    addLine(out, "/* 1 where the quantised denominator has a pole on or outside the unit circle,");
    addLine(out, " * 2 where the normalised one has already: that section is unstable and the");
    addLine(out, " * cascade will not work as designed. */");
    addUnstable(out, d);
    addLine(out,
            "/* g = scaling factor * norm factor of each section, times "
            "2^ZELMORIN_GAIN_FRACTION_BITS. */");
    addInputGains(out, d, gainBits);
    out += kStepFunction;
    addLine(out, "");
    addLine(out, "#endif");
    return withNames(out, options);
}

}  // namespace zel
