#pragma once
// The frequency the kind's test signal runs at (the scaling pass and the reference run), and
// whether a cascade passes it at all: a cascade analysed as the wrong kind meets its test
// signal in a stop band, and every gain the analysis measures there is noise.
#include <string>

#include "model/design_state.h"

namespace zel {

// "ФНЧ (0 Гц)", "ФВЧ (fs/2)", "ПФ (1250 Гц)", "ЗФ (0 Гц)": the kind and where its test signal
// lies, for messages.
std::string kindTestSignal(const Specification& spec, const CascadeDesign& design);

// Throws ProgramError (Refused), naming `kindName` (--kind, or the report's field the kind came
// from) and the kind the cascade looks like, when the exact response of the normalised cascade at
// the kind's test frequency lies more than 100 dB below its largest gain.
void refuseKindTheCascadeBlocks(const Specification& spec, const CascadeDesign& design,
                                const std::string& kindName);

}  // namespace zel
