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

// The band-pass and the band-stop substitution differ in the bilinear constant (cotangent or
// tangent of half the bandwidth) and in the image of a stop edge.
struct BandSubstitution {
    double (*bilinear)(const BandAngles& a);
    double (*stopEdgeImage)(double c, double alpha, double omega);
};

double cotangentOfDelta(const BandAngles& a) {
    return std::cos(a.delta) / std::sin(a.delta);
}

double tangentOfDelta(const BandAngles& a) {
    return std::sin(a.delta) / std::cos(a.delta);
}

struct BandNormalisation {
    double bilinearConstant, bandCentreFactor, prototypeStopEdge;
};

BandNormalisation normaliseBand(const BandSubstitution& substitution, double sampleRateHz,
                                double passEdgeHighHz, double passEdgeLowHz, double stopEdgeLowHz,
                                double stopEdgeHighHz) {
    const BandAngles a = bandAngles(sampleRateHz, passEdgeHighHz, passEdgeLowHz);
    BandNormalisation n{};
    n.bilinearConstant = substitution.bilinear(a);
    n.bandCentreFactor = bandCentreParameter(a);
    const double low = substitution.stopEdgeImage(n.bilinearConstant, n.bandCentreFactor,
                                                  stopEdgeAngle(sampleRateHz, stopEdgeLowHz));
    const double high = substitution.stopEdgeImage(n.bilinearConstant, n.bandCentreFactor,
                                                   stopEdgeAngle(sampleRateHz, stopEdgeHighHz));
    n.prototypeStopEdge = smallerMagnitude(low, high);
    return n;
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
    const BandNormalisation n =
        normaliseBand({cotangentOfDelta, bandPassImage}, sampleRateHz, passEdgeHighHz,
                      passEdgeLowHz, stopEdgeLowHz, stopEdgeHighHz);
    bilinearConstant = n.bilinearConstant;
    bandCentreFactor = n.bandCentreFactor;
    prototypeStopEdge = n.prototypeStopEdge;
}

void normaliseBandStop(double sampleRateHz, double passEdgeHighHz, double passEdgeLowHz,
                       double stopEdgeLowHz, double stopEdgeHighHz, double& prototypeStopEdge,
                       double& bandCentreFactor, double& bilinearConstant) {
    const BandNormalisation n =
        normaliseBand({tangentOfDelta, bandStopImage}, sampleRateHz, passEdgeHighHz, passEdgeLowHz,
                      stopEdgeLowHz, stopEdgeHighHz);
    prototypeStopEdge = n.prototypeStopEdge;
    bandCentreFactor = n.bandCentreFactor;
    bilinearConstant = n.bilinearConstant;
}

}  // namespace zel
