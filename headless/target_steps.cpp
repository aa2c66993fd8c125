/*
 * Builds, as text, the C source of a function that takes one input word through a cascade of
 * fixed-point biquad stages, either as a CMSIS routine computes it or under chosen accumulator and
 * data word rules. The raw strings are templates whose capitalised placeholders are filled by
 * plain text substitution, so the order of replacements matters. Both entry points check the name,
 * put the shared helpers first, then one stage's arithmetic, then the loop over the stages, and
 * turn NAME_ into the caller's prefix last. The text includes no header, so the C file taking it
 * must provide the stdint.h types.
 */
#include "headless/target_steps.h"

#include <cstdint>
#include <regex>
#include <stdexcept>
#include <utility>

namespace zel {
namespace {

// The helpers every step calls: the floor of v / 2^k (k 0..62) by division, which C99 defines
// for negative values where it leaves the right shift to the compiler; the low `bits` bits
// (1..64) of a two's-complement word as a signed value; and a clamp to a signed word of `bits`
// bits (2..63).
constexpr const char* kHelpers = R"(static inline int64_t NAME_floor_shift(int64_t v, int k) {
    const int64_t d = (int64_t)1 << k;
    return v >= 0 ? v / d : -((-(v + 1)) / d) - 1;
}

static inline int64_t NAME_wrap(uint64_t u, int bits) {
    const uint64_t half = (uint64_t)1 << (bits - 1);
    const uint64_t mask = (half << 1) - 1;
    const uint64_t low = u & mask;
    return low >= half ? -(int64_t)(mask - low) - 1 : (int64_t)low;
}

static inline int64_t NAME_sat(int64_t v, int bits) {
    const int64_t high = ((int64_t)1 << (bits - 1)) - 1;
    return v > high ? high : v < -high - 1 ? -high - 1 : v;
}

)";

// One CMSIS stage's output from its five products; the variants differ only here.
constexpr const char* kQ15Output =
    R"(    /* Five 16x16-bit products, their sum exact in 64 bits, shifted (floor), cut to 32 bits and
       saturated to 16. */
    const int64_t acc = p0 + p1 + p2 + p3 + p4;
    const int64_t shifted = NAME_floor_shift(acc, 15 - postShift);
    return NAME_sat(NAME_wrap((uint64_t)shifted, 32), 16);
)";

// Wrapping is modulo 2^32, so an excess that later products cancel leaves no trace, but a final
// sum out of range changes sign before the saturation sees it. With postShift 0, two products of
// 2^30 wrap to -2^31, shift to -65536 and saturate to -32768.
constexpr const char* kFastQ15Output =
    R"(    /* A 32-bit accumulator wrapping after every product, shifted (floor), saturated to 16. */
    int64_t acc = NAME_wrap((uint64_t)p0, 32);
    acc = NAME_wrap((uint64_t)(acc + p1), 32);
    acc = NAME_wrap((uint64_t)(acc + p2), 32);
    acc = NAME_wrap((uint64_t)(acc + p3), 32);
    acc = NAME_wrap((uint64_t)(acc + p4), 32);
    return NAME_sat(NAME_floor_shift(acc, 15 - postShift), 16);
)";

// A product can reach 2^62, so five can leave the signed 64-bit range, where signed overflow is
// undefined in C; unsigned addition wraps instead. With postShift 0, a single product of 2^62
// (both words -2^31) shifts to 2^31 and comes out as -2^31.
constexpr const char* kQ31Output =
    R"(    /* A 64-bit accumulator wrapping (added as unsigned words), shifted (floor), cut to 32
       bits: no saturation. */
    const uint64_t acc = (uint64_t)p0 + (uint64_t)p1 + (uint64_t)p2 + (uint64_t)p3 + (uint64_t)p4;
    const int64_t shifted = NAME_floor_shift(NAME_wrap(acc, 64), 31 - postShift);
    return NAME_wrap((uint64_t)shifted, 32);
)";

