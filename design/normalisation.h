#pragma once
// Reduces every filter kind to one analogue low-pass prototype with its pass edge at 1: the
// constant of the bilinear substitution, the band centre parameter and the prototype's stop
// edge.
namespace zel {

// The circle constants of the design and of the test signals. They are the decimals the
// designed coefficients have always been computed with, not pi to full precision: they move
// the coefficients in the sixth significant digit, and results are compared to more digits.
inline constexpr double kP = 3.14159;
inline constexpr double kP2 = 6.28318;

// The low-pass and high-pass kinds: the constant of the bilinear substitution and the image of
// the stop edge.
struct EdgeNormalisation {
    double bilinearConstant;
    double prototypeStopEdge;
};

// The band kinds add the band centre parameter of their substitution.
struct BandNormalisation {
    double bilinearConstant;
    double bandCentreFactor;
    double prototypeStopEdge;
};

EdgeNormalisation normaliseLowPass(double sampleRateHz, double passEdgeHighHz,
                                   double stopEdgeHighHz);
EdgeNormalisation normaliseHighPass(double sampleRateHz, double stopEdgeLowHz,
                                    double passEdgeLowHz);
BandNormalisation normaliseBandPass(double sampleRateHz, double passEdgeHighHz,
                                    double passEdgeLowHz, double stopEdgeLowHz,
                                    double stopEdgeHighHz);
BandNormalisation normaliseBandStop(double sampleRateHz, double passEdgeHighHz,
                                    double passEdgeLowHz, double stopEdgeLowHz,
                                    double stopEdgeHighHz);

}  // namespace zel
