/*
 * Generates the 16-bit test samples and passes one sample at a time through a cascade of
 * second-order sections, either in plain double precision or with every stored value rounded and
 * clamped to the ALU word. Both steps use the same recurrence and keep their history in the
 * caller's CascadeRegisters, so samples must be fed in time order. The fixed-point step needs a
 * FixedPointCascade built beforehand, in which the measured gains are already folded into the
 * section input gains.
 */
#include "fixedpoint/simulator.h"

#include <algorithm>
#include <cmath>

#include "model/kind_rules.h"
#include "platform/arith.h"

namespace zel {
namespace {

// |Round(v)| without converting to an integer, so that no value is out of range: halves go
// to even in the default rounding mode, as Round does.
double roundedMagnitude(double v) {
    return std::fabs(std::nearbyint(v));
}

double clampTo(double v, double limit) {
    return v > 0 ? limit : -limit;
}

// 2^(aluBits - 1). The exponential would be most of the cost of every quantisation, and the
// word length stays the same for a whole analysis, so the last one is remembered.
double wordLimit(std::int16_t aluBits) {
    // The starting pair is already consistent, since one bit gives 2^0 = 1. Each thread has its
    // own pair, so analyses on different threads cannot mix a word length with another's limit.
    thread_local std::int16_t lastBits = 1;
    thread_local double lastLimit = 1;
    if (aluBits != lastBits) {
        lastBits = aluBits;
        lastLimit = powerOfTwo(aluBits - 1);
    }
    return lastLimit;
}

}  // namespace

double powerOfTwo(double x) {
    return std::exp(x * std::log(2.0));
}

double largestAluWord(std::int16_t aluBits) {
    return std::min(kAluCeiling, std::ldexp(1.0, aluBits - 1));
}

std::int16_t kindTestSample(FilterKind filterKind, std::int32_t n, double bandCentreHz,
                            double sampleRateHz, double signalAmplitude) {
    switch (kindRules(filterKind).testWave) {
        case TestWave::Constant:
            return roundToInt16(signalAmplitude);
        case TestWave::HalfRateCosine:
            return roundToInt16(signalAmplitude * std::cos(n * kCircle));
        case TestWave::CentreSine:
            return roundToInt16(signalAmplitude *
                                std::sin(((n * kFullCircle) * bandCentreHz) / sampleRateHz));
    }
    failRangeCheck();
}

std::int16_t sweepSample(std::int32_t n, double signalAmplitude, double sampleRateHz,
                         double frequencyHz) {
    if (n <= 0) {
        return 0;
    }
    return roundToInt16(signalAmplitude *
                        std::sin(((frequencyHz * 2) * kCircle * n) / sampleRateHz));
}

TestSignal testSignalOf(const Specification& spec, const CascadeDesign& design,
                        const Realisation& real) {
    return {spec.filterKind, design.bandCentreHz, spec.sampleRateHz, real.signalAmplitude};
}

std::int16_t runInputSample(const TestSignal& t, bool sweep, double frequencyHz, std::int32_t n) {
    if (sweep) {
        return sweepSample(n, t.signalAmplitude, t.sampleRateHz, frequencyHz);
    }
    return kindTestSample(t.filterKind, n, t.bandCentreHz, t.sampleRateHz, t.signalAmplitude);
}

void floatSectionStep(const CascadeDesign& design, CascadeRegisters& r, int k) {
    const double g = design.normFactor[k];
    const Section& s = design.sectionCoeffs[k];
    const double x = r.sectionInput[k];
    // The order of these three lines matters: the output needs the old first state, and the first
    // state needs the old second state before that is overwritten. b0 and a0 are not read, so the
    // step realises a section in which both are 1, and g carries the gain.
    r.sectionOutput[k] = g * x + r.sectionState1[k];
    r.sectionState1[k] = g * s.b1 * x - s.a1 * r.sectionOutput[k] + r.sectionState2[k];
    r.sectionState2[k] = g * s.b2 * x - s.a2 * r.sectionOutput[k];
    // This also runs for the last section, so sectionInput needs an element at sectionCount + 1,
    // which then holds the cascade's output.
    r.sectionInput[k + 1] = r.sectionOutput[k];
}

void floatStep(const CascadeDesign& design, CascadeRegisters& r, double x) {
    r.sectionInput[1] = x;
    for (int k = 1; k <= design.sectionCount; ++k) {
        floatSectionStep(design, r, k);
    }
}

double scalingFactor(double measuredGain) {
    // A section that measured no gain keeps the factor 1 instead of an infinite one; a gain of 4
    // gives 0.25.
    return measuredGain == 0 ? 1.0 : 1 / measuredGain;
}

double fixedSectionGain(double normFactor, double measuredGain) {
    return scalingFactor(measuredGain) * normFactor;
}

FixedPointCascade fixedPointCascadeOf(const CascadeDesign& design, const SectionGains& measuredGain,
                                      std::int16_t aluBits) {
    FixedPointCascade cascade{design, {}, aluBits};
    for (int k = 1; k <= design.sectionCount; ++k) {
        cascade.inputGain[k] = fixedSectionGain(design.normFactor[k], measuredGain[k]);
    }
    return cascade;
}

// The reference runs spend their time in this loop: aligned to a cache line, its speed does not
// hang on the size of the functions before it.
[[gnu::aligned(64)]] void fixedStep(const FixedPointCascade& cascade, CascadeRegisters& r, double x,
                                    std::int32_t n, RunOverflowLog& overflows) {
    const CascadeDesign& design = cascade.design;
    const std::int16_t aluBits = cascade.aluBits;
    r.sectionInput[1] = x;
    for (int k = 1; k <= design.sectionCount; ++k) {
        const double g = cascade.inputGain[k];
        const Section& s = design.sectionCoeffs[k];
        const double in = r.sectionInput[k];
        r.sectionOutput[k] = g * in + r.sectionState1[k];
        // Quantised before the feedback products use it, so the rounding error circulates through
        // the states as it would in the word-length-limited filter.
        aluQuantise(r.sectionOutput[k], aluBits);
        r.sectionState1[k] = g * s.b1 * in - s.a1 * r.sectionOutput[k] + r.sectionState2[k];
        aluQuantise(r.sectionState1[k], aluBits);
        r.sectionState2[k] = g * s.b2 * in - s.a2 * r.sectionOutput[k];
        aluQuantise(r.sectionState2[k], aluBits);
        r.sectionInput[k + 1] = r.sectionOutput[k];
        aluQuantise(r.sectionInput[k + 1], aluBits);
        // Only the word handed to the next section is counted; a state that was clamped above is
        // not logged itself.
        logOverflows(overflows, k, n, overflowEvents(r.sectionInput[k + 1], aluBits));
    }
}

// Four times per section and sample of the reference runs: aligned as fixedStep is.
[[gnu::aligned(64)]] void aluQuantise(double& v, std::int16_t aluBits) {
    // The test looks at the rounded magnitude: with a limit of 1, 1.4 rounds to 1 and passes,
    // while 1.5 rounds to 2 and is clamped. Infinity is clamped as well, but NaN fails both
    // comparisons and stays NaN.
    if (roundedMagnitude(v) > kAluCeiling) {
        v = clampTo(v, kAluCeiling);
    }
    const double limit = wordLimit(aluBits);
    if (roundedMagnitude(v) > limit) {
        v = clampTo(v, limit);
    }
    v = std::nearbyint(v);
}

int overflowEvents(double v, std::int16_t aluBits) {
    // The two limits count separately, giving 0, 1 or 2. Equality counts because the value arrives
    // already clamped: with aluBits 1, both 3.7 and 0.6 arrive as 1 and count against the word
    // limit.
    return static_cast<int>(roundedMagnitude(v) >= kAluCeiling) +
           static_cast<int>(roundedMagnitude(v) >= wordLimit(aluBits));
}

}  // namespace zel