// The high word of a Q31 product has one fraction bit fewer than Q31, hence the extra 1 in the
// final shift: 2^30 * 2^30 (0.5 * 0.5) gives the high word 2^28, doubled to 2^29 (0.25). The shift
// is a multiplication because a left shift of a negative value is undefined in C.
constexpr const char* kFastQ31Output =
    R"(    /* Each product rounded to its high word, half up; a 32-bit accumulator wrapping after
       every addition, shifted left by postShift + 1 and cut to 32 bits: no saturation. */
    int64_t acc = NAME_wrap((uint64_t)NAME_floor_shift(p0 + ((int64_t)1 << 31), 32), 32);
    acc = NAME_wrap((uint64_t)(acc + NAME_floor_shift(p1 + ((int64_t)1 << 31), 32)), 32);
    acc = NAME_wrap((uint64_t)(acc + NAME_floor_shift(p2 + ((int64_t)1 << 31), 32)), 32);
    acc = NAME_wrap((uint64_t)(acc + NAME_floor_shift(p3 + ((int64_t)1 << 31), 32)), 32);
    acc = NAME_wrap((uint64_t)(acc + NAME_floor_shift(p4 + ((int64_t)1 << 31), 32)), 32);
    return NAME_wrap((uint64_t)(acc * ((int64_t)1 << (postShift + 1))), 32);
)";

// The products arrive already widened to 64 bits and are all added, so the feedback coefficients
// must be stored with their signs negated. OUTPUT stands at the start of a line because each
// variant's text brings its own indentation and final newline.
constexpr const char* kCmsisStage = R"(static inline int64_t NAME_stage(
    int64_t p0, int64_t p1, int64_t p2, int64_t p3, int64_t p4, int postShift) {
OUTPUT}

)";

// The step: every stage in turn, stage k's output word stage k + 1's input. COMMENT says what
// the step computes, PARAMETER names the cascade's binary point, PER and STRIDE are the words
// per stage of coeffs and state, BODY computes a stage's output y from `in`, c and s.
constexpr const char* kCascadeStep = R"(/* One input word through every stage, COMMENT
   State zero at the start. */
static inline WORD NAME_step(
    const WORD coeffs[], int stages, int PARAMETER, WORD state[], WORD x) {
    int k;
    WORD in = x;
    for (k = 0; k < stages; ++k) {
        const WORD *c = coeffs + PER * k;
        WORD *s = state + STRIDE * k;
BODY        in = y;
    }
    return in;
}
)";

// A direct form I stage's states moved on by one sample.
constexpr const char* kDf1StateShift = R"(        s[1] = s[0];
        s[0] = in;
        s[3] = s[2];
        s[2] = y;
)";

// I_B1 to I_A2 are the places of b1 to a2 in a stage's coefficients (q15's second word is 0).
constexpr const char* kCmsisBody = R"(        const WORD y = (WORD)NAME_stage(
            (int64_t)c[0] * in, (int64_t)c[I_B1] * s[0], (int64_t)c[I_B2] * s[1],
            (int64_t)c[I_A1] * s[2], (int64_t)c[I_A2] * s[3], postShift);
)";

// The general biquad's accumulation: acc + term under the accumulator's rule, and the
// narrowing of an accumulator to the data word.
constexpr const char* kSaturatingAdd =
    R"(/* acc + term clamped to the ACC-bit accumulator, without forming a sum outside 64 bits. */
static inline int64_t NAME_add(int64_t acc, int64_t term) {
    const int64_t high = ACC_HIGH;
    const int64_t low = -high - 1;
    if (term > 0 && acc > high - term) {
        return high;
    }
    if (term < 0 && acc < low - term) {
        return low;
    }
    return acc + term;
}

)";

constexpr const char* kWrappingAdd =
    R"(/* acc + term wrapped to the ACC-bit accumulator (added as unsigned words). */
static inline int64_t NAME_add(int64_t acc, int64_t term) {
    return NAME_wrap((uint64_t)acc + (uint64_t)term, ACC);
}

)";

// Rounding comes before the overflow rule, so a value rounded up past the top of the data word is
// still caught: for 16 bits, 32767.5 becomes 32768 and then saturates to 32767 or wraps to -32768.
constexpr const char* kNarrow =
    R"(/* The accumulator to the DATA-bit data word: its fraction bits ROUNDING,
   then OVERFLOW. */
static inline int32_t NAME_narrow(int64_t acc, int fractionBits) {
    int64_t r = NAME_floor_shift(acc, fractionBits);
ROUND_UP    return (int32_t)DATA_RULE;
}

)";

