#pragma once
// The body of the wavefront kernel, compiled once per instruction set by the file that
// includes it (with that set's compiler flags), so each copy lives in an unnamed namespace.
// The vector width follows the flags (fixedpoint/wavefront_kernel_lanes.h).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "fixedpoint/fast_signal_body.h"
#include "fixedpoint/wavefront_kernel.h"
#include "fixedpoint/wavefront_kernel_lanes.h"

namespace zel {
namespace {

inline Vec load(const LaneRow& row, int v) {
    Vec r;
    std::memcpy(&r, &row.lane[v * kLanes], sizeof r);
    return r;
}

inline void store(LaneRow& row, int v, Vec x) {
    std::memcpy(&row.lane[v * kLanes], &x, sizeof x);
}

// Round, then saturate at +-limit. Written as comparisons (limit first) so that a NaN stays
// a NaN, as in the per-sample quantiser.
inline Vec quantise(Vec v, Vec low, Vec high) {
    const Vec r = roundHalfEven(v);
    const Vec atLeastLow = low > r ? low : r;
    return high < atLeastLow ? high : atLeastLow;
}

#if defined(__AVX512DQ__)
constexpr bool kOneInstructionSaturation = true;
#else
constexpr bool kOneInstructionSaturation = false;
#endif

// How a step saturates its stored values at +-limit:
//  Compared: as quantise above;
//  OneInstruction (only where no value can be NaN): AVX-512 saturates in one instruction, the
//   smaller magnitude of the two with the sign of the rounded value (it would turn a NaN into
//   the limit);
//  Deferred: not at all, the steps only tell whether any rounded value lay beyond the limit
//   (or was NaN). Saturation leaves every other value as it is, so when none lay beyond, the
//   steps made exactly the saturated steps' values; otherwise they are made again.
// Each one is an instruction or two less on the path from one sample to the next.
enum class Saturation { Compared, OneInstruction, Deferred };

template <Saturation kSaturation>
inline Vec quantise(Vec v, Vec low, Vec high) {
    if constexpr (kSaturation == Saturation::Deferred) {
        return roundHalfEven(v);
    }
#if defined(__AVX512DQ__)
    if constexpr (kSaturation == Saturation::OneInstruction) {
        constexpr int kSmallerMagnitudeSignOfFirst = 0x02;
        return _mm512_range_pd(roundHalfEven(v), high, kSmallerMagnitudeSignOfFirst);
    }
#endif
    return quantise(v, low, high);
}

// Lane i of the result is lane i - 1 of the lanes (before, current): the output of the section
// before, one step earlier, becomes a section's input.
// (GCC and clang spell the shuffle differently; clang builds the fuzz targets.)
#if defined(__clang__)
#define ZEL_SHUFFLE(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define ZEL_SHUFFLE(a, b, ...) __builtin_shuffle(a, b, Mask{__VA_ARGS__})
#endif
inline Vec shiftInto(Vec before, Vec current) {
#if defined(__AVX512F__)
    return ZEL_SHUFFLE(before, current, 7, 8, 9, 10, 11, 12, 13, 14);
#elif defined(__AVX2__)
    return ZEL_SHUFFLE(before, current, 3, 4, 5, 6);
#else
    return ZEL_SHUFFLE(before, current, 1, 2);
#endif
}
#undef ZEL_SHUFFLE

inline Mask laneIndices(int v) {
    Mask m;
    for (int i = 0; i < kLanes; ++i) {
        m[i] = v * kLanes + i;
    }
    return m;
}

struct Constants {
    Vec g, gB1, a1, gB2, a2;
};

// One step of every section of vector v. waiting marks lanes that keep their state. With
// Deferred saturation, spread keeps the largest magnitude of the states, a NaN ignored: where
// saturation is deferred, the first value beyond the limit is never NaN (see advanceAll), and
// the output's is kept in peak.
template <bool kFill, Saturation kSaturation>
inline void stepVector(const Constants& k, Vec in, Vec low, Vec high, Vec& output, Vec& state1,
                       Vec& state2, Vec& peak, Vec& spread, Mask waiting) {
    const Vec y = quantise<kSaturation>(k.g * in + state1, low, high);
    const Vec s1 = quantise<kSaturation>(k.gB1 * in - k.a1 * y + state2, low, high);
    const Vec s2 = quantise<kSaturation>(k.gB2 * in - k.a2 * y, low, high);
    if constexpr (kSaturation == Saturation::Deferred) {
        spread = larger(magnitude(s1), larger(magnitude(s2), spread));
    }
    // As the per-sample peak, a NaN output leaves it as it was.
    const Vec p = larger(magnitude(y), peak);
    if constexpr (kFill) {
        output = waiting ? output : y;
        state1 = waiting ? state1 : s1;
        state2 = waiting ? state2 : s2;
        peak = waiting ? peak : p;
    } else {
        output = y;
        state1 = s1;
        state2 = s2;
        peak = p;
    }
}

struct Steps {
    bool reached;  // a lane's peak reached the reported magnitude
    bool within;   // no value lay beyond the limit (always, unless saturation was deferred)
};

template <int kVectors, bool kFill, Saturation kSaturation, bool kAhead>
Steps advanceSteps(WavefrontCascade& c, WavefrontHistory& h, const double* input,
                   std::int32_t firstStep, std::int32_t lastStep, RunInput* ahead) {
    Constants k[kVectors];
    Vec output[kVectors], state1[kVectors], state2[kVectors], peak[kVectors], spread[kVectors];
    Mask lane[kVectors];
    for (int v = 0; v < kVectors; ++v) {
        k[v] = {load(c.g, v), load(c.gB1, v), load(c.a1, v), load(c.gB2, v), load(c.a2, v)};
        output[v] = load(c.output, v);
        state1[v] = load(c.state1, v);
        state2[v] = load(c.state2, v);
        peak[v] = load(c.peak, v);
        spread[v] = Vec{};
        lane[v] = laneIndices(v);
    }
    const Vec low = splat(-c.limit);
    const Vec high = splat(c.limit);
    for (std::int32_t t = firstStep; t <= lastStep; ++t) {
        // Inputs first: every section reads what the section before left one step ago.
        Vec in[kVectors];
        in[0] = shiftInto(splat(input[t]), output[0]);
#pragma GCC unroll 16
        for (int v = 1; v < kVectors; ++v) {
            in[v] = shiftInto(output[v - 1], output[v]);
        }
        const int slot = t & (kHistorySteps - 1);
        if constexpr (kAhead) {
            if ((t & (kLanes - 1)) == 0) {
                computeAhead(*ahead);
            }
        }
#pragma GCC unroll 16
        for (int v = 0; v < kVectors; ++v) {
            const Mask waiting = lane[v] >= t;
            stepVector<kFill, kSaturation>(k[v], in[v], low, high, output[v], state1[v], state2[v],
                                           peak[v], spread[v], waiting);
            store(h.output[slot], v, output[v]);
            store(h.state1[slot], v, state1[v]);
            store(h.state2[slot], v, state2[v]);
            store(h.peak[slot], v, peak[v]);
        }
        h.lastOutput[slot] = h.output[slot].lane[c.sectionCount - 1];
    }
    // The peaks tell, after the steps, what the steps would have told one by one: whether an
    // output lay beyond the limit, and whether one reached the reported magnitude.
    Mask within = Mask{} - 1;
    Mask reached{};
    const Vec reported = splat(c.reported);
    for (int v = 0; v < kVectors; ++v) {
        within &= larger(peak[v], spread[v]) <= high;
        reached |= peak[v] >= reported;
    }
    const bool allWithin = kSaturation != Saturation::Deferred || allLanes(within);
    // Deferred steps that went beyond the limit are made again from the state they started from.
    if (allWithin) {
        for (int v = 0; v < kVectors; ++v) {
            store(c.output, v, output[v]);
            store(c.state1, v, state1[v]);
            store(c.state2, v, state2[v]);
            store(c.peak, v, peak[v]);
        }
    }
    bool any = false;
    for (int i = 0; i < kLanes; ++i) {
        any = any || reached[i] != 0;
    }
    return {any, allWithin};
}

// Up to 8 sections a step waits on the one before and leaves the processor mostly idle: there
// the kernel defers saturation (a tenth less time). Beyond, the steps keep the processor busier
// and the deferred test costs more than it saves. The signal is computed between the steps up
// to two vectors of sections (a third less time at 1 to 5 sections, a tenth less at 10 to 15
// on AVX-512 lanes); with three vectors or more it costs more inside the loop than on its own
// (measured with bench_sweep_engine on every lane width).
constexpr int kLatencyBoundLanes = 8;
constexpr int kSignalBetweenStepsVectors = 2;

template <int kVectors, Saturation kSaturation>
Steps mainSteps(WavefrontCascade& c, WavefrontHistory& h, const double* input,
                std::int32_t firstStep, std::int32_t lastStep, RunInput* ahead) {
    constexpr bool kMayAhead = kVectors <= kSignalBetweenStepsVectors;
    if (kMayAhead && ahead != nullptr) {
        return advanceSteps<kVectors, false, kSaturation, kMayAhead>(c, h, input, firstStep,
                                                                     lastStep, ahead);
    }
    return advanceSteps<kVectors, false, kSaturation, false>(c, h, input, firstStep, lastStep,
                                                             nullptr);
}

template <int kVectors>
bool advanceAll(WavefrontCascade& c, WavefrontHistory& h, const double* input,
                std::int32_t firstStep, std::int32_t lastStep, RunInput* ahead) {
    // Section k + 1 waits for the run's first sample until step k + 1.
    const std::int32_t lastFill = std::min<std::int32_t>(lastStep, c.sectionCount - 1);
    bool reached = false;
    if (firstStep <= lastFill) {
        reached = advanceSteps<kVectors, true, Saturation::Compared, false>(c, h, input, firstStep,
                                                                            lastFill, nullptr)
                      .reached;
        firstStep = lastFill + 1;
    }
    if (firstStep > lastStep) {
        return reached;
    }
    // Only where no step of values within the limit can make a NaN: the first value beyond it
    // is then finite, and the peaks catch it.
    if (kVectors * kLanes <= kLatencyBoundLanes && c.deferSaturation && c.neverNaN) {
        const Steps deferred =
            mainSteps<kVectors, Saturation::Deferred>(c, h, input, firstStep, lastStep, ahead);
        if (deferred.within) {
            return deferred.reached || reached;
        }
        // Saturating outputs tend to go on saturating: the rest of the run saturates at once.
        c.deferSaturation = false;
    }
    const auto steps = kOneInstructionSaturation && c.neverNaN
                           ? &mainSteps<kVectors, Saturation::OneInstruction>
                           : &mainSteps<kVectors, Saturation::Compared>;
    return steps(c, h, input, firstStep, lastStep, ahead).reached || reached;
}

template <int... kCounts>
constexpr auto kernelsByVectorCount(std::integer_sequence<int, kCounts...>) {
    return std::array{&advanceAll<kCounts + 1>...};
}

// sectionCount must be 1..kLaneCapacity.
bool advance(WavefrontCascade& c, WavefrontHistory& h, const double* input, std::int32_t firstStep,
             std::int32_t lastStep, RunInput* ahead) {
    static constexpr auto kernels =
        kernelsByVectorCount(std::make_integer_sequence<int, kLaneCapacity / kLanes>{});
    const int vectors = (c.sectionCount + kLanes - 1) / kLanes;
    return kernels[static_cast<std::size_t>(vectors - 1)](c, h, input, firstStep, lastStep, ahead);
}

// Vector by vector of sections, step by step: lane j holds sample t - j at step t, so the
// samples of a lane come in order and the last hit of a lane is its last sample. Lanes beyond
// the cascade and samples outside first..last are masked off.
inline void countOverflowsIn(const WavefrontCascade& c, const WavefrontHistory& h,
                             std::int32_t first, std::int32_t last, LaneOverflows& overflows) {
    const Vec reported = splat(c.reported);
    const Vec firstWanted = splat(first);
    const Vec lastWanted = splat(last);
    const Vec one = splat(1);
    const int vectors = (c.sectionCount + kLanes - 1) / kLanes;
    for (int v = 0; v < vectors; ++v) {
        const Mask lanes = laneIndices(v);
        const Vec lane = __builtin_convertvector(lanes, Vec);
        const Mask inCascade = lanes < (Mask{} + c.sectionCount);
        Vec count = load(overflows.count, v);
        Vec firstSample = load(overflows.firstSample, v);
        Vec lastSample = load(overflows.lastSample, v);
        const std::int32_t firstStep = first + v * kLanes;
        const std::int32_t lastStep = last + v * kLanes + kLanes - 1;
        for (std::int32_t t = firstStep; t <= lastStep; ++t) {
            const Vec n = splat(t) - lane;
            const Vec y = load(h.output[t & (kHistorySteps - 1)], v);
            const Mask hit =
                inCascade & (n >= firstWanted) & (n <= lastWanted) & (magnitude(y) >= reported);
            firstSample = (hit & (count == Vec{})) ? n : firstSample;
            count = hit ? count + one : count;
            lastSample = hit ? n : lastSample;
        }
        store(overflows.count, v, count);
        store(overflows.firstSample, v, firstSample);
        store(overflows.lastSample, v, lastSample);
    }
}

}  // namespace
}  // namespace zel
