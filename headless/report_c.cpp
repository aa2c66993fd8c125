// The C header for firmware: the cascade's words in the layout of the arithmetic the analysis
// ran on, the factors, a comment with the design, a `static inline` step in portable C99 that
// computes on any host what the analysis computed, and on request test vectors with a self
// test. It holds only C99 that is also C++ and includes nothing but <stdint.h>.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "fixedpoint/cascade_simulation.h"
#include "fixedpoint/simulator.h"
#include "headless/coefficient_words.h"
#include "headless/design_run.h"
#include "headless/kind_check.h"
#include "headless/report_edges.h"
#include "headless/report_numbers.h"
#include "headless/reported_design.h"
#include "headless/reports.h"
#include "headless/run_length_report.h"
#include "headless/target_steps.h"
#include "headless/target_words.h"
#include "model/kind_rules.h"
#include "platform/arith.h"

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
    // The search goes on behind the inserted text, so a replacement that holds `from` itself is
    // not replaced again and the loop ends. `from` must not be empty: find would then match at
    // once each time and the loop would never end.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The header is written with the default names; --name puts its own in their place, and the
// command, which may hold any of them, goes in last.
std::string withNames(const std::string& header, const DesignOptions& options) {
    // Two passes, as the search tells capitals from small letters: with the name iir,
    // ZELMORIN_STATE_SIZE becomes IIR_STATE_SIZE and zelmorin_step becomes iir_step. Because the
    // underscore belongs to the prefix, the words "zelmorin analyse" in the usage text keep their
    // name.
    std::string named = replacedAll(header, "ZELMORIN_", upperCase(options.headerName) + "_");
    named = replacedAll(named, "zelmorin_", options.headerName + "_");
    return replacedAll(named, kCommandMark, commentText(options.command));
}

[[noreturn]] void refuseHeader(const std::string& what) {
    throw ProgramError{ErrorCategory::Failed, "--format c: " + what};
}

// The C type of a CMSIS word of `bits` bits.
std::string wordType(int bits) {
    return bits == 16 ? "int16_t" : "int32_t";
}

// A double written in hexadecimal, which C99 and C++17 read back exactly.
std::string hexNumber(double value) {
    // The longest finite binary64 in this form, such as -0x1.fffffffffffffp+1023, has 24
    // characters, so 40 leave room for the terminator. Infinity would print as a word that is no C
    // constant; refuseValuesItCannotHold has ruled it out for the coefficients and gains written
    // this way.
    char text[40];
    const int length = std::snprintf(text, sizeof text, "%a", value);
    return std::string(text, static_cast<std::size_t>(length));
}

// ---- The arithmetic of the header ----

const CmsisCascade* cmsisOf(const ReportedDesign& d) {
    // Null for the program's own arithmetic, where there is no target, and for a general biquad.
    return d.target ? std::get_if<CmsisCascade>(&d.target->packed) : nullptr;
}
// Where there is a target and cmsisOf gives null, targetRealisation and addTargetArithmetic
// dereference this result without a test: a further alternative in `packed` would need a branch of
// its own there and in usageOf.
const GeneralCascade* generalOf(const ReportedDesign& d) {
    return d.target ? std::get_if<GeneralCascade>(&d.target->packed) : nullptr;
}

// The C type of the target step's words: CMSIS-DSP's, int32_t for every general data word.
std::string stepWordType(const ReportedDesign& d) {
    // The step's state, the input word function and the expected outputs must agree on this type:
    // q15 cascades give int16_t, q31 cascades and general ones int32_t.
    const CmsisCascade* c = cmsisOf(d);
    return c ? wordType(cmsisWordBits(c->variant)) : "int32_t";
}

// ---- The comment ----

// How the simulator runs the cascade, for the firmware that runs it the same way.
constexpr const char* kNativeUsage[] = {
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
    " * word / 2^F in their last binary places: zelmorin_coeff_values holds them as it does.",
    " *",
    " * Per sample, section by section (transposed direct form II), with",
    " * g = zelmorin_scaling_factors[k] * zelmorin_norm_factors[k] (the reciprocal of the",
    " * section's measured gain times its norm factor; zelmorin_input_gains[k]) and x the",
    " * section's input:",
    " *   y  = Q(g*x + s1)",
    " *   s1 = Q(g*A1*x - B1*y + s2)     (with the y just computed)",
    " *   s2 = Q(g*A2*x - B2*y)",
    " *   the next section's input is y; the last section's y is the filter's output.",
    " * Every product and sum is a double, formed left to right as written. Q rounds to the",
    " * nearest integer (halves to the even one) and saturates at +-ZELMORIN_ALU_LIMIT",
    " * (min(32765, 2^(ZELMORIN_ALU_BITS - 1))); only the stored y, s1 and s2 are rounded. An",
    " * output at the limit is what the reports count as an overflow. The input x is the",
    " * converter's integer sample.",
    " *",
    " * zelmorin_step() does exactly this, with the simulator's doubles (written in",
    " * hexadecimal, so they are exact), and so gives the simulator's outputs bit for bit",
    " * where double is IEEE 754 binary64 evaluated in double (FLT_EVAL_METHOD 0, as on x86-64",
    " * and ARM) and a*b + c is not fused into one multiply-add (GCC: -std=c99 or",
    " * -ffp-contract=off; clang is told so inside the function). Start with int32_t",
    " * state[ZELMORIN_SECTION_COUNT][2] = {{0}} (s1, s2 per section, whole numbers) and call",
    " *   y = zelmorin_step(x, state);",
    " * once per sample. For an integer port, zelmorin_input_gain_words[k] /",
    " * 2^ZELMORIN_GAIN_FRACTION_BITS is g in fixed point; such a port gives other outputs",
    " * wherever a value lies within the gain word's last bits of a rounding boundary.",
};

