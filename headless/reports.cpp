#include "headless/reports.h"

#include "headless/coefficient_words.h"

namespace zel {

std::string formatReport(const HeadlessDesign& design, const DesignOptions& options) {
    switch (options.format) {
        case ReportFormat::Json:
            return jsonReport(design, options);
        case ReportFormat::Csv:
            return csvReport(design, options);
        case ReportFormat::C:
            if (!wordsFit(design.state)) {
                throw DesignFailure{
                    "--format c: коэффициент по модулю 8 или больше не помещается в слово"};
            }
            return cHeader(design, options);
        default:
            return textReport(design, options);
    }
}

}  // namespace zel
