// A cascade file of arbitrary bytes, as text rows or JSON: it is refused with a message or
// read into at most 20 sections that normalise to A0 = B0 = 1 with every coefficient below 8
// in magnitude, and never crashes or loops.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "headless/design_options.h"
#include "headless/sos_file.h"
#include "model/design_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const zel::SosFile file = zel::parseSosText("fuzz", text);
        ZEL_FUZZ_CHECK(!file.rows.empty() && file.rows.size() <= zel::kMaxSections);
        auto s = std::make_unique<zel::DesignState>();
        zel::SectionArray raw{};
        zel::putSosCascade(file, "fuzz", s->design, raw);
        for (int k = 1; k <= s->design.sectionCount; ++k) {
            const zel::Biquad& section = s->design.sectionCoeffs[k];
            ZEL_FUZZ_CHECK(section.coef[zel::kNumerator][3] == 1);
            ZEL_FUZZ_CHECK(section.coef[zel::kDenominator][3] == 1);
            for (int part = 1; part <= 2; ++part) {
                for (int term = 1; term <= 3; ++term) {
                    ZEL_FUZZ_CHECK(std::fabs(section.coef[part][term]) < 8);
                }
            }
        }
    } catch (const zel::UsageError& refusal) {
        ZEL_FUZZ_CHECK(!refusal.message.empty());
    }
    return 0;
}
