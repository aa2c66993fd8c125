#pragma once
// Two finished sweeps compared bit for bit (NaNs aside), everything the sweep leaves: the
// responses, the reference amplitude, the gains, the runs' cascade registers and outputs, the
// counters, and what the sink saw (frames, progress counts, overflow reports, run
// ends and their peaks). Header-only, for the tests and the fuzz targets alike.
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include "fixedpoint/analysis.h"
#include "model/design_state.h"
#include "tests/support/analysis_recorder.h"

namespace zel {

namespace sweep_comparison_detail {

// The same bits, or two NaNs: which payload and sign a NaN carries is not the language's to
// say (the compiler may swap the operands of a product), and only absurd constants make one.
inline bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

template <typename Array>
std::optional<std::string> differentElement(const Array& a, const Array& b, int first, int last,
                                            const std::string& what) {
    for (int i = first; i <= last; ++i) {
        if (!sameBits(a[i], b[i])) {
            std::ostringstream out;
            out << what << "[" << i << "]: " << a[i] << " vs " << b[i];
            return out.str();
        }
    }
    return std::nullopt;
}

}  // namespace sweep_comparison_detail

// The first difference found, described, or nothing when the two are the same.
inline std::optional<std::string> firstSweepDifference(
    const AnalysisResults& a, const RunWork& workA, const AnalysisRecorder& eventsA,
    const AnalysisResults& b, const RunWork& workB, const AnalysisRecorder& eventsB) {
    using sweep_comparison_detail::differentElement;
    using sweep_comparison_detail::sameBits;
    if (a.responseCount != b.responseCount) {
        return "responseCount " + std::to_string(a.responseCount) + " vs " +
               std::to_string(b.responseCount);
    }
    for (auto difference :
         {differentElement(a.responseAmplitude, b.responseAmplitude, 1, kMaxResponses,
                           "responseAmplitude"),
          differentElement(a.measuredGain, b.measuredGain, 1, kMaxSections, "measuredGain"),
          differentElement(workA.cascade.sectionInput, workB.cascade.sectionInput, 1, kMaxPoles,
                           "sectionInput"),
          differentElement(workA.cascade.sectionOutput, workB.cascade.sectionOutput, 1, kMaxPoles,
                           "sectionOutput"),
          differentElement(workA.cascade.sectionState1, workB.cascade.sectionState1, 1, kMaxPoles,
                           "sectionState1"),
          differentElement(workA.cascade.sectionState2, workB.cascade.sectionState2, 1, kMaxPoles,
                           "sectionState2"),
          differentElement(workA.outputSamples, workB.outputSamples, 1, kMaxOutputSamples,
                           "outputSamples")}) {
        if (difference) {
            return difference;
        }
    }
    if (!sameBits(a.referenceAmplitude, b.referenceAmplitude)) {
        return "referenceAmplitude";
    }
    if (a.iterationCount != b.iterationCount || workA.iterationCount != workB.iterationCount ||
        workA.overflowFlag != workB.overflowFlag) {
        return "iterationCount or overflowFlag";
    }
    if (eventsA.events != eventsB.events) {
        std::size_t i = 0;
        while (i < eventsA.events.size() && i < eventsB.events.size() &&
               eventsA.events[i] == eventsB.events[i]) {
            ++i;
        }
        return "the sink's events, from event " + std::to_string(i) + " on (" +
               std::to_string(eventsA.events.size()) + " vs " +
               std::to_string(eventsB.events.size()) + ")";
    }
    if (eventsA.runPeaks.size() != eventsB.runPeaks.size()) {
        return "number of run peaks";
    }
    for (std::size_t i = 0; i < eventsA.runPeaks.size(); ++i) {
        if (auto difference = differentElement(eventsA.runPeaks[i], eventsB.runPeaks[i], 1,
                                               kMaxSections, "peaks of run " + std::to_string(i))) {
            return difference;
        }
    }
    return std::nullopt;
}

}  // namespace zel
