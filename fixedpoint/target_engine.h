#pragma once
// The sweep's runs on a target arithmetic: the converter's words left-aligned into the target's
// input word, the packed cascade's block path, the cascade's outputs back in converter steps
// for the settle rule, and each stage's largest output and overflows, saturations and wraps
// apart.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fixedpoint/cmsis_biquad.h"
#include "fixedpoint/general_biquad.h"
#include "fixedpoint/overflow_log.h"
#include "fixedpoint/target_cascade.h"
#include "model/design_state.h"

namespace zel {

struct RunSetup;
struct RunWork;

// A packed cascade and how the converter's words go into it.
struct TargetCascade {
    std::variant<CmsisCascade, GeneralCascade> packed;
    // The converter's word times 2^inputShift is the cascade's input word, and its output word
    // over 2^inputShift is the output in converter steps.
    int inputShift = 0;
    int stageCount() const;
    // The input, output and state word.
    int wordBits() const;
    bool operator==(const TargetCascade&) const = default;
};

// The cascade packed for the realisation's arithmetic, with gains[k] (the program's scaling
// factor times the normalisation factor of section k + 1) folded into the numerators, or why
// it cannot be (one line, in the reports' words).
struct TargetPacking {
    TargetCascade cascade;
    std::string refusal;
    bool packed() const { return refusal.empty(); }
};
TargetPacking packTarget(const Realisation& real, std::span<const Section> sections,
                         std::span<const double> gains);

// The cascade's state, zero at the start, in its own layout.
std::vector<std::int32_t> targetInitialState(const TargetCascade& cascade);
// One input word through every stage by the arithmetic's plain reference step: the cascade's
// output word, `state` advanced, events[k] what stage k's step overflowed.
std::int32_t targetReferenceStep(const TargetCascade& cascade, std::span<std::int32_t> state,
                                 std::int32_t inputWord, std::span<OverflowKind> events);

// A converter sample (a whole number) as the cascade's input word: times 2^inputShift, and a
// sample beyond the word (+2^(b-1) of a b-bit converter) clipped as the converter would.
std::int32_t targetInputWord(double sample, int inputShift, int wordBits);

// The values of the packed coefficients as sections in the usual signs, each numerator divided
// by its gain again: the quantised cascade whose ideal response the reports give beside the
// normalised one's.
std::vector<Section> targetSectionValues(const TargetCascade& cascade,
                                         std::span<const double> gains);

// One run, as runFixedPoint makes it on the program's arithmetic: the same settle rule, the
// peaks of each stage in converter steps, and work.overflows with each stage's overflows
// (counted once per sample, wraps among them). The cascade's state is work.targetState,
// carried from run to run and started from zero when it is empty. Each block goes through the
// target's block path once, and once more as far as the run goes when it settles inside it.
class TargetEngine {
  public:
    explicit TargetEngine(const TargetCascade& cascade);
    std::int32_t run(const RunSetup& setup, RunWork& work);

  private:
    static constexpr std::int32_t kBlock = 2048;
    static constexpr std::int32_t kSettleBlock = 64;
    static std::int32_t blockLength(std::int32_t first, std::int32_t sampleCount,
                                    std::int64_t settleFrom);
    void inputWords(const RunSetup& setup, std::int32_t first, std::int32_t count);
    void passStages(std::int32_t first, std::int32_t count, std::vector<std::int32_t>& state,
                    RunOverflowLog& log, SectionPeaks& peaks);

    const TargetCascade& cascade_;
    std::vector<OverflowTally> tallies_;  // one per stage, of the block passed last
    std::vector<std::int32_t> input_;
    std::vector<std::int32_t> output_;
    std::vector<std::int32_t> saved_;
    std::vector<double> samples_;  // the run's converter samples, sample n at place n
};

}  // namespace zel
