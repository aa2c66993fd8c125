#pragma once
// Whether a quantised cascade can be stable at all: a section whose denominator has a pole on
// or outside the unit circle rings or runs away whatever the arithmetic, and its response
// says nothing about the filter that was designed.
#include <cstdint>
#include <span>

#include "model/design_state.h"

namespace zel {

// Per section 1..sectionCount: true when its quantised denominator has a pole on or outside
// the unit circle; sections beyond sectionCount are false.
using SectionInstability = CheckedArray<bool, 1, kMaxSections>;

// The simulator runs y = x' + s1, s1 = b1·x' - a1·y + s2, s2 = b2·x' - a2·y with a0 taken as
// 1, that is the denominator z^2 + a1·z + a2. Its poles lie strictly inside the unit circle
// exactly when |a2| < 1 and |a1| < 1 + a2 (the stability triangle); a value that is not a
// number fails the test.
bool poleOnOrOutsideUnitCircle(const Section& section);
SectionInstability unstableSections(std::span<const Section> quantised);

// Where a section's instability comes from: the cascade as designed or given is unstable
// already, and no word length helps; or only its quantised coefficients are, and more
// coefficient bits may.
enum class Instability : std::uint8_t { None, AfterQuantisation, BeforeQuantisation };

// What the sections unstable before and after the quantisation make of section k.
Instability instabilityOf(const SectionInstability& before, const SectionInstability& after,
                          int section);

}  // namespace zel
