#include "headless/cascade_source.h"

#include <array>
#include <span>

#include "design/design_chain.h"
#include "design/validation.h"
#include "headless/json_reader.h"
#include "headless/report_numbers.h"
#include "headless/run_length_report.h"
#include "headless/sos_file.h"
#include "model/band_centre.h"
#include "model/kind_rules.h"
#include "model/number_entry.h"
#include "model/section_terms.h"

namespace zel {
namespace {

[[noreturn]] void refuse(const std::string& name, const std::string& what) {
    throw ProgramError{ErrorCategory::Refused, withoutControls(name + ": " + what)};
}

// A value of the file as the refusals quote it.
std::string shownValue(const JsonValue& value) {
    switch (value.type) {
        case JsonValue::Type::Number:
            return shortNumber(value.number);
        case JsonValue::Type::String:
            return value.string;
        case JsonValue::Type::Boolean:
            return value.boolean ? "true" : "false";
        case JsonValue::Type::Null:
            return "null";
        case JsonValue::Type::Array:
            return "[...]";
        case JsonValue::Type::Object:
            break;
    }
    return "{...}";
}

// A design report in the --sos file, read for what the user did not type. Every value taken
// goes through the checks of the option it stands for; the field it came from is recorded with
// the option, so that those checks name the file and the field, never an option not typed.
class ReportDefaults {
  public:
    ReportDefaults(const std::string& path, DesignOptions& options)
        : path_(path), options_(options) {}

    // "design.json: realisation.aluBits"
    std::string fieldName(std::string_view group, std::string_view field) const {
        return path_ + ": " + (group.empty() ? "" : std::string(group) + ".") + std::string(field);
    }

    void taken(std::string_view option, std::string name,
               std::vector<std::string_view> edgeFields = {}) {
        options_.fileFields.push_back({option, std::move(name), std::move(edgeFields)});
    }

    // The field's number, nothing when the report has no such field or null in it (as the
    // report writes an edge its kind has not). A value that is not a number is refused as a
    // typed entry that is not one.
    std::optional<double> number(const JsonValue& object, std::string_view group,
                                 std::string_view field) const {
        const JsonValue* value = object.member(field);
        if (value == nullptr || value->type == JsonValue::Type::Null) {
            return std::nullopt;
        }
        if (value->type != JsonValue::Type::Number) {
            refuse(fieldName(group, field), "«" + shownValue(*value) + "» не число");
        }
        return value->number;
    }

    // A real for an option not typed; a typed 0 stays, to be refused as typed.
    void takeReal(double& target, std::string_view option, const JsonValue& object,
                  std::string_view group, std::string_view field) {
        if (isTyped(options_, option)) {
            return;
        }
        if (const std::optional<double> value = number(object, group, field)) {
            target = *value;
            taken(option, fieldName(group, field));
        }
    }

    // An integer, checked as a typed one before it is cast to 16 bits.
    std::optional<std::int16_t> integer(const JsonValue& object, std::string_view group,
                                        std::string_view field, std::string_view what,
                                        const WordLengthRule& rule) const {
        const JsonValue* value = object.member(field);
        if (value == nullptr || value->type == JsonValue::Type::Null) {
            return std::nullopt;
        }
        const std::string name = fieldName(group, field);
        if (value->type != JsonValue::Type::Number) {
            refuseNotInteger(name, shownValue(*value), rule);
        }
        return checkedInteger(name, what, value->number, rule);
    }

    void takeWordLength(std::optional<std::int16_t>& bits, const JsonValue& realisation,
                        std::string_view field, const WordLengthOption& length) {
        if (bits) {
            return;
        }
        bits = integer(realisation, "realisation", field, length.what, length.rule);
        if (bits) {
            taken(length.option, fieldName("realisation", field));
        }
    }

    // The place of the field's text among the names, nothing for a report without the field;
    // any other text is refused as a typed one.
    std::optional<std::uint8_t> choice(const JsonValue& object, std::string_view group,
                                       std::string_view field,
                                       std::span<const std::string_view> names) const {
        const JsonValue* value = object.member(field);
        if (value == nullptr) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (value->type == JsonValue::Type::String && value->string == names[i]) {
                return static_cast<std::uint8_t>(i);
            }
        }
        refuse(fieldName(group, field), notInList(shownValue(*value), names));
    }

