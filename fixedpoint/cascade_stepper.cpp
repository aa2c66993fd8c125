/*
 * Steps a realised cascade one sample at a time while its state sits in a vector of words that can
 * be read and replaced between steps. The base class owns that vector, the last outputs and
 * events, and the range setState checks against. The native stepper copies the words into
 * registers, runs fixedStep and copies them back. The target stepper splits the cascade into
 * cascades of one stage and hands the word from one to the next, each working directly on its
 * slice of the state.
 */
#include "fixedpoint/cascade_stepper.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <variant>

#include "model/section_terms.h"

namespace zel {
namespace {

// The range is symmetric, so -largest - 1 is refused as a state word, and one word is one
// converter step.
CascadeStepper::Words wordsOf(std::int16_t aluBits) {
    const auto largest = static_cast<std::int32_t>(largestAluWord(aluBits));
    return {-largest, largest, 1.0};
}

class NativeStepper final : public CascadeStepper {
  public:
    explicit NativeStepper(const FixedPointCascade& cascade)
        : CascadeStepper(cascade.design.sectionCount,
                         2 * static_cast<std::size_t>(cascade.design.sectionCount),
                         wordsOf(cascade.aluBits)),
          cascade_(cascade) {}

    double step(std::int32_t x) override {
        const int count = sectionCount();
        // setState changes only the vector, so the registers have to be reloaded from it before
        // every step.
        for (int k = 1; k <= count; ++k) {
            // Section k, counted from 1, keeps its two words side by side: section 3 uses places 4
            // and 5.
            const auto place = static_cast<std::size_t>(2 * (k - 1));
            registers_.sectionState1[k] = state_[place];
            registers_.sectionState2[k] = state_[place + 1];
        }
        // A fresh log for each step makes any count above zero an overflow of this very step.
        RunOverflowLog log{};
        fixedStep(cascade_, registers_, x, 1, log);
        for (int k = 1; k <= count; ++k) {
            const auto i = static_cast<std::size_t>(k - 1);
            // A section's output is read as the input of the one after it; for the last section
            // that is place count + 1.
            outputs_[i] = registers_.sectionInput[k + 1];
            events_[i] = log[k].count > 0 ? OverflowKind::Saturated : OverflowKind::None;
            // aluQuantise leaves whole numbers within the word.
            state_[2 * i] = static_cast<std::int32_t>(registers_.sectionState1[k]);
            state_[2 * i + 1] = static_cast<std::int32_t>(registers_.sectionState2[k]);
        }
        return registers_.sectionInput[count + 1];
    }

    // fixedStep takes the numerator's and the denominator's constant terms as 1.
    std::vector<TargetSection> realisedSections() const override {
        std::vector<TargetSection> realised;
        const std::span<const Section> sections = sectionsOf(cascade_.design);
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const double g = cascade_.inputGain[sectionNumberOf(i)];
            const Section& s = sections[i];
            // With g = 0.5 and b1 = 2 the second coefficient becomes 1. The feedback terms change
            // sign because the target form adds all five products.
            realised.push_back({g, g * s.b1, g * s.b2, -s.a1, -s.a2});
        }
        return realised;
    }

  private:
    FixedPointCascade cascade_;
    CascadeRegisters registers_{};
};

using PackedStage = std::variant<CmsisCascade, GeneralCascade>;

// The overloads on the cascade type give the visitors below one name to call, whichever kind of
// cascade the variant holds.
int coefficientsPerStage(const CmsisCascade& c) {
    return cmsisCoefficientsPerStage(c.variant);
}
int coefficientsPerStage(const GeneralCascade&) {
    return kGeneralCoefficientsPerStage;
}
int stateWordsPerStage(const TargetCascade& cascade) {
    if (const auto* general = std::get_if<GeneralCascade>(&cascade.packed)) {
        return generalStateWordsPerStage(general->form);
    }
    return kCmsisStateWordsPerStage;
}
std::int32_t referenceStep(const CmsisCascade& c, std::span<std::int32_t> state, std::int32_t x,
                           std::span<OverflowKind> events) {
    return cmsisReferenceStep(c, state, x, events);
}
std::int32_t referenceStep(const GeneralCascade& c, std::span<std::int32_t> state, std::int32_t x,
                           std::span<OverflowKind> events) {
    return generalReferenceStep(c, state, x, events);
}

// Every stage as a cascade of its own, so that each stage's output word is seen.
std::vector<PackedStage> stagesOf(const TargetCascade& cascade) {
    std::vector<PackedStage> stages;
    std::visit(
        [&stages](const auto& c) {
            const int per = coefficientsPerStage(c);
            for (int k = 0; k < c.stageCount; ++k) {
                // The copy carries over what the stages share, such as a CMSIS cascade's variant
                // and postShift; only the count and the coefficients are cut down. At six
                // coefficients a stage, k = 2 takes places 12 to 17.
                auto stage = c;
                stage.stageCount = 1;
                const auto first = c.coefficients.begin() + k * per;
                stage.coefficients.assign(first, first + per);
                stages.emplace_back(std::move(stage));
            }
        },
        cascade.packed);
    return stages;
}

// An input is scaled up by 2^inputShift on its way in, so a word's unit is that much smaller than
// a converter step: 0.125 at a shift of 3.
CascadeStepper::Words wordsOf(const TargetCascade& cascade) {
    const int bits = cascade.wordBits();
    return {static_cast<std::int32_t>(wordMin(bits)), static_cast<std::int32_t>(wordMax(bits)),
            std::ldexp(1.0, -cascade.inputShift)};
}

class TargetStepper final : public CascadeStepper {
  public:
    explicit TargetStepper(const TargetCascade& cascade)
        : CascadeStepper(
              cascade.stageCount(),
              static_cast<std::size_t>(cascade.stageCount() * stateWordsPerStage(cascade)),
              wordsOf(cascade)),
          cascade_(cascade),
          stages_(stagesOf(cascade)),
          stateWords_(static_cast<std::size_t>(stateWordsPerStage(cascade))) {}

