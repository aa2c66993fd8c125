#pragma once
// The amplitude-response graph in decibels, overlaid with the curves of the designs before:
// rendered on a canvas from what it shows, shown by the screen, and the history of curves the
// driver moves on from one design to the next.
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "model/design_state.h"
#include "platform/canvas.h"
#include "platform/picture.h"

namespace zel {

// The frequency range the graph draws: a sweep that starts below kGraphStartLimitHz and whose
// start and end together stay below kGraphScaleLimit units of its frequency scale.
inline constexpr double kGraphStartLimitHz = 10'000'000;
inline constexpr double kGraphScaleLimit = 101;
// Why the graph draws no picture of a sweep: a start at kGraphStartLimitHz or above, or
// start and end together reaching kGraphScaleLimit units of its frequency scale. The unit
// (unitHz) is chosen by the start of the sweep alone: the largest power of ten up to it (1
// below 10 Hz), at most 1 000 000.
struct GraphRefusal {
    enum class Reason : std::uint8_t { StartTooHigh, ScaleTooLong };
    Reason reason;
    double unitHz;
    bool operator==(const GraphRefusal&) const = default;
};
std::optional<GraphRefusal> graphRangeRefusal(double sweepStartHz, double sweepEndHz);

// An earlier design's curve as the history keeps it: the attenuation in decibels at each of
// its first pointCount sweep points, drawn in `colour`.
struct EarlierCurve {
    const CheckedArray<double, 1, kMaxResponses>* levels;
    int pointCount;
    int colour;
};

// What one graph shows: the sweep and the response of the current design, the level range
// (which only grows from design to design), the current curve's colour and the earlier curves,
// the newest first.
struct GraphInput {
    const Realisation& real;
    const AnalysisResults& analysis;
    double rangeDb;
    int currentColour;
    std::vector<EarlierCurve> earlier;
};

// The graph of the first design after start-up: nothing before it.
GraphInput firstDesignGraph(const Realisation& real, const AnalysisResults& analysis);
// The graph of the current design over the curves the history keeps.
GraphInput graphOverHistory(const Realisation& real, const AnalysisResults& analysis,
                            const KeptAcrossDesigns& kept);

// The pictures the graph shows one after another, each waiting for Enter: the current curve
// alone, then with each earlier curve added; or why it draws none. Draws on `canvas`, which
// starts cleared.
using GraphRendering = std::variant<std::vector<Picture>, GraphRefusal>;
GraphRendering renderResponseGraph(const GraphInput& input, Canvas& canvas);

// The graph on the screen: each picture shown until Enter, or the refusal explained in a
// box. Whether it was shown.
bool showResponseGraph(const GraphInput& input);

// The steps of the history, the driver's to take: a new design's response joins it (the
// curves move one slot on, the range grows to take it in) before its graph is first shown,
// and its colour is kept once the graph has been shown (graphPending ends).
void takeIntoGraphHistory(const Realisation& real, const AnalysisResults& analysis,
                          KeptAcrossDesigns& kept);
void keepShownGraph(const GraphInput& shown, KeptAcrossDesigns& kept);

}  // namespace zel
