#include "headless/response_rows.h"

#include <algorithm>
#include <cmath>

namespace zel {
namespace {

constexpr double kSmallestRatio = 1e-4;

double gainDb(double amplitude, double signalAmplitude) {
    const double ratio = std::max(amplitude / signalAmplitude, kSmallestRatio);
    return 20.0 * (std::log(ratio) / std::log(10.0));
}

}  // namespace

std::vector<ResponseRow> responseRows(const HeadlessDesign& design) {
    const DesignState& s = design.state;
    std::vector<ResponseRow> rows;
    double frequency = s.sweepStartHz;
    for (int i = 1; i <= s.responseCount; ++i) {
        const double amplitude = s.responseAmplitude[i];
        rows.push_back({frequency, amplitude, amplitude / s.referenceAmplitude,
                        gainDb(amplitude, s.signalAmplitude), &design.sweepOverflows[i]});
        frequency += s.sweepStepHz;
    }
    return rows;
}

}  // namespace zel
