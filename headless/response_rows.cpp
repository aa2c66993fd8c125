#include "headless/response_rows.h"

#include "headless/ideal_response.h"
#include "views/tables.h"

namespace zel {

std::vector<ResponseRow> responseRows(const HeadlessDesign& design) {
    const DesignState& s = design.state;
    std::vector<ResponseRow> rows;
    double frequency = s.sweepStartHz;
    for (int i = 1; i <= s.responseCount; ++i) {
        const double amplitude = s.responseAmplitude[i];
        rows.push_back({frequency, amplitude, amplitude / s.referenceAmplitude,
                        gainDb(amplitude, s.signalAmplitude),
                        cascadeMagnitudeDb(design.normalisedCascade, s.sectionCount, s.overallGain,
                                           frequency, s.sampleRateHz),
                        cascadeMagnitudeDb(s.sectionCoeffs, s.sectionCount, s.overallGain,
                                           frequency, s.sampleRateHz),
                        &design.sweepOverflows[i]});
        frequency += s.sweepStepHz;
    }
    return rows;
}

}  // namespace zel
