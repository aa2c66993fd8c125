// The JSON report; its schema is described in README.md and versioned by "schema".
#include <limits>
#include <string>

#include "headless/json_writer.h"
#include "headless/report_edges.h"
#include "headless/report_numbers.h"
#include "headless/reports.h"

namespace zel {
namespace {

constexpr std::string_view kSchema = "zelmorin-design/1";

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
    stringField(w, "kind", kindName(s.filterKind));
    stringField(w, "approximation", approximationName(s.approximationKind));
    numberField(w, "sampleRateHz", s.sampleRateHz);
    writeEdges(w, s);
    numberField(w, "stopAttenuationDb", s.stopAttenuationDb);
    numberField(w, "passRippleDb", s.passRippleDb);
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

void writeSections(JsonWriter& w, const HeadlessDesign& design) {
    const DesignState& s = design.state;
    w.key("sections");
    w.beginArray();
    for (int k = 1; k <= s.sectionCount; ++k) {
        w.beginObject();
        integerField(w, "section", k);
        writeCoefficients(w, "raw", design.rawCascade[k]);
        writeCoefficients(w, "normalised", design.normalisedCascade[k]);
        numberField(w, "normFactor", s.normFactor[k]);
        w.endObject();
    }
    w.endArray();
}

}  // namespace

std::string jsonReport(const HeadlessDesign& design, const DesignOptions& options) {
    const DesignState& s = design.state;
    JsonWriter w;
    w.beginObject();
    stringField(w, "schema", kSchema);
    stringField(w, "command", options.command);
    writeSpecification(w, s);
    integerField(w, "order", s.order);
    integerField(w, "sectionCount", s.sectionCount);
    numberField(w, "overallGain", s.overallGain);
    writeSections(w, design);
    w.endObject();
    return w.text;
}

}  // namespace zel