// CMSIS-DSP's cascade and how to run it. $WORD is q15_t or q31_t, $WORD_C its C
// type, $BITS 15 or 31, $LAYOUT the words of a stage, $FUNCTION the library's filter, $INIT
// and $INSTANCE its initialisation.
constexpr const char* kCmsisUsage =
    R"( * The direct form I cascade of CMSIS-DSP's $FUNCTION, per stage
 *   y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + a1 y[n-1] + a2 y[n-2],
 * with a1 and a2 the denominator's coefficients negated, each section's gain
 * (zelmorin_scaling_factors[k] * zelmorin_norm_factors[k]) folded into b0, b1, b2, and
 * stage k's output word stage k + 1's input. zelmorin_coeffs holds per stage
 * $LAYOUT, the library's layout, each coefficient times
 * 2^ZELMORIN_COEFF_FRACTION_BITS = 2^($BITS - postShift), rounded to nearest. The arrays
 * are $WORD_C, which is CMSIS-DSP's $WORD, so this header needs nothing but <stdint.h>
 * and goes beside arm_math.h. With the library:
 *   static $INSTANCE S;
 *   static $WORD state[ZELMORIN_STATE_SIZE];
 *   $INIT(&S, ZELMORIN_SECTION_COUNT,
 *       ($WORD *)zelmorin_coeffs, state, ZELMORIN_POST_SHIFT);
 *   $FUNCTION(&S, input, output, blockSize);
 * (the cast only serves library versions whose init takes a pointer to non-const words; the
 * library only reads them). The input words are the converter's samples times
 * 2^ZELMORIN_INPUT_SHIFT (left-aligned), saturated to the word: zelmorin_input_word().
 *
 * zelmorin_step(zelmorin_coeffs, ZELMORIN_SECTION_COUNT, ZELMORIN_POST_SHIFT, state, x)
 * takes one input word through every stage in portable C99 as the library does and as the
 * analysis computed it, bit for bit on any host; state is the same ZELMORIN_STATE_SIZE
 * words (x[n-1], x[n-2], y[n-1], y[n-2] per stage), zero at the start.
)";

// The general biquad and how to run it: $FORM names it, $OPERATIONS are its steps per
// stage, $SATURATED and $ROUNDED its rules, $STATE its state words.
constexpr const char* kGeneralUsage = R"( * A fixed-point biquad cascade in $FORM, per stage
$OPERATIONS * with a1 and a2 the denominator's coefficients negated, each section's gain
 * (zelmorin_scaling_factors[k] * zelmorin_norm_factors[k]) folded into b0, b1, b2, and
 * stage k's output word stage k + 1's input. Every product enters the accumulator exact;
 * each addition, from 0 in the order written, is $SATURATED to the
 * ZELMORIN_ACC_BITS-bit accumulator. narrow(acc) is acc / 2^ZELMORIN_COEFF_FRACTION_BITS
 * $ROUNDED, then $SATURATED to the ZELMORIN_DATA_BITS-bit data word,
 * which holds every input, output and state. zelmorin_coeffs holds per stage {b0, b1, b2, a1, a2}, each
 * coefficient times 2^ZELMORIN_COEFF_FRACTION_BITS rounded to nearest in a
 * ZELMORIN_COEFF_BITS-bit word. The input words are the converter's samples times
 * 2^ZELMORIN_INPUT_SHIFT (left-aligned), saturated to the data word: zelmorin_input_word().
 *
 * zelmorin_step(zelmorin_coeffs, ZELMORIN_SECTION_COUNT, ZELMORIN_COEFF_FRACTION_BITS,
 * state, x) takes one input word through every stage in portable C99 as the analysis
 * computed it, bit for bit on any host; int32_t state[ZELMORIN_STATE_SIZE] ($STATE
 * per stage) starts at zero.
)";

// Put in for $OPERATIONS, which stands at the start of a line with the next comment line right
// behind it; the text therefore begins with the comment's star and ends with a line break.
constexpr const char* kDf1Operations =
    R"( *   acc = b0 x[n] + b1 x[n-1] + b2 x[n-2] + a1 y[n-1] + a2 y[n-2],  y[n] = narrow(acc),
)";

// The lines are in the order of computation: y needs the old s1, s1 needs the old s2 and the new
// y, and s2 is overwritten last.
constexpr const char* kTdf2Operations = R"( *   y  = narrow(s1 * 2^F + b0 x)
 *   s1 = narrow(s2 * 2^F + b1 x + a1 y)     (with the y just computed)
 *   s2 = narrow(b2 x + a2 y)
 * (F = ZELMORIN_COEFF_FRACTION_BITS; acc = the terms in the order written),
)";

