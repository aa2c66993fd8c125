#include "headless/response_rows.h"

#include "headless/ideal_response.h"
#include "views/tables.h"

namespace zel {

std::vector<ResponseRow> responseRows(const HeadlessDesign& design) {
    const DesignState& s = design.state;
    std::vector<ResponseRow> rows;
    double frequency = s.real.sweepStartHz;
    for (int i = 1; i <= s.analysis.responseCount; ++i) {
        const double amplitude = s.analysis.responseAmplitude[i];
        rows.push_back({frequency, amplitude, amplitude / s.analysis.referenceAmplitude,
                        gainDb(amplitude, s.real.signalAmplitude),
                        cascadeMagnitudeDb(design.normalisedCascade, s.design.sectionCount,
                                           s.design.overallGain, frequency, s.spec.sampleRateHz),
                        cascadeMagnitudeDb(s.design.sectionCoeffs, s.design.sectionCount,
                                           s.design.overallGain, frequency, s.spec.sampleRateHz),
                        &design.sweepOverflows[i]});
        frequency += s.real.sweepStepHz;
    }
    return rows;
}

}  // namespace zel
