/*
 * Chooses how many samples a fixed-point run takes. The quantised sections give the slowest pole's
 * radius and from it a settling time, and the planned sweep gives the lowest frequency above 0 Hz
 * and from it a period. chooseRunLength turns both into a needed length and weighs it against the
 * rule's length, a given length and the cap.
 */
#include "fixedpoint/run_length.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep_plan.h"

namespace zel {
namespace {

// The larger |root| of z^2 + a1 z + a2: sqrt(a2) for a complex pair, else the real roots'.
double largerRootMagnitude(double a1, double a2) {
    // Coefficients that are not numbers fail the comparison below and come out of the real-root
    // branch as NaN, which slowestPoleRadius looks for.
    const double discriminant = a1 * a1 - 4 * a2;
    if (discriminant < 0) {
        return std::sqrt(a2);
    }
    const double root = std::sqrt(discriminant);
    return std::max(std::fabs(-a1 + root), std::fabs(-a1 - root)) / 2;
}

// A count of samples that may be too large for any run (or not a number), kept within 32 bits.
std::int32_t samplesOf(double count) {
    constexpr double largest = std::numeric_limits<std::int32_t>::max();
    // Written as a negation so that NaN also takes this branch, before a cast that could not
    // represent it.
    if (!(std::ceil(count) < largest)) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(std::ceil(count));
}

double lowestSweepFrequencyAboveZero(const Realisation& real) {
    double lowest = 0;
    for (const PlannedRun& run : planRuns(real)) {
        if (run.sweep && run.frequencyHz > 0 && (lowest == 0 || run.frequencyHz < lowest)) {
            lowest = run.frequencyHz;
        }
    }
    return lowest;
}

}  // namespace

double slowestPoleRadius(std::span<const Section> cascade) {
    double radius = 0;
    for (const Section& section : cascade) {
        const double r = largerRootMagnitude(section.a1, section.a2);
        // Returned at once because std::max(radius, r) would keep the old radius and lose the NaN.
        if (std::isnan(r)) {
            return r;
        }
        radius = std::max(radius, r);
    }
    return radius;
}

std::int32_t poleSettlingSamples(double radius, std::int16_t aluBits) {
    if (!(radius > 0 && radius < 1)) {
        return 0;
    }
    const double largestWord = largestAluWord(aluBits);
    if (largestWord <= 1) {
        return 0;
    }
    // Solves radius^n * largestWord = 1 for n. Radius 0.99 and largest word 32765 give 1034.5, so
    // 1035 samples, and chooseRunLength makes 4 * 1035 / 3 = 1380 of them.
    return samplesOf(std::log(largestWord) / -std::log(radius));
}

RunLength chooseRunLength(std::int32_t ruleSamples, std::optional<std::int32_t> given,
                          std::span<const Section> quantised, const Realisation& real,
                          double sampleRateHz) {
    RunLength length;
    length.ruleSamples = ruleSamples;
    length.slowestPoleRadius = slowestPoleRadius(quantised);
    length.lowestFrequencyHz = lowestSweepFrequencyAboveZero(real);
    length.poleSamples =
        samplesOf(4.0 * poleSettlingSamples(length.slowestPoleRadius, real.aluBits) / 3);
    const double period =
        length.lowestFrequencyHz > 0 ? sampleRateHz / length.lowestFrequencyHz : 0;
    length.periodSamples = samplesOf(4 * period);
    length.neededSamples = std::max(length.poleSamples, length.periodSamples);
    if (given) {
        length.samples = *given;
        length.reason = RunLengthReason::Given;
    } else if (ruleSamples >= length.neededSamples) {
        length.samples = ruleSamples;
    } else {
        // If the cap is no longer than the rule's length, nothing was lengthened and the reason
        // stays Rule.
        length.samples = std::min(length.neededSamples, kLongestCommandRun);
        length.reason =
            length.samples > ruleSamples ? RunLengthReason::Lengthened : RunLengthReason::Rule;
    }
    return length;
}

}  // namespace zel