// Fills the template for one variant. The word size alone decides between the q15 and the q31
// names; only $FUNCTION depends on the variant itself.
std::string cmsisUsage(CmsisVariant variant) {
    const bool q15 = cmsisWordBits(variant) == 16;
    std::string text =
        replacedAll(kCmsisUsage, "$FUNCTION", std::string(cmsisFunctionName(variant)));
    text = replacedAll(text, "$INSTANCE",
                       q15 ? "arm_biquad_casd_df1_inst_q15" : "arm_biquad_casd_df1_inst_q31");
    // The fast variants share the instance and the init of their word.
    text = replacedAll(text, "$INIT",
                       q15 ? "arm_biquad_cascade_df1_init_q15" : "arm_biquad_cascade_df1_init_q31");
    text = replacedAll(text, "$LAYOUT", q15 ? "{b0, 0, b1, b2, a1, a2}" : "{b0, b1, b2, a1, a2}");
    // $WORD_C must go before $WORD, which is its beginning: the other way round "$WORD_C" would
    // turn into "q15_t_C".
    text = replacedAll(text, "$WORD_C", wordType(cmsisWordBits(variant)));
    text = replacedAll(text, "$WORD", q15 ? "q15_t" : "q31_t");
    return replacedAll(text, "$BITS", q15 ? "15" : "31");
}

std::string generalUsage(const GeneralCascade& c) {
    const bool df1 = c.form == BiquadForm::DirectFormI;
    const bool wrap = c.words.overflow == WordOverflow::Wrap;
    std::string text = replacedAll(
        kGeneralUsage, "$FORM", df1 ? "direct form I (df1)" : "transposed direct form II (tdf2)");
    text = replacedAll(text, "$OPERATIONS", df1 ? kDf1Operations : kTdf2Operations);
    // $SATURATED stands twice in the template, for the accumulator and for the narrowed data word,
    // and replacedAll fills both: one overflow rule holds for the two.
    text = replacedAll(text, "$SATURATED", wrap ? "wrapped (two's complement)" : "saturated");
    text = replacedAll(text, "$ROUNDED",
                       c.words.rounding == NarrowingRounding::Nearest
                           ? "rounded to nearest (halves up)"
                           : "rounded down (floor)");
    return replacedAll(text, "$STATE", df1 ? "x[n-1], x[n-2], y[n-1], y[n-2]" : "s1, s2");
}

// The sign and the 3 integer bits are what coeffBits has beside the fraction bits; the limit of 8
// = 2^3 in refuseNativeValuesItCannotHold belongs to the same 3 bits.
std::string nativeRealisation(const ReportedDesign& d) {
    return " * Realisation: arithmetic native, adcBits " + std::to_string(d.real.adcBits) +
           ", aluBits " + std::to_string(d.real.aluBits) + ", coeffBits " +
           std::to_string(d.real.coeffBits) + " (sign, 3 integer and " +
           std::to_string(fractionBits(d.real)) + " fraction bits), signal amplitude " +
           shortNumber(d.real.signalAmplitude) + ", coefficients " +
           (d.real.rounding == CoefficientRounding::Nearest ? "rounded to the nearest word"
                                                            : "truncated towards zero") +
           ".";
}

std::string targetRealisation(const ReportedDesign& d) {
    std::string line = " * Realisation: arithmetic " +
                       std::string(arithmeticName(d.real.arithmetic)) + ", adcBits " +
                       std::to_string(d.real.adcBits) + ", signal amplitude " +
                       shortNumber(d.real.signalAmplitude);
    if (const CmsisCascade* c = cmsisOf(d)) {
        return line + ", postShift " + std::to_string(c->postShift) + ".";
    }
    const GeneralCascade& c = *generalOf(d);
    return line + ",\n *   coefficient word " + std::to_string(c.words.coeffBits) + " bits (" +
           std::to_string(c.fractionBits) + " fraction bits), data word " +
           std::to_string(c.words.dataBits) + " bits, accumulator " +
           std::to_string(c.words.accBits) + " bits,\n *   rounding " +
           std::string(narrowingName(c.words.rounding)) + ", overflow " +
           std::string(wordOverflowName(c.words.overflow)) + ".";
}

// Picks the usage text by what the design holds: CMSIS-DSP's cascade, the general biquad, or
// neither, which means the program's own arithmetic. The result is whole lines of a comment that
// addComment has opened and will close, so it must not hold a comment's end.
std::string usageOf(const ReportedDesign& d) {
    if (const CmsisCascade* c = cmsisOf(d)) {
        return cmsisUsage(c->variant);
    }
    if (const GeneralCascade* c = generalOf(d)) {
        return generalUsage(*c);
    }
    std::string text;
    for (const char* line : kNativeUsage) {
        addLine(text, line);
    }
    return text;
}

void addComment(std::string& out, const ReportedDesign& d) {
    addLine(out, "/* A cascade of second-order sections in fixed point, made by");
    addLine(out, " *   " + std::string(kCommandMark));
    // Each edge brings its own leading blank, which is why the line built from them below opens
    // with one blank fewer than the line after it.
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
    addLine(out, d.target ? targetRealisation(d) : nativeRealisation(d));
    addLine(out, " * Run length: " + std::to_string(d.analysis.sampleCount) + " samples, " +
                     runLengthInAscii(d.runLength) + ".");
    addLine(out, " *");
    out += usageOf(d);
    addLine(out, " */");
}

