#pragma once
// A cascade designed elsewhere, made ready for the analysis as a designed one is: read from
// the --sos file, its specification from the options (and from a design report in the file
// for what was not typed), its sections normalised.
#include "headless/design_options.h"
#include "headless/design_run.h"

namespace zel {

// Fills the specification, order, the raw cascade and the state's normalised sections,
// normFactor, overallGain and bandCentreHz. Returns the options completed with what a
// design report (zelmorin-design/...) in the file gives. Throws ProgramError (Refused).
DesignOptions prepareSosCascade(const DesignOptions& options, HeadlessDesign& design);

}  // namespace zel
