#include "headless/graph_picture.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "headless/design_options.h"
#include "headless/report_numbers.h"
#include "platform/canvas.h"
#include "views/response_graph.h"
#include "views/title_screen.h"

namespace zel {
namespace {

// The lowest start above the refused one from which the graph draws up to endHz: a start of
// a larger unit u, where start and end together stay below kGraphScaleLimit units.
double startFittingEnd(double refusedUnit, double endHz) {
    double unit = refusedUnit * 10;
    while (unit < kGraphStartLimitHz && unit + endHz >= kGraphScaleLimit * unit) {
        unit *= 10;
    }
    return unit;
}

// What range the graph draws and what to change, in words and in hertz.
std::string rangeRefusal(double startHz, double endHz, const GraphRefusal& refusal) {
    const std::string refused = "--graph: график не строится для --sweep от " +
                                shortNumber(startHz) + " до " + shortNumber(endHz) + " Гц: ";
    if (refusal.reason == GraphRefusal::Reason::StartTooHigh) {
        return refused + "начало должно быть ниже 10 МГц; уменьшите начало --sweep";
    }
    const double unit = refusal.unitHz;
    std::string text =
        refused + "при таком начале шкала частот идет делениями по " + shortNumber(unit) +
        " Гц, и начало с концом вместе должны быть меньше " + shortNumber(kGraphScaleLimit * unit) +
        " Гц (" + shortNumber(kGraphScaleLimit) + " деление), то есть конец ниже " +
        shortNumber(kGraphScaleLimit * unit - startHz) + " Гц; уменьшите конец --sweep";
    const double start = startFittingEnd(unit, endHz);
    if (start < kGraphStartLimitHz) {
        text += " или поднимите его начало до " + shortNumber(start) + " Гц";
    }
    return text;
}

bool axisShows(double startHz, double endHz) {
    return !graphRangeRefusal(startHz, endHz);
}

}  // namespace

void keepGraphedPart(Realisation& real, AnalysisResults& analysis) {
    double frequency = real.sweepStartHz;
    int first = 1;
    while (first < analysis.responseCount && !axisShows(frequency, real.sweepEndHz)) {
        frequency += real.sweepStepHz;
        ++first;
    }
    const int dropped = first - 1;
    if (dropped == 0 || !axisShows(frequency, real.sweepEndHz)) {
        return;
    }
    real.sweepStartHz = frequency;
    real.sweepPointCount = static_cast<std::int16_t>(real.sweepPointCount - dropped);
    analysis.responseCount = static_cast<std::int16_t>(analysis.responseCount - dropped);
    for (int i = 1; i <= analysis.responseCount; ++i) {
        analysis.responseAmplitude[i] = analysis.responseAmplitude[i + dropped];
    }
}

Picture responseGraphPicture(const Realisation& real, const AnalysisResults& analysis) {
    // The four fonts are the program's as at its start: checked whole before anything is drawn.
    FontBook fonts;
    loadFontFiles(fonts);
    Canvas canvas(fonts);
    GraphRendering rendering = renderResponseGraph(firstDesignGraph(real, analysis), canvas);
    if (const auto* refusal = std::get_if<GraphRefusal>(&rendering)) {
        throw ProgramError{ErrorCategory::Refused,
                           rangeRefusal(real.sweepStartHz, real.sweepEndHz, *refusal)};
    }
    return std::move(std::get<std::vector<Picture>>(rendering).front());
}

}  // namespace zel
