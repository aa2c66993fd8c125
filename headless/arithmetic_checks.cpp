/*
 * Turns check results into what a report prints: fixed words for enum values, a flat list of
 * cycles, a norm picked by index.
 */
#include "headless/arithmetic_checks.h"

namespace zel {

std::string_view limitCycleKindName(LimitCycleKind kind) {
    return kind == LimitCycleKind::Granular ? "granular" : "overflow";
}

std::string_view startKindName(StartKind start) {
    switch (start) {
        case StartKind::Random:
            return "random";
        case StartKind::Given:
            return "sweep";
        // Falls to the return after the switch, which also serves a value outside the enumerators.
        case StartKind::NearFullScale:
            break;
    }
    return "full-scale";
}

std::vector<LimitCycle> foundCycles(const LimitCycleSearch& search) {
    std::vector<LimitCycle> cycles;
    for (const auto& cycle : {search.overflow, search.granular}) {
        if (cycle) {
            cycles.push_back(*cycle);
        }
    }
    return cycles;
}

double normOf(const SectionNorms& norms, std::size_t index) {
    // An index past 1, not just 2, gives linf.
    return index == 0 ? norms.l1 : index == 1 ? norms.l2 : norms.linf;
}

}  // namespace zel
