/*
 * Builds one row per measured sweep frequency, setting the measured amplitude beside the exact
 * magnitudes of the normalised and the quantised cascade. The rows point into the design's
 * overflow log, so they must not outlive it.
 */
#include "headless/response_rows.h"

#include "headless/ideal_response.h"
#include "model/section_terms.h"
#include "views/tables.h"

namespace zel {

std::vector<ResponseRow> responseRows(const ReportedDesign& d) {
    std::vector<ResponseRow> rows;
    const double scaling = scalingDb(d.design, d.analysis);
    double frequency = d.real.sweepStartHz;
    // The measured arrays are read from index 1: with a start of 100 Hz and a step of 50 Hz, i = 3
    // is the row for 200 Hz.
    for (int i = 1; i <= d.analysis.responseCount; ++i) {
        const double amplitude = d.analysis.responseAmplitude[i];
        const double quantised = cascadeMagnitudeDb(
            sectionsOf(d.quantised.cascade), d.design.overallGain, frequency, d.spec.sampleRateHz);
        rows.push_back({frequency, amplitude, amplitude / d.analysis.referenceAmplitude,
                        gainDb(amplitude, d.real.signalAmplitude),
                        cascadeMagnitudeDb(sectionsOf(d.design), d.design.overallGain, frequency,
                                           d.spec.sampleRateHz),
                        quantised, quantised + scaling, &d.sweepOverflows[i]});
        frequency += d.real.sweepStepHz;
    }
    return rows;
}

}  // namespace zel
