#include "design/normalisation.h"

#include <cmath>

namespace zel {
namespace {

// The sine and the cosine of an edge's angle, as the numerator ("over") and the denominator
// ("under") of its quotient; the high-pass substitution swaps them.
struct EdgeQuotient {
    double over, under;
};

EdgeQuotient edgeQuotient(double sampleRateHz, double edgeHz, bool swapped) {
    const double theta = (edgeHz / sampleRateHz) * kP;
    if (swapped) {
        return {std::cos(theta), std::sin(theta)};
    }
    return {std::sin(theta), std::cos(theta)};
}

// Low-pass: the cotangent of the pass edge's angle, and the stop edge's image the constant
// times the tangent of its angle; high-pass: tangent and cotangent.
EdgeNormalisation normaliseEdges(double sampleRateHz, double passEdgeHz, double stopEdgeHz,
                                 bool highPass) {
    const EdgeQuotient pass = edgeQuotient(sampleRateHz, passEdgeHz, highPass);
    const EdgeQuotient stop = edgeQuotient(sampleRateHz, stopEdgeHz, highPass);
    EdgeNormalisation n{};
    n.bilinearConstant = pass.under / pass.over;
    n.prototypeStopEdge = (n.bilinearConstant * stop.over) / stop.under;
    return n;
}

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

EdgeNormalisation normaliseLowPass(double sampleRateHz, double passEdgeHighHz,
                                   double stopEdgeHighHz) {
    return normaliseEdges(sampleRateHz, passEdgeHighHz, stopEdgeHighHz, false);
}

EdgeNormalisation normaliseHighPass(double sampleRateHz, double stopEdgeLowHz,
                                    double passEdgeLowHz) {
    return normaliseEdges(sampleRateHz, passEdgeLowHz, stopEdgeLowHz, true);
}

BandNormalisation normaliseBandPass(double sampleRateHz, double passEdgeHighHz,
                                    double passEdgeLowHz, double stopEdgeLowHz,
                                    double stopEdgeHighHz) {
    return normaliseBand({cotangentOfDelta, bandPassImage}, sampleRateHz, passEdgeHighHz,
                         passEdgeLowHz, stopEdgeLowHz, stopEdgeHighHz);
}

BandNormalisation normaliseBandStop(double sampleRateHz, double passEdgeHighHz,
                                    double passEdgeLowHz, double stopEdgeLowHz,
                                    double stopEdgeHighHz) {
    return normaliseBand({tangentOfDelta, bandStopImage}, sampleRateHz, passEdgeHighHz,
                         passEdgeLowHz, stopEdgeLowHz, stopEdgeHighHz);
}

}  // namespace zel
