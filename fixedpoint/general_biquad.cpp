#include "fixedpoint/general_biquad.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "fixedpoint/stage_wavefront.h"

namespace zel {
namespace {

// A stage's coefficient words by name.
struct StageWords {
    std::int64_t b0, b1, b2, na1, na2;
};

StageWords stageWords(const GeneralCascade& c, int stage) {
    const std::int32_t* w = c.coefficients.data() + stage * kGeneralCoefficientsPerStage;
    return {w[0], w[1], w[2], w[3], w[4]};
}

std::string wordRangeRefusal(const GeneralWords& w) {
    const auto outside = [](int bits, int largest) { return bits < 2 || bits > largest; };
    if (outside(w.coeffBits, kLargestCoefficientBits)) {
        return "в слове коэффициентов должно быть от 2 до " +
               std::to_string(kLargestCoefficientBits) + " разрядов";
    }
    if (outside(w.dataBits, kLargestDataBits)) {
        return "в слове данных должно быть от 2 до " + std::to_string(kLargestDataBits) +
               " разрядов";
    }
    if (outside(w.accBits, kLargestAccumulatorBits)) {
        return "в аккумуляторе должно быть от 2 до " + std::to_string(kLargestAccumulatorBits) +
               " разрядов";
    }
    return {};
}

// --- The reference: every addition to the accumulator and every narrowing one after the
// other, in 128-bit arithmetic, beside the exact value. ---

// The accumulator of one result: each term added with the accumulator's overflow rule; a
// wrap counts when the final value differs from the exact sum (wraps that cancel leave the
// sum exact), a saturation whenever one clamped.
class ReferenceAccumulator {
  public:
    explicit ReferenceAccumulator(const GeneralWords& words) : words_(words) {}

    void add(Int128 term) {
        exact_ += term;
        const NarrowedWord next = narrowWord(acc_ + term, words_.accBits, words_.overflow);
        acc_ = next.value;
        clamped_ = clamped_ || next.event == OverflowKind::Saturated;
    }
    Int128 value() const { return acc_; }
    OverflowKind event() const {
        if (acc_ != exact_ && words_.overflow == WordOverflow::Wrap) {
            return OverflowKind::Wrapped;
        }
        return clamped_ ? OverflowKind::Saturated : OverflowKind::None;
    }

