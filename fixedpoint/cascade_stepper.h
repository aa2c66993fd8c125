#pragma once
// A realised cascade stepped one converter sample at a time with its state, on the program's
// own arithmetic or on a target arithmetic: what the limit-cycle search and the noise run
// drive. The arithmetics themselves are fixedStep and the reference steps; this only carries
// their state, reads each section's output of the last step in converter steps and says which
// sections saturated or wrapped in it.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fixedpoint/simulator.h"
#include "fixedpoint/target_cascade.h"
#include "fixedpoint/target_engine.h"

namespace zel {

class CascadeStepper {
  public:
    // A state word's range and its unit in converter steps.
    struct Words {
        std::int32_t lowest;
        std::int32_t highest;
        double stepsPerWord;
    };
    virtual ~CascadeStepper() = default;

    // One converter word (in converter steps) through every section; the cascade's output in
    // converter steps.
    virtual double step(std::int32_t x) = 0;

    int sectionCount() const { return static_cast<int>(outputs_.size()); }
    // Section k's output of the last step (k from 0), in converter steps.
    std::span<const double> sectionOutputs() const { return outputs_; }
    // What section k's last step overflowed.
    std::span<const OverflowKind> sectionEvents() const { return events_; }

    // The state in the arithmetic's own words, section after section: the registers'
    // sectionState1, sectionState2 on the program's arithmetic, the library's layout
    // (TargetEngine's targetState) on a target.
    std::span<const std::int32_t> state() const { return state_; }
    // Sets the state (of the same size, each word within lowestStateWord..highestStateWord);
    // the last step's outputs and events are cleared. Throws std::invalid_argument otherwise.
    void setState(std::span<const std::int32_t> words);
    void clearState();
    // The range of a state word: +-32765 capped at the word on the program's arithmetic, the
    // signed word on a target.
    std::int32_t lowestStateWord() const { return lowest_; }
    std::int32_t highestStateWord() const { return highest_; }
    // One unit of a state or output word in converter steps: 1 on the program's arithmetic,
    // 2^-inputShift on a target.
    double stepsPerWord() const { return stepsPerWord_; }

    // Each section as the arithmetic computes it, with its input gain folded into the
    // numerator and its quantised coefficients as exact values: the same cascade in double
    // precision.
    virtual std::vector<TargetSection> realisedSections() const = 0;

  protected:
    CascadeStepper(int sectionCount, std::size_t stateWords, Words words);
    std::vector<double> outputs_;
    std::vector<OverflowKind> events_;
    std::vector<std::int32_t> state_;

  private:
    std::int32_t lowest_;
    std::int32_t highest_;
    double stepsPerWord_;
};

// The program's arithmetic: fixedStep on the registers. The design must outlive the stepper.
std::unique_ptr<CascadeStepper> makeStepper(const FixedPointCascade& cascade);
// A target arithmetic: the reference step stage by stage.
std::unique_ptr<CascadeStepper> makeStepper(const TargetCascade& cascade);

// The registers a sweep left behind as the state of the program's arithmetic (sections
// 1..sectionCount, state 1 and 2 of each).
std::vector<std::int32_t> nativeStateOf(const CascadeRegisters& registers, int sectionCount);

}  // namespace zel
