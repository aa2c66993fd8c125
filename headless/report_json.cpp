// The JSON report; its schema is described in README.md and versioned by "schema".
#include <limits>
#include <string>

#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep_plan.h"
#include "headless/coefficient_words.h"
#include "headless/ideal_response.h"
#include "headless/json_writer.h"
#include "headless/report_edges.h"
#include "headless/report_numbers.h"
#include "headless/reports.h"
#include "headless/response_rows.h"

namespace zel {
namespace {

constexpr std::string_view kSchema = "zelmorin-design/3";

void numberField(JsonWriter& w, std::string_view name, double value) {
    w.key(name);
    w.number(value);
}

void integerField(JsonWriter& w, std::string_view name, std::int64_t value) {
    w.key(name);
    w.integer(value);
}

void stringField(JsonWriter& w, std::string_view name, std::string_view value) {
    w.key(name);
    w.string(value);
}

// Every edge field is present; the ones the kind does not use are null.
void writeEdges(JsonWriter& w, const DesignState& s) {
    const std::vector<NamedEdge> edges = specificationEdges(s);
    for (const std::string_view field : kEdgeFields) {
        w.key(field);
        double hertz = std::numeric_limits<double>::quiet_NaN();
        for (const NamedEdge& edge : edges) {
            if (edge.field == field) {
                hertz = edge.hertz;
            }
        }
        w.number(hertz);
    }
}

void writeSpecification(JsonWriter& w, const DesignState& s) {
    w.key("specification");
    w.beginObject();
    stringField(w, "kind", kindName(s.spec.filterKind));
    stringField(w, "approximation", approximationName(s.spec.approximationKind));
    numberField(w, "sampleRateHz", s.spec.sampleRateHz);
    writeEdges(w, s);
    numberField(w, "stopAttenuationDb", s.spec.stopAttenuationDb);
    numberField(w, "passRippleDb", s.spec.passRippleDb);
    w.endObject();
}

void writeCoefficients(JsonWriter& w, std::string_view name, const Biquad& section) {
    w.key(name);
    w.beginObject();
    for (int part = 1; part <= 2; ++part) {
        for (int term = 1; term <= 3; ++term) {
            numberField(w, coefficientName(part, term), section.coef[part][term]);
        }
    }
    w.endObject();
}

void writeRealisation(JsonWriter& w, const DesignState& s) {
    w.key("realisation");
    w.beginObject();
    integerField(w, "adcBits", s.real.adcBits);
    integerField(w, "aluBits", s.real.aluBits);
    integerField(w, "coeffBits", s.real.coeffBits);
    integerField(w, "fractionBits", fractionBits(s));
    numberField(w, "signalAmplitude", s.real.signalAmplitude);
    numberField(w, "sweepStartHz", s.real.sweepStartHz);
    numberField(w, "sweepEndHz", s.real.sweepEndHz);
    numberField(w, "sweepStepHz", s.real.sweepStepHz);
    integerField(w, "sweepPointCount", s.real.sweepPointCount);
    integerField(w, "periodCount", s.analysis.periodCount);
    integerField(w, "sampleCount", s.analysis.sampleCount);
    w.endObject();
}

// Per coefficient its quantised value, its word and the digits of the word.
void writeQuantised(JsonWriter& w, const DesignState& s, int k) {
    w.key("quantised");
    w.beginObject();
    for (const SectionWord& coefficient : sectionWords(s, k)) {
        w.key(coefficient.name);
        w.beginObject();
        numberField(w, "value", coefficient.value);
        integerField(w, "word", coefficient.word.word);
        stringField(w, "digits", coefficient.word.digits);
        w.endObject();
    }
    w.endObject();
}

void writeSections(JsonWriter& w, const HeadlessDesign& design) {
    const DesignState& s = design.state;
    w.key("sections");
    w.beginArray();
    for (int k = 1; k <= s.design.sectionCount; ++k) {
        w.beginObject();
        integerField(w, "section", k);
        writeCoefficients(w, "raw", design.rawCascade[k]);
        writeCoefficients(w, "normalised", design.normalisedCascade[k]);
        numberField(w, "normFactor", s.design.normFactor[k]);
        writeQuantised(w, s, k);
        numberField(w, "measuredGain", s.analysis.measuredGain[k]);
        numberField(w, "scalingFactor", scalingFactor(s.analysis.measuredGain[k]));
        numberField(w, "largestMagnitude", design.largestMagnitude[k]);
        integerField(w, "referenceOverflows", design.referenceOverflows[k]);
        w.key("unstable");
        w.boolean(design.unstable[k]);
        w.endObject();
    }
    w.endArray();
}

// Every measured frequency with the response table's columns and the overflows of each section.
void writeResponse(JsonWriter& w, const HeadlessDesign& design) {
    const DesignState& s = design.state;
    w.key("response");
    w.beginObject();
    numberField(w, "referenceAmplitude", s.analysis.referenceAmplitude);
    numberField(w, "scalingDb", scalingDb(s));
    integerField(w, "shownPointCount",
                 shownPointCount(s.real.sweepPointCount, s.analysis.responseCount));
    w.key("points");
    w.beginArray();
    for (const ResponseRow& row : responseRows(design)) {
        w.beginObject();
        numberField(w, "frequencyHz", row.frequencyHz);
        numberField(w, "amplitude", row.amplitude);
        numberField(w, "relative", row.relative);
        numberField(w, "db", row.decibels);
        numberField(w, "idealDb", row.idealDb);
        numberField(w, "quantisedIdealDb", row.quantisedIdealDb);
        w.key("overflows");
        w.beginArray();
        for (int k = 1; k <= s.design.sectionCount; ++k) {
            w.integer((*row.overflows)[k]);
        }
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

}  // namespace

std::string jsonReport(const HeadlessDesign& design, const DesignOptions& options) {
    const DesignState& s = design.state;
    JsonWriter w;
    w.beginObject();
    stringField(w, "schema", kSchema);
    stringField(w, "command", options.command);
    writeSpecification(w, s);
    writeRealisation(w, s);
    integerField(w, "order", s.design.order);
    integerField(w, "sectionCount", s.design.sectionCount);
    numberField(w, "overallGain", s.design.overallGain);
    writeSections(w, design);
    writeResponse(w, design);
    w.endObject();
    return w.text;
}

}  // namespace zel
