/*
 * Hands the design to the writer of the requested format; whatever is not JSON, CSV or C gets the
 * text report.
 */
#include "headless/reports.h"

namespace zel {

std::string formatReport(const ReportedDesign& d, const DesignOptions& options) {
    switch (options.format) {
        case ReportFormat::Json:
            return jsonReport(d, options);
        case ReportFormat::Csv:
            return csvReport(d, options);
        case ReportFormat::C:
            return cHeader(d, options);
        default:
            return textReport(d, options);
    }
}

}  // namespace zel
