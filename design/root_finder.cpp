#include "design/root_finder.h"

#include <cmath>
#include <utility>

#include "platform/arith.h"

namespace zel {
namespace {

constexpr int kStartsPerRoot = 5;
constexpr int kStepsPerSearch = 500;
constexpr double kConvergedStep = 1e-5;
// A root with |Im| below this share of |Re| is taken as real.
constexpr double kRealRootSlope = 1e-4;
// Imaginary parts that sum to no more than this make all four roots real.
constexpr double kAllRealBound = 1e-5;

struct Complex {
    double re;
    double im;
};

Complex plus(Complex a, Complex b) {
    return {a.re + b.re, a.im + b.im};
}

Complex scaled(double factor, Complex a) {
    return {factor * a.re, factor * a.im};
}

Complex times(Complex a, Complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// W: the working copy in descending order, W[1] the leading coefficient, degree d; every root
// found is divided out of it.
struct WorkingPolynomial {
    Quartic W{};
    int d = 0;
    int degree() const { return d; }
    double coefficient(int k) const { return W[d + 1 - k]; }
};

// P: the input in ascending order, P[1] the constant term, degree dp; divided only by w, once
// per zero root, and used to polish the roots found on W.
struct PolishingPolynomial {
    Quartic P{};
    int dp = 0;
    int degree() const { return dp; }
    double coefficient(int k) const { return P[k + 1]; }
};

// Roots in the order found, a complex root followed by its conjugate. A complex root taken
// while W is linear can push one root beyond the degree; it is kept but never used.
struct RootList {
    CheckedArray<Complex, 1, kQuarticDegree + 1> root{};
    int count = 0;
    void record(Complex z) { root[++count] = z; }
};

enum class StepResult { Moved, Converged, FlatDerivative };

// One Newton step from z, summing the powers of z term by term. A vanishing |D|^2 leaves z
// where it is.
template <typename Polynomial>
StepResult newtonStep(const Polynomial& poly, Complex& z) {
    Complex p{1, 0};
    Complex F{poly.coefficient(0), 0};
    Complex D{0, 0};
    for (int k = 1; k <= poly.degree(); ++k) {
        const double ck = poly.coefficient(k);
        D = plus(D, scaled(k * ck, p));
        p = times(p, z);
        F = plus(F, scaled(ck, p));
    }
    const double dd = D.re * D.re + D.im * D.im;
    if (dd == 0) {
        return StepResult::FlatDerivative;
    }
    // -F/D as F times the conjugate of D over |D|^2.
    const Complex delta{-(F.re * D.re + F.im * D.im) / dd, -(F.im * D.re - F.re * D.im) / dd};
    z = plus(z, delta);
    if (std::fabs(delta.re) + std::fabs(delta.im) < kConvergedStep) {
        return StepResult::Converged;
    }
    return StepResult::Moved;
}

// Newton from one start on W; false when the start is abandoned or its steps are used up.
bool convergeFromStart(const WorkingPolynomial& w, Complex& z) {
    for (int step = 0; step < kStepsPerSearch; ++step) {
        switch (newtonStep(w, z)) {
            case StepResult::Converged:
                return true;
            case StepResult::FlatDerivative:
                return false;
            case StepResult::Moved:
                break;
        }
    }
    return false;
}

// An abandoned start counts as used like an exhausted one, so a root costs at most five
// starts and the search always ends.
Complex searchRoot(const WorkingPolynomial& w) {
    RootStart start = kRootStartSeed;
    for (int used = 1; used <= kStartsPerRoot; ++used) {
        start = nextRootStart(start);
        Complex z{start.x, start.y};
        if (convergeFromStart(w, z)) {
            return z;
        }
    }
    throw RootFinderFailure{RootFinderFailure::Reason::NoConvergence};
}

// Refines a root of W on P, which deflation has not disturbed. Not converging is no error:
// the point after the last step is taken; a vanishing derivative keeps the unpolished root.
Complex polish(const PolishingPolynomial& p, Complex unpolished) {
    Complex z = unpolished;
    for (int step = 0; step < kStepsPerSearch; ++step) {
        switch (newtonStep(p, z)) {
            case StepResult::Converged:
                return z;
            case StepResult::FlatDerivative:
                return unpolished;
            case StepResult::Moved:
                break;
        }
    }
    return z;
}

bool isComplexRoot(Complex z) {
    return std::fabs(z.im) - kRealRootSlope * std::fabs(z.re) >= 0;
}

// Divides W by w^2 - u w + v (v = 0 for a real root, whose factor is w - u), keeping the
// quotient in W[1..d+1] and dropping the remainder; d is already the quotient's degree.
void deflate(WorkingPolynomial& w, double u, double v) {
    w.W[2] = w.W[2] + u * w.W[1];
    for (int i = 2; i <= w.d; ++i) {
        w.W[i + 1] = w.W[i + 1] + u * w.W[i] - v * w.W[i - 1];
    }
}

void takeRoot(WorkingPolynomial& w, RootList& roots, Complex z) {
    if (isComplexRoot(z)) {
        w.d = w.d - 2;
        roots.record(z);
        roots.record({z.re, -z.im});
        deflate(w, 2 * z.re, z.re * z.re + z.im * z.im);
    } else {
        w.d = w.d - 1;
        roots.record({z.re, 0});
        deflate(w, z.re, 0);
    }
}

// A constant term of exactly 0: the root 0, divided out of W and P without any iteration.
void takeZeroRoot(WorkingPolynomial& w, PolishingPolynomial& p, RootList& roots) {
    roots.record({0, 0});
    w.d = w.d - 1;
    for (int i = 1; i <= p.dp; ++i) {
        p.P[i] = p.P[i + 1];
    }
    p.dp = p.dp - 1;
}

// Stable bubble sort of the first n roots by |Im|: a root keeps its place among equals, so a
// conjugate stays next to its root and real roots keep the order found.
void orderByImaginaryPart(RootList& roots, int n) {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 1; i <= n - 1; ++i) {
            if (std::fabs(roots.root[i + 1].im) < std::fabs(roots.root[i].im)) {
                std::swap(roots.root[i], roots.root[i + 1]);
                swapped = true;
            }
        }
    }
}

void realPairFactor(Complex a, Complex b, double& constant, double& linear) {
    constant = a.re * b.re;
    linear = -(a.re + b.re);
}

void complexPairFactor(Complex a, double& constant, double& linear) {
    constant = a.im * a.im + a.re * a.re;
    linear = -2 * a.re;
}

void writeFactors(const RootList& roots, int n, Quartic& polyCoeff) {
    double imaginarySum = 0;
    int realCount = 0;
    for (int i = 1; i <= n; ++i) {
        imaginarySum = imaginarySum + std::fabs(roots.root[i].im);
        if (roots.root[i].im == 0) {
            ++realCount;
        }
    }
    const auto& r = roots.root;
    if (imaginarySum <= kAllRealBound) {
        realPairFactor(r[1], r[2], polyCoeff[1], polyCoeff[2]);
        realPairFactor(r[3], r[4], polyCoeff[3], polyCoeff[4]);
    } else if (realCount == 2) {
        realPairFactor(r[1], r[2], polyCoeff[1], polyCoeff[2]);
        complexPairFactor(r[3], polyCoeff[3], polyCoeff[4]);
    } else {
        complexPairFactor(r[1], polyCoeff[1], polyCoeff[2]);
        complexPairFactor(r[3], polyCoeff[3], polyCoeff[4]);
    }
}

}  // namespace

RootStart nextRootStart(RootStart previous) {
    return {-10 * previous.y, -10 * previous.x};
}

void factorQuartic(Quartic& polyCoeff) {
    constexpr int n = kQuarticDegree;
    if (polyCoeff[n + 1] == 0) {
        throw RootFinderFailure{RootFinderFailure::Reason::ZeroLeadingCoefficient};
    }
    WorkingPolynomial w;
    PolishingPolynomial p;
    for (int i = 1; i <= n + 1; ++i) {
        w.W[i] = polyCoeff[n + 2 - i];
        p.P[i] = polyCoeff[i];
    }
    w.d = n;
    p.dp = n;

    RootList roots;
    while (w.d > 0) {
        if (w.coefficient(0) == 0) {
            takeZeroRoot(w, p, roots);
        } else {
            takeRoot(w, roots, polish(p, searchRoot(w)));
        }
    }
    orderByImaginaryPart(roots, n);
    writeFactors(roots, n, polyCoeff);
}

}  // namespace zel
