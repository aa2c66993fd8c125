#pragma once
// What a sweep tells of its runs, kept in order, with a stop asked for after a chosen run: for
// tests of the runs and of the engines that must match them.
#include <cstdint>
#include <vector>

#include "fixedpoint/sweep.h"

namespace zel {

struct RecordedRun {
    std::int16_t index;
    std::int32_t firstCount;
    std::int32_t samples;
    RunOverflowLog overflows;
    bool operator==(const RecordedRun&) const = default;
};

class RunRecorder {
  public:
    SweepProgress progress() {
        return {[this](const RunReport& run) {
                    runs.push_back({run.index, run.firstCount, run.samples, run.overflows});
                    if (cancelAfterRuns != 0 && runs.size() == cancelAfterRuns) {
                        token.request();
                    }
                },
                &token};
    }

    // The places of the runs in the order they ended.
    std::vector<std::int16_t> runIndices() const {
        std::vector<std::int16_t> indices;
        for (const RecordedRun& run : runs) {
            indices.push_back(run.index);
        }
        return indices;
    }
    // The overflow reports of every run and section added up.
    std::int64_t overflowCount() const {
        std::int64_t total = 0;
        for (const RecordedRun& run : runs) {
            for (int k = 1; k <= kMaxSections; ++k) {
                total += run.overflows[k].count;
            }
        }
        return total;
    }

    std::size_t cancelAfterRuns = 0;  // 0: never
    std::vector<RecordedRun> runs;
    CancelToken token;
};

// The sweep of the state's quantised cascade with the gains and run length in its analysis;
// the responses go into the analysis as the stages put them there.
inline std::unique_ptr<SweepResult> sweepState(DesignState& s, const SweepProgress& progress = {},
                                               SweepEngineOptions options = {}) {
    auto result =
        runSweep(sweepCascadeOf(s.spec, s.design, s.real, s.analysis), s.real, progress, options);
    keepResponses(*result, s.analysis);
    return result;
}

}  // namespace zel
