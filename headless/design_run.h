#pragma once
// One headless design: the stages the interactive program runs, in its order, without a
// dialog, a screen or the settings file; the values the screens would show are kept.
#include <string>

#include "app/design_state.h"
#include "headless/design_options.h"

namespace zel {

struct HeadlessDesign {
    DesignState state{};  // after the analysis
    SectionArray rawCascade{};
    SectionArray normalisedCascade{};
};

// The root finder could not factor a band section: the run ends with exit code 1.
struct DesignFailure {
    std::string message;
};

// Throws UsageError for a value the dialogs or the design refuse, DesignFailure when the root
// finder fails.
void runHeadlessDesign(const DesignOptions& options, HeadlessDesign& design);

}  // namespace zel
