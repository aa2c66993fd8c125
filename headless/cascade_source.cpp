/*
 * Turns a cascade read from a file into the state the analysis works on. The file is read first,
 * the gaps in the typed options are filled from the design report it may carry, and only then are
 * the options checked, so typed and reported values meet the same rules. The specification goes
 * into the state before the band centre, which is derived from it, and the order and the
 * normalised copy are taken once the sections are in place. A refusal leaves as UsageError and may
 * leave the state partly filled.
 */
#include "headless/cascade_source.h"

#include <cmath>

#include "design/design_chain.h"
#include "headless/json_reader.h"
#include "headless/report_numbers.h"
#include "headless/sos_file.h"

namespace zel {
namespace {

// A missing member and one that is not a number both read as 0, which reportEdges drops and
// checkSpecificationGiven refuses as a missing sampling rate.
double numberIn(const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.member(name);
    return value != nullptr && value->type == JsonValue::Type::Number ? value->number : 0;
}

// Fills the option only while it is empty, so a typed value stays. The cast to an integer type
// cuts the fraction: 12.7 in a report becomes 12.
template <typename T>
void takeNumber(std::optional<T>& option, const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.member(name);
    if (!option && value != nullptr && value->type == JsonValue::Type::Number) {
        option = static_cast<T>(value->number);
    }
}

// Scans the kinds by number, so LowPass to BandStop must stay consecutive. The null test sits in
// the loop condition: an absent member skips the loop and gives 0, as an unknown name does, and
// checkSpecificationGiven then asks for --kind.
std::uint8_t kindNamed(const JsonValue* value) {
    for (std::uint8_t kind = LowPass; value != nullptr && kind <= BandStop; ++kind) {
        if (value->string == kindName(kind)) {
            return kind;
        }
    }
    return 0;
}

// The same scan over the approximations. Here 0 is not refused later: checkSpecificationGiven does
// not look at the approximation.
std::uint8_t approximationNamed(const JsonValue* value) {
    for (std::uint8_t kind = Butterworth; value != nullptr && kind <= Zolotarev; ++kind) {
        if (value->string == approximationName(kind)) {
            return kind;
        }
    }
    return 0;
}

// The edges of the report's kind, low first, as --pass and --stop list them.
std::vector<double> reportEdges(const JsonValue& specification, std::string_view low,
                                std::string_view high) {
    std::vector<double> edges;
    for (const std::string_view name : {low, high}) {
        // An edge of 0 is left out, so the list has the length a typed option would have: low 0
        // and high 1000 give one edge, 1000, as checkEdgeCount wants for a low-pass.
        if (const double hertz = numberIn(specification, name); hertz > 0) {
            edges.push_back(hertz);
        }
    }
    return edges;
}

// Zero and an empty list stand for a value not given, and only those are filled. Edges are
// replaced as a whole list: a typed --pass hides both pass edges of the report.
void takeSpecification(DesignOptions& options, const JsonValue& specification) {
    if (options.filterKind == 0) {
        options.filterKind = kindNamed(specification.member("kind"));
    }
    // Assigned without a test because parseHeadlessOptions refuses --approx together with --sos,
    // so there is no typed value to lose.
    options.approximationKind = approximationNamed(specification.member("approximation"));
    if (options.sampleRateHz == 0) {
        options.sampleRateHz = numberIn(specification, "sampleRateHz");
    }
    if (options.passHz.empty()) {
        options.passHz = reportEdges(specification, "passEdgeLowHz", "passEdgeHighHz");
    }
    if (options.stopHz.empty()) {
        options.stopHz = reportEdges(specification, "stopEdgeLowHz", "stopEdgeHighHz");
    }
    if (options.stopAttenuationDb == 0) {
        options.stopAttenuationDb = numberIn(specification, "stopAttenuationDb");
    }
    if (options.passRippleDb == 0) {
        options.passRippleDb = numberIn(specification, "passRippleDb");
    }
}

// The report's amplitude belongs to its converter: it is taken only with its word length.
void takeRealisation(DesignOptions& options, const JsonValue& realisation) {
    // Must be read before the word lengths are filled: afterwards adcBits could hold the report's
    // own value, and the report's amplitude would be turned away as if a converter had been typed.
    const bool converterTyped = options.adcBits || options.adcRange || options.signalAmplitude;
    takeNumber(options.adcBits, realisation, "adcBits");
    takeNumber(options.aluBits, realisation, "aluBits");
    takeNumber(options.coeffBits, realisation, "coeffBits");
    if (!converterTyped) {
        takeNumber(options.signalAmplitude, realisation, "signalAmplitude");
    }
    // The step decides whether the report has a sweep at all; the three numbers are then taken
    // together and never mixed with typed ones.
    if (!options.sweep && realisation.member("sweepStepHz") != nullptr) {
        options.sweep =
            SweepOption{numberIn(realisation, "sweepStartHz"), numberIn(realisation, "sweepEndHz"),
                        numberIn(realisation, "sweepStepHz")};
    }
}

// What the options lack, taken from a design report.
DesignOptions withReportDefaults(DesignOptions options, const JsonValue& report) {
    if (const JsonValue* specification = report.member("specification")) {
        takeSpecification(options, *specification);
    }
    if (const JsonValue* realisation = report.member("realisation")) {
        takeRealisation(options, *realisation);
    }
    return options;
}

void refuseOutsideBand(std::string_view option, const std::vector<double>& edges,
                       double sampleRateHz) {
    for (const double hertz : edges) {
        // Written as a negated condition so that NaN is refused too. With a sampling rate of 8000
        // an edge of 3999 passes and 4000 does not.
        if (!(hertz > 0 && hertz < sampleRateHz / 2)) {
            throw UsageError{std::string(option) +
                             ": граничные частоты должны быть больше 0 и меньше половины "
                             "частоты дискретизации (" +
                             shortNumber(sampleRateHz / 2) + " Гц)"};
        }
    }
}

// The rate is checked before the edges because half of it is their upper limit. The edges
// themselves are not demanded here: an empty list passes.
void checkSpecificationGiven(const DesignOptions& options) {
    requireOption("--kind", options.filterKind != 0);
    requireOption("--fs", options.sampleRateHz != 0);
    // Zero was refused above as not given; this catches negative, infinite and NaN rates.
    if (!(options.sampleRateHz > 0 && std::isfinite(options.sampleRateHz))) {
        throw UsageError{"--fs: частота дискретизации должна быть больше 0"};
    }
    refuseOutsideBand("--pass", options.passHz, options.sampleRateHz);
    refuseOutsideBand("--stop", options.stopHz, options.sampleRateHz);
}

// The band-pass test signal's frequency, and the band-stop run length's: typed, as the
// design sets it for a design report, else the geometric mean of the pass edges (band-pass)
// or the middle of the stop band (band-stop, as the design has it).
void putBandCentre(const DesignOptions& options, bool fromReport, const Specification& spec,
                   CascadeDesign& design) {
    if (spec.filterKind != BandPass && spec.filterKind != BandStop) {
        return;
    }
    // A typed centre wins even over a design report.
    if (options.centreHz) {
        if (!(*options.centreHz > 0 && *options.centreHz < spec.sampleRateHz / 2)) {
            throw UsageError{"--centre: частота больше 0 и меньше половины частоты дискретизации"};
        }
        design.bandCentreHz = *options.centreHz;
    } else if (fromReport) {
        normaliseSpecification(spec, design);
    } else if (spec.filterKind == BandPass && options.passHz.size() == 2) {
        // For edges 1000 and 4000 this gives 2000, not the arithmetic middle 2500. A single edge
        // cannot get here, since applySpecification refuses it for the band kinds.
        design.bandCentreHz = std::sqrt(spec.passEdgeLowHz * spec.passEdgeHighHz);
    } else if (spec.filterKind == BandStop && options.stopHz.size() == 2) {
        design.bandCentreHz = stopBandMiddleHz(spec);
    } else {
        throw UsageError{spec.filterKind == BandPass
                             ? "--centre: нужна частота сигнала ПФ (или --pass НИЖНЯЯ,ВЕРХНЯЯ)"
                             : "--centre: нужна середина полосы задержки ЗФ (или --stop)"};
    }
}

// Two per section, one for a first-order section (no z^-2 term above or below).
std::int16_t sectionOrder(const CascadeDesign& design) {
    int order = 0;
    for (int k = 1; k <= design.sectionCount; ++k) {
        const Biquad& section = design.sectionCoeffs[k];
        // Only exact zeros count as a missing term. Three sections, one of them of first order,
        // give 2 + 2 + 1 = 5.
        order += section.coef[kNumerator][1] == 0 && section.coef[kDenominator][1] == 0 ? 1 : 2;
    }
    return static_cast<std::int16_t>(order);
}

}  // namespace

DesignOptions prepareSosCascade(const DesignOptions& typed, HeadlessDesign& design) {
    const SosFile file = readSosFile(typed.sosPath);
    const DesignOptions options = file.report ? withReportDefaults(typed, *file.report) : typed;
    checkSpecificationGiven(options);
    DesignState& s = design.state;
    applySpecification(options, s.spec);
    putBandCentre(options, file.report.has_value(), s.spec, s.design);
    putSosCascade(file, options.sosPath, s.design, design.rawCascade);
    // The report's order is used as stated; without a report it is counted from the sections,
    // which putSosCascade must have stored by now.
    s.design.order = file.report ? static_cast<std::int16_t>(numberIn(*file.report, "order"))
                                 : sectionOrder(s.design);
    design.normalisedCascade = s.design.sectionCoeffs;
    return options;
}

}  // namespace zel
