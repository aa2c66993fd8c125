// The JSON report; its schema is described in README.md and versioned by "schema".
#include <limits>
#include <string>

#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep_plan.h"
#include "headless/arithmetic_checks.h"
#include "headless/coefficient_words.h"
#include "headless/ideal_response.h"
#include "headless/json_writer.h"
#include "headless/report_edges.h"
#include "headless/report_numbers.h"
#include "headless/reported_design.h"
#include "headless/reports.h"
#include "headless/response_rows.h"
#include "headless/run_length_report.h"
#include "headless/target_words.h"
#include "model/kind_rules.h"
#include "model/section_terms.h"

namespace zel {
namespace {

// Written as the first member of the report, so a reader can choose how to read the rest before it
// meets another key. It has to move together with the keys written below.
constexpr std::string_view kSchema = "zelmorin-design/7";

// A quantity that does not exist is passed as NaN and comes out as null, so the key is present
// either way.
void numberField(JsonWriter& w, std::string_view name, double value) {
    w.key(name);
    w.number(value);
}

// Narrower signed counts and words widen to 64 bits on the way in, so callers can pass them
// without a cast or a loss.
void integerField(JsonWriter& w, std::string_view name, std::int64_t value) {
    w.key(name);
    w.integer(value);
}

void stringField(JsonWriter& w, std::string_view name, std::string_view value) {
    w.key(name);
    w.string(value);
}

// Every edge field is present; the ones the kind does not use are null.
void writeEdges(JsonWriter& w, const Specification& spec) {
    // Holds the edges the kind uses and, of those, the ones that are not 0; an edge missing from a
    // cascade file is therefore treated like an edge the kind does not have.
    const std::vector<NamedEdge> edges = specificationEdges(spec);
    for (const std::string_view field : kEdgeFields) {
        w.key(field);
        // NaN stands for "no such edge" until a match replaces it. With passEdgeHighHz = 1000 as
        // the one listed edge, the four keys come out as null, 1000, null, null.
        double hertz = std::numeric_limits<double>::quiet_NaN();
        for (const NamedEdge& edge : edges) {
            // Compares characters, so the keys in the kind rules have to be spelled as in
            // kEdgeFields; a name without a counterpart would leave null here and lose its value.
            if (edge.field == field) {
                hertz = edge.hertz;
            }
        }
        w.number(hertz);
    }
}

// The edges go straight into this object as its own members, not into a nested one, so writeEdges
// has to run between beginObject and endObject.
void writeSpecification(JsonWriter& w, const Specification& spec) {
    w.key("specification");
    w.beginObject();
    stringField(w, "kind", kindRules(spec.filterKind).name);
    stringField(w, "approximation", approximationName(spec.approximationKind));
    numberField(w, "sampleRateHz", spec.sampleRateHz);
    writeEdges(w, spec);
    numberField(w, "stopAttenuationDb", spec.stopAttenuationDb);
    numberField(w, "passRippleDb", spec.passRippleDb);
    w.endObject();
}

// Each place pairs a name with a pointer to a Section member. The raw and the normalised object
// are both written from that one table, which gives them the same keys in the same order.
void writeCoefficients(JsonWriter& w, std::string_view name, const Section& section) {
    w.key(name);
    w.beginObject();
    for (const CoefficientPlace& place : kCoefficientPlaces) {
        numberField(w, place.name, section.*place.value);
    }
    w.endObject();
}

// The arithmetic and the words it works with besides the realisation's own.
void writeArithmetic(JsonWriter& w, const Realisation& real,
                     const std::optional<TargetCascade>& target) {
    stringField(w, "arithmetic", arithmeticName(real.arithmetic));
    // Without a target the program's own arithmetic is in use, and the keys below are left out
    // altogether rather than written as null.
    if (!target) {
        return;
    }
    integerField(w, "inputShift", target->inputShift);
    // The test is for presence, not for value: a post shift of 0 is still written, while an
    // arithmetic that has none gets no key.
    if (const std::optional<int> postShift = targetPostShift(*target)) {
        integerField(w, "postShift", *postShift);
    }
    // Only the general biquad takes its word widths, rounding and overflow from the datapath
    // settings, so the four keys appear for it alone.
    if (isGeneralBiquad(real.arithmetic)) {
        integerField(w, "dataBits", real.datapath.dataBits);
        integerField(w, "accBits", real.datapath.accBits);
        stringField(w, "rounding", narrowingName(real.datapath.rounding));
        stringField(w, "overflow", wordOverflowName(real.datapath.overflow));
    }
}

// Joins three sources: the settings asked for, the periods and samples of the analysis, and the
// rule that explains the run length. sampleCount is the length from the analysis, while
// ruleSampleCount and neededSampleCount are the figures behind the choice.
void writeRealisation(JsonWriter& w, const ReportedDesign& d) {
    const Realisation& real = d.real;
    const AnalysisResults& analysis = d.analysis;
    const RunLength& runLength = d.runLength;
    w.key("realisation");
    w.beginObject();
    writeArithmetic(w, real, d.target);
    integerField(w, "adcBits", real.adcBits);
    integerField(w, "aluBits", real.aluBits);
    integerField(w, "coeffBits", real.coeffBits);
    integerField(w, "fractionBits", reportedFractionBits(real, d.target));
    // A target rounds its coefficients to the nearest word.
    stringField(w, "quantise",
                roundingName(d.target ? CoefficientRounding::Nearest : real.rounding));
    numberField(w, "signalAmplitude", real.signalAmplitude);
    numberField(w, "sweepStartHz", real.sweepStartHz);
    numberField(w, "sweepEndHz", real.sweepEndHz);
    numberField(w, "sweepStepHz", real.sweepStepHz);
    integerField(w, "sweepPointCount", real.sweepPointCount);
    integerField(w, "periodCount", analysis.periodCount);
    integerField(w, "sampleCount", analysis.sampleCount);
    stringField(w, "sampleCountReason", runLengthReasonName(runLength.reason));
    integerField(w, "ruleSampleCount", runLength.ruleSamples);
    integerField(w, "neededSampleCount", runLength.neededSamples);
    numberField(w, "slowestPoleRadius", runLength.slowestPoleRadius);
    stringField(w, "scaling", scalingName(real.scaling));
    // Comes from the noise settings, so it is written even when no noise run was made and the
    // report's "noise" member is null.
    numberField(w, "noiseLevelDbfs", d.noiseSettings.levelDbfs);
    w.endObject();
}

// Per coefficient its quantised value, its word and the digits of the word.
void writeQuantised(JsonWriter& w, const ReportedDesign& d, int k) {
    w.key("quantised");
    w.beginObject();
    // A target's coefficient has a value and a word; one of the program's own arithmetic has its
    // digits as well. Readers have to treat "digits" as optional.
    if (d.target) {
        // Target stages count from 0 and sections from 1: section 1 is stage 0.
        for (const TargetWord& coefficient : targetWords(*d.target, k - 1)) {
            w.key(coefficient.name);
            w.beginObject();
            numberField(w, "value", coefficient.value);
            integerField(w, "word", coefficient.word);
            w.endObject();
        }
        // This branch returns early, so it closes the "quantised" object itself; without this call
        // the members of the section that follow would land inside it.
        w.endObject();
        return;
    }
    for (const SectionWord& coefficient : sectionWords(d.quantised, d.real, k)) {
        w.key(coefficient.name);
        w.beginObject();
        numberField(w, "value", coefficient.value);
        integerField(w, "word", coefficient.word.word);
        stringField(w, "digits", coefficient.word.digits);
        w.endObject();
    }
    w.endObject();
}

// The scale check of section k: null when the sections could not be folded.
void writeSectionNorms(JsonWriter& w, const ReportedDesign& d, int k) {
    w.key("norms");
    // Tested before the section is looked up below; the reason for a refusal is written once for
    // the whole cascade, under "scaleCheck".
    if (!d.scaleCheck.checked()) {
        w.null();
        return;
    }
    const SectionNorms& norms = d.scaleCheck.check.sections[static_cast<std::size_t>(k - 1)];
    w.beginObject();
    // The index ties a name to its norm: entry i of kNormNames has to name what normOf returns for
    // i.
    for (std::size_t i = 0; i < std::size(kNormNames); ++i) {
        numberField(w, kNormNames[i], normOf(norms, i));
    }
    w.endObject();
}

// Every noise power in the report is referred to the same converter full scale, so the levels of
// the sections, of the whole cascade and of the signal can be compared directly.
double noiseDbfs(const ReportedDesign& d, double power) {
    return powerDbfs(power, d.noiseSettings.converterFullScale);
}

void writeSectionNoise(JsonWriter& w, const ReportedDesign& d, int k) {
    w.key("noise");
    if (!d.noise) {
        w.null();
        return;
    }
    w.beginObject();
    // The noise results count sections from 0, unlike k, so section 1 is element 0.
    const SectionNoise& noise = d.noise->sections[static_cast<std::size_t>(k - 1)];
    numberField(w, "measuredDbfs", noiseDbfs(d, noise.measuredPower));
    numberField(w, "predictedDbfs", noiseDbfs(d, noise.predictedPower));
    numberField(w, "ownPredictedDbfs", noiseDbfs(d, noise.ownPredictedPower));
    w.endObject();
}

void writeSections(JsonWriter& w, const ReportedDesign& d) {
    w.key("sections");
    w.beginArray();
    // The cascades, gains and overflow counts used here are indexed from 1; the helpers that read
    // lists counted from 0 subtract one themselves.
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        w.beginObject();
        integerField(w, "section", k);
        writeCoefficients(w, "raw", d.rawCascade[k]);
        writeCoefficients(w, "normalised", d.design.sectionCoeffs[k]);
        numberField(w, "normFactor", d.design.normFactor[k]);
        writeQuantised(w, d, k);
        numberField(w, "measuredGain", d.analysis.measuredGain[k]);
        // Not stored anywhere: derived from the measured gain just written, so the two cannot
        // disagree.
        numberField(w, "scalingFactor", scalingFactor(d.analysis.measuredGain[k]));
        numberField(w, "largestMagnitude", d.largestMagnitude[k]);
        integerField(w, "referenceOverflows", d.referenceOverflows[k].count);
        // false, or since when: "before" or "after" the quantisation.
        w.key("unstable");
        // None is written as the JSON literal false. instabilityName would give the string "false"
        // for it, which many languages take for true.
        if (const Instability instability = d.instability(k); instability == Instability::None) {
            w.boolean(false);
        } else {
            w.string(instabilityName(instability));
        }
        // These are part of referenceOverflows, not in addition to it: the overflows that wrapped
        // rather than saturated.
        integerField(w, "referenceWraps", d.referenceOverflows[k].wrapped);
        writeSectionNorms(w, d, k);
        writeSectionNoise(w, d, k);
        w.endObject();
    }
    w.endArray();
}

// Every measured frequency with the response table's columns and the overflows of each section.
void writeResponse(JsonWriter& w, const ReportedDesign& d) {
    w.key("response");
    w.beginObject();
    numberField(w, "referenceAmplitude", d.analysis.referenceAmplitude);
    numberField(w, "scalingDb", scalingDb(d.design, d.analysis));
    // Tells how many rows the screen's table shows. It does not shorten "points" below, which
    // holds all the rows.
    integerField(w, "shownPointCount",
                 shownPointCount(d.real.sweepPointCount, d.analysis.responseCount));
    w.key("points");
    w.beginArray();
    for (const ResponseRow& row : responseRows(d)) {
        w.beginObject();
        numberField(w, "frequencyHz", row.frequencyHz);
        numberField(w, "amplitude", row.amplitude);
        numberField(w, "relative", row.relative);
        numberField(w, "db", row.decibels);
        numberField(w, "idealDb", row.idealDb);
        numberField(w, "quantisedIdealDb", row.quantisedIdealDb);
        numberField(w, "expectedDb", row.expectedDb);
        w.key("overflows");
        w.beginArray();
        // Position in the array stands for the section, counted from 0: [0, 2, 0] means two
        // overflows in section 2 of three. Zeros are written too, as leaving them out would shift
        // the rest.
        for (int k = 1; k <= d.design.sectionCount; ++k) {
            w.integer((*row.overflows)[k].count);
        }
        w.endArray();
        w.key("wraps");
        w.beginArray();
        for (int k = 1; k <= d.design.sectionCount; ++k) {
            w.integer((*row.overflows)[k].wrapped);
        }
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

void writeScaleCheck(JsonWriter& w, const ReportedDesign& d) {
    w.key("scaleCheck");
    w.beginObject();
    // The length and "decayed" are written even when the check was refused, so a reader should
    // look at "refusal" first; null there means that the norms were computed.
    integerField(w, "impulseLength", d.scaleCheck.check.impulseLength);
    w.key("decayed");
    w.boolean(d.scaleCheck.check.decayed);
    w.key("refusal");
    if (d.scaleCheck.checked()) {
        w.null();
    } else {
        w.string(d.scaleCheck.refusal);
    }
    w.endObject();
}

void writeNoise(JsonWriter& w, const ReportedDesign& d) {
    w.key("noise");
    // The key stays with null when no noise run was made, so its absence cannot be mistaken for a
    // run without noise.
    if (!d.noise) {
        w.null();
        return;
    }
    const NoiseRun& noise = *d.noise;
    const NoiseSettings& settings = d.noiseSettings;
    w.beginObject();
    integerField(w, "seed", static_cast<std::int64_t>(settings.seed));
    integerField(w, "samples", settings.samples);
    integerField(w, "settleSamples", noise.settleSamples);
    numberField(w, "signalDbfs", noiseDbfs(d, noise.signalPower));
    numberField(w, "measuredDbfs", noiseDbfs(d, noise.measuredPower));
    numberField(w, "predictedDbfs", noiseDbfs(d, noise.predictedPower));
    numberField(w, "snrDb", noise.snrDb());
    // When this is above 0, the measured error contains overflow as well as rounding and is no
    // longer a fair match for the prediction.
    integerField(w, "overflowSamples", noise.overflowSamples);
    w.endObject();
}

void writeCycle(JsonWriter& w, const LimitCycle& cycle) {
    w.beginObject();
    stringField(w, "kind", limitCycleKindName(cycle.kind));
    // A period of 0 means that no period was found up to kLongestPeriod, not a cycle of length 0.
    integerField(w, "period", cycle.period);
    integerField(w, "section", cycle.section);
    numberField(w, "peakSteps", cycle.peakSteps);
    numberField(w, "peakFullScale", cycle.peakFullScale);
    stringField(w, "start", startKindName(cycle.start));
    // Counted from 0 here; the text report adds 1, so startIndex 0 is its state 1.
    integerField(w, "startIndex", cycle.startIndex);
    w.endObject();
}

void writeLimitCycles(JsonWriter& w, const ReportedDesign& d) {
    w.key("limitCycles");
    // Three outcomes are kept apart: null when no search was made, an empty "found" with a text
    // under "none" when it found nothing, and a filled "found" with "none" null otherwise.
    if (!d.limitCycles) {
        w.null();
        return;
    }
    const LimitCycleSearch& search = *d.limitCycles;
    w.beginObject();
    integerField(w, "trials", search.trials);
    integerField(w, "zeroInputSamples", search.zeroInputSamples);
    w.key("found");
    w.beginArray();
    for (const LimitCycle& cycle : foundCycles(search)) {
        writeCycle(w, cycle);
    }
    w.endArray();
    w.key("none");
    if (search.found()) {
        w.null();
    } else {
        w.string(noneFoundText(search.trials));
    }
    w.endObject();
}

}  // namespace

// Opens the root object, lets each helper add its own members to it, and returns the finished
// text. The helpers close whatever they open, and the order of the calls is the order of the keys.
std::string jsonReport(const ReportedDesign& d, const DesignOptions& options) {
    JsonWriter w;
    w.beginObject();
    stringField(w, "schema", kSchema);
    stringField(w, "command", options.command);
    writeSpecification(w, d.spec);
    writeRealisation(w, d);
    integerField(w, "order", d.design.order);
    integerField(w, "sectionCount", d.design.sectionCount);
    numberField(w, "overallGain", d.design.overallGain);
    writeSections(w, d);
    writeResponse(w, d);
    writeScaleCheck(w, d);
    writeNoise(w, d);
    writeLimitCycles(w, d);
    w.endObject();
    return w.text;
}

}  // namespace zel
