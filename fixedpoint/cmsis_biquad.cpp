/*
 * Packs second-order sections into the coefficient words of four CMSIS direct form 1 cascades and
 * runs those words in two ways. The reference step takes one sample at a time in 128-bit
 * arithmetic and wraps or clamps at each register width; the block path runs the same recursion
 * through one kernel per stage, in types chosen per variant. Both read the same coefficient layout
 * and keep the same four state words a stage, earlier inputs before earlier outputs, so a state
 * can pass from one to the other. An overflow is reported as an event and does not stop the run.
 */
#include "fixedpoint/cmsis_biquad.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "fixedpoint/stage_wavefront.h"

namespace zel {
namespace {

struct VariantNames {
    std::string_view option;
    std::string_view function;
};

// The table is indexed by the enumerator's value, so its rows must stay in the order of
// CmsisVariant.
VariantNames namesOf(CmsisVariant variant) {
    static constexpr std::array<VariantNames, 4> kNames{{
        {"cmsis-q15", "arm_biquad_cascade_df1_q15"},
        {"cmsis-fast-q15", "arm_biquad_cascade_df1_fast_q15"},
        {"cmsis-q31", "arm_biquad_cascade_df1_q31"},
        {"cmsis-fast-q31", "arm_biquad_cascade_df1_fast_q31"},
    }};
    const auto index = static_cast<std::size_t>(variant);
    if (index >= kNames.size()) {
        throw std::logic_error("unknown CMSIS variant");
    }
    return kNames[index];
}

bool isQ15(CmsisVariant variant) {
    return variant == CmsisVariant::Q15 || variant == CmsisVariant::FastQ15;
}

// A stage's coefficient words by name, read from the library's layout.
struct StageWords {
    // Held in 64 bits so that c * w in the rules is a 64-bit product; two 32-bit words reach at
    // most 2^62.
    std::int64_t b0, b1, b2, a1, a2;
};

StageWords stageWords(const CmsisCascade& c, int stage) {
    const std::int32_t* w = c.coefficients.data() + stage * cmsisCoefficientsPerStage(c.variant);
    // A q15 stage has six words, the second a zero put there by packCmsisSections, so b1 sits at
    // place 2. A q31 stage has its five words in a row.
    if (isQ15(c.variant)) {
        return {w[0], w[2], w[3], w[4], w[5]};
    }
    return {w[0], w[1], w[2], w[3], w[4]};
}

// --- The reference: each variant's operations one after the other, as docs/arithmetics.md
// states them, in 128-bit arithmetic and checked against the exact value. ---

// The five products of a stage, in the order the library sums them.
std::array<Int128, 5> stageProducts(const StageWords& c, const std::int32_t* s, std::int32_t x) {
    // s[0] and s[1] are the inputs one and two samples back, s[2] and s[3] the outputs. The a
    // words were negated when packed, so their products are added like the others.
    return {Int128{c.b0} * x, Int128{c.b1} * s[0], Int128{c.b2} * s[1], Int128{c.a1} * s[2],
            Int128{c.a2} * s[3]};
}

Int128 exactSum(const std::array<Int128, 5>& products) {
    Int128 sum = 0;
    for (Int128 p : products) {
        sum += p;
    }
    return sum;
}

// The sum with a wrap to `bits` after every addition, as a register of that width adds.
Int128 wrappingSum(const std::array<Int128, 5>& terms, int bits) {
    Int128 acc = 0;
    for (Int128 t : terms) {
        acc = wrapToWord(acc + t, bits);
    }
    return acc;
}

// What a wrapping accumulator did: wrapped when its final value is not the exact sum.
OverflowKind accumulatorEvent(Int128 acc, Int128 exact) {
    // Wraps on the way may cancel out. In 32 bits, 2^31 - 1, then + 1, then - 1 passes through
    // -2^31 and ends at 2^31 - 1, the exact sum, so it is no event.
    return acc == exact ? OverflowKind::None : OverflowKind::Wrapped;
}

NarrowedWord wrapped(Int128 v, int bits) {
    return narrowWord(v, bits, WordOverflow::Wrap);
}

NarrowedWord saturated(Int128 v, int bits) {
    return narrowWord(v, bits, WordOverflow::Saturate);
}

// q15: exact 64-bit sum (five 16x16 products never reach 2^34), shifted right (floor),
// truncated to 32 bits, saturated to 16.
NarrowedWord q15Output(const std::array<Int128, 5>& products, int postShift) {
    // The wrap comes before the clamp, so a large positive sum can leave as a negative word: at
    // postShift 15 nothing is shifted out, a sum of 2^31 wraps to -2^31 and is then clamped to
    // -32768.
    const NarrowedWord as32 = wrapped(exactSum(products) >> (15 - postShift), 32);
    const NarrowedWord as16 = saturated(as32.value, 16);
    return {as16.value, worse(as32.event, as16.event)};
}

// fast q15: a 32-bit accumulator wrapping after every product, shifted right, saturated to 16.
NarrowedWord fastQ15Output(const std::array<Int128, 5>& products, int postShift) {
    const Int128 acc = wrappingSum(products, 32);
    // Compared before the shift, so a wrapped accumulator is reported even when the shifted value
    // fits 16 bits.
    const OverflowKind accEvent = accumulatorEvent(acc, exactSum(products));
    const NarrowedWord as16 = saturated(acc >> (15 - postShift), 16);
    return {as16.value, worse(accEvent, as16.event)};
}

// q31: a 64-bit accumulator wrapping after every product, shifted right, truncated to 32.
NarrowedWord q31Output(const std::array<Int128, 5>& products, int postShift) {
    const Int128 acc = wrappingSum(products, 64);
    const OverflowKind accEvent = accumulatorEvent(acc, exactSum(products));
    const NarrowedWord as32 = wrapped(acc >> (31 - postShift), 32);
    return {as32.value, worse(accEvent, as32.event)};
}

// fast q31: every product rounded to its high word, half up; a 32-bit accumulator wrapping
// after every addition, shifted left by postShift + 1, truncated to 32 bits.
NarrowedWord fastQ31Output(const std::array<Int128, 5>& products, int postShift) {
    std::array<Int128, 5> highWords{};
    for (std::size_t i = 0; i < products.size(); ++i) {
        // Adding half of 2^32 before the floor shift rounds to nearest with ties upwards: 3 *
        // 2^31, which is 1.5 high words, gives 2, and -3 * 2^31 gives -1.
        highWords[i] = (products[i] + (Int128{1} << 31)) >> 32;
    }
    const Int128 acc = wrappingSum(highWords, 32);
    // The exact sum is that of the rounded high words, so the rounding alone does not count as an
    // event.
    const OverflowKind accEvent = accumulatorEvent(acc, exactSum(highWords));
    // Dropping 32 bits and shifting back by postShift + 1 comes to the same scale as q31's right
    // shift by 31 - postShift, but the low postShift + 1 bits stay zero: at postShift 0 every
    // output is even.
    const NarrowedWord as32 = wrapped(acc * (Int128{1} << (postShift + 1)), 32);
    return {as32.value, worse(accEvent, as32.event)};
}

NarrowedWord referenceOutput(CmsisVariant variant, const std::array<Int128, 5>& products,
                             int postShift) {
    switch (variant) {
        case CmsisVariant::Q15:
            return q15Output(products, postShift);
        case CmsisVariant::FastQ15:
            return fastQ15Output(products, postShift);
        case CmsisVariant::Q31:
            return q31Output(products, postShift);
        case CmsisVariant::FastQ31:
            return fastQ31Output(products, postShift);
    }
    throw std::logic_error("unknown CMSIS variant");
}

// --- The block path: the stages four at a time (stage_wavefront.h), each one's state in
// locals, the sum in the narrowest type that holds it exactly, and an event only looked at when
// one happened. ---

// Each variant's terms and its narrowing of their sum to the output word.
struct Q15Rule {
    using Sum = std::int64_t;
    static Sum term(std::int64_t c, std::int32_t w) { return c * w; }
    static std::int32_t output(Sum sum, int postShift, OverflowKind& event) {
        const std::int64_t shifted = sum >> (15 - postShift);
        const auto as32 = static_cast<std::int32_t>(shifted);
        const std::int32_t y = std::clamp(as32, -32768, 32767);
        // The wrap is tested first, so it is the one reported when the wrapped value is clamped as
        // well.
        event = as32 != shifted ? OverflowKind::Wrapped
                : y != as32     ? OverflowKind::Saturated
                                : OverflowKind::None;
        return y;
    }
};

struct FastQ15Rule {
    using Sum = std::int64_t;
    static Sum term(std::int64_t c, std::int32_t w) { return c * w; }
    static std::int32_t output(Sum sum, int postShift, OverflowKind& event) {
        // One wrap of the exact sum gives the same word as a wrap after each addition, since both
        // work modulo 2^32. Five products of 16-bit words stay far inside 64 bits, so sum is
        // exact.
        const auto acc = static_cast<std::int32_t>(sum);
        const std::int32_t shifted = acc >> (15 - postShift);
        const std::int32_t y = std::clamp(shifted, -32768, 32767);
        event = acc != sum     ? OverflowKind::Wrapped
                : y != shifted ? OverflowKind::Saturated
                               : OverflowKind::None;
        return y;
    }
};

struct Q31Rule {
    using Sum = Int128;
    // A single product fits 64 bits, but five of up to 2^62 each may not, hence the 128-bit Sum.
    static Sum term(std::int64_t c, std::int32_t w) { return c * w; }
    static std::int32_t output(Sum sum, int postShift, OverflowKind& event) {
        // The 64-bit accumulator's wrap leaves the low 32 bits of the shifted sum as they are,
        // and it happens only when the shifted sum is far outside 32 bits: the output's test
        // covers both.
        const Int128 shifted = sum >> (31 - postShift);
        const auto y = static_cast<std::int32_t>(shifted);
        event = y != shifted ? OverflowKind::Wrapped : OverflowKind::None;
        return y;
    }
};

struct FastQ31Rule {
    using Sum = std::int64_t;
    // The product's high word, rounded half up.
    static Sum term(std::int64_t c, std::int32_t w) {
        return (c * w + (std::int64_t{1} << 31)) >> 32;
    }
    static std::int32_t output(Sum sum, int postShift, OverflowKind& event) {
        const auto acc = static_cast<std::int32_t>(sum);
        // Widened before scaling: at postShift 30 the factor is 2^31 and the product reaches 2^62
        // at most, which 64 bits still hold.
        const std::int64_t shifted = std::int64_t{acc} * (std::int64_t{1} << (postShift + 1));
        const auto y = static_cast<std::int32_t>(shifted);
        // Two losses are checked separately: the accumulator's own wrap and the bits pushed out by
        // the left shift.
        event = acc != sum || y != shifted ? OverflowKind::Wrapped : OverflowKind::None;
        return y;
    }
};

// One stage's recursion, with Rule supplying the terms and the narrowing. runStages fills the
// members by position, so x1, x2, y1, y2 must keep the order of state words 0 to 3.
template <typename Rule>
struct Df1Kernel {
    StageWords c;
    int postShift;
    std::int32_t x1, x2, y1, y2;

