/*
 * Predicts the round-off noise of a fixed-point cascade and measures it in a run beside double
 * precision. The prediction starts from the coefficients: the trailing zeros of target words, or
 * whether native coefficients are whole, tell what each rounding point loses, and this becomes a
 * mean and a variance per stage. predictedNoise carries these through impulse responses to the
 * later sections' outputs. runNoise steps the fixed-point stepper and a double-precision cascade
 * on the same input, leaves out the settling and averages the squared differences. Entry k of the
 * errors must belong to section k of the stepper.
 */
#include "fixedpoint/roundoff_noise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <variant>

#include "fixedpoint/scaling_norms.h"

namespace zel {
namespace {

// Treats the two errors as uncorrelated, so their variances add just as their means do.
RoundingError operator+(RoundingError a, RoundingError b) {
    return {a.mean + b.mean, a.variance + b.variance};
}

// A product of a rounding point's sum: a coefficient word times a data word whose last
// `dataZeros` bits are 0 (the first stage's input, the converter's word left-aligned).
struct Term {
    std::int32_t word;
    int dataZeros;
};

// The fraction bits a rounding point really drops: its accumulator holds sums of the products,
// whose trailing zeros (the coefficient's and the data word's) all the products share are never
// set. 0 when every word is 0 (nothing to round).
int droppedFractionBits(std::initializer_list<Term> terms, int fractionBits) {
    // Starting at fractionBits keeps the result from going below 0. With 15 fraction bits, no data
    // zeros and the words 24 and 40, which both end in three zero bits, 12 bits are dropped.
    int zeros = fractionBits;
    for (const Term& t : terms) {
        if (t.word != 0) {
            // The conversion to unsigned keeps the count right for negative words: in two's
            // complement -8 ends in three zero bits, as 8 does.
            zeros =
                std::min(zeros, std::countr_zero(static_cast<std::uint32_t>(t.word)) + t.dataZeros);
        }
    }
    return fractionBits - zeros;
}

RoundingError narrowingError(NarrowingRounding rounding, int droppedBits, double unit) {
    // This case must leave first: with 0 bits nearestHalfUpError would still give a mean of half a
    // unit, although nothing is rounded.
    if (droppedBits == 0) {
        return {};
    }
    return rounding == NarrowingRounding::Floor ? floorError(droppedBits, unit)
                                                : nearestHalfUpError(droppedBits, unit);
}

// The program's arithmetic rounds a sum whose coefficients are all whole numbers exactly.
RoundingError nativePointError(std::initializer_list<double> coefficients) {
    // An exact point needs every coefficient whole, since one fractional product is enough to give
    // the sum a fraction.
    const bool exact = std::all_of(coefficients.begin(), coefficients.end(),
                                   [](double c) { return c == std::nearbyint(c); });
    return exact ? RoundingError{} : continuousError(1.0);
}

// A stage's words, and the zero bits at the end of its input's data words.
struct StageWords {
    std::int32_t b0, b1, b2, na1, na2;
    int inputZeros = 0;
};
std::vector<StageWords> stageWordsOf(const std::vector<std::int32_t>& coefficients, int perStage,
                                     int inputShift) {
    // The q15 layout's second word is always 0: b0, 0, b1, b2, a1, a2.
    const int skip = perStage == 6 ? 1 : 0;
    std::vector<StageWords> stages;
    for (std::size_t first = 0; first < coefficients.size();
         first += static_cast<std::size_t>(perStage)) {
        const auto word = [&](int i) { return coefficients[first + static_cast<std::size_t>(i)]; };
        // Only the first stage reads the left-aligned converter word; later stages read the output
        // of the stage before, whose low bits may be set.
        stages.push_back({word(0), word(1 + skip), word(2 + skip), word(3 + skip), word(4 + skip),
                          stages.empty() ? inputShift : 0});
    }
    return stages;
}

// Outside FastQ31 all five products meet in one accumulator that is floored once, so they share
// one count of dropped bits. A 16-bit word with postShift 1 has 14 fraction bits.
RoundingError stageError(const CmsisCascade& c, const StageWords& w, double unit) {
    if (c.variant != CmsisVariant::FastQ31) {
        const int fraction = cmsisWordBits(c.variant) - 1 - c.postShift;
        return floorError(droppedFractionBits({{w.b0, w.inputZeros},
                                               {w.b1, w.inputZeros},
                                               {w.b2, w.inputZeros},
                                               {w.na1, 0},
                                               {w.na2, 0}},
                                              fraction),
                          unit);
    }
    // Each product's high word, rounded half up, then shifted left by postShift + 1.
    const double productUnit = std::ldexp(unit, c.postShift + 1);
    // Here each product is rounded by itself, so five errors add up, each in units of 2^(postShift
    // + 1) output units: 4 for postShift 1.
    RoundingError error;
    for (const Term& product : {Term{w.b0, w.inputZeros}, Term{w.b1, w.inputZeros},
                                Term{w.b2, w.inputZeros}, Term{w.na1, 0}, Term{w.na2, 0}}) {
        error = error + narrowingError(NarrowingRounding::Nearest,
                                       droppedFractionBits({product}, 32), productUnit);
    }
    return error;
}

// The form decides how many narrowings there are: one for the whole sum in direct form I,
// otherwise three, each with its own shared trailing zeros.
RoundingError stageError(const GeneralCascade& c, const StageWords& w, double unit) {
    const auto point = [&](std::initializer_list<Term> terms) {
        return narrowingError(c.words.rounding, droppedFractionBits(terms, c.fractionBits), unit);
    };
    const Term b0{w.b0, w.inputZeros};
    const Term b1{w.b1, w.inputZeros};
    const Term b2{w.b2, w.inputZeros};
    const Term na1{w.na1, 0};
    const Term na2{w.na2, 0};
    if (c.form == BiquadForm::DirectFormI) {
        return point({b0, b1, b2, na1, na2});
    }
    // y, s1 and s2 are narrowed apart; a state enters its sum as a whole word.
    return point({b0}) + point({b1, na1}) + point({b2, na2});
}

// Overloaded on the packed type, like stageError, so that the generic visitor in roundingErrorsOf
// serves both kinds of cascade.
int coefficientsPerStage(const CmsisCascade& c) {
    return cmsisCoefficientsPerStage(c.variant);
}
int coefficientsPerStage(const GeneralCascade&) {
    return kGeneralCoefficientsPerStage;
}

// The recursive part of a section alone: what a rounding at its output passes through.
TargetSection recursivePart(const TargetSection& s) {
    return {1, 0, 0, s.na1, s.na2};
}

}  // namespace

// Takes the 2^d possible fractions as equally likely. For d = 1 and unit 1 the errors are 0 and
// -1/2: mean -1/4, variance 1/16.
RoundingError floorError(int fractionBits, double unit) {
    const double spacing = std::ldexp(1.0, -fractionBits);
    return {-(1 - spacing) / 2 * unit, (1 - spacing * spacing) / 12 * unit * unit};
}

// Differs from the floor only in the mean, which comes from the tie going up. For d = 2 the errors
// 0, -1/4, +1/2 and +1/4 average 1/8, half the spacing.
RoundingError nearestHalfUpError(int fractionBits, double unit) {
    const double spacing = std::ldexp(1.0, -fractionBits);
    return {spacing / 2 * unit, (1 - spacing * spacing) / 12 * unit * unit};
}

// The limit of nearestHalfUpError for ever more fraction bits: ties vanish, and the bias with
// them.
RoundingError continuousError(double unit) {
    return {0, unit * unit / 12};
}

std::vector<RoundingError> roundingErrorsOf(const FixedPointCascade& cascade) {
    std::vector<RoundingError> errors;
    for (const TargetSection& s : makeStepper(cascade)->realisedSections()) {
        errors.push_back(nativePointError({s.b0}) + nativePointError({s.b1, s.na1}) +
                         nativePointError({s.b2, s.na2}));
    }
    return errors;
}

std::vector<RoundingError> roundingErrorsOf(const TargetCascade& cascade) {
    // The input is shifted left by inputShift, so the last bit of a data word is worth
    // 2^-inputShift converter steps: 1/16 for a shift of 4.
    const double unit = std::ldexp(1.0, -cascade.inputShift);
    std::vector<RoundingError> errors;
    std::visit(
        [&](const auto& c) {
            for (const StageWords& w :
                 stageWordsOf(c.coefficients, coefficientsPerStage(c), cascade.inputShift)) {
                errors.push_back(stageError(c, w, unit));
            }
        },
        cascade.packed);
    return errors;
}

// A response that does not decay still gives a length: the cap, or the sample at which
// impulseResponse stopped it as unbounded.
std::int64_t noiseSettleSamples(std::span<const TargetSection> realised) {
    return impulseResponse(realised, 1e-9, std::int64_t{1} << 16).length;
}

double powerDbfs(double power, double fullScale) {
    return power > 0 ? 10 * std::log10(power / (fullScale * fullScale))
                     : -std::numeric_limits<double>::infinity();
}

double NoiseRun::snrDb() const {
    return measuredPower > 0 ? 10 * std::log10(signalPower / measuredPower)
                             : std::numeric_limits<double>::infinity();
}

std::vector<SectionNoise> predictedNoise(std::span<const TargetSection> realised,
                                         std::span<const RoundingError> errors) {
    const std::size_t count = realised.size();
    std::vector<SectionNoise> noise(count);
    // Means are collected with their signs and squared only at the end, because the biases of
    // different stages can cancel.
    std::vector<double> bias(count, 0.0);
    for (std::size_t j = 0; j < count; ++j) {
        const RoundingError& e = errors[j];
        if (e == RoundingError{}) {
            continue;
        }
        // The error enters after the stage's own feedforward part, so it passes that stage's
        // feedback alone and then the following sections in full.
        std::vector<TargetSection> path{recursivePart(realised[j])};
        path.insert(path.end(), realised.begin() + static_cast<std::ptrdiff_t>(j) + 1,
                    realised.end());
        const ImpulseResponse impulse = impulseResponse(path);
        // Section 0 of the path is stage j itself, hence the index m - j; earlier outputs never
        // see this error.
        for (std::size_t m = j; m < count; ++m) {
            const ImpulseSums& sums = impulse.sections[m - j];
            noise[m].predictedPower += e.variance * sums.squares;
            bias[m] += e.mean * sums.plain;
        }
        const ImpulseSums& atOutput = impulse.sections.back();
        noise[j].ownPredictedPower =
            e.variance * atOutput.squares + std::pow(e.mean * atOutput.plain, 2);
    }
    // Stage biases of +0.5 and -0.5 at one output give 0 here, where squaring them apart would
    // give 0.5.
    for (std::size_t m = 0; m < count; ++m) {
        noise[m].predictedPower += bias[m] * bias[m];
    }
    return noise;
}

NoiseRun runNoise(CascadeStepper& stepper, std::span<const RoundingError> errors,
                  const NoiseSettings& settings) {
    // The double-precision states below start at zero, so the stepper must too, or the difference
    // would contain a transient of its old state.
    stepper.clearState();
    const std::vector<TargetSection> realised = stepper.realisedSections();
    NoiseRun run;
    run.sections = predictedNoise(realised, errors);
    run.settleSamples = noiseSettleSamples(realised);

    const double fullScale = settings.converterFullScale;
    // For a full scale of 2048 at -20 dB this is round(204.8) = 205, and span is then 411 values,
    // -205..205.
    const double amplitude =
        std::min(fullScale, std::round(fullScale * std::pow(10.0, settings.levelDbfs / 20)));
    const auto span = static_cast<std::uint64_t>(2 * amplitude + 1);
    std::mt19937_64 draws(settings.seed);
    std::vector<DoubleSectionState> exact(realised.size());
    for (std::int64_t n = 0; n < run.settleSamples + settings.samples; ++n) {
        const double drawn = static_cast<double>(draws() % span) - amplitude;
        // At full level the draw can reach +fullScale, one step more than the converter's word
        // holds; it becomes fullScale - 1.
        const auto x = static_cast<std::int32_t>(std::min(drawn, fullScale - 1));
        stepper.step(x);
        const auto events = stepper.sectionEvents();
        // Counts a sample once however many sections overflow, and counts during settling too,
        // since an overflow there can still affect the measured part.
        run.overflowSamples += std::any_of(events.begin(), events.end(),
                                           [](OverflowKind e) { return e != OverflowKind::None; });
        double y = x;
        const bool measured = n >= run.settleSamples;
        for (std::size_t k = 0; k < realised.size(); ++k) {
            // Stepped during settling as well, so that both cascades have the same history when
            // measuring begins.
            y = exact[k].step(realised[k], y);
            if (measured) {
                run.sections[k].measuredPower += std::pow(stepper.sectionOutputs()[k] - y, 2);
            }
        }
        if (measured) {
            run.signalPower += y * y;
        }
    }
    for (SectionNoise& s : run.sections) {
        // Only the measured samples were summed, so the divisor leaves out settleSamples;
        // settings.samples must be above 0.
        s.measuredPower /= settings.samples;
    }
    run.signalPower /= settings.samples;
    if (!run.sections.empty()) {
        run.measuredPower = run.sections.back().measuredPower;
        run.predictedPower = run.sections.back().predictedPower;
    }
    return run;
}

NoiseRun roundoffNoise(const FixedPointCascade& cascade, const NoiseSettings& settings) {
    const auto stepper = makeStepper(cascade);
    return runNoise(*stepper, roundingErrorsOf(cascade), settings);
}

NoiseRun roundoffNoise(const TargetCascade& cascade, const NoiseSettings& settings) {
    const auto stepper = makeStepper(cascade);
    return runNoise(*stepper, roundingErrorsOf(cascade), settings);
}

}  // namespace zel
