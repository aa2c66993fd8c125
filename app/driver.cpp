#include "app/driver.h"

#include <memory>

#include "app/settings.h"
#include "design/root_finder.h"
#include "design/validation.h"
#include "model/section_terms.h"
#include "pipeline/stages.h"
#include "platform/console.h"
#include "platform/program_error.h"
#include "ui/analysis_summary.h"
#include "ui/design_refusal.h"
#include "ui/message_boxes.h"
#include "ui/primitives.h"
#include "ui/progress_display.h"
#include "ui/result_menu.h"
#include "ui/signal_dialogs.h"
#include "ui/spec_dialogs.h"
#include "views/coefficient_screens.h"
#include "views/response_graph.h"
#include "views/tables.h"
#include "views/title_screen.h"

namespace zel {
namespace {

constexpr int kClosingToneHz = 1000;
constexpr int kClosingToneMs = 1000;

void clearPoles(DesignState& s) {
    for (int i = 1; i <= kMaxPoles; ++i) {
        s.raw.poleRe[i] = 0;
        s.raw.poleIm[i] = 0;
        s.raw.realPole[i] = 0;
    }
}

void enterSpecification(DesignState& s) {
    switch (s.spec.filterKind) {
        case FilterKind::LowPass:
            enterLowPassSpec(s.spec, s.kept.lastInput);
            break;
        case FilterKind::HighPass:
            enterHighPassSpec(s.spec, s.kept.lastInput);
            break;
        case FilterKind::BandPass:
        case FilterKind::BandStop:
            enterBandSpec(s.spec, s.kept.lastInput);
            break;
    }
}

void showCascade(const CascadeDesign& design) {
    showSectionCoefficients(sectionsOf(design));
    showCascadeForm();
}

// The screens between the stages: each result is shown and waits for Enter; the approximation
// is asked once the specification is accepted; the inputs are remembered before the sweep.
class DialogueHooks final : public StageHooks {
  public:
    explicit DialogueHooks(const SettingsRecord& lastInput) : lastInput_(lastInput) {}

    void specificationAccepted(Specification& spec) override {
        spec.approximationKind = chooseApproximation();
    }
    void rawCascadeDesigned(const CascadeDesign& design) override {
        showCascade(design);
        waitForEnter();
    }
    void digitsQuantised(const QuantisedDigits& quant, const CascadeDesign& design,
                         const Realisation& real) override {
        showQuantisedCoefficients(quant.quantIntDigits, quant.quantFracDigits, design.sectionCount,
                                  real.coeffBits);
        waitForEnter();
    }
    void cascadeQuantised(const CascadeDesign& design) override {
        clearScreen(Black);
        showCascade(design);
        waitForEnter();
    }
    void sweepStarting() override { saveSettings(lastInput_); }

  private:
    const SettingsRecord& lastInput_;
};

// Runs the design stages once, from the specification dialog to the normalised cascade; a
// refusal sends the user back to the specification dialog with the typed values as defaults.
std::optional<DesignRefusal> tryDesign(DesignState& s, StageHooks& hooks) {
    enterSpecification(s);
    try {
        return keepDesigned(designStages(s.spec, hooks), s);
    } catch (const RootFinderFailure& failure) {
        showRootFinderFailure(failure);
    }
}

void designCascade(DesignState& s, StageHooks& hooks) {
    while (auto refusal = tryDesign(s, hooks)) {
        showDesignRefusal(*refusal);
    }
}

void enterRealisation(DesignState& s) {
    s.real.adcBits = enterAdcBits(s.kept.lastInput);
    showMaxAmplitude(s.real.adcBits);
    enterSignalAndAluBits(s.spec.sampleRateHz, s.real, s.kept.lastInput);
    s.real.coeffBits = enterCoeffBits(s.kept.lastInput);
}

// The analysis stages with the progress display; the state takes the realisation, the
// quantised cascade and the results, the summary after the closing tone the rest.
std::unique_ptr<AnalysisResult> runFixedPointAnalysis(DesignState& s, StageHooks& hooks) {
    ProgressDisplay display;
    auto result = analysisStages(s.spec, s.design, s.real, hooks, display.progress());
    keepAnalysis(*result, s);
    if (result->outcome == RunOutcome::Completed) {
        presentProgressScreen();
    }
    return result;
}

void showArithmeticReport(const ArithmeticReport& report, const DesignState& s) {
    showAnalysisSummary(
        sectionTroubles(sweepOverflowTotals(report.sweepOverflows, s.analysis.responseCount),
                        overflowCounts(report.referenceOverflows), report.unstableBefore,
                        report.unstable, s.design.sectionCount),
        s.real.aluBits);
}

// designCount is 8 bits; it stops at 255 rather than wrapping to 0, which would make the
// graph forget the designs before.
void countDesign(DesignState& s) {
    if (s.kept.designCount < 255) {
        ++s.kept.designCount;
    }
}

// The graph of the current design: its response joins the history before the graph is first
// shown (a refused graph is still to be shown), and the history keeps its colour once shown.
void showGraph(DesignState& s) {
    if (s.kept.graphPending) {
        takeIntoGraphHistory(s.real, s.analysis, s.kept);
    }
    const GraphInput input = graphOverHistory(s.real, s.analysis, s.kept);
    if (showResponseGraph(input)) {
        keepShownGraph(input, s.kept);
    }
}

}  // namespace

void startUp(DesignState& s) {
    showTitleScreen();
    loadSettings(s.kept.lastInput);
    for (int i = 1; i <= 3; ++i) {
        s.kept.curveColours[i] = 0;
    }
    s.kept.designCount = 0;
    s.kept.graphRangeDb = 0.0;
}

void runDesign(DesignState& s) {
    s.spec.filterKind = chooseFilterKind();
    clearPoles(s);
    DialogueHooks hooks(s.kept.lastInput);
    designCascade(s, hooks);
    showCascade(s.design);
    showOverallGain(s.design.overallGain);
    waitForEnter();

    enterRealisation(s);
    const auto result = runFixedPointAnalysis(s, hooks);
    // Esc during the sweep ends the program as a finished session does, with exit code 0.
    if (result->outcome == RunOutcome::Cancelled) {
        endProgram(ErrorCategory::Ended);
    }

    countDesign(s);
    s.kept.graphPending = true;
    tone(kClosingToneHz, kClosingToneMs);
    showArithmeticReport(result->arithmetic, s);
}

MenuOutcome runResultMenu(DesignState& s) {
    for (;;) {
        s.kept.menuChoice = chooseResult();
        switch (s.kept.menuChoice) {
            case ResultMenuItem::Table:
                showResponseTable(s.spec, s.real, s.analysis);
                waitForEnter();
                break;
            case ResultMenuItem::Coefficients:
                showSectionTable(s.design, s.analysis);
                waitForEnter();
                break;
            case ResultMenuItem::Graph:
                showGraph(s);
                break;
            case ResultMenuItem::NewDesign:
                return MenuOutcome::NewDesign;
            default:
                return MenuOutcome::EndProgram;
        }
    }
}

int runProgram() {
    // The record is large (sample and history arrays); it lives on the heap, zero-filled.
    auto s = std::make_unique<DesignState>();
    startUp(*s);
    do {
        runDesign(*s);
    } while (runResultMenu(*s) == MenuOutcome::NewDesign);
    return 0;
}

}  // namespace zel