  private:
    const GeneralWords& words_;
    Int128 acc_ = 0;
    Int128 exact_ = 0;
    bool clamped_ = false;
};

// The accumulator's fraction bits dropped or rounded away, then the data word's overflow rule.
NarrowedWord toDataWord(const ReferenceAccumulator& acc, const GeneralCascade& c) {
    const int f = c.fractionBits;
    const Int128 half =
        f > 0 && c.words.rounding == NarrowingRounding::Nearest ? Int128{1} << (f - 1) : Int128{0};
    const NarrowedWord narrowed =
        narrowWord((acc.value() + half) >> f, c.words.dataBits, c.words.overflow);
    return {narrowed.value, worse(acc.event(), narrowed.event)};
}

// A data word lined up with the products' binary point.
Int128 aligned(std::int32_t word, const GeneralCascade& c) {
    return Int128{word} * (Int128{1} << c.fractionBits);
}

// df1: y = b0 x + b1 x[n-1] + b2 x[n-2] + na1 y[n-1] + na2 y[n-2], one accumulation, one
// narrowing. s = {x[n-1], x[n-2], y[n-1], y[n-2]}.
NarrowedWord df1ReferenceStage(const GeneralCascade& c, const StageWords& w, std::int32_t* s,
                               std::int32_t x) {
    ReferenceAccumulator acc(c.words);
    acc.add(Int128{w.b0} * x);
    acc.add(Int128{w.b1} * s[0]);
    acc.add(Int128{w.b2} * s[1]);
    acc.add(Int128{w.na1} * s[2]);
    acc.add(Int128{w.na2} * s[3]);
    const NarrowedWord y = toDataWord(acc, c);
    s[1] = s[0];
    s[0] = x;
    s[3] = s[2];
    s[2] = static_cast<std::int32_t>(y.value);
    return y;
}

// tdf2: y = b0 x + s1, then s1 = b1 x + na1 y + s2 and s2 = b2 x + na2 y, each its own
// accumulation and narrowing to the data word. s = {s1, s2}.
NarrowedWord tdf2ReferenceStage(const GeneralCascade& c, const StageWords& w, std::int32_t* s,
                                std::int32_t x) {
    ReferenceAccumulator forY(c.words);
    forY.add(aligned(s[0], c));
    forY.add(Int128{w.b0} * x);
    const NarrowedWord y = toDataWord(forY, c);
    const auto yWord = static_cast<std::int32_t>(y.value);

    ReferenceAccumulator forS1(c.words);
    forS1.add(aligned(s[1], c));
    forS1.add(Int128{w.b1} * x);
    forS1.add(Int128{w.na1} * yWord);
    const NarrowedWord s1 = toDataWord(forS1, c);

    ReferenceAccumulator forS2(c.words);
    forS2.add(Int128{w.b2} * x);
    forS2.add(Int128{w.na2} * yWord);
    const NarrowedWord s2 = toDataWord(forS2, c);

    s[0] = static_cast<std::int32_t>(s1.value);
    s[1] = static_cast<std::int32_t>(s2.value);
    return {y.value, worse(y.event, worse(s1.event, s2.event))};
}

// --- The block path: the stages four at a time (stage_wavefront.h), each one's state in
// locals, the words' rules chosen at compile time, the sum in 64 bits wherever that holds it
// exactly. ---

// The words' limits, in the sum's type.
template <typename Sum>
struct Limits {
    int fractionBits;
    int accBits;
    int dataBits;
    Sum accLow, accHigh, dataLow, dataHigh;
};

template <typename Sum>
Limits<Sum> limitsOf(const GeneralCascade& c) {
    return {c.fractionBits,
            c.words.accBits,
            c.words.dataBits,
            static_cast<Sum>(wordMin(c.words.accBits)),
            static_cast<Sum>(wordMax(c.words.accBits)),
            static_cast<Sum>(wordMin(c.words.dataBits)),
            static_cast<Sum>(wordMax(c.words.dataBits))};
}

// The low `bits` bits of v as a signed word.
template <typename Sum>
Sum wrapBits(Sum v, int bits) {
    constexpr int kSumBits = static_cast<int>(sizeof(Sum)) * 8;
    using Unsigned = std::conditional_t<sizeof(Sum) == 8, std::uint64_t, UInt128>;
    const int spare = kSumBits - bits;
    return static_cast<Sum>(static_cast<Unsigned>(v) << spare) >> spare;
}

// Wrap: the exact sum, reduced once at the end (the same low bits as a reduction after every
// addition). Saturate: clamped after every addition; in 64 bits the exact sum is kept instead
// while every partial sum stays inside the accumulator (then it is the clamped one), and the
// terms are added again, clamped, only when one left it: clamping at every addition would put
// two more operations per term on the path from one output to the next. (Keeping the terms of
// 128-bit sums costs more than it saves.)
template <WordOverflow Mode, typename Sum>
class Accumulator {
    static constexpr bool kClampsEveryAddition = Mode == WordOverflow::Saturate && sizeof(Sum) > 8;
    static constexpr bool kKeepsTheTerms = Mode == WordOverflow::Saturate && sizeof(Sum) == 8;

  public:
    explicit Accumulator(const Limits<Sum>& limits) : limits_(limits) {}

