#pragma once
// Two finished sweeps compared bit for bit (NaNs aside), everything the sweep leaves: the
// responses, the reference amplitude, the largest outputs, the cascade registers the last run
// left, the counters, the overflow log and the runs as they were reported. Header-only, for
// the tests and the fuzz targets alike.
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

inline std::optional<std::string> differentRegisters(const CascadeRegisters& a,
                                                     const CascadeRegisters& b) {
    for (auto difference :
         {differentElement(a.sectionInput, b.sectionInput, 1, kMaxPoles, "sectionInput"),
          differentElement(a.sectionOutput, b.sectionOutput, 1, kMaxPoles, "sectionOutput"),
          differentElement(a.sectionState1, b.sectionState1, 1, kMaxPoles, "sectionState1"),
          differentElement(a.sectionState2, b.sectionState2, 1, kMaxPoles, "sectionState2")}) {
        if (difference) {
            return difference;
        }
    }
    return std::nullopt;
}

}  // namespace sweep_comparison_detail

// What two runs left in their working values, compared the same way: the registers, the
// outputs, the peaks and the overflow log.
inline std::optional<std::string> firstRunDifference(const RunWork& a, const RunWork& b) {
    using sweep_comparison_detail::differentElement;
    for (auto difference :
         {sweep_comparison_detail::differentRegisters(a.cascade, b.cascade),
          differentElement(a.outputSamples, b.outputSamples, 1, kMaxOutputSamples, "outputSamples"),
          differentElement(a.sectionPeak, b.sectionPeak, 1, kMaxSections, "sectionPeak")}) {
        if (difference) {
            return difference;
        }
    }
    if (a.overflows != b.overflows) {
        return "the run's overflows";
    }
    return std::nullopt;
}

// The first difference found, described, or nothing when the two are the same.
inline std::optional<std::string> firstSweepDifference(const SweepResult& a,
                                                       const std::vector<RecordedRun>& runsA,
                                                       const SweepResult& b,
                                                       const std::vector<RecordedRun>& runsB) {
    using sweep_comparison_detail::differentElement;
    using sweep_comparison_detail::differentRegisters;
    using sweep_comparison_detail::sameBits;
    if (a.responseCount != b.responseCount) {
        return "responseCount " + std::to_string(a.responseCount) + " vs " +
               std::to_string(b.responseCount);
    }
    for (auto difference : {differentElement(a.responseAmplitude, b.responseAmplitude, 1,
                                             kMaxResponses, "responseAmplitude"),
                            differentElement(a.largestMagnitude, b.largestMagnitude, 1,
                                             kMaxSections, "largestMagnitude"),
                            differentRegisters(a.finalState, b.finalState)}) {
        if (difference) {
            return difference;
        }
    }
    if (!sameBits(a.referenceAmplitude, b.referenceAmplitude)) {
        return "referenceAmplitude";
    }
    if (a.iterationCount != b.iterationCount || a.outcome != b.outcome) {
        return "iterationCount or outcome";
    }
    if (a.referenceOverflows != b.referenceOverflows) {
        return "the reference run's overflows";
    }
    for (int i = 1; i <= a.responseCount; ++i) {
        if (a.sweepOverflows[i] != b.sweepOverflows[i]) {
            return "the overflows of sweep run " + std::to_string(i);
        }
    }
    if (runsA != runsB) {
        std::size_t i = 0;
        while (i < runsA.size() && i < runsB.size() && runsA[i] == runsB[i]) {
            ++i;
        }
        return "the runs reported, from run " + std::to_string(i) + " on (" +
               std::to_string(runsA.size()) + " vs " + std::to_string(runsB.size()) + ")";
    }
    return std::nullopt;
}

}  // namespace zel
