// The CSV report: one table after another, each headed by a line "# name" and its column
// names, tables separated by an empty line.
#include <string>
#include <vector>

#include "fixedpoint/simulator.h"
#include "fixedpoint/sweep_plan.h"
#include "headless/arithmetic_checks.h"
#include "headless/coefficient_words.h"
#include "headless/ideal_response.h"
#include "headless/report_edges.h"
#include "headless/report_numbers.h"
#include "headless/reports.h"
#include "headless/response_rows.h"
#include "headless/run_length_report.h"
#include "headless/target_words.h"
#include "model/kind_rules.h"
#include "model/section_terms.h"

namespace zel {
namespace {

// A field quoted when it holds a comma, a quote or a line end.
std::string csvField(std::string_view text) {
    // Text with none of these characters passes through as it is, so an empty string gives an
    // empty field with no quotes around it.
    if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char ch : text) {
        quoted += ch;
        // A quote inside a quoted field is written twice, as CSV readers expect, so that it isn't
        // taken for the end of the field. The text a"b comes out as "a""b", and a,b as "a,b".
        if (ch == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

// Appends one line to the report. The comma goes before each field except the first, so none is
// left over at the end unless the last field is itself empty. Quoting happens here, so callers
// pass raw text; text that is already quoted would be quoted a second time.
void addRow(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += csvField(fields[i]);
    }
    out += '\n';
}

// Starts a table at the end of the report, and the rows added after it belong to it until the next
// call. A table's rows must therefore all be written before another one is started.
void startTable(std::string& out, std::string_view name, const std::vector<std::string>& heads) {
    // The text so far ends in a line end, because addRow closes its lines, so one more makes the
    // empty line between tables. The first table gets none, and the report begins directly with
    // its # line.
    if (!out.empty()) {
        out += '\n';
    }
    out += "# ";
    // The name is written raw, without csvField, so it must stay a plain word with no line end in
    // it.
    out += name;
    out += '\n';
    addRow(out, heads);
}

// The arithmetic and the words it works with besides the realisation's own.
void addArithmetic(std::string& out, const Realisation& real,
                   const std::optional<TargetCascade>& target) {
    addRow(out, {"arithmetic", std::string(arithmeticName(real.arithmetic))});
    // Without a target the arithmetic name is the only row from here. The set of rows therefore
    // varies between reports, and a reader should look a row up by its field name, not by its
    // position.
    if (!target) {
        return;
    }
    addRow(out, {"inputShift", std::to_string(target->inputShift)});
    // The test is on the optional and not on the number, so a post shift of 0 still gets its row.
    if (const std::optional<int> postShift = targetPostShift(*target)) {
        addRow(out, {"postShift", std::to_string(*postShift)});
    }
    // These rows need both a target and a general biquad arithmetic, as the return above has
    // already dealt with designs that have no target.
    if (isGeneralBiquad(real.arithmetic)) {
        addRow(out, {"dataBits", std::to_string(real.datapath.dataBits)});
        addRow(out, {"accBits", std::to_string(real.datapath.accBits)});
        addRow(out, {"rounding", std::string(narrowingName(real.datapath.rounding))});
        addRow(out, {"overflow", std::string(wordOverflowName(real.datapath.overflow))});
    }
}

// The one place where a noise power becomes decibels. The figures of the whole cascade and those
// of each section both come through here, so they share the same full scale and can be compared.
std::string noiseDbfs(const ReportedDesign& d, double power) {
    return exactNumber(powerDbfs(power, d.noiseSettings.converterFullScale));
}

// The noise run's and the limit-cycle search's figures of the whole cascade.
void addChecks(std::string& out, const ReportedDesign& d) {
    // The impulse rows are written for every design, while the noise and limit cycle rows below
    // appear only when their run has a result.
    addRow(out, {"impulseLength", std::to_string(d.scaleCheck.check.impulseLength)});
    addRow(out, {"impulseDecayed", d.scaleCheck.check.decayed ? "true" : "false"});
    if (d.noise) {
        const NoiseRun& noise = *d.noise;
        addRow(out, {"noiseLevelDbfs", exactNumber(d.noiseSettings.levelDbfs)});
        addRow(out, {"noiseSeed", std::to_string(d.noiseSettings.seed)});
        addRow(out, {"noiseSamples", std::to_string(d.noiseSettings.samples)});
        addRow(out, {"noiseSettleSamples", std::to_string(noise.settleSamples)});
        addRow(out, {"noiseSignalDbfs", noiseDbfs(d, noise.signalPower)});
        addRow(out, {"noiseMeasuredDbfs", noiseDbfs(d, noise.measuredPower)});
        addRow(out, {"noisePredictedDbfs", noiseDbfs(d, noise.predictedPower)});
        addRow(out, {"snrDb", exactNumber(noise.snrDb())});
        addRow(out, {"noiseOverflowSamples", std::to_string(noise.overflowSamples)});
    }
    if (d.limitCycles) {
        const LimitCycleSearch& search = *d.limitCycles;
        addRow(out, {"limitCycleTrials", std::to_string(search.trials)});
        addRow(out, {"zeroInputSamples", std::to_string(search.zeroInputSamples)});
        // A search without a find reports a text made with the number of trials, so the value is
        // not a plain yes or no.
        addRow(out, {"limitCycles", search.found() ? "found" : noneFoundText(search.trials)});
    }
}

// Besides the specification, this table takes the realisation, the run length and the check
// figures. addArithmetic and addChecks start no table of their own, so their rows land in this one
// at the point where they are called.
void addSpecification(std::string& out, const ReportedDesign& d, const DesignOptions& options) {
    startTable(out, "specification", {"field", "value"});
    addRow(out, {"command", options.command});
    addRow(out, {"kind", std::string(kindRules(d.spec.filterKind).name)});
    addRow(out, {"approximation", std::string(approximationName(d.spec.approximationKind))});
    addRow(out, {"sampleRateHz", exactNumber(d.spec.sampleRateHz)});
    // Which edge rows appear, and under which field names, is decided by specificationEdges from
    // the specification.
    for (const NamedEdge& edge : specificationEdges(d.spec)) {
        addRow(out, {std::string(edge.field), exactNumber(edge.hertz)});
    }
    addRow(out, {"stopAttenuationDb", exactNumber(d.spec.stopAttenuationDb)});
    addRow(out, {"passRippleDb", exactNumber(d.spec.passRippleDb)});
    addRow(out, {"order", std::to_string(d.design.order)});
    addRow(out, {"sectionCount", std::to_string(d.design.sectionCount)});
    addRow(out, {"overallGain", exactNumber(d.design.overallGain)});
    addArithmetic(out, d.real, d.target);
    addRow(out, {"adcBits", std::to_string(d.real.adcBits)});
    addRow(out, {"aluBits", std::to_string(d.real.aluBits)});
    addRow(out, {"coeffBits", std::to_string(d.real.coeffBits)});
    addRow(out, {"fractionBits", std::to_string(reportedFractionBits(d.real, d.target))});
    // A target rounds its coefficients to the nearest word.
    addRow(out, {"quantise", std::string(roundingName(d.target ? CoefficientRounding::Nearest
                                                               : d.real.rounding))});
    addRow(out, {"signalAmplitude", exactNumber(d.real.signalAmplitude)});
    addRow(out, {"sweepStartHz", exactNumber(d.real.sweepStartHz)});
    addRow(out, {"sweepEndHz", exactNumber(d.real.sweepEndHz)});
    addRow(out, {"sweepStepHz", exactNumber(d.real.sweepStepHz)});
    addRow(out, {"sweepPointCount", std::to_string(d.real.sweepPointCount)});
    addRow(out, {"sampleCount", std::to_string(d.analysis.sampleCount)});
    addRow(out, {"sampleCountReason", std::string(runLengthReasonName(d.runLength.reason))});
    addRow(out, {"ruleSampleCount", std::to_string(d.runLength.ruleSamples)});
    addRow(out, {"neededSampleCount", std::to_string(d.runLength.neededSamples)});
    addRow(out, {"slowestPoleRadius", exactNumber(d.runLength.slowestPoleRadius)});
    addRow(out, {"referenceAmplitude", exactNumber(d.analysis.referenceAmplitude)});
    addRow(out, {"scalingDb", exactNumber(scalingDb(d.design, d.analysis))});
    addRow(out, {"shownPointCount", std::to_string(shownPointCount(d.real.sweepPointCount,
                                                                   d.analysis.responseCount))});
    addRow(out, {"scaling", std::string(scalingName(d.real.scaling))});
    addChecks(out, d);
}

std::vector<std::string> coefficientRow(int k, std::string_view stage, const Section& section) {
    std::vector<std::string> row{std::to_string(k), std::string(stage)};
    // Each place holds a pointer to a member of Section, which picks the coefficient to print. The
    // order of kCoefficientPlaces must match the heads A2 to B0 in addCascade, or values would
    // stand under the wrong names.
    for (const CoefficientPlace& place : kCoefficientPlaces) {
        row.push_back(exactNumber(section.*place.value));
    }
    return row;
}

void addCascade(std::string& out, const ReportedDesign& d) {
    startTable(out, "cascade", {"section", "stage", "A2", "A1", "A0", "B2", "B1", "B0"});
    // Sections count from 1 in these three cascades. Each one gives three neighbouring rows, so a
    // design of 2 sections fills 6 rows.
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        addRow(out, coefficientRow(k, "raw", d.rawCascade[k]));
        addRow(out, coefficientRow(k, "normalised", d.design.sectionCoeffs[k]));
        addRow(out, coefficientRow(k, "quantised", d.quantised.cascade.sectionCoeffs[k]));
    }
}

// A target's stored words, stage by stage, in its order; the digits column stays empty.
void addTargetWords(std::string& out, const TargetCascade& target, int sectionCount) {
    // The heads are the same as in addWords, so a reader handles both forms of the table alike.
    startTable(out, "words", {"section", "coefficient", "value", "word", "digits"});
    for (int k = 1; k <= sectionCount; ++k) {
        // targetWords counts its stages from 0 while the report counts sections from 1: the rows
        // of section 1 come from stage 0.
        for (const TargetWord& coefficient : targetWords(target, k - 1)) {
            addRow(out, {std::to_string(k), std::string(coefficient.name),
                         exactNumber(coefficient.value), std::to_string(coefficient.word), ""});
        }
    }
}

void addWords(std::string& out, const QuantisedCascade& quantised, const Realisation& real) {
    startTable(out, "words", {"section", "coefficient", "value", "word", "digits"});
    for (int k = 1; k <= quantised.cascade.sectionCount; ++k) {
        // Unlike targetWords, sectionWords takes the section number as printed, counted from 1.
        for (const SectionWord& coefficient : sectionWords(quantised, real, k)) {
            addRow(out, {std::to_string(k), std::string(coefficient.name),
                         exactNumber(coefficient.value), std::to_string(coefficient.word.word),
                         coefficient.word.digits});
        }
    }
}

void addSectionFactors(std::string& out, const ReportedDesign& d) {
    startTable(out, "sections",
               {"section", "normFactor", "measuredGain", "scalingFactor", "largestMagnitude",
                "referenceOverflows", "unstable", "referenceWraps"});
    // The scaling factor is worked out from the measured gain in the same row, so these two
    // columns cannot drift apart.
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        addRow(out,
               {std::to_string(k), exactNumber(d.design.normFactor[k]),
                exactNumber(d.analysis.measuredGain[k]),
                exactNumber(scalingFactor(d.analysis.measuredGain[k])),
                exactNumber(d.largestMagnitude[k]), std::to_string(d.referenceOverflows[k].count),
                std::string(instabilityName(d.instability(k))),
                std::to_string(d.referenceOverflows[k].wrapped)});
    }
}

// Per section its norms (empty where the sections could not be folded) and its noise.
void addSectionChecks(std::string& out, const ReportedDesign& d) {
    startTable(out, "checks",
               {"section", "l1", "l2", "linf", "noiseMeasuredDbfs", "noisePredictedDbfs",
                "noiseOwnPredictedDbfs"});
    for (int k = 1; k <= d.design.sectionCount; ++k) {
        // The norms and the noise sections are stored from 0, unlike the arrays counted from 1
        // elsewhere in the report: section 1 reads index 0.
        const auto index = static_cast<std::size_t>(k - 1);
        std::vector<std::string> row{std::to_string(k)};
        // The loop runs over kNormNames, but the heads l1, l2 and linf are written out by hand
        // above. A change to the number or order of the norms has to be made in both places.
        for (std::size_t i = 0; i < std::size(kNormNames); ++i) {
            // The empty fields hold the norm columns open so that the noise figures after them
            // stay under their heads. The sections are not read at all unless the check was made.
            row.push_back(d.scaleCheck.checked()
                              ? exactNumber(normOf(d.scaleCheck.check.sections[index], i))
                              : std::string());
        }
        if (d.noise) {
            const SectionNoise& noise = d.noise->sections[index];
            row.push_back(noiseDbfs(d, noise.measuredPower));
            row.push_back(noiseDbfs(d, noise.predictedPower));
            row.push_back(noiseDbfs(d, noise.ownPredictedPower));
        }
        addRow(out, row);
    }
}

// Each kind of limit cycle found, none when none was.
void addLimitCycles(std::string& out, const ReportedDesign& d) {
    startTable(out, "limitCycles",
               {"kind", "period", "section", "peakSteps", "peakFullScale", "start", "startIndex"});
    // The heads are already written, so the table exists even without a search. The limitCycles
    // row of the specification table tells the cases apart: it is missing without a search and
    // holds a text when nothing was found.
    if (!d.limitCycles) {
        return;
    }
    for (const LimitCycle& cycle : foundCycles(*d.limitCycles)) {
        addRow(out, {std::string(limitCycleKindName(cycle.kind)), std::to_string(cycle.period),
                     std::to_string(cycle.section), exactNumber(cycle.peakSteps),
                     exactNumber(cycle.peakFullScale), std::string(startKindName(cycle.start)),
                     std::to_string(cycle.startIndex)});
    }
}

void addResponse(std::string& out, const std::vector<ResponseRow>& rows) {
    startTable(out, "response",
               {"frequencyHz", "amplitude", "relative", "db", "idealDb", "quantisedIdealDb",
                "expectedDb"});
    for (const ResponseRow& row : rows) {
        addRow(out, {exactNumber(row.frequencyHz), exactNumber(row.amplitude),
                     exactNumber(row.relative), exactNumber(row.decibels), exactNumber(row.idealDb),
                     exactNumber(row.quantisedIdealDb), exactNumber(row.expectedDb)});
    }
}

// The overflow map: a row per sweep frequency, a column per section.
void addOverflows(std::string& out, int sectionCount, const std::vector<ResponseRow>& rows) {
    // The width of this table follows the design: with 2 sections the heads are frequencyHz,
    // section1 and section2. The loop over the rows uses the same count, which keeps fields and
    // heads in step.
    std::vector<std::string> head{"frequencyHz"};
    for (int k = 1; k <= sectionCount; ++k) {
        head.push_back("section" + std::to_string(k));
    }
    startTable(out, "overflows", head);
    for (const ResponseRow& row : rows) {
        std::vector<std::string> fields{exactNumber(row.frequencyHz)};
        for (int k = 1; k <= sectionCount; ++k) {
            // Each row must carry its overflows, as they are read here without a test. They are
            // indexed from 1, and only the count is shown, not the wraps.
            fields.push_back(std::to_string((*row.overflows)[k].count));
        }
        addRow(out, fields);
    }
}

}  // namespace

// Builds the whole report in one string that each helper appends to, so the order of the calls is
// the order of the tables.
std::string csvReport(const ReportedDesign& d, const DesignOptions& options) {
    std::string out;
    addSpecification(out, d, options);
    addCascade(out, d);
    // Either branch writes a table named words, so a report has exactly one, taken from the
    // target's stored words when there is a target.
    if (d.target) {
        addTargetWords(out, *d.target, d.design.sectionCount);
    } else {
        addWords(out, d.quantised, d.real);
    }
    addSectionFactors(out, d);
    // The rows are worked out once and shared by the next two tables, which therefore list the
    // same frequencies in the same order.
    const std::vector<ResponseRow> rows = responseRows(d);
    addResponse(out, rows);
    addOverflows(out, d.design.sectionCount, rows);
    addSectionChecks(out, d);
    addLimitCycles(out, d);
    return out;
}

}  // namespace zel
