#include "fixedpoint/sweep_plan.h"

#include <algorithm>
#include <limits>

#include "platform/arith.h"

namespace zel {

std::vector<PlannedRun> planRuns(const Realisation& real) {
    std::vector<PlannedRun> runs;
    double frequency = real.sweepStartHz;
    do {
        runs.push_back({true, frequency});
        frequency = frequency + real.sweepStepHz;
    } while (real.sweepEndHz > frequency && runs.size() < kMaxResponses);
    runs.push_back({false, 0});
    return runs;
}

int countSweepFrequencies(double startHz, double endHz, double stepHz, int limit) {
    int count = 0;
    double frequency = startHz;
    do {
        ++count;
        frequency += stepHz;
    } while (endHz > frequency && count <= limit);
    return count;
}

bool sweepPointCountFits(double startHz, double endHz, double stepHz) {
    // Int drops the fraction, so Round leaves the quotient's integer part as it is; comparing
    // the real itself also refuses NaN and values too large for any integer type.
    const double points = intPart((endHz - startHz) / stepHz);
    return points >= std::numeric_limits<std::int16_t>::min() &&
           points <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace zel

namespace zel {

int shownPointCount(std::int16_t sweepPointCount, std::int16_t responseCount) {
    return std::max(0, std::min<int>(sweepPointCount, responseCount));
}

}  // namespace zel