// Adds the highest dropped bit to the floor. With fractionBits 4, acc 24 (1.5) gives 1 + 1 = 2 and
// acc -24 (-1.5) gives -2 + 1 = -1. The guard avoids a shift by -1 when there are no fraction
// bits.
constexpr const char* kRoundUp = R"(    if (fractionBits > 0) {
        r += (int64_t)(((uint64_t)acc >> (fractionBits - 1)) & 1);
    }
)";

// Even the first product goes through NAME_add, so it obeys the accumulator's rule too. With a
// saturating accumulator the order of the additions is part of the result, since a clamp in the
// middle is not undone by later terms.
constexpr const char* kDf1Body = R"(        int64_t acc = NAME_add(0, (int64_t)c[0] * in);
        int32_t y;
        acc = NAME_add(acc, (int64_t)c[1] * s[0]);
        acc = NAME_add(acc, (int64_t)c[2] * s[1]);
        acc = NAME_add(acc, (int64_t)c[3] * s[2]);
        acc = NAME_add(acc, (int64_t)c[4] * s[3]);
        y = NAME_narrow(acc, fractionBits);
)";

// Multiplying a state by `one` gives it the products' fraction bits before they are added. The
// order of updates matters: y needs the old s[0], and the new s[0] needs the old s[1], so s[1] is
// written last. Both states are narrowed to data words on every sample.
constexpr const char* kTdf2Body = R"(        const int64_t one = (int64_t)1 << fractionBits;
        int64_t acc = NAME_add(NAME_add(0, (int64_t)s[0] * one), (int64_t)c[0] * in);
        const int32_t y = NAME_narrow(acc, fractionBits);
        acc = NAME_add(NAME_add(0, (int64_t)s[1] * one), (int64_t)c[1] * in);
        acc = NAME_add(acc, (int64_t)c[3] * y);
        s[0] = NAME_narrow(acc, fractionBits);
        acc = NAME_add(NAME_add(0, (int64_t)c[2] * in), (int64_t)c[4] * y);
        s[1] = NAME_narrow(acc, fractionBits);
)";

// The search resumes after the inserted text, so a replacement that contains its own placeholder
// is not expanded again and the loop ends. The placeholder must not be empty, and it also matches
// inside longer words.
std::string replaced(std::string text, std::string_view placeholder, std::string_view by) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + by.size())) {
        text.replace(at, placeholder.size(), by);
    }
    return text;
}

// The whole name must match, so an empty name or one such as "2x" is refused. The name only
// becomes a prefix, followed by an underscore, so a C keyword does no harm.
void checkName(std::string_view name) {
    static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
    if (!std::regex_match(name.begin(), name.end(), identifier)) {
        throw std::invalid_argument("not a C identifier: " + std::string(name));
    }
}

const char* cmsisOutput(CmsisVariant variant) {
    switch (variant) {
        case CmsisVariant::Q15:
            return kQ15Output;
        case CmsisVariant::FastQ15:
            return kFastQ15Output;
        case CmsisVariant::Q31:
            return kQ31Output;
        case CmsisVariant::FastQ31:
            return kFastQ31Output;
    }
    // Reached only by a value outside the enumerators handled above.
    throw std::logic_error("unknown CMSIS variant");
}

// The accumulator's largest value as a C constant expression.
std::string accumulatorHigh(int accBits) {
    const auto high = static_cast<std::int64_t>(wordMax(accBits));
    // A 40-bit accumulator gives (int64_t)549755813887LL; up to 32 bits the constant needs no
    // suffix.
    return "(int64_t)" + std::to_string(high) + (accBits > 32 ? "LL" : "");
}

std::string narrowing(const GeneralWords& words) {
    const bool nearest = words.rounding == NarrowingRounding::Nearest;
    const bool wrap = words.overflow == WordOverflow::Wrap;
    std::string text = replaced(kNarrow, "ROUNDING",
                                nearest ? "rounded to nearest, halves up" : "dropped (floor)");
    text = replaced(text, "OVERFLOW", wrap ? "wrapped" : "saturated");
    text = replaced(text, "ROUND_UP", nearest ? kRoundUp : "");
    // DATA_RULE has to go before DATA, which is its prefix and would otherwise break it; the rule
    // put in also holds a DATA for the last replacement to fill.
    text = replaced(text, "DATA_RULE", wrap ? "NAME_wrap((uint64_t)r, DATA)" : "NAME_sat(r, DATA)");
    return replaced(text, "DATA", std::to_string(words.dataBits));
}

