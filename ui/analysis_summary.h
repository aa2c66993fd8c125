#pragma once
// The box after the closing tone that tells what went wrong in the arithmetic: every section
// that overflowed, how often in the sweep and in the reference run, and every section that is
// unstable, already as designed or after quantisation; and what to change. Nothing is shown
// when nothing went wrong.
#include <cstdint>
#include <vector>

#include "fixedpoint/overflow_log.h"
#include "fixedpoint/stability.h"

namespace zel {

struct SectionTrouble {
    std::int16_t section;
    std::int32_t sweepOverflows;      // over all sweep frequencies
    std::int32_t referenceOverflows;  // in the reference run
    Instability instability;          // a pole on or outside the unit circle, and since when
};

// The sections 1..sectionCount that overflowed or are unstable (before or after the
// quantisation), in ascending order.
std::vector<SectionTrouble> sectionTroubles(const SectionOverflows& sweepTotals,
                                            const SectionOverflows& reference,
                                            const SectionInstability& unstableBefore,
                                            const SectionInstability& unstableAfter,
                                            std::int16_t sectionCount);

// The most sections one page of the box lists; more go on to the next page after Enter.
inline constexpr std::size_t kTroublesPerPage = 11;

// Yellow on black in a double frame, as the overflow box, over a cleared black screen; each
// page waits for Enter, the first for one typed after the box is drawn (keys typed ahead are
// dropped). Shows nothing and drops no key for an empty list. The width of the arithmetic
// unit decides whether a wider one is among the remedies of an overflow.
void showAnalysisSummary(const std::vector<SectionTrouble>& troubles, std::int16_t aluBits);

}  // namespace zel
