#include "headless/default_sweep.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fixedpoint/signal_rules.h"
#include "fixedpoint/sweep_plan.h"
#include "headless/mask_bands.h"
#include "headless/report_numbers.h"

namespace zel {
namespace {

// A step gives a band at least this many frequencies.
constexpr double kStepsPerBand = 4;

// A sine at f with f/fs = a/p in lowest terms repeats every p samples and takes p phases
// evenly spaced around the circle, so its largest sample can lie half a phase step, pi/p, from
// the crest and read cos(pi/p) of it: 3 dB low at p = 4, 0.69 dB at 8. The default sweep has
// no frequency of a shorter period than this, so a settled peak reads at most cos(pi/16),
// 0.17 dB, low (measured: 0.07 dB). Its frequencies lie half a step off the multiples of the
// step, where fs/4, fs/8 and the other short periods of a step of fs/200 are, so that their
// periods divide twice the number of steps in fs. One hertz off a short period is as bad as on
// it over a run, so the start keeps to the half step where it can.
constexpr int kShortestPeriod = 16;

// How many whole-hertz starts are tried for one without a short period.
constexpr int kStartsTried = 64;

// Whether the sine at `hertz` repeats in fewer than kShortestPeriod samples; a frequency a
// rounding error away from such a fraction of the rate counts as on it.
bool hasShortPeriod(double hertz, double sampleRateHz) {
    const double cycles = hertz / sampleRateHz;
    for (int period = 1; period < kShortestPeriod; ++period) {
        const double turns = cycles * period;
        if (std::fabs(turns - std::round(turns)) < 1e-9) {
            return true;
        }
    }
    return false;
}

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

// The runs the sweep would make, planned once for every question asked of it.
std::vector<PlannedRun> runsOf(const SweepOption& sweep) {
    Realisation real;
    real.sweepStartHz = sweepStartFrom(sweep.startHz);
    real.sweepEndHz = sweep.endHz;
    real.sweepStepHz = sweep.stepHz;
    return planRuns(real);
}

bool avoidsShortPeriods(const std::vector<PlannedRun>& runs, double sampleRateHz) {
    return std::none_of(runs.begin(), runs.end(), [&](const PlannedRun& run) {
        return run.sweep && hasShortPeriod(run.frequencyHz, sampleRateHz);
    });
}

bool reachesEveryBand(const Specification& spec, const std::vector<PlannedRun>& runs) {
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

// The first whole-hertz start from a step and a half up whose sweep has no frequency of a
// short period and a frequency in every band of the mask (a step and a half itself at the
// usual rates; a later one where a band narrower than a step lies between its points), or a
// step and a half when none of the starts up to two and a half steps has. Not half a step:
// below about fs/200 a sine changes so little from sample to sample that the settle rule,
// whose first run counts samples within a hundredth of the converter's full scale, can take
// the samples rising to the crest as settled and end the run before it (20 Hz at 8000 Hz
// read 0.7 dB low, at a quarter of full scale 11 dB); the first frequency stays above the former
// start of one step.
SweepOption offsetFromShortPeriods(const Specification& spec, double stepHz) {
    const double firstHz = sweepStartFrom(stepHz * 1.5);
    const double endHz = spec.sampleRateHz / 2;
    for (int tried = 0; tried < kStartsTried; ++tried) {
        const SweepOption sweep{firstHz + tried, endHz, stepHz};
        if (sweep.startHz >= stepHz * 2.5) {
            break;
        }
        const std::vector<PlannedRun> runs = runsOf(sweep);
        if (avoidsShortPeriods(runs, spec.sampleRateHz) && reachesEveryBand(spec, runs)) {
            return sweep;
        }
    }
    return {firstHz, endHz, stepHz};
}

}  // namespace

SweepOption defaultSweep(const Specification& spec) {
    const double step =
        stepForBands(maskBands(spec), finestStep(0, spec.sampleRateHz / 2, kMaxResponses),
                     spec.sampleRateHz / 200);
    return offsetFromShortPeriods(spec, step);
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
    if (const SweepOption whole = defaultSweep(spec); reachesEveryBand(spec, runsOf(whole))) {
        return whole;
    }
    // The end bands need only their near edge; the bands between them lie wholly inside.
    const double low = bands.front().highHz;
    const double high = bands.back().lowHz;
    const std::vector<MaskBand> inner(bands.begin() + 1, bands.end() - 1);
    const double step = stepForBands(inner, finestStep(low, high, kMaxResponses - 2), high - low);
    const SweepOption span{low, high + step, step};
    if (reachesEveryBand(spec, runsOf(span))) {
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