// ---- Arrays ----

// One array with an element per section.
void addSectionArray(std::string& out, std::string_view declaration,
                     const std::vector<std::string>& elements) {
    // The array's size is the section count's macro, so there must be as many elements as
    // sections: C would fill the rest of a shorter list with zeros and refuse a longer one.
    out += "static const " + std::string(declaration) + "[ZELMORIN_SECTION_COUNT] = {";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        out += (i > 0 ? ", " : "") + elements[i];
    }
    out += "};\n";
}

// An integer as a C constant of its own type: -2^31 is no literal in C, only the negation of one
// that needs a wider type.
std::string integerConstant(std::int64_t value) {
    return value == std::numeric_limits<std::int32_t>::min() ? "(-2147483647 - 1)"
                                                             : std::to_string(value);
}

// A long array of integers, `perLine` to a line.
template <typename Word>
void addWordArray(std::string& out, const std::string& declaration, const std::vector<Word>& words,
                  std::size_t perLine) {
    addLine(out, "static const " + declaration + " = {");
    // One row per step: 14 words at 12 to a line give rows of 12 and 2. The comma depends on the
    // place in the whole array, not in the row, so the last word has none. perLine must be above
    // 0, or the loop would not advance.
    for (std::size_t i = 0; i < words.size(); i += perLine) {
        std::string row = "   ";
        for (std::size_t j = i; j < std::min(words.size(), i + perLine); ++j) {
            row += " " + integerConstant(words[j]) + (j + 1 < words.size() ? "," : "");
        }
        addLine(out, row);
    }
    addLine(out, "};");
}

// Writes one double per section. The values are indexed by section number from 1, while the C
// array starts at 0, so section 1 is element 0. `shown` is applied before writing: scalingFactor
// turns measured gains into factors, itself leaves norm factors as they are.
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

// For addDoubles, where values are written unchanged.
double itself(double value) {
    return value;
}

// The factor of section k's input in the fixed-point runs.
double inputGain(const ReportedDesign& d, int k) {
    // The g of the usage text. The refusals, the gain words and their fraction bits, and the
    // hexadecimal gains all take it from here, so the number checked is the number written.
    return fixedSectionGain(d.design.normFactor[k], d.analysis.measuredGain[k]);
}

// The factors every header gives: what the analysis measured and normalised, and which
// sections are unstable.
void addFactors(std::string& out, const ReportedDesign& d) {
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
}

// ---- The program's own arithmetic ----

// The fraction bits of the input gain words. An integer port forms its sums at
// 2^(gain bits + coefficient fraction bits) from three terms: g*x*A (a gain word below 2^30,
// an input and a word below 2^15), B*y*2^gain bits and s2*2^(gain + fraction bits), y and s2
// below 2^15. Each stays below 2^61, the sum within int64_t: at most 31 bits and at most
// 46 - fraction bits, and fewer where a gain would reach 2^30.
int gainFractionBits(const ReportedDesign& d) {
    // The section with the largest gain in magnitude sets the bits for all, as one macro serves
    // the whole array.
    double largest = 0;
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        largest = std::max(largest, std::fabs(inputGain(d, k)));
    }
    // With up to 15 coefficient fraction bits the 31 is the smaller limit. A largest gain of 1
    // would give 2^31 at 31 bits and 2^30 at 30, both too large, and ends at 29 with the word
    // 536870912; a gain of 0.01 gives 21474836 and keeps all 31.
    int bits = std::min(31, 46 - fractionBits(d.real));
    // The rounded word is tested, not the product, because a product just below 2^30 can round up
    // to it. At 0 bits the loop stops, whatever the gain; gainWordFits has refused gains too large
    // for that.
    while (bits > 0 && std::nearbyint(std::ldexp(largest, bits)) >= 1073741824.0) {
        --bits;
    }
    return bits;
}

// Below 2^30 at 0 fraction bits: the largest gain word an integer port takes (see above).
bool gainWordFits(double gain) {
    return std::isfinite(gain) && std::nearbyint(std::fabs(gain)) < 1073741824.0;
}

// What only the program's own arithmetic stores in words of its own: coefficients in int16_t
// with 3 integer bits, and the input gains in 32 bits.
void refuseNativeValuesItCannotHold(const ReportedDesign& d) {
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        for (const SectionWord& coefficient : sectionWords(d.quantised, d.real, k)) {
            // Written as a negated comparison so that NaN, which compares false, is refused too.
            // The limit is that of the word: with 12 fraction bits 8 would be 8 * 4096 = 32768,
            // one more than int16_t holds.
            if (!(std::fabs(coefficient.value) < 8)) {
                refuseHeader("звено " + std::to_string(k) + ": " + std::string(coefficient.name) +
                             " = " + shortNumber(coefficient.value) +
                             ", по модулю 8 или больше: не помещается в слово int16_t");
            }
        }
    }
}

