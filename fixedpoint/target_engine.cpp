/*
 * Runs test signals through a cascade packed for a target arithmetic, either a CMSIS one or a
 * general biquad. packTarget chooses the packed kind once, and the other functions dispatch on the
 * variant that holds it. TargetEngine::run then works block by block: it makes the input words,
 * passes them through the stages, hands the outputs to the settle rule and merges the block's
 * overflows and peaks into the run's. The filter state lives in the caller's RunWork, so it
 * outlasts a block and a run, while the engine's own buffers are scratch.
 */
#include "fixedpoint/target_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "fixedpoint/analysis.h"
#include "fixedpoint/fast_signal.h"

namespace zel {
namespace {

CmsisVariant cmsisVariantOf(ArithmeticKind kind) {
    switch (kind) {
        case ArithmeticKind::CmsisQ15:
            return CmsisVariant::Q15;
        case ArithmeticKind::CmsisFastQ15:
            return CmsisVariant::FastQ15;
        case ArithmeticKind::CmsisQ31:
            return CmsisVariant::Q31;
        case ArithmeticKind::CmsisFastQ31:
            return CmsisVariant::FastQ31;
        case ArithmeticKind::Native:
        case ArithmeticKind::Df1:
        case ArithmeticKind::Tdf2:
            break;
    }
    failRangeCheck();
}

GeneralWords generalWordsOf(const Realisation& real) {
    return {real.coeffBits, real.datapath.dataBits, real.datapath.accBits, real.datapath.rounding,
            real.datapath.overflow};
}

// The converter's word left-aligned in the target's input word.
int inputShiftOf(int wordBits, std::int16_t adcBits) {
    // A 12-bit converter in a 16-bit word gives 4, so the sample 2047 enters as 32752. The result
    // is negative when the converter's word is the wider one.
    return wordBits - adcBits;
}

// These overload pairs give both packed kinds one name to call, so a single generic lambda under
// std::visit serves either. A further kind in the variant needs its own overload of each.
int perStage(const CmsisCascade& c) {
    return cmsisCoefficientsPerStage(c.variant);
}
int perStage(const GeneralCascade&) {
    return kGeneralCoefficientsPerStage;
}
void runBlock(const CmsisCascade& c, std::span<std::int32_t> state,
              std::span<const std::int32_t> input, std::span<std::int32_t> output,
              std::int64_t firstSample, std::span<OverflowTally> tallies) {
    runCmsisBlock(c, state, input, output, firstSample, tallies);
}
void runBlock(const GeneralCascade& c, std::span<std::int32_t> state,
              std::span<const std::int32_t> input, std::span<std::int32_t> output,
              std::int64_t firstSample, std::span<OverflowTally> tallies) {
    runGeneralBlock(c, state, input, output, firstSample, tallies);
}

// A stage's tally of one block as the log of its section.
void logTally(const OverflowTally& tally, SectionOverflowLog& log) {
    // A stage without overflows leaves the log as it was, so the tally's -1 for "no sample" is not
    // copied. The caller must therefore pass in a cleared log.
    if (tally.count() != 0) {
        log = {
            static_cast<std::int32_t>(tally.count()), static_cast<std::int32_t>(tally.firstSample),
            static_cast<std::int32_t>(tally.lastSample), static_cast<std::int32_t>(tally.wrapped)};
    }
}

// A block's log of a section added to the run's.
void mergeLog(const SectionOverflowLog& block, SectionOverflowLog& run) {
    // An empty block must not touch the run's log, or its lastSample would replace a real one.
    if (block.count == 0) {
        return;
    }
    // Decided before the counts are added, and right only because blocks arrive in sample order. A
    // block with 2 overflows at samples 10 to 40, then one with 1 at 2050, merge to 3 overflows
    // from 10 to 2050.
    if (run.count == 0) {
        run.firstSample = block.firstSample;
    }
    run.count += block.count;
    run.wrapped += block.wrapped;
    run.lastSample = block.lastSample;
}

}  // namespace

std::vector<std::int32_t> targetInitialState(const TargetCascade& cascade) {
    if (const auto* cmsis = std::get_if<CmsisCascade>(&cascade.packed)) {
        return cmsisInitialState(*cmsis);
    }
    return generalInitialState(std::get<GeneralCascade>(cascade.packed));
}

std::int32_t targetReferenceStep(const TargetCascade& cascade, std::span<std::int32_t> state,
                                 std::int32_t inputWord, std::span<OverflowKind> events) {
    if (const auto* cmsis = std::get_if<CmsisCascade>(&cascade.packed)) {
        return cmsisReferenceStep(*cmsis, state, inputWord, events);
    }
    return generalReferenceStep(std::get<GeneralCascade>(cascade.packed), state, inputWord, events);
}

std::int32_t targetInputWord(double sample, int inputShift, int wordBits) {
    // Widened before the shift so that no bits are lost ahead of the clipping. With a 16-bit word
    // and shift 4, +2048 becomes 32768 and is clipped to 32767, while -2048 becomes -32768 and
    // fits exactly.
    const Int128 word = static_cast<Int128>(static_cast<std::int64_t>(sample)) << inputShift;
    return static_cast<std::int32_t>(saturateToWord(word, wordBits));
}

int TargetCascade::stageCount() const {
    return std::visit([](const auto& c) { return c.stageCount; }, packed);
}

int TargetCascade::wordBits() const {
    if (const auto* cmsis = std::get_if<CmsisCascade>(&packed)) {
        return cmsisWordBits(cmsis->variant);
    }
    return std::get<GeneralCascade>(packed).words.dataBits;
}

TargetPacking packTarget(const Realisation& real, std::span<const Section> sections,
                         std::span<const double> gains) {
    if (isGeneralBiquad(real.arithmetic)) {
        const BiquadForm form = real.arithmetic == ArithmeticKind::Df1
                                    ? BiquadForm::DirectFormI
                                    : BiquadForm::TransposedDirectFormII;
        GeneralPacking packing = packGeneralCascade(form, generalWordsOf(real), sections, gains);
        const int shift = inputShiftOf(real.datapath.dataBits, real.adcBits);
        // The width is checked only after the packing succeeded, so an earlier refusal keeps its
        // own reason. The cascade is returned in either case, so a caller must ask packed() before
        // using it.
        if (packing.packed() && shift < 0) {
            packing.refusal = "в слове данных (" + std::to_string(real.datapath.dataBits) +
                              ") меньше разрядов, чем в слове АЦП (" +
                              std::to_string(real.adcBits) + ")";
        }
        return {{std::move(packing.cascade), shift}, std::move(packing.refusal)};
    }
    const CmsisVariant variant = cmsisVariantOf(real.arithmetic);
    CmsisPacking packing = packCmsisCascade(variant, sections, gains);
    return {{std::move(packing.cascade), inputShiftOf(cmsisWordBits(variant), real.adcBits)},
            std::move(packing.refusal)};
}

std::vector<Section> targetSectionValues(const TargetCascade& cascade,
                                         std::span<const double> gains) {
    std::vector<Section> sections;
    std::visit(
        [&](const auto& c) {
            const int per = perStage(c);
            // The q15 layout's second word is always 0: b0, 0, b1, b2, a1, a2.
            const int skip = per == 6 ? 1 : 0;
            // The number of fraction bits in a coefficient word. A 16-bit CMSIS word with
            // postShift 1 has 14, so the word 16384 stands for 1.0. The choice has to be if
            // constexpr because each branch reads members that belong to its own cascade type.
            const int fraction = [&] {
                if constexpr (std::is_same_v<std::decay_t<decltype(c)>, CmsisCascade>) {
                    return cmsisWordBits(c.variant) - 1 - c.postShift;
                } else {
                    return c.fractionBits;
                }
            }();
            for (int k = 0; k < c.stageCount; ++k) {
                const auto word = [&](int i) {
                    return std::ldexp(
                        static_cast<double>(c.coefficients[static_cast<std::size_t>(k * per + i)]),
                        -fraction);
                };
                // Must be the same gains that packTarget folded in, and none may be zero, since
                // the numerator is divided by them. The feedback words carry no gain and only
                // change sign: a stored 1.6 gives a1 = -1.6.
                const double g = gains[static_cast<std::size_t>(k)];
                sections.push_back({word(0) / g, word(1 + skip) / g, word(2 + skip) / g, 1,
                                    -word(3 + skip), -word(4 + skip)});
            }
        },
        cascade.packed);
    return sections;
}

// Only a reference to the cascade is kept, so the cascade must outlive the engine and keep its
// stage count, for which the tallies are sized here once.
TargetEngine::TargetEngine(const TargetCascade& cascade)
    : cascade_(cascade), tallies_(static_cast<std::size_t>(cascade.stageCount())) {
    input_.resize(kBlock);
    output_.resize(kBlock);
}

// Samples first..first + count - 1 of the run as the cascade's input words; a converter word
// beyond the target's word (+2^(b-1) in a b-bit converter) is clipped as the converter would.
void TargetEngine::inputWords(const RunSetup& setup, std::int32_t first, std::int32_t count) {
    const int bits = cascade_.wordBits();
    const std::int32_t last = first + count - 1;
    // The vectorised test signal, bit for bit runInputSample's, at the samples' own places.
    if (samples_.size() < static_cast<std::size_t>(last) + 1) {
        samples_.resize(static_cast<std::size_t>(setup.sampleCount) + 1);
    }
    computeRunInput(bestLaneIsa(), {setup.signal, setup.run.sweep, setup.run.frequencyHz}, first,
                    last, samples_.data());
    for (std::int32_t i = 0; i < count; ++i) {
        input_[static_cast<std::size_t>(i)] = targetInputWord(
            samples_[static_cast<std::size_t>(first + i)], cascade_.inputShift, bits);
    }
}

// The block through the cascade, each stage's overflows into `log` and its largest output, in
// converter steps, into `peaks`.
void TargetEngine::passStages(std::int32_t first, std::int32_t count,
                              std::vector<std::int32_t>& state, RunOverflowLog& log,
                              SectionPeaks& peaks) {
    // Cleared on every pass, so the tallies describe this block alone and a repeated pass does not
    // count its overflows twice.
    std::fill(tallies_.begin(), tallies_.end(), OverflowTally{});
    const std::span<const std::int32_t> in(input_.data(), static_cast<std::size_t>(count));
    const std::span<std::int32_t> out(output_.data(), static_cast<std::size_t>(count));
    std::visit([&](const auto& c) { runBlock(c, state, in, out, first, tallies_); },
               cascade_.packed);
    for (std::size_t k = 0; k < tallies_.size(); ++k) {
        // Stages count from 0 in the tallies, but sections count from 1 in the log and the peaks.
        // A largest output of 24576 with input shift 4 is reported as 1536 converter steps.
        const int section = static_cast<int>(k) + 1;
        logTally(tallies_[k], log[section]);
        peaks[section] =
            std::ldexp(static_cast<double>(tallies_[k].largestOutput), -cascade_.inputShift);
    }
}

// Long blocks where no sample can end the run, short ones where the settle rule looks: a run
// that settles inside a block goes over that block again.
std::int32_t TargetEngine::blockLength(std::int32_t first, std::int32_t sampleCount,
                                       std::int64_t settleFrom) {
    // A long block stops just before settleFrom, so the short ones start exactly there. With
    // settleFrom 5000 and 6000 samples, the blocks are 1..2048, 2049..4096, 4097..4999, then 64 at
    // a time from 5000, the last cut to 5960..6000.
    const std::int64_t end = first < settleFrom
                                 ? std::min<std::int64_t>(first + kBlock, settleFrom) - 1
                                 : first + kSettleBlock - 1;
    return static_cast<std::int32_t>(std::min<std::int64_t>(end, sampleCount) - first + 1);
}

std::int32_t TargetEngine::run(const RunSetup& setup, RunWork& work) {
    const std::int32_t sampleCount = setup.sampleCount;
    if (work.targetState.empty()) {
        work.targetState = targetInitialState(cascade_);
    }
    const std::int64_t settleFrom = settleStart(sampleCount);
    // A power of two: every output word times it is exact.
    const double toSteps = std::ldexp(1.0, -cascade_.inputShift);
    double outputs[kBlock];
    for (std::int32_t first = 1, count = 0; first <= sampleCount; first += count) {
        count = blockLength(first, sampleCount, settleFrom);
        inputWords(setup, first, count);
        // Copied before the pass, because passStages advances the state in place and a run that
        // ends inside the block has to start again from here.
        saved_ = work.targetState;
        RunOverflowLog log{};
        SectionPeaks peaks{};
        passStages(first, count, work.targetState, log, peaks);
        for (std::int32_t i = 0; i < count; ++i) {
            outputs[i] = static_cast<double>(output_[static_cast<std::size_t>(i)]) * toSteps;
        }
        // Zero means the run goes on; any other value is taken as the run's last sample. If that
        // is the block's last sample, the pass already made is exact and stands.
        const std::int32_t end = settleSamples(work, first, outputs, count, settleFrom);
        if (end != 0 && end != first + count - 1) {
            // Again from the block's start, only as far as the run goes.
            work.targetState = saved_;
            log = {};
            peaks = {};
            passStages(first, end - first + 1, work.targetState, log, peaks);
        }
        // Merged only now, when the log and peaks cover exactly the samples that belong to the
        // run.
        for (int k = 1; k <= static_cast<int>(tallies_.size()); ++k) {
            mergeLog(log[k], work.overflows[k]);
            work.sectionPeak[k] = std::max(work.sectionPeak[k], peaks[k]);
        }
        if (end != 0) {
            return end;
        }
    }
    // Reached when no block ended the run. With a sampleCount of zero or less the loop is skipped
    // and the run's length is 0.
    return std::max(sampleCount, 0);
}

}  // namespace zel