// What fills the placeholders of kCascadeStep. The comment lands inside a C block comment, so it
// must not close it; the body has to define y from in, c and s, and to move the states on.
struct StepShape {
    std::string comment;
    std::string word;
    std::string parameter;
    int coefficientsPerStage;
    int stateWordsPerStage;
    std::string body;
};

std::string stepFunction(const StepShape& shape) {
    // COMMENT and BODY go in first so that placeholders inside them are filled as well: the CMSIS
    // body uses WORD for its output type. NAME_ is left for the caller.
    std::string text = replaced(kCascadeStep, "COMMENT", shape.comment);
    text = replaced(text, "BODY", shape.body);
    text = replaced(text, "WORD", shape.word);
    text = replaced(text, "PARAMETER", shape.parameter);
    text = replaced(text, "PER", std::to_string(shape.coefficientsPerStage));
    return replaced(text, "STRIDE", std::to_string(shape.stateWordsPerStage));
}

}  // namespace

std::string cmsisStepSource(CmsisVariant variant, std::string_view name) {
    checkName(name);
    const bool q15 = cmsisWordBits(variant) == 16;
    const int perStage = cmsisCoefficientsPerStage(variant);
    std::string body = std::string(kCmsisBody) + kDf1StateShift;
    // The 16-bit layout is b0, 0, b1, b2, a1, a2, so b1 to a2 stand at 2 to 5; the 32-bit layout
    // has no padding word and they stand at 1 to 4.
    const int b1 = q15 ? 2 : 1;
    for (const auto& [placeholder, offset] :
         {std::pair{"I_B1", 0}, {"I_B2", 1}, {"I_A1", 2}, {"I_A2", 3}}) {
        body = replaced(body, placeholder, std::to_string(b1 + offset));
    }
    const std::string comment = "as " + std::string(cmsisFunctionName(variant)) +
                                " computes it.\n   coeffs: " + std::to_string(perStage) +
                                " words per stage in the library's layout; state: x[n-1], "
                                "x[n-2], y[n-1], y[n-2] per stage.";
    const std::string text = kHelpers + replaced(kCmsisStage, "OUTPUT", cmsisOutput(variant)) +
                             stepFunction({comment, q15 ? "int16_t" : "int32_t", "postShift",
                                           perStage, kCmsisStateWordsPerStage, body});
    // The name goes in last, so capitals in it that spell a placeholder, as in "MY_WORD", stay as
    // given.
    return replaced(text, "NAME_", std::string(name) + "_");
}

std::string generalStepSource(BiquadForm form, const GeneralWords& words, std::string_view name) {
    checkName(name);
    std::string text = kHelpers;
    // One overflow setting governs both the accumulator here and the data word in narrowing().
    if (words.overflow == WordOverflow::Saturate) {
        text += replaced(kSaturatingAdd, "ACC_HIGH", accumulatorHigh(words.accBits));
    } else {
        text += kWrappingAdd;
    }
    // ACC is a prefix of ACC_HIGH, so it can be filled only once ACC_HIGH is gone.
    text = replaced(text, "ACC", std::to_string(words.accBits));
    text += narrowing(words);
    const bool df1 = form == BiquadForm::DirectFormI;
    const std::string comment =
        std::string(df1 ? "direct form I" : "transposed direct form II") +
        ".\n   coeffs: b0, b1, b2, a1, a2 per stage (a1, a2 the denominator's negated) with "
        "fractionBits\n   fraction bits; state: " +
        (df1 ? "x[n-1], x[n-2], y[n-1], y[n-2]" : "s1, s2") + " per stage in data words." +
        (df1 ? "" : " y first, then s1, then s2.");
    text += stepFunction({comment, "int32_t", "fractionBits", kGeneralCoefficientsPerStage,
                          generalStateWordsPerStage(form),
                          df1 ? std::string(kDf1Body) + kDf1StateShift : std::string(kTdf2Body)});
    return replaced(text, "NAME_", std::string(name) + "_");
}

}  // namespace zel
