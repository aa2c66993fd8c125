#pragma once
// A sink of the analysis runs that shows nothing and never leaves, for timing the numerics
// alone; the counts it is given are kept alive so the work producing them is not dropped.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "fixedpoint/analysis_sink.h"

namespace zel {

class SilentSink final : public AnalysisSink {
  public:
    void frameRedraw(std::int32_t, std::int16_t) override {}
    void progress(std::int32_t count) override { benchmark::DoNotOptimize(count); }
    bool escapePressed() override { return false; }
    bool progressRun(std::int32_t first, std::int32_t count) override {
        benchmark::DoNotOptimize(first + count);
        return false;
    }
    void overflow(std::int16_t, std::int32_t) override {}
    bool runDone(std::int16_t, const SectionPeaks&) override { return false; }
};

}  // namespace zel
