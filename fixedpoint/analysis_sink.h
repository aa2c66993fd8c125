#pragma once
// What the fixed-point runs tell the world while they go on. The numerics never draw and never
// read keys: the driver connects this to the progress window and the overflow box, tests and
// benchmarks connect a recorder or nothing.
#include <cstdint>

#include "model/design_state.h"

namespace zel {

// The largest |output| of each section over one run (one sweep frequency or the reference run).
using SectionPeaks = CheckedArray<double, 1, kMaxSections>;

// How a sequence of runs ended: through to its end, or cut short because the sink said the
// user asked to leave. The numerics never end the program; their caller decides.
enum class RunOutcome { Completed, Cancelled };

class AnalysisSink {
  public:
    virtual ~AnalysisSink() = default;
    // Before a sample, when the last section of the sample before overflowed (and at the first
    // sample of every design): the progress frame is drawn afresh, wiping any overflow boxes.
    virtual void frameRedraw(std::int32_t sampleCount, std::int16_t sweepPointCount) = 0;
    // Before every fixed-point sample: the samples simulated so far, counted from 1.
    virtual void progress(std::int32_t iterationCount) = 0;
    // Right after progress: true when the user asked to leave (the runs then stop, Cancelled).
    virtual bool escapePressed() = 0;
    // `count` samples in a row, counted from firstCount on, none of which opens with a frame
    // redraw or reports an overflow: progress and escapePressed for each in turn, true at the
    // first Esc. A display may draw only the last count and poll the keyboard less often; the
    // fast engine reports its samples this way.
    virtual bool progressRun(std::int32_t firstCount, std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) {
            progress(firstCount + i);
            if (escapePressed()) {
                return true;
            }
        }
        return false;
    }
    // Section k's output of sample n sits at the arithmetic unit's limit.
    virtual void overflow(std::int16_t section, std::int32_t sample) = 0;
    // A run has ended: index is the response's place (1..responseCount) for a sweep frequency
    // and 0 for the reference run; peaks are those of that run alone. Returns true when the user
    // asked to leave meanwhile (a display may read the keys it owes here), which stops the runs.
    virtual bool runDone(std::int16_t index, const SectionPeaks& peaks) = 0;
};

}  // namespace zel