// Every value must fit its C type, or the header would not compile (a "null" in a #define) or
// would compute something else (a gain word cut to 32 bits): the first that does not is named.
void refuseValuesItCannotHold(const ReportedDesign& d) {
    // The limit of 8 here and that of the gain word below belong to arrays that only the native
    // header has; with a target the gains are folded into b0, b1 and b2.
    if (!d.target) {
        refuseNativeValuesItCannotHold(d);
    }
    // Written by both kinds of header as the value of a #define, so it is checked with or without
    // a target.
    if (!std::isfinite(d.design.overallGain)) {
        refuseHeader("ZELMORIN_OVERALL_GAIN: общий коэффициент " +
                     shortNumber(d.design.overallGain) + " не конечен");
    }
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        if (!std::isfinite(d.design.normFactor[k])) {
            refuseHeader("звено " + std::to_string(k) + ": коэффициент нормировки " +
                         shortNumber(d.design.normFactor[k]) + " не конечен");
        }
        // The gain holds the reciprocal of the measured gain, so it grows large where the test
        // signal hardly passes: a measured gain of 1e-10 and a norm factor of 1 give 1e10, above
        // 2^30 = 1073741824. The message names the test signal for that reason.
        if (const double gain = inputGain(d, k); !d.target && !gainWordFits(gain)) {
            refuseHeader("звено " + std::to_string(k) + ": множитель входа " + shortNumber(gain) +
                         " не помещается в 32 бита: испытательный сигнал " +
                         kindTestSignal(d.spec, d.design) + " попадает на нуль каскада");
        }
    }
}

void addInputGainWords(std::string& out, const ReportedDesign& d, int gainBits) {
    out += "static const int32_t zelmorin_input_gain_words[ZELMORIN_SECTION_COUNT] = {";
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        // A gain of 0.75 at 30 fraction bits is written as 805306368. gainFractionBits has kept
        // the words below 2^30 in magnitude, so they fit int32_t; gainBits must be the number
        // written as ZELMORIN_GAIN_FRACTION_BITS.
        out += (k > 1 ? ", " : "") +
               std::to_string(std::llrint(std::ldexp(inputGain(d, k), gainBits)));
    }
    out += "};\n";
}

// The coefficients as words, or as the doubles the simulator holds, six per section.
void addCoefficientRows(std::string& out, const ReportedDesign& d, const std::string& declaration,
                        std::string (*element)(const SectionWord&)) {
    // `element` decides whether words or doubles are written; the order within a row is that of
    // sectionWords in both tables. zelmorin_step picks by position, c[1] for A1 and c[4] for B1,
    // so a change of that order has to reach the step as well.
    addLine(out, "static const " + declaration + "[ZELMORIN_SECTION_COUNT][6] = {");
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        std::string row = "    {";
        const char* separator = "";
        for (const SectionWord& coefficient : sectionWords(d.quantised, d.real, k)) {
            row += separator + element(coefficient);
            separator = ", ";
        }
        addLine(out, row + (k < d.design.sectionCount ? "}," : "}"));
    }
    addLine(out, "};");
}

std::string wordOf(const SectionWord& coefficient) {
    return std::to_string(coefficient.word.word);
}
std::string valueOf(const SectionWord& coefficient) {
    return hexNumber(coefficient.value);
}

// One sample through the cascade with the simulator's own operations.
constexpr const char* kNativeStep = R"(
/* The simulator's Q: v rounded to the nearest integer, halves to the even one, and saturated
 * at +-ZELMORIN_ALU_LIMIT, without <math.h> and whatever the rounding mode. */
static inline double zelmorin_quantise(double v) {
    const double magnitude = v < 0 ? -v : v;
    double q = ZELMORIN_ALU_LIMIT;
    if (magnitude < 65536.0) {
        const int32_t whole = (int32_t)magnitude;
        const double rest = magnitude - (double)whole; /* exact */
        q = (double)whole;
        if (rest > 0.5 || (rest == 0.5 && (whole & 1) != 0)) {
            q += 1.0;
        }
        if (q > ZELMORIN_ALU_LIMIT) {
            q = ZELMORIN_ALU_LIMIT;
        }
    }
    return v < 0 ? -q : q;
}

static inline int32_t zelmorin_step(int32_t x, int32_t state[ZELMORIN_SECTION_COUNT][2]) {
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif
    double in = (double)x;
    int k;
    for (k = 0; k < ZELMORIN_SECTION_COUNT; ++k) {
        const double g = zelmorin_input_gains[k];
        const double *c = zelmorin_coeff_values[k]; /* A2, A1, A0, B2, B1, B0 */
        const double y = zelmorin_quantise(g * in + (double)state[k][0]);
        const double s1 = zelmorin_quantise(g * c[1] * in - c[4] * y + (double)state[k][1]);
        const double s2 = zelmorin_quantise(g * c[0] * in - c[3] * y);
        state[k][0] = (int32_t)s1;
        state[k][1] = (int32_t)s2;
        in = y;
    }
    return (int32_t)in;
}
)";

