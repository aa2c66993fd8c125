#include "headless/default_sweep.h"

#include <algorithm>
#include <vector>

#include "fixedpoint/signal_rules.h"
#include "fixedpoint/sweep_plan.h"
#include "headless/mask_bands.h"
#include "headless/report_numbers.h"

namespace zel {
namespace {

// A step gives a band at least this many frequencies.
constexpr double kStepsPerBand = 4;

// The finest step a sweep of at most kMaxResponses frequencies from lowHz may take and still
// reach highHz (less one frequency, against the rounding of the accumulated steps).
double finestStep(double lowHz, double highHz, int frequencies) {
    return (highHz - lowHz) / frequencies;
}

// The step that leaves kStepsPerBand in the narrowest of `bands`, between `finest` and
// `coarsest`.
double stepForBands(const std::vector<MaskBand>& bands, double finest, double coarsest) {
    double step = coarsest;
    for (const MaskBand& band : bands) {
        step = std::min(step, (band.highHz - band.lowHz) / kStepsPerBand);
    }
    return std::max(step, finest);
}

Realisation asRealisation(const SweepOption& sweep) {
    Realisation real;
    real.sweepStartHz = sweepStartFrom(sweep.startHz);
    real.sweepEndHz = sweep.endHz;
    real.sweepStepHz = sweep.stepHz;
    return real;
}

bool reachesEveryBand(const Specification& spec, const SweepOption& sweep) {
    const std::vector<PlannedRun> runs = planRuns(asRealisation(sweep));
    for (const MaskBand& band : maskBands(spec)) {
        const bool reached = std::any_of(runs.begin(), runs.end(), [&](const PlannedRun& run) {
            return run.sweep && run.frequencyHz >= band.lowHz && run.frequencyHz <= band.highHz;
        });
        if (!reached) {
            return false;
        }
    }
    return true;
}

}  // namespace

SweepOption defaultSweep(const Specification& spec) {
    const double half = spec.sampleRateHz / 2;
    const double step =
        stepForBands(maskBands(spec), finestStep(0, half, kMaxResponses), spec.sampleRateHz / 200);
    return {step, half, step};
}

BandPoints bandPoints(const Specification& spec, const Realisation& sweep) {
    BandPoints points;
    for (const PlannedRun& run : planRuns(sweep)) {
        if (run.sweep) {
            points.pass += inPassBand(spec, run.frequencyHz) ? 1 : 0;
            points.stop += inStopBand(spec, run.frequencyHz) ? 1 : 0;
        }
    }
    return points;
}

std::optional<SweepOption> sweepCoveringBands(const Specification& spec) {
    const std::vector<MaskBand> bands = maskBands(spec);
    if (bands.empty()) {
        return std::nullopt;
    }
    if (const SweepOption whole = defaultSweep(spec); reachesEveryBand(spec, whole)) {
        return whole;
    }
    // The end bands need only their near edge; the bands between them lie wholly inside.
    const double low = bands.front().highHz;
    const double high = bands.back().lowHz;
    const std::vector<MaskBand> inner(bands.begin() + 1, bands.end() - 1);
    const double step = stepForBands(inner, finestStep(low, high, kMaxResponses - 2), high - low);
    const SweepOption span{low, high + step, step};
    if (reachesEveryBand(spec, span)) {
        return span;
    }
    return std::nullopt;
}

std::string coveringSweepAdvice(const Specification& spec) {
    const std::optional<SweepOption> sweep = sweepCoveringBands(spec);
    if (!sweep) {
        return "; полосы слишком узки для одной развертки из " + std::to_string(kMaxResponses) +
               " частот";
    }
    return "; частоты во всех полосах дает, например, --sweep " + shortNumber(sweep->startHz) +
           ":" + shortNumber(sweep->endHz) + ":" + shortNumber(sweep->stepHz);
}

}  // namespace zel
