#include "headless/ideal_response.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "fixedpoint/simulator.h"

namespace zel {
namespace {

// A polynomial of the section in z^-1, given by its coefficients of z^-2, z^-1, z^0.
std::complex<double> partAt(double z2, double z1, double z0, std::complex<double> zInv) {
    return (z2 * zInv + z1) * zInv + z0;
}

}  // namespace

double cascadeMagnitudeDb(std::span<const Section> cascade, double gain, double frequencyHz,
                          double sampleRateHz) {
    const double omega = 2 * std::numbers::pi * frequencyHz / sampleRateHz;
    const std::complex<double> zInv = std::polar(1.0, -omega);
    // Summing decibels keeps a deep stop band of many sections from underflowing.
    double decibels = 20 * std::log10(std::fabs(gain));
    for (const Section& s : cascade) {
        decibels += 20 * std::log10(std::abs(partAt(s.b2, s.b1, s.b0, zInv)) /
                                    std::abs(partAt(s.a2, s.a1, s.a0, zInv)));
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
