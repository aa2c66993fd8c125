#pragma once
// How long the commands' fixed-point runs are. The screens' rule counts periods of the filter
// kind's reference frequency and knows nothing of the quantised cascade: a sharp filter's
// slowest pole can still ring when the settle rule starts looking at the last quarter of a
// run, and the peak found there is then the transient's, not the filter's. The commands take
// the rule's length when it is long enough, and a longer one when it is not.
#include <cstdint>
#include <optional>
#include <span>

#include "model/design_state.h"

namespace zel {

// The longest run the commands make: the runs keep their outputs in kMaxOutputSamples places.
inline constexpr std::int32_t kLongestCommandRun = kMaxOutputSamples;

enum class RunLengthReason : std::uint8_t {
    Rule,        // the screens' rule, long enough
    Lengthened,  // longer than the rule, for the slowest pole or the lowest frequency
    Given,       // --samples
};

struct RunLength {
    std::int32_t samples = 0;
    RunLengthReason reason = RunLengthReason::Rule;
    std::int32_t ruleSamples = 0;    // what the screens' rule gives
    std::int32_t neededSamples = 0;  // the larger of the two below; may pass the cap
    std::int32_t poleSamples = 0;    // the slowest pole's settling in three quarters of a run
    std::int32_t periodSamples = 0;  // a period of the lowest frequency in the last quarter
    double slowestPoleRadius = 0;    // the largest pole radius of the quantised cascade
    double lowestFrequencyHz = 0;    // the lowest sweep frequency above 0 Hz, 0 for none
};

// The largest |pole| of the sections' denominators z^2 + a1 z + a2 (a0 taken as 1, as the
// simulator does); NaN when a coefficient is not a number.
double slowestPoleRadius(std::span<const Section> cascade);

// The samples after which radius^n times the largest value a stored word holds,
// min(32765, 2^(aluBits - 1)), stays below one step: the longest a transient of the slowest
// pole can last. 0 for a pole on or outside the unit circle (it never dies away; the reports
// name such a section unstable) and for no pole at all.
std::int32_t poleSettlingSamples(double radius, std::int16_t aluBits);

// The run length: the given one, else the rule's when it is at least what the run needs, else
// what it needs, at most kLongestCommandRun. The settle rule looks from 3/4 of the run on, so
// a run needs its first three quarters to hold the slowest pole's settling, and its last
// quarter a whole period of the lowest sweep frequency above 0 Hz (two crests of |output|,
// whatever the phase).
RunLength chooseRunLength(std::int32_t ruleSamples, std::optional<std::int32_t> given,
                          std::span<const Section> quantised, const Realisation& real,
                          double sampleRateHz);

}  // namespace zel
