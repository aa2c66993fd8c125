#pragma once
// The reports of a headless design, one function per format.
#include <string>

#include "headless/design_options.h"
#include "headless/reported_design.h"

namespace zel {

std::string textReport(const ReportedDesign& d, const DesignOptions& options);
std::string jsonReport(const ReportedDesign& d, const DesignOptions& options);
std::string csvReport(const ReportedDesign& d, const DesignOptions& options);
// Needs every coefficient below 8 in magnitude (see wordsFit).
std::string cHeader(const ReportedDesign& d, const DesignOptions& options);

std::string formatReport(const ReportedDesign& d, const DesignOptions& options);

}  // namespace zel
