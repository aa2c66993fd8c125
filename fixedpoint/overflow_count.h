#pragma once
// The overflow map of an analysis: how many outputs of each section sat at the arithmetic
// unit's limit, per sweep frequency and in the reference run, and the largest output of each
// section over all runs. Both the headless reports and the interactive summary read it.
#include <cstdint>

#include "fixedpoint/analysis_sink.h"
#include "model/design_state.h"

namespace zel {

// How many outputs of each section sat at the arithmetic unit's limit in one run.
using SectionOverflows = CheckedArray<std::int32_t, 1, kMaxSections>;
// Per sweep frequency 1..responseCount.
using SweepOverflows = CheckedArray<SectionOverflows, 1, kMaxResponses>;

// Counts the overflows of every run into the map, keeps the largest output of each section,
// and passes every report on, unchanged, to the sink it wraps (so a display keeps its fast
// path for runs of plain samples).
class OverflowCounter final : public AnalysisSink {
  public:
    OverflowCounter(AnalysisSink& inner, SweepOverflows& sweep, SectionOverflows& reference,
                    SectionPeaks& largest)
        : inner_(inner), sweep_(sweep), reference_(reference), largest_(largest) {}

    void frameRedraw(std::int32_t sampleCount, std::int16_t sweepPointCount) override;
    void progress(std::int32_t iterationCount) override;
    bool escapePressed() override;
    bool progressRun(std::int32_t firstCount, std::int32_t count) override;
    void overflow(std::int16_t section, std::int32_t sample) override;
    bool runDone(std::int16_t index, const SectionPeaks& peaks) override;

  private:
    AnalysisSink& inner_;
    SweepOverflows& sweep_;
    SectionOverflows& reference_;
    SectionPeaks& largest_;
    SectionOverflows run_{};
};

// The overflows of each section summed over the sweep frequencies 1..responseCount.
SectionOverflows sweepOverflowTotals(const SweepOverflows& sweep, std::int16_t responseCount);

}  // namespace zel
