#include "headless/ideal_response.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "fixedpoint/simulator.h"

namespace zel {
namespace {

// A polynomial of the section in z^-1, its terms 1, 2, 3 the coefficients of z^-2, z^-1, z^0.
std::complex<double> partAt(const CheckedArray<double, 1, 3>& terms, std::complex<double> zInv) {
    return (terms[1] * zInv + terms[2]) * zInv + terms[3];
}

}  // namespace

double cascadeMagnitudeDb(const SectionArray& cascade, std::int16_t sectionCount, double gain,
                          double frequencyHz, double sampleRateHz) {
    const double omega = 2 * std::numbers::pi * frequencyHz / sampleRateHz;
    const std::complex<double> zInv = std::polar(1.0, -omega);
    // Summing decibels keeps a deep stop band of many sections from underflowing.
    double decibels = 20 * std::log10(std::fabs(gain));
    for (int k = 1; k <= sectionCount; ++k) {
        const Biquad& section = cascade[k];
        decibels += 20 * std::log10(std::abs(partAt(section.coef[kNumerator], zInv)) /
                                    std::abs(partAt(section.coef[kDenominator], zInv)));
    }
    return decibels;
}

double scalingDb(const CascadeDesign& design, const AnalysisResults& analysis) {
    double decibels = 0;
    for (int k = 1; k <= design.sectionCount; ++k) {
        decibels += 20 * std::log10(scalingFactor(analysis.measuredGain[k]));
    }
    return decibels;
}

}  // namespace zel