    void add(Sum term) {
        if constexpr (kClampsEveryAddition) {
            acc_ = clampedAdd(acc_, term, outside_);
            return;
        }
        acc_ += term;
        if constexpr (kKeepsTheTerms) {
            terms_[count_++] = term;
            outside_ = outside_ || acc_ < limits_.accLow || acc_ > limits_.accHigh;
        }
    }
    // The accumulator's final value; `event` made worse by what happened to it.
    Sum value(OverflowKind& event) const {
        if constexpr (Mode == WordOverflow::Wrap) {
            const Sum w = wrapBits(acc_, limits_.accBits);
            if (w != acc_) {
                event = OverflowKind::Wrapped;
            }
            return w;
        } else {
            if (!outside_) [[likely]] {
                return acc_;
            }
            event = worse(event, OverflowKind::Saturated);
            return kClampsEveryAddition ? acc_ : clampedSum();
        }
    }

  private:
    // acc + term clamped to the accumulator; `clamped` set when that changed it.
    Sum clampedAdd(Sum acc, Sum term, bool& clamped) const {
        const Sum next = acc + term;
        const Sum c = std::clamp(next, limits_.accLow, limits_.accHigh);
        clamped = clamped || c != next;
        return c;
    }
    Sum clampedSum() const {
        Sum acc = 0;
        bool clamped = false;
        for (int i = 0; i < count_; ++i) {
            acc = clampedAdd(acc, terms_[i], clamped);
        }
        return acc;
    }

    const Limits<Sum>& limits_;
    Sum acc_ = 0;
    bool outside_ = false;  // clamped, or a partial sum left the accumulator
    int count_ = 0;
    Sum terms_[kKeepsTheTerms ? 5 : 1]{};
};

template <WordOverflow Mode, NarrowingRounding Rounding, typename Sum>
std::int32_t toData(const Accumulator<Mode, Sum>& acc, const Limits<Sum>& limits,
                    OverflowKind& event) {
    const Sum a = acc.value(event);
    const int f = limits.fractionBits;
    Sum r = a >> f;
    if constexpr (Rounding == NarrowingRounding::Nearest) {
        // The bit below the binary point rounds up: floor(a / 2^f + 1/2) without forming a + half.
        if (f > 0) {
            r += (a >> (f - 1)) & 1;
        }
    }
    Sum narrowed;
    if constexpr (Mode == WordOverflow::Wrap) {
        narrowed = wrapBits(r, limits.dataBits);
    } else {
        narrowed = std::clamp(r, limits.dataLow, limits.dataHigh);
    }
    if (narrowed != r) {
        event = worse(event,
                      Mode == WordOverflow::Wrap ? OverflowKind::Wrapped : OverflowKind::Saturated);
    }
    return static_cast<std::int32_t>(narrowed);
}

// df1's stage: x[n-1], x[n-2], y[n-1], y[n-2] in locals.
template <WordOverflow Mode, NarrowingRounding Rounding, typename Sum>
struct Df1Kernel {
    StageWords w;
    const Limits<Sum>* limits;
    std::int32_t x1, x2, y1, y2;