// Writes the native header's body in the order C needs: macros, then the arrays, then the step
// that reads both. ZELMORIN_SECTION_COUNT has to be defined before, which cHeader does.
void addNativeArithmetic(std::string& out, const ReportedDesign& d) {
    addLine(out, "#define ZELMORIN_COEFF_BITS " + std::to_string(d.real.coeffBits));
    addLine(out, "#define ZELMORIN_COEFF_FRACTION_BITS " + std::to_string(fractionBits(d.real)));
    addLine(out, "#define ZELMORIN_ALU_BITS " + std::to_string(d.real.aluBits));
    // With 12 bits the limit is 2^11 = 2048; with 16 bits 2^15 = 32768 would be above the ceiling
    // of 32765, which is taken instead.
    addLine(out, "#define ZELMORIN_ALU_LIMIT " +
                     exactNumber(std::min(kAluCeiling, std::ldexp(1.0, d.real.aluBits - 1))));
    // Found once and used twice, for the macro and for the words, which would mean other gains if
    // the two differed.
    const int gainBits = gainFractionBits(d);
    addLine(out, "#define ZELMORIN_GAIN_FRACTION_BITS " + std::to_string(gainBits));
    addLine(out, "");
    addLine(out, "/* Per section: A2, A1, A0, B2, B1, B0. */");
    addCoefficientRows(out, d, "int16_t zelmorin_coeff_words", wordOf);
    addLine(out, "/* The same as the simulator holds them (exact, hexadecimal). */");
    addCoefficientRows(out, d, "double zelmorin_coeff_values", valueOf);
    addLine(out, "");
    addFactors(out, d);
    addLine(out, "/* g = scaling factor * norm factor of each section, as the simulator forms it");
    addLine(out, " * (exact, hexadecimal), and the same times 2^ZELMORIN_GAIN_FRACTION_BITS. */");
    std::vector<std::string> gains;
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        gains.push_back(hexNumber(inputGain(d, k)));
    }
    addSectionArray(out, "double zelmorin_input_gains", gains);
    addInputGainWords(out, d, gainBits);
    // In this step a magnitude of 65536 or more goes straight to the limit, without the cast to
    // int32_t, which is undefined for values the type cannot hold. Halves go to the even
    // neighbour: 2.5 becomes 2 and 3.5 becomes 4. The old state[k][1] is read for s1 before s2
    // takes its place.
    out += kNativeStep;
}

// ---- The target arithmetics ----

// A converter's sample as the target's input word ($WORD).
constexpr const char* kInputWord = R"(
/* A converter's sample as the cascade's input word: times 2^ZELMORIN_INPUT_SHIFT, saturated
 * to the ZELMORIN_WORD_BITS-bit word. */
static inline $WORD zelmorin_input_word(int32_t sample) {
    return ($WORD)zelmorin_sat((int64_t)sample * ((int64_t)1 << ZELMORIN_INPUT_SHIFT),
                              ZELMORIN_WORD_BITS);
}
)";

// perStage is both the factor in the array's size and the length of a row, so each row of the
// header is one stage. `words` must hold perStage values for each section.
void addTargetCoefficients(std::string& out, const std::string& type,
                           const std::vector<std::int32_t>& words, int perStage) {
    addWordArray(
        out, type + " zelmorin_coeffs[" + std::to_string(perStage) + " * ZELMORIN_SECTION_COUNT]",
        words, static_cast<std::size_t>(perStage));
}

// CMSIS-DSP's postShift, state and words; the step of its variant.
std::string addCmsisWords(std::string& out, const TargetCascade& target, const CmsisCascade& c) {
    // Six words a stage mean the q15 layout with a 0 after b0, five the q31 layout; the count
    // chooses the comment and the row length.
    const int perStage = cmsisCoefficientsPerStage(c.variant);
    addLine(out, "#define ZELMORIN_POST_SHIFT " + std::to_string(c.postShift));
    // For a q15 variant a post shift of 1 leaves 15 - 1 = 14 fraction bits, so that a coefficient
    // of -1.5 is the word -24576; the shift buys range up to 2 at the price of one bit.
    addLine(out,
            "#define ZELMORIN_COEFF_FRACTION_BITS " + std::to_string(targetFractionBits(target)));
    addLine(out, "#define ZELMORIN_STATE_SIZE (" + std::to_string(kCmsisStateWordsPerStage) +
                     " * ZELMORIN_SECTION_COUNT)");
    // zelmorin_input_word reads this macro and the next; addGeneralWords defines the same names,
    // so one template serves both. With a shift of 4 and 16 bits, a sample of 2047 becomes 32752
    // and one of 2048 is saturated to 32767.
    addLine(out, "#define ZELMORIN_WORD_BITS " + std::to_string(target.wordBits()));
    addLine(out, "#define ZELMORIN_INPUT_SHIFT " + std::to_string(target.inputShift));
    addLine(out, "");
    addLine(out, perStage == 6 ? "/* Per stage: b0, 0, b1, b2, a1, a2 (q15_t-compatible). */"
                               : "/* Per stage: b0, b1, b2, a1, a2 (q31_t-compatible). */");
    addTargetCoefficients(out, wordType(cmsisWordBits(c.variant)), c.coefficients, perStage);
    return cmsisStepSource(c.variant, "zelmorin");
}

