/*
 * Sizes the simulation runs, measures section gains with a floating-point pass and carries out
 * single fixed-point runs that stop early once the output settles. Sample counts derive from the
 * period count; runScalingPass needs that sample count and leaves the gains from which
 * sweepCascadeOf builds the fixed-point cascade. A run keeps its state in RunWork, which startRun
 * prepares and settleSamples updates as outputs arrive. Samples and sections are numbered from 1.
 */
#include "fixedpoint/analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "fixedpoint/quantisation.h"
#include "fixedpoint/simulator.h"
#include "model/kind_rules.h"
#include "platform/arith.h"

namespace zel {
namespace {

// More than this many settled samples end a run.
constexpr int kSettledSamples = 20;

// Round(x) into T, saturating at T's range instead of failing (an infinite quotient too).
template <typename T>
T roundSaturated(double x) {
    // Clamping comes before rounding, so the cast stays in range: 40000 becomes 32767 in an
    // int16_t. NaN would pass through the clamp, hence its own branch.
    constexpr double lowest = std::numeric_limits<T>::min();
    constexpr double highest = std::numeric_limits<T>::max();
    if (std::isnan(x)) {
        return 0;
    }
    return static_cast<T>(roundEven(std::clamp(x, lowest, highest)));
}

// The peak of the scaling pass's stored outputs that belong to section k (stored interleaved,
// section 1 first).
double storedPeak(const ScalingOutputs& stored, int k, std::int16_t sectionCount) {
    double peak = 0;
    // With 3 sections, section 2 owns places 2, 5, 8 and so on. The step must be above 0 or the
    // loop would not advance; with nothing stored the peak is 0.
    for (int i = k; i <= stored.storedCount; i += sectionCount) {
        peak = std::max(peak, std::fabs(stored.outputs[i]));
    }
    return peak;
}

// A quotient of peaks, or 0 when there is none to take: a zero peak before the section, or a
// gain whose reciprocal would not be a finite scaling factor.
double measureGain(double peak, double peakBefore) {
    if (peakBefore == 0) {
        return 0;
    }
    const double gain = peak / peakBefore;
    // A gain of 0 also ends here, because its reciprocal is infinite, and so does a gain so small
    // that 1 / gain overflows.
    if (!std::isfinite(gain) || !std::isfinite(1 / gain)) {
        return 0;
    }
    return gain;
}

void recordSectionPeaks(std::int16_t sectionCount, RunWork& work) {
    for (int k = 1; k <= sectionCount; ++k) {
        // The peak of section k is read from sectionInput[k + 1], so that array needs an entry
        // beyond the last section.
        work.sectionPeak[k] =
            std::max(work.sectionPeak[k], std::fabs(work.cascade.sectionInput[k + 1]));
    }
}

}  // namespace

void startRun(std::int16_t adcBits, RunWork& work) {
    // One hundredth of half the converter's range: 12 bits give 2048 / 100 = 20.48.
    work.settleThreshold = static_cast<double>(roundEven(powerOfTwo(adcBits - 1))) / 100;
    work.outputSamples.fill(0);
    work.peakMagnitude = 0;
    work.cascade = {};
    work.targetState.clear();
}

// A started step does not count: 100 to 1050 Hz in steps of 100 gives 9.5 and so 9.
void countSweepPoints(Realisation& real) {
    real.sweepPointCount =
        roundToInt16(intPart((real.sweepEndHz - real.sweepStartHz) / real.sweepStepHz));
}

std::int16_t computePeriodCount(const Specification& spec, const CascadeDesign& design) {
    const RunLengthRule& rule = kindRules(spec.filterKind).runLength;
    const double base = rule.fromCentre ? design.bandCentreHz : spec.sampleRateHz;
    // A rule without a lower edge takes the upper edge itself as the width. A width of 0 under a
    // positive base makes the quotient infinite, which saturates at 32767.
    const double width = rule.lower ? spec.*rule.upper - spec.*rule.lower : spec.*rule.upper;
    return roundSaturated<std::int16_t>(base * rule.factor / width);
}

std::int32_t computeSampleCount(const Specification& spec, std::int16_t periodCount) {
    const RunLengthRule& rule = kindRules(spec.filterKind).runLength;
    // Samples per period times periods: 48000 Hz, an edge of 1000 Hz and 10 periods give 480. The
    // result is cut to what the output array holds.
    const double samples = spec.sampleRateHz / spec.*rule.periodEdge * periodCount;
    return std::clamp(roundSaturated<std::int32_t>(samples), 0, kMaxOutputSamples);
}

ScalingOutputs storeScalingOutputs(const TestSignal& signal, const CascadeDesign& design,
                                   std::int32_t sampleCount) {
    ScalingOutputs stored;
    CascadeRegisters r;
    // The first half is computed but not stored, which keeps the start-up transient out of the
    // peaks. Of 1000 samples, storing begins with number 501.
    const std::int64_t storeFrom = roundEven(sampleCount / 2.0);
    bool full = false;
    for (std::int32_t n = 1; n <= sampleCount && !full; ++n) {
        r.sectionInput[1] = kindTestSample(signal.filterKind, n, signal.bandCentreHz,
                                           signal.sampleRateHz, signal.signalAmplitude);
        for (int k = 1; k <= design.sectionCount; ++k) {
            floatSectionStep(design, r, k);
            if (n > storeFrom) {
                if (stored.storedCount + 1 >= kMaxOutputSamples) {
                    // The break leaves just the section loop; the flag is what ends the sample
                    // loop.
                    full = true;
                    break;
                }
                ++stored.storedCount;
                stored.outputs[stored.storedCount] = r.sectionOutput[k];
            }
        }
    }
    return stored;
}

void runScalingPass(const Specification& spec, const CascadeDesign& design, const Realisation& real,
                    AnalysisResults& analysis) {
    // 48 KB of stored outputs: on the heap, like the record.
    const auto stored = std::make_unique<ScalingOutputs>(
        storeScalingOutputs(testSignalOf(spec, design, real), design, analysis.sampleCount));
    // Each section is measured against the peak before it, the first against the test signal's
    // amplitude. An amplitude of 100 with peaks of 50 and 200 gives gains of 0.5 and 4. A section
    // with peak 0 leaves its successor with gain 0 too.
    double prevSectionPeak = real.signalAmplitude;
    for (int k = 1; k <= design.sectionCount; ++k) {
        const double peakMagnitude = storedPeak(*stored, k, design.sectionCount);
        analysis.measuredGain[k] = measureGain(peakMagnitude, prevSectionPeak);
        prevSectionPeak = peakMagnitude;
    }
}

// measuredGain has to be filled by runScalingPass before this call, as the fixed-point cascade is
// built from it.
SweepCascade sweepCascadeOf(const Specification& spec, const CascadeDesign& quantised,
                            const Realisation& real, const AnalysisResults& analysis) {
    return {fixedPointCascadeOf(quantised, analysis.measuredGain, real.aluBits),
            testSignalOf(spec, quantised, real), analysis.sampleCount};
}

std::int64_t settleStart(std::int32_t sampleCount) {
    return roundEven((3 * sampleCount) / 4.0);
}

// Takes a block of outputs, the first being sample number first, and returns the sample at which
// the run settles, or 0 if it goes on. With settleFrom 750, a block of 100 from sample 701 has 49
// samples merely copied, and the rule starts at 750.
std::int32_t settleSamples(RunWork& work, std::int32_t first, const double* outputs,
                           std::int32_t count, std::int64_t settleFrom) {
    // The samples before the rule looks at are only stored, in one copy (sample by sample, this
    // loop was a tenth of the fast engine's time); indexing both ends checks the range.
    const auto before =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(settleFrom - first, 0, count));
    if (before > 0) {
        work.outputSamples[first + before - 1] = outputs[before - 1];
        std::copy(outputs, outputs + before, &work.outputSamples[first]);
    }
    for (std::int32_t i = before; i < count; ++i) {
        const std::int32_t n = first + i;
        const double out = outputs[i];
        work.outputSamples[n] = out;
        const double magnitude = std::fabs(out);
        // The comparison uses the peak of the earlier samples. Raising the peak first would make
        // every new maximum match itself and count as settled.
        if (std::fabs(work.peakMagnitude - magnitude) < work.settleThreshold) {
            ++work.settleCount;
            // Hits need not be consecutive, since a miss does not reset the count. From a count of
            // 0, an output of zeros matches the initial peak of 0 and ends the run on the 21st
            // sample examined.
            if (work.settleCount > kSettledSamples) {
                return n;
            }
        }
        // Sample 1 has no predecessor; testing n first avoids reading index 0.
        const bool rising = n == 1 || magnitude >= std::fabs(work.outputSamples[n - 1]);
        if (rising && magnitude > work.peakMagnitude) {
            work.peakMagnitude = magnitude;
        }
    }
    return 0;
}

// Returns the number of the last sample computed. Expects work to have been prepared by startRun.
std::int32_t runFixedPoint(const RunSetup& setup, RunWork& work) {
    const std::int32_t sampleCount = setup.sampleCount;
    const std::int16_t sectionCount = setup.cascade.design.sectionCount;
    const std::int64_t settleFrom = settleStart(sampleCount);
    for (std::int32_t n = 1; n <= sampleCount; ++n) {
        fixedStep(setup.cascade, work.cascade,
                  runInputSample(setup.signal, setup.run.sweep, setup.run.frequencyHz, n), n,
                  work.overflows);
        // Recorded before the settling test, so the sample that ends the run still enters the
        // section peaks.
        recordSectionPeaks(sectionCount, work);
        const double out = work.cascade.sectionOutput[sectionCount];
        if (settleSamples(work, n, &out, 1, settleFrom) != 0) {
            return n;
        }
    }
    // A negative sample count skips the loop and is reported as 0.
    return std::max(sampleCount, 0);
}

}  // namespace zel