  private:
    const std::string& path_;
    DesignOptions& options_;
};

// The edges of one option, low first, as --pass and --stop list them; a report writes null (an
// older one 0) for an edge its kind has not.
void takeEdges(ReportDefaults& report, std::vector<double>& edges, std::string_view option,
               const JsonValue& specification, std::string_view low, std::string_view high) {
    if (!edges.empty()) {
        return;
    }
    std::string names;
    std::vector<std::string_view> fields;
    for (const std::string_view field : {low, high}) {
        const double hertz = report.number(specification, "specification", field).value_or(0);
        if (hertz != 0) {
            edges.push_back(hertz);
            names += (names.empty() ? report.fieldName("specification", field)
                                    : ", " + std::string(field));
            fields.push_back(field);
        }
    }
    if (!names.empty()) {
        report.taken(option, names, std::move(fields));
    }
}

void takeSpecification(ReportDefaults& report, DesignOptions& options,
                       const JsonValue& specification) {
    // In the order of the kinds' and approximations' numbers.
    const std::array<std::string_view, 4> kinds = kindNames();
    const std::string_view approximations[] = {approximationName(0), approximationName(Butterworth),
                                               approximationName(Chebyshev),
                                               approximationName(Zolotarev)};
    const std::optional<std::uint8_t> kind =
        report.choice(specification, "specification", "kind", kinds);
    if (!options.filterKind && kind) {
        options.filterKind = static_cast<FilterKind>(*kind + 1);
        report.taken("--kind", report.fieldName("specification", "kind"));
    }
    options.approximationKind =
        report.choice(specification, "specification", "approximation", approximations).value_or(0);
    report.takeReal(options.sampleRateHz, "--fs", specification, "specification", "sampleRateHz");
    takeEdges(report, options.passHz, "--pass", specification, "passEdgeLowHz", "passEdgeHighHz");
    takeEdges(report, options.stopHz, "--stop", specification, "stopEdgeLowHz", "stopEdgeHighHz");
    report.takeReal(options.stopAttenuationDb, "--attenuation", specification, "specification",
                    "stopAttenuationDb");
    report.takeReal(options.passRippleDb, "--ripple", specification, "specification",
                    "passRippleDb");
}

// The sweep's three fields stand for --sweep together.
void takeSweep(ReportDefaults& report, DesignOptions& options, const JsonValue& realisation) {
    if (options.sweep || realisation.member("sweepStepHz") == nullptr) {
        return;
    }
    double hertz[3] = {};
    constexpr std::string_view kFields[] = {"sweepStartHz", "sweepEndHz", "sweepStepHz"};
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> value = report.number(realisation, "realisation", kFields[i]);
        if (!value) {
            refuse(report.fieldName("realisation", kFields[i]), "нет в отчете");
        }
        hertz[i] = *value;
    }
    options.sweep = SweepOption{hertz[0], hertz[1], hertz[2]};
    report.taken("--sweep", report.fieldName("realisation", "sweepStartHz:sweepEndHz:sweepStepHz"));
}

// A run length the report's command was given (analysed again, it is given again) and the
// rounding of its coefficients.
void takeRunLengthAndRounding(ReportDefaults& report, DesignOptions& options,
                              const JsonValue& realisation) {
    const JsonValue* reason = realisation.member("sampleCountReason");
    if (!options.samples && !options.samplesByRule && reason != nullptr &&
        reason->type == JsonValue::Type::String && runLengthWasGiven(reason->string)) {
        options.samples = report.integer(realisation, "realisation", "sampleCount",
                                         "число отсчетов в прогоне", kSamplesRule);
        if (options.samples) {
            report.taken("--samples", report.fieldName("realisation", "sampleCount"));
        }
    }
    if (!options.rounding) {
        if (const std::optional<std::uint8_t> rounding =
                report.choice(realisation, "realisation", "quantise", kRoundingNames)) {
            options.rounding = kRoundings[*rounding];
            report.taken("--quantise", report.fieldName("realisation", "quantise"));
        }
    }
}

