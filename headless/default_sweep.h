#pragma once
// The sweep of the commands when --sweep is not given, and the one a refusal names when a
// sweep misses a band of the mask.
#include <optional>
#include <string>

#include "headless/design_options.h"
#include "model/design_state.h"

namespace zel {

// From a step and a half above 0 Hz (a sine of 0 Hz is all zeros and measures nothing, and
// below about fs/200 the settle rule stops a run before the crest) up to half the sampling rate in
// steps of fs/200; finer where a band of the mask would hold fewer than four steps, but never finer
// than fs/2000, the 1000 frequencies a sweep may measure. Half a step off the multiples of the
// step, no frequency is one whose sine repeats in fewer than 16 samples (fs/4, fs/8, ...), where a
// settled peak reads up to 3 dB below the crest; the start moves up by whole hertz where that or a
// narrow band asks for it. fs/2 is the sweep's end, never one of its frequencies: a sine there is a
// constant sample of alternating sign.
SweepOption defaultSweep(const Specification& spec);

// How many of the sweep's frequencies, counted as it counts them, lie in the pass bands and
// in the stop bands.
struct BandPoints {
    int pass = 0;
    int stop = 0;
};
BandPoints bandPoints(const Specification& spec, const Realisation& sweep);

// A sweep with a frequency in every band of the mask: the default one, or where a band is too
// narrow for it, one from the first band's upper edge to the last band's lower edge; none when
// no sweep of 1000 frequencies reaches every band (or the mask has no bands).
std::optional<SweepOption> sweepCoveringBands(const Specification& spec);

// What to type instead of a sweep that misses a band, to follow a refusal or a notice: "; "
// and that sweep, or why there is none.
std::string coveringSweepAdvice(const Specification& spec);

}  // namespace zel
