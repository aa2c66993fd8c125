#include "headless/reports.h"

namespace zel {

std::string formatReport(const HeadlessDesign& design, const DesignOptions& options) {
    switch (options.format) {
        case ReportFormat::Json:
            return jsonReport(design, options);
        case ReportFormat::Csv:
            return csvReport(design, options);
        default:
            return textReport(design, options);
    }
}

}  // namespace zel
