#include "headless/design_run.h"

#include <string_view>
#include <vector>

#include "design/refusal_texts.h"
#include "fixedpoint/section_order.h"
#include "fixedpoint/sweep_engine.h"
#include "headless/cascade_source.h"
#include "headless/kind_check.h"
#include "headless/report_numbers.h"
#include "model/kind_rules.h"
#include "model/section_terms.h"
#include "pipeline/stages.h"

namespace zel {
namespace {

using Reason = DesignRefusal::Reason;

// One edge in the order rule: the option ("нижняя --stop" for a band kind), or, when the
// edges came from a design report, the field the edge was read from, as no option was typed.
std::string orderedEdge(const DesignOptions& options, std::string_view option, bool low,
                        bool band) {
    const std::string_view field = edgeField(options, option, band && !low ? 1 : 0);
    if (!field.empty()) {
        return std::string(field);
    }
    return (band ? std::string(low ? "нижняя " : "верхняя ") : std::string()) + std::string(option);
}

// The kind's edges in the order they must stand in, each as the user gave it.
std::string edgeOrder(const DesignOptions& options, FilterKind filterKind) {
    const bool band = filterKind == FilterKind::BandPass || filterKind == FilterKind::BandStop;
    std::string order;
    const KindRules& rules = kindRules(filterKind);
    for (const std::size_t i : rules.ascending) {
        const KindEdge& edge = rules.edges[i];
        order += (order.empty() ? "" : " < ") + orderedEdge(options, edge.option, edge.low, band);
    }
    return order;
}

// The options named, or the fields of the report they came from, separated by commas.
std::string shownNames(const DesignOptions& options,
                       const std::vector<std::string_view>& optionNames) {
    std::string names;
    for (const std::string_view option : optionNames) {
        names += (names.empty() ? "" : ", ") + shownName(options, option);
    }
    return names;
}

void refuseDesign(const std::optional<DesignRefusal>& refusal, const DesignOptions& options,
                  const Specification& spec) {
    if (refusal) {
        throw ProgramError{ErrorCategory::Refused, specificationRefusal(*refusal, spec, options)};
    }
}

void designCascade(const DesignOptions& options, HeadlessDesign& design) {
    DesignState& s = design.state;
    StageHooks nothingBetween;
    try {
        refuseDesign(keepDesigned(designStages(s.spec, nothingBetween), s), options, s.spec);
    } catch (const RootFinderFailure& failure) {
        throw ProgramError{ErrorCategory::Failed, rootFinderText(failure.reason).sentence};
    }
}

// The run length of the options: given, the screens' rule when asked for, else the rule's
// or longer, as the quantised cascade needs.
class RunLengthChooser final : public StageHooks {
  public:
    RunLengthChooser(const DesignOptions& options, double sampleRateHz, RunLength& chosen)
        : options_(options), sampleRateHz_(sampleRateHz), chosen_(chosen) {}
    std::int32_t runLength(const CascadeDesign& quantised, const Realisation& real,
                           std::int32_t ruleSamples) override {
        std::optional<std::int32_t> given = options_.samples;
        if (options_.samplesByRule) {
            given = ruleSamples;
        }
        chosen_ = chooseRunLength(ruleSamples, given, sectionsOf(quantised), real, sampleRateHz_);
        return chosen_.samples;
    }

  private:
    const DesignOptions& options_;
    double sampleRateHz_;
    RunLength& chosen_;
};

// The numerators re-paired with the poles nearest their zeros. The zeros and poles of the raw
// and the normalised sections are the same, so both are paired alike.
void pairNearest(SectionArray& sections, int sectionCount) {
    const std::vector<Section> paired = nearestPairing(sections.leading(sectionCount));
    for (std::size_t i = 0; i < paired.size(); ++i) {
        sections[sectionNumberOf(i)] = paired[i];
    }
}

// The raw and the normalised cascade's sections re-paired (--pairing nearest), then each with
// its normFactor in the order given; the product of the sections, and so the response, stays
// the same.
void putInOrder(const DesignOptions& options, DesignState& s) {
    if (options.nearestPairing) {
        pairNearest(s.raw.sectionCoeffs, s.design.sectionCount);
        pairNearest(s.design.sectionCoeffs, s.design.sectionCount);
    }
    const std::vector<int>& order = options.sectionOrder;
    if (order.empty()) {
        return;
    }
    const std::string refusal = orderRefusal(order, s.design.sectionCount);
    if (!refusal.empty()) {
        throw ProgramError{ErrorCategory::Refused, "--order: " + refusal};
    }
    const SectionArray raw = s.raw.sectionCoeffs;
    const SectionArray normalised = s.design.sectionCoeffs;
    const auto normFactor = s.design.normFactor;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        s.raw.sectionCoeffs[k] = raw[order[i]];
        s.design.sectionCoeffs[k] = normalised[order[i]];
        s.design.normFactor[k] = normFactor[order[i]];
    }
}

// Every design and analysis reports the noise run and the limit-cycle search; explore runs
// them at every combination only when its mask asks for them, as they may take longer than
// the sweep of a slowly decaying cascade.
bool wantsChecks(const DesignOptions& options) {
    return options.commandKind != HeadlessCommand::Explore || options.snrDb.has_value() ||
           options.noLimitCycles;
}

}  // namespace

std::string specificationRefusal(const DesignRefusal& refusal, const Specification& spec,
                                 const DesignOptions& options) {
    const RefusalText text = refusalText(refusal);
    std::string line = shownNames(options, refusedOptions(text.concerns)) + ": " + text.sentence;
    if (refusal.reason == Reason::EdgesOutOfOrder) {
        line += edgeOrder(options, refusal.filterKind);
    }
    if (refusal.reason == Reason::EdgeOutOfRange) {
        line += " (" + shortNumber(spec.sampleRateHz / 2) + " Гц)";
    }
    return line;
}

DesignOptions prepareCascade(const DesignOptions& options, HeadlessDesign& design) {
    DesignState& s = design.state;
    if (!options.sosPath.empty()) {
        DesignOptions completed = prepareSosCascade(options, design);
        // A designed cascade is of its kind; one from a file may be analysed as another.
        refuseKindTheCascadeBlocks(s.spec, s.design, shownName(completed, "--kind"));
        putInOrder(completed, s);
        return completed;
    }
    applySpecification(options, s.spec);
    designCascade(options, design);
    putInOrder(options, s);
    return options;
}

void analyseCascade(const DesignOptions& options, HeadlessDesign& design) {
    DesignState& s = design.state;
    applyRealisation(options, s.spec, s.real);
    RunLengthChooser runLength(options, s.spec.sampleRateHz, design.runLength);
    // Nothing asks to leave, so the sweep always runs to its end.
    const auto result = analysisStages(s.spec, s.design, s.real, runLength, {});
    if (wantsChecks(options)) {
        checkArithmetic(options.noiseLevelDbfs, *result);
    }
    keepAnalysis(*result, s);
    design.arithmetic = result->arithmetic;
}

std::unique_ptr<AnalysisResult> realiseCascade(const DesignOptions& options,
                                               HeadlessDesign& design) {
    DesignState& s = design.state;
    applyRealisation(options, s.spec, s.real);
    RunLengthChooser runLength(options, s.spec.sampleRateHz, design.runLength);
    return realisationStages(s.spec, s.design, s.real, runLength);
}

void runHeadlessDesign(const DesignOptions& options, HeadlessDesign& design) {
    // The inner call finishes first and its returned options are the ones used, so values
    // completed from a cascade file reach the analysis.
    analyseCascade(prepareCascade(options, design), design);
}

}  // namespace zel