    static Df1Kernel load(const StageWords& w, const Limits<Sum>& limits, const std::int32_t* s) {
        return {w, &limits, s[0], s[1], s[2], s[3]};
    }
    void store(std::int32_t* s) const {
        s[0] = x1;
        s[1] = x2;
        s[2] = y1;
        s[3] = y2;
    }
    std::int32_t step(std::int32_t x, OverflowKind& event) {
        Accumulator<Mode, Sum> acc(*limits);
        acc.add(Sum{w.b0 * x});
        acc.add(Sum{w.b1 * x1});
        acc.add(Sum{w.b2 * x2});
        acc.add(Sum{w.na1 * y1});
        acc.add(Sum{w.na2 * y2});
        const std::int32_t y = toData<Mode, Rounding>(acc, *limits, event);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// tdf2's stage: s1, s2 in locals.
template <WordOverflow Mode, NarrowingRounding Rounding, typename Sum>
struct Tdf2Kernel {
    StageWords w;
    const Limits<Sum>* limits;
    std::int32_t s1, s2;

    static Tdf2Kernel load(const StageWords& w, const Limits<Sum>& limits, const std::int32_t* s) {
        return {w, &limits, s[0], s[1]};
    }
    void store(std::int32_t* s) const {
        s[0] = s1;
        s[1] = s2;
    }
    std::int32_t step(std::int32_t x, OverflowKind& event) {
        const Sum scale = Sum{1} << limits->fractionBits;
        Accumulator<Mode, Sum> forY(*limits);
        forY.add(Sum{s1} * scale);
        forY.add(Sum{w.b0 * x});
        const std::int32_t y = toData<Mode, Rounding>(forY, *limits, event);
        Accumulator<Mode, Sum> forS1(*limits);
        forS1.add(Sum{s2} * scale);
        forS1.add(Sum{w.b1 * x});
        forS1.add(Sum{w.na1 * y});
        s1 = toData<Mode, Rounding>(forS1, *limits, event);
        Accumulator<Mode, Sum> forS2(*limits);
        forS2.add(Sum{w.b2 * x});
        forS2.add(Sum{w.na2 * y});
        s2 = toData<Mode, Rounding>(forS2, *limits, event);
        return y;
    }
};

template <typename Kernel, typename Sum>
void runKernels(const GeneralCascade& c, const Limits<Sum>& limits, std::int32_t* state,
                std::span<std::int32_t> samples, std::int64_t firstSample,
                std::span<OverflowTally> tallies) {
    const int stride = generalStateWordsPerStage(c.form);
    std::vector<Kernel> kernels;
    for (int k = 0; k < c.stageCount; ++k) {
        kernels.push_back(Kernel::load(stageWords(c, k), limits, state + k * stride));
    }
    runStagesInWaves(std::span(kernels), samples, firstSample, tallies);
    for (int k = 0; k < c.stageCount; ++k) {
        kernels[static_cast<std::size_t>(k)].store(state + k * stride);
    }
}

template <WordOverflow Mode, NarrowingRounding Rounding, typename Sum>
void runStages(const GeneralCascade& c, std::int32_t* state, std::span<std::int32_t> samples,
               std::int64_t firstSample, std::span<OverflowTally> tallies) {
    const Limits<Sum> limits = limitsOf<Sum>(c);
    if (c.form == BiquadForm::DirectFormI) {
        runKernels<Df1Kernel<Mode, Rounding, Sum>>(c, limits, state, samples, firstSample, tallies);
    } else {
        runKernels<Tdf2Kernel<Mode, Rounding, Sum>>(c, limits, state, samples, firstSample,
                                                    tallies);
    }
}

template <typename Sum>
void runWithSum(const GeneralCascade& c, std::int32_t* state, std::span<std::int32_t> samples,
                std::int64_t firstSample, std::span<OverflowTally> tallies) {
    const bool wrap = c.words.overflow == WordOverflow::Wrap;
    const bool nearest = c.words.rounding == NarrowingRounding::Nearest;
    using enum WordOverflow;
    using enum NarrowingRounding;
    if (wrap && nearest) {
        runStages<Wrap, Nearest, Sum>(c, state, samples, firstSample, tallies);
    } else if (wrap) {
        runStages<Wrap, Floor, Sum>(c, state, samples, firstSample, tallies);
    } else if (nearest) {
        runStages<Saturate, Nearest, Sum>(c, state, samples, firstSample, tallies);
    } else {
        runStages<Saturate, Floor, Sum>(c, state, samples, firstSample, tallies);
    }
}

// 64 bits hold every product (at most 2^59 in magnitude), every aligned state, five of them
// summed exactly, and a saturating accumulator of up to 62 bits plus one more term.
bool sumsFit64Bits(const GeneralWords& w) {
    return w.coeffBits + w.dataBits <= 61 && w.accBits <= 62;
}

void checkState(const GeneralCascade& c, std::span<const std::int32_t> state) {
    if (state.size() !=
        static_cast<std::size_t>(c.stageCount * generalStateWordsPerStage(c.form))) {
        throw std::invalid_argument("the state does not have the form's words for every stage");
    }
}

}  // namespace

std::string_view biquadFormName(BiquadForm form) {
    switch (form) {
        case BiquadForm::DirectFormI:
            return "df1";
        case BiquadForm::TransposedDirectFormII:
            return "tdf2";
    }
    throw std::logic_error("unknown biquad form");
}

GeneralPacking packGeneralCascade(BiquadForm form, const GeneralWords& words,
                                  std::span<const Section> sections,
                                  std::span<const double> gains) {
    const TargetSections target = targetSections(sections, gains);
    if (!target.realisable()) {
        return {{}, target.refusal};
    }
    return packGeneralSections(form, words, target.sections);
}

GeneralPacking packGeneralSections(BiquadForm form, const GeneralWords& words,
                                   std::span<const TargetSection> sections) {
    if (std::string refusal = wordRangeRefusal(words); !refusal.empty()) {
        return {{}, refusal};
    }
    const std::vector<double> values = targetCoefficients(sections);
    const int bits = words.coeffBits;
    const std::optional<int> integerBits = smallestFittingShift(values, bits, bits - 1);
    if (!integerBits) {
        return {{},
                "наибольший коэффициент, " + largestMagnitudeText(values) +
                    ", не помещается в слово коэффициентов из " + std::to_string(bits) +
                    " разрядов"};
    }
    GeneralPacking result;
    GeneralCascade& c = result.cascade;
    c.form = form;
    c.words = words;
    c.fractionBits = bits - 1 - *integerBits;
    c.stageCount = static_cast<int>(sections.size());
    for (double v : values) {
        c.coefficients.push_back(
            static_cast<std::int32_t>(nearestWord(std::ldexp(v, c.fractionBits), bits)));
    }
    return result;
}

int generalStateWordsPerStage(BiquadForm form) {
    return form == BiquadForm::DirectFormI ? 4 : 2;
}

std::vector<std::int32_t> generalInitialState(const GeneralCascade& cascade) {
    return std::vector<std::int32_t>(
        static_cast<std::size_t>(cascade.stageCount * generalStateWordsPerStage(cascade.form)), 0);
}

std::int32_t generalReferenceStep(const GeneralCascade& cascade, std::span<std::int32_t> state,
                                  std::int32_t input, std::span<OverflowKind> events) {
    checkState(cascade, state);
    if (events.size() != static_cast<std::size_t>(cascade.stageCount)) {
        throw std::invalid_argument("the events are not one per stage");
    }
    if (!fitsWord(input, cascade.words.dataBits)) {
        throw std::invalid_argument("the input word lies outside the data word");
    }
    const int stride = generalStateWordsPerStage(cascade.form);
    std::int32_t x = input;
    for (int k = 0; k < cascade.stageCount; ++k) {
        std::int32_t* s = state.data() + k * stride;
        const StageWords w = stageWords(cascade, k);
        const NarrowedWord y = cascade.form == BiquadForm::DirectFormI
                                   ? df1ReferenceStage(cascade, w, s, x)
                                   : tdf2ReferenceStage(cascade, w, s, x);
        events[static_cast<std::size_t>(k)] = y.event;
        x = static_cast<std::int32_t>(y.value);
    }
    return x;
}

void runGeneralBlock(const GeneralCascade& cascade, std::span<std::int32_t> state,
                     std::span<const std::int32_t> input, std::span<std::int32_t> output,
                     std::int64_t firstSample, std::span<OverflowTally> tallies) {
    checkState(cascade, state);
    checkBlockArguments(input, output, tallies, cascade.stageCount, cascade.words.dataBits);
    if (output.data() != input.data()) {
        std::copy(input.begin(), input.end(), output.begin());
    }
    if (sumsFit64Bits(cascade.words)) {
        runWithSum<std::int64_t>(cascade, state.data(), output, firstSample, tallies);
    } else {
        runWithSum<Int128>(cascade, state.data(), output, firstSample, tallies);
    }
}

}  // namespace zel
