#pragma once
// The names the reports give to what the scale check, the noise run and the limit-cycle search
// found, in every format alike.
#include <string_view>
#include <vector>

#include "fixedpoint/limit_cycles.h"
#include "fixedpoint/scaling_norms.h"

namespace zel {

// "granular" or "overflow".
std::string_view limitCycleKindName(LimitCycleKind kind);
// Where a cycle's start state came from: "random", "sweep" (the state the sweep left behind)
// or "full-scale".
std::string_view startKindName(StartKind start);
// The cycles a search found, the overflow one first.
std::vector<LimitCycle> foundCycles(const LimitCycleSearch& search);
// A section's norm by the scaling norm's order: l1, l2, linf.
inline constexpr std::string_view kNormNames[] = {"l1", "l2", "linf"};
double normOf(const SectionNorms& norms, std::size_t index);

}  // namespace zel