// The general biquad's datapath and words; the step written for that datapath.
std::string addGeneralWords(std::string& out, const TargetCascade& target,
                            const GeneralCascade& g) {
    addLine(out, "#define ZELMORIN_COEFF_BITS " + std::to_string(g.words.coeffBits));
    addLine(out, "#define ZELMORIN_COEFF_FRACTION_BITS " + std::to_string(g.fractionBits));
    addLine(out, "#define ZELMORIN_DATA_BITS " + std::to_string(g.words.dataBits));
    addLine(out, "#define ZELMORIN_ACC_BITS " + std::to_string(g.words.accBits));
    addLine(out,
            "/* --rounding: 0 floor, 1 nearest (halves up); --overflow: 0 saturate, 1 wrap. */");
    addLine(out, "#define ZELMORIN_ROUNDING_NEAREST " +
                     std::to_string(g.words.rounding == NarrowingRounding::Nearest ? 1 : 0));
    addLine(out, "#define ZELMORIN_OVERFLOW_WRAP " +
                     std::to_string(g.words.overflow == WordOverflow::Wrap ? 1 : 0));
    addLine(out, "#define ZELMORIN_STATE_SIZE (" +
                     std::to_string(generalStateWordsPerStage(g.form)) +
                     " * ZELMORIN_SECTION_COUNT)");
    addLine(out, "#define ZELMORIN_WORD_BITS ZELMORIN_DATA_BITS");
    addLine(out, "#define ZELMORIN_INPUT_SHIFT " + std::to_string(target.inputShift));
    addLine(out, "");
    addLine(out, "/* Per stage: b0, b1, b2, a1, a2. */");
    addTargetCoefficients(out, "int32_t", g.coefficients, kGeneralCoefficientsPerStage);
    return generalStepSource(g.form, g.words, "zelmorin");
}

void addTargetArithmetic(std::string& out, const ReportedDesign& d) {
    const CmsisCascade* cmsis = cmsisOf(d);
    // This call already writes the macros and coefficients to `out`; what it returns is the step's
    // source, held back until the factors are written.
    const std::string step = cmsis ? addCmsisWords(out, *d.target, *cmsis)
                                   : addGeneralWords(out, *d.target, *generalOf(d));
    addLine(out, "");
    addFactors(out, d);
    addLine(out, "");
    out += step;
    // After the step, as the input word function calls zelmorin_sat, which must be known to the
    // compiler by then.
    out += replacedAll(kInputWord, "$WORD", stepWordType(d));
}

// ---- Test vectors ----

// --vectors: a sine swept linearly through the sweep's range at the test amplitude.
std::vector<std::int16_t> sweptSine(const ReportedDesign& d, std::int32_t count) {
    const double f0 = d.real.sweepStartHz;
    const double f1 = d.real.sweepEndHz;
    // At least 1, so that a single sample, n = 0, does not divide 0 by 0.
    const double span = std::max(count - 1, 1);
    std::vector<std::int16_t> samples;
    for (std::int32_t i = 0; i < count; ++i) {
        const double n = i;
        // The phase is the running sum of a frequency rising from f0 to f1, hence the 2: its slope
        // at n is f0 + (f1 - f0) n / span. From 0 to 1000 Hz in 101 samples the last has 1000 *
        // 100 * 100 / 200 = 50000, which at 10000 samples per second is 5 cycles.
        const double cycles = f0 * n + (f1 - f0) * n * n / (2 * span);
        samples.push_back(
            roundToInt16(d.real.signalAmplitude *
                         std::sin(2 * std::numbers::pi * cycles / d.spec.sampleRateHz)));
    }
    return samples;
}

// The simulator's outputs for the samples, from a cleared cascade.
std::vector<std::int32_t> nativeOutputs(const ReportedDesign& d,
                                        const std::vector<std::int16_t>& inputs) {
    const FixedPointCascade cascade =
        fixedPointCascadeOf(d.quantised.cascade, d.analysis.measuredGain, d.real.aluBits);
    // Registers start at zero, as the state in the self test does; otherwise the two could differ
    // from the first output on. The overflow log is there because fixedStep asks for one, and its
    // contents are dropped.
    CascadeRegisters registers{};
    RunOverflowLog overflows{};
    std::vector<std::int32_t> outputs;
    for (std::size_t n = 0; n < inputs.size(); ++n) {
        // Samples are numbered from 1 for fixedStep, and the registers carry over from one call to
        // the next, so they must go in order.
        fixedStep(cascade, registers, inputs[n], static_cast<std::int32_t>(n + 1), overflows);
        // The last section's output is found as the input of a section after it, number
        // sectionCount + 1. With 4 sections it is read from index 5.
        outputs.push_back(static_cast<std::int32_t>(
            std::lround(registers.sectionInput[d.design.sectionCount + 1])));
    }
    return outputs;
}

// The target's output words for the samples, from a zero state: the simulation's own.
std::vector<std::int32_t> targetOutputs(const TargetCascade& target,
                                        const std::vector<std::int16_t>& inputs) {
    // The samples are widened, not shifted: the input shift goes along in target.inputShift.
    const std::vector<std::int32_t> words(inputs.begin(), inputs.end());
    return simulateCascade(target, words).output;
}

constexpr const char* kNativeSelfTest = R"(
/* The test samples through zelmorin_step from a cleared cascade: the number of outputs that
 * differ from the simulator's (0 where the host computes as it does). */
