#pragma once
// A sink for the analysis runs that keeps every event in order, and can press Esc at a
// chosen count, for tests of the runs and of the engines that must match them.
#include <cstdint>
#include <vector>

#include "fixedpoint/analysis_sink.h"

namespace zel {

struct AnalysisEvent {
    enum Kind { Frame, Progress, Overflow, RunDone } kind;
    std::int32_t a = 0;  // Frame: sampleCount; Progress: count; Overflow: section; RunDone: index
    std::int32_t b = 0;  // Frame: sweepPointCount; Overflow: sample
    bool operator==(const AnalysisEvent&) const = default;
};

class AnalysisRecorder final : public AnalysisSink {
  public:
    void frameRedraw(std::int32_t sampleCount, std::int16_t sweepPointCount) override {
        events.push_back({AnalysisEvent::Frame, sampleCount, sweepPointCount});
    }
    void progress(std::int32_t iterationCount) override {
        events.push_back({AnalysisEvent::Progress, iterationCount, 0});
        lastCount_ = iterationCount;
    }
    bool escapePressed() override { return escapeAtCount != 0 && lastCount_ == escapeAtCount; }
    void overflow(std::int16_t section, std::int32_t sample) override {
        events.push_back({AnalysisEvent::Overflow, section, sample});
    }
    bool runDone(std::int16_t index, const SectionPeaks& peaks) override {
        events.push_back({AnalysisEvent::RunDone, index, 0});
        runPeaks.push_back(peaks);
        return false;
    }

    // How many events of a kind were recorded, optionally only those after the n-th RunDone.
    int count(AnalysisEvent::Kind kind, int afterRun = 0) const {
        int runs = 0;
        int n = 0;
        for (const AnalysisEvent& e : events) {
            if (e.kind == AnalysisEvent::RunDone) {
                ++runs;
            } else if (e.kind == kind && runs >= afterRun) {
                ++n;
            }
        }
        return n;
    }
    std::vector<std::int32_t> runIndices() const {
        std::vector<std::int32_t> indices;
        for (const AnalysisEvent& e : events) {
            if (e.kind == AnalysisEvent::RunDone) {
                indices.push_back(e.a);
            }
        }
        return indices;
    }

    std::int32_t escapeAtCount = 0;  // 0: never
    std::vector<AnalysisEvent> events;
    std::vector<SectionPeaks> runPeaks;

  private:
    std::int32_t lastCount_ = 0;
};

}  // namespace zel
