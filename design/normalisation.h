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

void normaliseLowPass(double sampleRateHz, double passEdgeHighHz, double stopEdgeHighHz,
                      double& bilinearConstant, double& prototypeStopEdge);
void normaliseHighPass(double sampleRateHz, double stopEdgeLowHz, double passEdgeLowHz,
                       double& bilinearConstant, double& prototypeStopEdge);
void normaliseBandPass(double sampleRateHz, double passEdgeHighHz, double passEdgeLowHz,
                       double stopEdgeLowHz, double stopEdgeHighHz, double& bandCentreFactor,
                       double& bilinearConstant, double& prototypeStopEdge);
void normaliseBandStop(double sampleRateHz, double passEdgeHighHz, double passEdgeLowHz,
                       double stopEdgeLowHz, double stopEdgeHighHz, double& prototypeStopEdge,
                       double& bandCentreFactor, double& bilinearConstant);

}  // namespace zel