    std::int32_t step(std::int32_t x, OverflowKind& event) {
        const typename Rule::Sum sum = Rule::term(c.b0, x) + Rule::term(c.b1, x1) +
                                       Rule::term(c.b2, x2) + Rule::term(c.a1, y1) +
                                       Rule::term(c.a2, y2);
        const std::int32_t y = Rule::output(sum, postShift, event);
        // The older value moves first; with x1 overwritten before x2 takes it, both delays would
        // hold the same sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

template <typename Rule>
void runStages(const CmsisCascade& c, std::int32_t* state, std::span<std::int32_t> samples,
               std::int64_t firstSample, std::span<OverflowTally> tallies) {
    // The delays live in the kernels for the length of the block; the caller's state is stale
    // until the loop at the end writes them back.
    std::vector<Df1Kernel<Rule>> kernels;
    for (int k = 0; k < c.stageCount; ++k) {
        const std::int32_t* s = state + k * kCmsisStateWordsPerStage;
        kernels.push_back({stageWords(c, k), c.postShift, s[0], s[1], s[2], s[3]});
    }
    // The kernels go in as a span, so the delays advance in these very objects. The samples are
    // replaced in place by the cascade's output.
    runStagesInWaves(std::span(kernels), samples, firstSample, tallies);
    for (int k = 0; k < c.stageCount; ++k) {
        const Df1Kernel<Rule>& kernel = kernels[static_cast<std::size_t>(k)];
        std::int32_t* s = state + k * kCmsisStateWordsPerStage;
        s[0] = kernel.x1;
        s[1] = kernel.x2;
        s[2] = kernel.y1;
        s[3] = kernel.y2;
    }
}

// The callers reach the state through raw pointers, four words a stage, so its size must be
// checked before they do.
void checkState(const CmsisCascade& cascade, std::span<const std::int32_t> state) {
    if (state.size() != static_cast<std::size_t>(cascade.stageCount * kCmsisStateWordsPerStage)) {
        throw std::invalid_argument("the state is not four words per stage");
    }
}

}  // namespace

std::string_view cmsisName(CmsisVariant variant) {
    return namesOf(variant).option;
}

std::string_view cmsisFunctionName(CmsisVariant variant) {
    return namesOf(variant).function;
}

int cmsisWordBits(CmsisVariant variant) {
    return isQ15(variant) ? 16 : 32;
}

int cmsisCoefficientsPerStage(CmsisVariant variant) {
    return isQ15(variant) ? 6 : 5;
}

// At these limits the right shift is 0 bits for q15 and 1 bit for q31, while fast q31 shifts left
// by 31. A larger q15 value would make the shift count negative.
int cmsisLargestPostShift(CmsisVariant variant) {
    return isQ15(variant) ? 15 : 30;
}

CmsisPacking packCmsisCascade(CmsisVariant variant, std::span<const Section> sections,
                              std::span<const double> gains) {
    const TargetSections target = targetSections(sections, gains);
    if (!target.realisable()) {
        // The reason travels as text beside a default cascade, so a caller has to look at it
        // before using the cascade.
        return {{}, target.refusal};
    }
    return packCmsisSections(variant, target.sections);
}

CmsisPacking packCmsisSections(CmsisVariant variant, std::span<const TargetSection> sections) {
    const std::vector<double> values = targetCoefficients(sections);
    const int bits = cmsisWordBits(variant);
    // One shift serves all stages, so the largest coefficient of the whole cascade sets the
    // resolution of every section; the smallest shift that fits keeps the most fractional bits.
    const std::optional<int> postShift =
        smallestFittingShift(values, bits, cmsisLargestPostShift(variant));
    if (!postShift) {
        return {{},
                "наибольший коэффициент, " + largestMagnitudeText(values) +
                    ", требует postShift больше " + std::to_string(cmsisLargestPostShift(variant))};
    }
    CmsisPacking result;
    CmsisCascade& c = result.cascade;
    c.variant = variant;
    c.stageCount = static_cast<int>(sections.size());
    c.postShift = *postShift;
    const auto word = [&](double v) {
        // In 16 bits with postShift 1 a coefficient of 1.5 becomes 1.5 * 2^14 = 24576. The right
        // shift by 15 - postShift in the output takes this scale out again.
        return static_cast<std::int32_t>(nearestWord(std::ldexp(v, bits - 1 - *postShift), bits));
    };
    for (const TargetSection& s : sections) {
        if (isQ15(variant)) {
            c.coefficients.insert(c.coefficients.end(), {word(s.b0), 0, word(s.b1), word(s.b2),
                                                         word(s.na1), word(s.na2)});
        } else {
            c.coefficients.insert(c.coefficients.end(),
                                  {word(s.b0), word(s.b1), word(s.b2), word(s.na1), word(s.na2)});
        }
    }
    return result;
}

std::vector<std::int32_t> cmsisInitialState(const CmsisCascade& cascade) {
    return std::vector<std::int32_t>(
        static_cast<std::size_t>(cascade.stageCount * kCmsisStateWordsPerStage), 0);
}

std::int32_t cmsisReferenceStep(const CmsisCascade& cascade, std::span<std::int32_t> state,
                                std::int32_t input, std::span<OverflowKind> events) {
    checkState(cascade, state);
    if (events.size() != static_cast<std::size_t>(cascade.stageCount)) {
        throw std::invalid_argument("the events are not one per stage");
    }
    // Only the cascade's input needs this check: each later stage is fed an output already
    // narrowed to the variant's word.
    if (!fitsWord(input, cmsisWordBits(cascade.variant))) {
        throw std::invalid_argument("the input word lies outside the variant's word");
    }
    std::int32_t x = input;
    for (int k = 0; k < cascade.stageCount; ++k) {
        std::int32_t* s = state.data() + k * kCmsisStateWordsPerStage;
        const NarrowedWord y = referenceOutput(
            cascade.variant, stageProducts(stageWords(cascade, k), s, x), cascade.postShift);
        events[static_cast<std::size_t>(k)] = y.event;
        // The state moves on only after y has been computed from the old words.
        s[1] = s[0];
        s[0] = x;
        s[3] = s[2];
        s[2] = static_cast<std::int32_t>(y.value);
        x = s[2];
    }
    return x;
}

void runCmsisBlock(const CmsisCascade& cascade, std::span<std::int32_t> state,
                   std::span<const std::int32_t> input, std::span<std::int32_t> output,
                   std::int64_t firstSample, std::span<OverflowTally> tallies) {
    checkState(cascade, state);
    checkBlockArguments(input, output, tallies, cascade.stageCount, cmsisWordBits(cascade.variant));
    // The stages filter the output buffer in place, so the input is copied there first unless the
    // caller passed one buffer for both.
    if (output.data() != input.data()) {
        std::copy(input.begin(), input.end(), output.begin());
    }
    std::int32_t* s = state.data();
    // Choosing the rule once a block keeps the variant out of the per-sample step.
    switch (cascade.variant) {
        case CmsisVariant::Q15:
            return runStages<Q15Rule>(cascade, s, output, firstSample, tallies);
        case CmsisVariant::FastQ15:
            return runStages<FastQ15Rule>(cascade, s, output, firstSample, tallies);
        case CmsisVariant::Q31:
            return runStages<Q31Rule>(cascade, s, output, firstSample, tallies);
        case CmsisVariant::FastQ31:
            return runStages<FastQ31Rule>(cascade, s, output, firstSample, tallies);
    }
    throw std::logic_error("unknown CMSIS variant");
}

}  // namespace zel
