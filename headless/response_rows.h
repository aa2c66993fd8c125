#pragma once
// The response as the response table lists it, for every frequency the sweep measured.
#include <vector>

#include "headless/reported_design.h"

namespace zel {

struct ResponseRow {
    double frequencyHz;  // accumulated step by step from the start, as the table does
    double amplitude;
    double relative;  // to the reference amplitude
    double decibels;  // to the signal amplitude, never below -80
    // The exact magnitude, in dB, of the normalised and of the quantised cascade at this
    // frequency (overallGain times the sections, without the scaling factors).
    double idealDb;
    double quantisedIdealDb;
    // quantisedIdealDb plus the sections' scaling (scalingDb): the exact response of what the
    // fixed-point runs compute, so that decibels - expectedDb is what the arithmetic adds.
    double expectedDb;
    const RunOverflowLog* overflows;
};

// responseCount rows; the screens show the first shownPointCount of them.
std::vector<ResponseRow> responseRows(const ReportedDesign& d);

}  // namespace zel