// The report's amplitude belongs to its converter: it is taken only with its word length.
// The arithmetic of the report (a report before it had none: the program's own) and the words
// that arithmetic has; a target's fixed words are its own and not taken.
void takeArithmetic(ReportDefaults& report, DesignOptions& options, const JsonValue& realisation) {
    if (!options.arithmetic) {
        if (const std::optional<std::uint8_t> arithmetic =
                report.choice(realisation, "realisation", "arithmetic", arithmeticNames())) {
            options.arithmetic = kArithmetics[*arithmetic];
            report.taken("--arithmetic", report.fieldName("realisation", "arithmetic"));
        }
    }
    const ArithmeticKind arithmetic = options.arithmetic.value_or(ArithmeticKind::Native);
    if (arithmetic == ArithmeticKind::Native) {
        report.takeWordLength(options.aluBits, realisation, "aluBits", kAluOption);
    }
    if (arithmetic == ArithmeticKind::Native || isGeneralBiquad(arithmetic)) {
        report.takeWordLength(options.coeffBits, realisation, "coeffBits",
                              coeffOptionOf(arithmetic));
    }
    if (!isGeneralBiquad(arithmetic)) {
        return;
    }
    report.takeWordLength(options.dataBits, realisation, "dataBits", kDataOption);
    report.takeWordLength(options.accBits, realisation, "accBits", kAccOption);
    if (!options.narrowing) {
        if (const auto rounding =
                report.choice(realisation, "realisation", "rounding", kNarrowingNames)) {
            options.narrowing = kNarrowings[*rounding];
            report.taken("--rounding", report.fieldName("realisation", "rounding"));
        }
    }
    if (!options.wordOverflow) {
        if (const auto overflow =
                report.choice(realisation, "realisation", "overflow", kWordOverflowNames)) {
            options.wordOverflow = kWordOverflows[*overflow];
            report.taken("--overflow", report.fieldName("realisation", "overflow"));
        }
    }
}

// The report's scaling rule and noise level (a report before them had the scaling pass and
// no noise run).
void takeScalingAndNoise(ReportDefaults& report, DesignOptions& options,
                         const JsonValue& realisation) {
    if (!options.scaling) {
        if (const std::optional<std::uint8_t> rule =
                report.choice(realisation, "realisation", "scaling", kScalingNames)) {
            options.scaling = kScalingRules[*rule];
            report.taken("--scaling", report.fieldName("realisation", "scaling"));
        }
    }
    if (!isTyped(options, "--noise-level")) {
        if (const std::optional<double> level =
                report.number(realisation, "realisation", "noiseLevelDbfs")) {
            const std::string field = report.fieldName("realisation", "noiseLevelDbfs");
            options.noiseLevelDbfs = checkedNoiseLevel(field, shortNumber(*level), *level);
            report.taken("--noise-level", field);
        }
    }
}

void takeRealisation(ReportDefaults& report, DesignOptions& options, const JsonValue& realisation) {
    const bool converterTyped = options.adcBits || options.adcRange || options.signalAmplitude;
    report.takeWordLength(options.adcBits, realisation, "adcBits", kAdcOption);
    takeArithmetic(report, options, realisation);
    if (!converterTyped) {
        if (const std::optional<double> amplitude =
                report.number(realisation, "realisation", "signalAmplitude")) {
            options.signalAmplitude = *amplitude;
            report.taken("--amplitude", report.fieldName("realisation", "signalAmplitude"));
        }
    }
    takeSweep(report, options, realisation);
    takeRunLengthAndRounding(report, options, realisation);
    takeScalingAndNoise(report, options, realisation);
}

// What the options lack, taken from a design report.
DesignOptions withReportDefaults(DesignOptions options, const std::string& path,
                                 const JsonValue& document) {
    ReportDefaults report(path, options);
    if (const JsonValue* specification = document.member("specification")) {
        takeSpecification(report, options, *specification);
    }
    if (const JsonValue* realisation = document.member("realisation")) {
        takeRealisation(report, options, *realisation);
    }
    return options;
}

void refuseOutsideBand(const DesignOptions& options, std::string_view option,
                       const std::vector<double>& edges) {
    const double sampleRateHz = options.sampleRateHz;
    for (const double hertz : edges) {
        if (!(enterable(hertz) && hertz > 0 && hertz < sampleRateHz / 2)) {
            refuse(shownName(options, option),
                   "граничные частоты должны быть больше 0 и меньше половины частоты "
                   "дискретизации (" +
                       shortNumber(sampleRateHz / 2) + " Гц)");
        }
    }
}

// A level typed, or taken from a report (which writes 0 for a level not given).
bool levelGiven(const DesignOptions& options, std::string_view option, double db) {
    return db != 0 || isTyped(options, option);
}

