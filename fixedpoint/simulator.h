#pragma once
// The cascade simulator: the test signals, one sample through the cascade in floating point
// or in the saturating fixed-point arithmetic, the arithmetic-unit quantiser and the overflow
// check. The cascade's registers belong to the run that steps it, not to the design.
#include <cstdint>

#include "fixedpoint/overflow_log.h"
#include "model/design_state.h"

namespace zel {

// What the sections of a cascade hold between samples: section k's input (sectionInput[k + 1]
// is its output passed on), its output and its two states.
struct CascadeRegisters {
    CheckedArray<double, 1, kMaxPoles> sectionInput{};
    CheckedArray<double, 1, kMaxPoles> sectionOutput{};
    CheckedArray<double, 1, kMaxPoles> sectionState1{};
    CheckedArray<double, 1, kMaxPoles> sectionState2{};
};

// The outputs a run keeps, sample n at place n (the scaling pass stores them interleaved).
using OutputSamples = CheckedArray<double, 1, kMaxOutputSamples>;

// The circle constants of the test signals, decimal as written, not pi to full precision.
inline constexpr double kCircle = 3.14159;
inline constexpr double kFullCircle = 6.28318;
// The arithmetic unit never holds more than this, whatever its word length.
inline constexpr double kAluCeiling = 32765;

// 2^x as exp(x ln 2): not exact for most x (2^7 comes out just below 128).
double powerOfTwo(double x);
// The largest magnitude the arithmetic unit holds, 2^(aluBits-1) up to kAluCeiling, exactly
// (for what the analysis says of the word length, not for the simulator's own clamp).
double largestAluWord(std::int16_t aluBits);

// The kind's test wave (kindRules): the constant A (low-pass, band-stop), A cos(nP) (high-pass)
// or a sine at the band centre (band-pass). Rounded halves to even.
std::int16_t kindTestSample(FilterKind filterKind, std::int32_t n, double bandCentreHz,
                            double sampleRateHz, double signalAmplitude);
// A sine at frequencyHz, 0 for n <= 0.
std::int16_t sweepSample(std::int32_t n, double signalAmplitude, double sampleRateHz,
                         double frequencyHz);
// What the inputs of the runs depend on besides a sweep run's frequency.
struct TestSignal {
    FilterKind filterKind;
    double bandCentreHz;
    double sampleRateHz;
    double signalAmplitude;
};
TestSignal testSignalOf(const Specification& spec, const CascadeDesign& design,
                        const Realisation& real);
// Sample n into section 1: a sweep run's sine at frequencyHz, or the kind's test signal in the
// reference run.
std::int16_t runInputSample(const TestSignal& t, bool sweep, double frequencyHz, std::int32_t n);

// Section k of the scaling pass: sectionInput[k] through g (1 + b1 z^-1 + b2 z^-2) /
// (1 + a1 z^-1 + a2 z^-2), g = normFactor[k], into sectionOutput[k] and sectionInput[k + 1].
void floatSectionStep(const CascadeDesign& design, CascadeRegisters& r, int k);
// One input sample through all sections in floating point.
void floatStep(const CascadeDesign& design, CascadeRegisters& r, double x);

// The scaling factor of a section: 1/measuredGain, or 1 when the gain could not be measured
// (the scaling pass stores 0 then).
double scalingFactor(double measuredGain);
// The factor of a section's input in the fixed-point runs: its scaling factor times its
// normFactor.
double fixedSectionGain(double normFactor, double measuredGain);

// A gain or factor of each section, section k at place k.
using SectionGains = CheckedArray<double, 1, kMaxSections>;
// What the fixed-point steps read: the quantised cascade, the factor of each section's input
// and the arithmetic unit's word length.
struct FixedPointCascade {
    const CascadeDesign& design;
    SectionGains inputGain;  // fixedSectionGain of sections 1..sectionCount, 0 beyond
    std::int16_t aluBits;
};
// The cascade the fixed-point runs step, with the gains the scaling pass measured. The input
// factors are formed here once rather than at every sample.
FixedPointCascade fixedPointCascadeOf(const CascadeDesign& design, const SectionGains& measuredGain,
                                      std::int16_t aluBits);
// One input sample through all sections, every stored value quantised, every section output
// checked for overflow: the reports go into the run's log as sample n.
void fixedStep(const FixedPointCascade& cascade, CascadeRegisters& r, double x, std::int32_t n,
               RunOverflowLog& overflows);

// Saturates v at 32765 and at 2^(aluBits - 1), then rounds it halves to even. A value too
// large for any integer saturates as well.
void aluQuantise(double& v, std::int16_t aluBits);
// How many limits v (already quantised) sits at: the ceiling of 32765 and the word's own limit
// count separately, as the analysis has always counted them.
int overflowEvents(double v, std::int16_t aluBits);

}  // namespace zel
