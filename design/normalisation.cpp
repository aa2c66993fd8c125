#include "design/normalisation.h"

#include <cmath>

namespace zel {
namespace {

// Half the bandwidth and half the sum of the pass edges, as digital angles.
struct BandAngles {
    double delta;
    double sigma;
};

BandAngles bandAngles(double sampleRateHz, double passEdgeHighHz, double passEdgeLowHz) {
    return {((passEdgeHighHz - passEdgeLowHz) * kP) / sampleRateHz,
            ((passEdgeHighHz + passEdgeLowHz) * kP) / sampleRateHz};
}

double bandCentreParameter(const BandAngles& a) {
    return std::cos(a.sigma) / std::cos(a.delta);
}

// The stop edges' full digital angle, not the half angle of the pass edges.
double stopEdgeAngle(double sampleRateHz, double stopEdgeHz) {
    return (stopEdgeHz * kP2) / sampleRateHz;
}

double bandPassImage(double c, double alpha, double omega) {
    return c * ((alpha - std::cos(omega)) / std::sin(omega));
}

double bandStopImage(double c, double alpha, double omega) {
    return (c * std::sin(omega)) / (alpha - std::cos(omega));
}

// The stricter stop edge, the one whose image lies nearer the pass band, sets the prototype.
double smallerMagnitude(double imageOfLowEdge, double imageOfHighEdge) {
    if (std::fabs(imageOfHighEdge) <= std::fabs(imageOfLowEdge)) {
        return std::fabs(imageOfHighEdge);
    }
    return std::fabs(imageOfLowEdge);
}

}  // namespace

void normaliseLowPass(double sampleRateHz, double passEdgeHighHz, double stopEdgeHighHz,
                      double& bilinearConstant, double& prototypeStopEdge) {
    const double thetaP = (passEdgeHighHz / sampleRateHz) * kP;
    const double thetaS = (stopEdgeHighHz / sampleRateHz) * kP;
    bilinearConstant = std::cos(thetaP) / std::sin(thetaP);
    prototypeStopEdge = (bilinearConstant * std::sin(thetaS)) / std::cos(thetaS);
}

void normaliseHighPass(double sampleRateHz, double stopEdgeLowHz, double passEdgeLowHz,
                       double& bilinearConstant, double& prototypeStopEdge) {
    const double thetaS = (stopEdgeLowHz / sampleRateHz) * kP;
    const double thetaP = (passEdgeLowHz / sampleRateHz) * kP;
    bilinearConstant = std::sin(thetaP) / std::cos(thetaP);
    prototypeStopEdge = (bilinearConstant * std::cos(thetaS)) / std::sin(thetaS);
}

void normaliseBandPass(double sampleRateHz, double passEdgeHighHz, double passEdgeLowHz,
                       double stopEdgeLowHz, double stopEdgeHighHz, double& bandCentreFactor,
                       double& bilinearConstant, double& prototypeStopEdge) {
    const BandAngles a = bandAngles(sampleRateHz, passEdgeHighHz, passEdgeLowHz);
    bilinearConstant = std::cos(a.delta) / std::sin(a.delta);
    bandCentreFactor = bandCentreParameter(a);
    const double low = bandPassImage(bilinearConstant, bandCentreFactor,
                                     stopEdgeAngle(sampleRateHz, stopEdgeLowHz));
    const double high = bandPassImage(bilinearConstant, bandCentreFactor,
                                      stopEdgeAngle(sampleRateHz, stopEdgeHighHz));
    prototypeStopEdge = smallerMagnitude(low, high);
}

void normaliseBandStop(double sampleRateHz, double passEdgeHighHz, double passEdgeLowHz,
                       double stopEdgeLowHz, double stopEdgeHighHz, double& prototypeStopEdge,
                       double& bandCentreFactor, double& bilinearConstant) {
    const BandAngles a = bandAngles(sampleRateHz, passEdgeHighHz, passEdgeLowHz);
    bilinearConstant = std::sin(a.delta) / std::cos(a.delta);
    bandCentreFactor = bandCentreParameter(a);
    const double low = bandStopImage(bilinearConstant, bandCentreFactor,
                                     stopEdgeAngle(sampleRateHz, stopEdgeLowHz));
    const double high = bandStopImage(bilinearConstant, bandCentreFactor,
                                      stopEdgeAngle(sampleRateHz, stopEdgeHighHz));
    prototypeStopEdge = smallerMagnitude(low, high);
}

}  // namespace zel
