#pragma once
// The reports of a headless design, one function per format.
#include <string>
#include <string_view>

#include "headless/design_options.h"
#include "headless/reported_design.h"

namespace zel {

std::string textReport(const ReportedDesign& d, const DesignOptions& options);
std::string jsonReport(const ReportedDesign& d, const DesignOptions& options);
std::string csvReport(const ReportedDesign& d, const DesignOptions& options);
// Throws ProgramError (Failed) naming the first value that does not fit its C type: a coefficient
// of 8 or more, a factor that is not finite, an input gain word beyond 2^30.
std::string cHeader(const ReportedDesign& d, const DesignOptions& options);

// A designed cascade is stable; a first section unstable as read is most likely a file of
// transfer-function rows (scipy's `ba`, six numbers by chance) taken for sections.
inline constexpr std::string_view kSosRowsHint =
    "строки — это sos (b0 b1 b2 a0 a1 a2), например output='sos' в scipy";

std::string formatReport(const ReportedDesign& d, const DesignOptions& options);

}  // namespace zel
