/*
 * Sends an analysed design to the writer of the requested format.
 */
#include "headless/reports.h"

#include "headless/coefficient_words.h"

namespace zel {

std::string formatReport(const ReportedDesign& d, const DesignOptions& options) {
    switch (options.format) {
        case ReportFormat::Json:
            return jsonReport(d, options);
        case ReportFormat::Csv:
            return csvReport(d, options);
        case ReportFormat::C:
            // Checked here because cHeader requires it; the other formats can print larger
            // coefficients.
            if (!wordsFit(d.design)) {
                throw DesignFailure{
                    "--format c: коэффициент по модулю 8 или больше не помещается в слово"};
            }
            return cHeader(d, options);
        // Text is the fallback for any other format value.
        default:
            return textReport(d, options);
    }
}

}  // namespace zel