// The mask's levels, each when given, as the design takes them.
void refuseBadLevels(const DesignOptions& options) {
    const double attenuation = options.stopAttenuationDb;
    const double ripple = options.passRippleDb;
    const bool attenuationGiven = levelGiven(options, "--attenuation", attenuation);
    const bool rippleGiven = levelGiven(options, "--ripple", ripple);
    const bool each = (!attenuationGiven || (enterable(attenuation) && attenuation > 0)) &&
                      (!rippleGiven || (enterable(ripple) && ripple > 0));
    if (!each || (attenuationGiven && rippleGiven && !(attenuation > ripple))) {
        refuse(shownName(options, "--attenuation") + ", " + shownName(options, "--ripple"),
               "нужно затухание > неравномерность > 0");
    }
}

void checkSpecificationGiven(const DesignOptions& options) {
    requireOption("--kind", options.filterKind.has_value());
    // A rate of 0, typed or in a report, is a rate to refuse, not one left out.
    requireOption("--fs", options.sampleRateHz != 0 || isTyped(options, "--fs") ||
                              shownName(options, "--fs") != "--fs");
    if (!(enterable(options.sampleRateHz) && options.sampleRateHz > 0)) {
        refuse(shownName(options, "--fs"), "частота дискретизации должна быть больше 0");
    }
    refuseOutsideBand(options, "--pass", options.passHz);
    refuseOutsideBand(options, "--stop", options.stopHz);
    refuseBadLevels(options);
}

// The edges given stand in the order of the kind, as the design wants them.
void refuseEdgesOutOfOrder(const DesignOptions& options, const Specification& spec) {
    if (const std::optional<DesignRefusal> refusal = checkEdgeOrder(spec)) {
        throw ProgramError{ErrorCategory::Refused,
                           withoutControls(specificationRefusal(*refusal, spec, options))};
    }
}

// The band-pass test signal's frequency, and the band-stop run length's: typed, as the
// design sets it for a design report, else the centre of a cascade read from a file, from the
// edges of the band it is taken from.
void putBandCentre(const DesignOptions& options, bool fromReport, const Specification& spec,
                   CascadeDesign& design) {
    if (spec.filterKind != FilterKind::BandPass && spec.filterKind != FilterKind::BandStop) {
        return;
    }
    const std::vector<double>& centreEdges =
        spec.filterKind == FilterKind::BandPass ? options.passHz : options.stopHz;
    if (options.centreHz) {
        if (!(*options.centreHz > 0 && *options.centreHz < spec.sampleRateHz / 2)) {
            throw ProgramError{
                ErrorCategory::Refused,
                "--centre: частота больше 0 и меньше половины частоты дискретизации"};
        }
        design.bandCentreHz = *options.centreHz;
    } else if (fromReport) {
        normaliseSpecification(spec, design);
    } else if (centreEdges.size() == 2) {
        design.bandCentreHz = readCascadeCentreHz(spec);
    } else {
        throw ProgramError{ErrorCategory::Refused,
                           spec.filterKind == FilterKind::BandPass
                               ? "--centre: нужна частота сигнала ПФ (или --pass НИЖНЯЯ,ВЕРХНЯЯ)"
                               : "--centre: нужна середина полосы задержки ЗФ (или --stop)"};
    }
}

// Two per section, one for a first-order section (no z^-2 term above or below).
std::int16_t sectionOrder(const CascadeDesign& design) {
    int order = 0;
    for (const Section& section : sectionsOf(design)) {
        order += section.b2 == 0 && section.a2 == 0 ? 1 : 2;
    }
    return static_cast<std::int16_t>(order);
}

// A report's order: at most two per section, as a cascade of its sections can have.
std::int16_t reportOrder(const std::string& path, DesignOptions& options, const JsonValue& document,
                         const CascadeDesign& design) {
    const WordLengthRule rule{1, static_cast<std::int16_t>(2 * design.sectionCount), 0};
    return ReportDefaults(path, options)
        .integer(document, "", "order", "порядок фильтра", rule)
        .value_or(sectionOrder(design));
}

}  // namespace

DesignOptions prepareSosCascade(const DesignOptions& typed, HeadlessDesign& design) {
    const SosFile file = readSosFile(typed.sosPath);
    DesignOptions options =
        file.report ? withReportDefaults(typed, typed.sosPath, *file.report) : typed;
    checkSpecificationGiven(options);
    DesignState& s = design.state;
    applySpecification(options, s.spec);
    refuseEdgesOutOfOrder(options, s.spec);
    putBandCentre(options, file.report.has_value(), s.spec, s.design);
    putSosCascade(file, options.sosPath, s.design, s.raw);
    s.design.order = file.report ? reportOrder(options.sosPath, options, *file.report, s.design)
                                 : sectionOrder(s.design);
    return options;
}

}  // namespace zel