    double step(std::int32_t x) override {
        // Widened to 128 bits first, so the scaling itself cannot overflow before the value is
        // clamped to the word. With inputShift 3 and 16 bits, x = 5000 becomes 40000 and enters as
        // 32767. The events record what the stages do, not this clamp.
        const Int128 input = static_cast<Int128>(x) * (Int128{1} << cascade_.inputShift);
        auto word = static_cast<std::int32_t>(saturateToWord(input, cascade_.wordBits()));
        for (std::size_t k = 0; k < stages_.size(); ++k) {
            // The reference step updates this slice of state_ in place, so nothing has to be
            // copied back.
            const std::span<std::int32_t> stageState(state_.data() + k * stateWords_, stateWords_);
            word = std::visit(
                [&](const auto& stage) {
                    return referenceStep(stage, stageState, word, {&events_[k], 1});
                },
                stages_[k]);
            // The next stage receives the raw word; only the reported output is converted to
            // converter steps.
            outputs_[k] = word * stepsPerWord();
        }
        return outputs_.back();
    }

    // The packed words as values, their gains left in the numerators.
    std::vector<TargetSection> realisedSections() const override {
        const std::vector<double> ones(static_cast<std::size_t>(sectionCount()), 1.0);
        return targetSections(targetSectionValues(cascade_, ones), ones).sections;
    }

  private:
    TargetCascade cascade_;
    std::vector<PackedStage> stages_;
    std::size_t stateWords_;
};

}  // namespace

CascadeStepper::CascadeStepper(int sectionCount, std::size_t stateWords, Words words)
    : outputs_(static_cast<std::size_t>(sectionCount), 0.0),
      events_(static_cast<std::size_t>(sectionCount), OverflowKind::None),
      state_(stateWords, 0),
      lowest_(words.lowest),
      highest_(words.highest),
      stepsPerWord_(words.stepsPerWord) {}

// Both checks come before the first write, so a refused call leaves state, outputs and events as
// they were.
void CascadeStepper::setState(std::span<const std::int32_t> words) {
    if (words.size() != state_.size()) {
        throw std::invalid_argument("a cascade's state of the wrong size");
    }
    const bool within = std::all_of(words.begin(), words.end(), [this](std::int32_t w) {
        return w >= lowest_ && w <= highest_;
    });
    if (!within) {
        throw std::invalid_argument("a state word outside the cascade's word");
    }
    std::copy(words.begin(), words.end(), state_.begin());
    std::fill(outputs_.begin(), outputs_.end(), 0.0);
    std::fill(events_.begin(), events_.end(), OverflowKind::None);
}

// Goes through setState so that the last outputs and events are cleared along with the words.
void CascadeStepper::clearState() {
    const std::vector<std::int32_t> zero(state_.size(), 0);
    setState(zero);
}

std::unique_ptr<CascadeStepper> makeStepper(const FixedPointCascade& cascade) {
    return std::make_unique<NativeStepper>(cascade);
}

std::unique_ptr<CascadeStepper> makeStepper(const TargetCascade& cascade) {
    return std::make_unique<TargetStepper>(cascade);
}

// The pairs come out in the layout NativeStepper::step reads, so the result suits setState of a
// stepper with the same section count.
std::vector<std::int32_t> nativeStateOf(const CascadeRegisters& registers, int sectionCount) {
    std::vector<std::int32_t> state;
    for (int k = 1; k <= sectionCount; ++k) {
        state.push_back(static_cast<std::int32_t>(registers.sectionState1[k]));
        state.push_back(static_cast<std::int32_t>(registers.sectionState2[k]));
    }
    return state;
}

}  // namespace zel