static inline int zelmorin_self_test(void) {
    int32_t state[ZELMORIN_SECTION_COUNT][2] = {{0}};
    int differing = 0;
    long n;
    for (n = 0; n < ZELMORIN_TEST_COUNT; ++n) {
        if (zelmorin_step(zelmorin_test_input[n], state) != zelmorin_test_output[n]) {
            ++differing;
        }
    }
    return differing;
}
)";

// $WORD is the step's word, $PARAMETER its postShift or fraction bits.
constexpr const char* kTargetSelfTest = R"(
/* The test samples through zelmorin_step from a zero state: the number of output words that
 * differ from the analysis's (0 on every host). */
static inline int zelmorin_self_test(void) {
    $WORD state[ZELMORIN_STATE_SIZE] = {0};
    int differing = 0;
    long n;
    for (n = 0; n < ZELMORIN_TEST_COUNT; ++n) {
        const $WORD y = zelmorin_step(zelmorin_coeffs, ZELMORIN_SECTION_COUNT, $PARAMETER, state,
                                     zelmorin_input_word(zelmorin_test_input[n]));
        if (y != zelmorin_test_output[n]) {
            ++differing;
        }
    }
    return differing;
}
)";

void addVectors(std::string& out, const ReportedDesign& d, std::int32_t count) {
    // Both arrays come from these samples, and the outputs are computed by the simulation rather
    // than by the header's step, so the self test compares two separate computations.
    const std::vector<std::int16_t> inputs = sweptSine(d, count);
    addLine(out, "");
    addLine(out, "/* Test vectors: ZELMORIN_TEST_COUNT converter samples of a sine swept linearly");
    addLine(out, " * from the sweep's start " + shortNumber(d.real.sweepStartHz) +
                     " Hz to its end " + shortNumber(d.real.sweepEndHz) + " Hz at amplitude " +
                     shortNumber(d.real.signalAmplitude) + ":");
    addLine(out, " *   x[n] = round(A sin(2 pi (f0 n + (f1 - f0) n^2 / (2 (N - 1))) / fs)),");
    addLine(out, " * n = 0 .. N - 1 (N - 1 taken as 1 for N = 1), rounded halves to even; and the");
    if (d.target) {
        addLine(out, " * output words the analysis's arithmetic gives for them (the samples go");
        addLine(out, " * in through zelmorin_input_word), from a zero state. */");
    } else {
        addLine(out, " * simulator's outputs for them, from a cleared cascade. */");
    }
    // The arrays below and the loop of the self test take their length from this macro, so it has
    // to come before them and equal the number of samples made.
    addLine(out, "#define ZELMORIN_TEST_COUNT " + std::to_string(count));
    addWordArray(out, "int16_t zelmorin_test_input[ZELMORIN_TEST_COUNT]", inputs, 12);
    if (d.target) {
        const std::string type = stepWordType(d);
        addWordArray(out, type + " zelmorin_test_output[ZELMORIN_TEST_COUNT]",
                     targetOutputs(*d.target, inputs), 12);
        // The step's third argument is the post shift for CMSIS-DSP's cascade and the coefficient
        // fraction bits for the general one; the self test passes the macro by name.
        const std::string parameter =
            cmsisOf(d) ? "ZELMORIN_POST_SHIFT" : "ZELMORIN_COEFF_FRACTION_BITS";
        out += replacedAll(replacedAll(kTargetSelfTest, "$WORD", type), "$PARAMETER", parameter);
    } else {
        // int16_t is wide enough: the simulator's outputs are saturated at 32765 or less in
        // magnitude.
        addWordArray(out, "int16_t zelmorin_test_output[ZELMORIN_TEST_COUNT]",
                     nativeOutputs(d, inputs), 12);
        out += kNativeSelfTest;
    }
}

}  // namespace

// Builds the whole header in `out` under the default names and renames it once at the end, so that
// the include guard, macros, functions and comment change together. Throws ProgramError if one of
// the checked values cannot be written in C; nothing of the header is returned then.
std::string cHeader(const ReportedDesign& d, const DesignOptions& options) {
    std::string out;
    // Has to come first: the writers below convert without tests of their own, and std::llrint of
    // a gain too large for its result gives no defined word.
    refuseValuesItCannotHold(d);
    addComment(out, d);
    addLine(out, "#ifndef ZELMORIN_H");
    addLine(out, "#define ZELMORIN_H");
    addLine(out, "");
    addLine(out, "#include <stdint.h>");
    addLine(out, "");
    addLine(out, "#define ZELMORIN_ARITHMETIC \"" + std::string(arithmeticName(d.real.arithmetic)) +
                     "\"");
    addLine(out, "#define ZELMORIN_SECTION_COUNT " + std::to_string(d.design.sectionCount));
    addLine(out, "#define ZELMORIN_OVERALL_GAIN " + exactNumber(d.design.overallGain));
    if (d.target) {
        addTargetArithmetic(out, d);
    } else {
        addNativeArithmetic(out, d);
    }
    // Zero leaves the vectors and the self test out. They come after the arithmetic, since the
    // self test calls zelmorin_step and, with a target, zelmorin_input_word.
    if (options.vectorCount > 0) {
        addVectors(out, d, options.vectorCount);
    }
    addLine(out, "");
    addLine(out, "#endif");
    return withNames(out, options);
}

}  // namespace zel
