#pragma once
// One headless design: the stages the interactive program runs, in its order, without a
// dialog, a screen or the settings file; the values the screens would show are kept.
#include <memory>
#include <string>

#include "design/validation.h"
#include "fixedpoint/run_length.h"
#include "headless/design_options.h"
#include "model/design_state.h"
#include "pipeline/stages.h"

namespace zel {

struct HeadlessDesign {
    DesignState state{};
    ArithmeticReport arithmetic{};
    // How long the runs were and why.
    RunLength runLength{};
};

// The one line of a specification the design refuses, naming the options concerned or the
// fields of the design report they came from.
std::string specificationRefusal(const DesignRefusal& refusal, const Specification& spec,
                                 const DesignOptions& options);

// The normalised cascade: designed from the specification, or read from options.sosPath.
// Returns the options completed with what a design report in that file gives. Throws
// a refusal for a value the dialogs, the design or the file refuse, a failure when the
// root finder fails.
DesignOptions prepareCascade(const DesignOptions& options, HeadlessDesign& design);
// The realisation of the options entered and the analysis run on the prepared cascade, on the
// caller's thread alone. Throws ProgramError (Refused) for a word length or signal the dialogs
// refuse.
void analyseCascade(const DesignOptions& options, HeadlessDesign& design);

// The realisation of the options entered, on the prepared cascade, up to the sweep: the cascade
// quantised (or packed for a target arithmetic) and scaled exactly as analyseCascade realises
// it. design.state.real gets the realisation entered. Throws as analyseCascade does, and
// ProgramError (Refused) for a cascade the target arithmetic cannot realise.
std::unique_ptr<AnalysisResult> realiseCascade(const DesignOptions& options,
                                               HeadlessDesign& design);

// prepareCascade, then analyseCascade with the completed options.
void runHeadlessDesign(const DesignOptions& options, HeadlessDesign& design);

}  // namespace zel
