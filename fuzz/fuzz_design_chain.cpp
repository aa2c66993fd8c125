// The design chain from arbitrary specifications: every design is refused with a message,
// ends in the root finder's failure, or gives a cascade of finite coefficients, factors and
// gain. No other ending (a run-time error, a crash, undefined behaviour) is allowed.
#include <cmath>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_design.h"
#include "model/section_terms.h"

namespace {

bool finite(std::span<const zel::Section> cascade) {
    for (const zel::Section& s : cascade) {
        for (const double value : {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2}) {
            if (!std::isfinite(value)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    zel::HeadlessDesign design;
    if (!zel::fuzz::designed(zel::fuzz::specificationFrom(input), design)) {
        return 0;
    }
    const zel::DesignState& s = design.state;
    ZEL_FUZZ_CHECK(s.design.sectionCount >= 1 && s.design.sectionCount <= zel::kMaxSections);
    ZEL_FUZZ_CHECK(finite(sectionsOf(s.raw)));
    ZEL_FUZZ_CHECK(finite(sectionsOf(s.design)));
    for (int k = 1; k <= s.design.sectionCount; ++k) {
        ZEL_FUZZ_CHECK(std::isfinite(s.design.normFactor[k]));
    }
    ZEL_FUZZ_CHECK(std::isfinite(s.design.overallGain));
    ZEL_FUZZ_CHECK(zel::fuzz::responsesFinite(s.analysis));
    return 0;
}
