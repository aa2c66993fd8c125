#include "views/response_graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fixedpoint/sweep_plan.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/number_format.h"
#include "ui/message_boxes.h"
#include "views/title_screen.h"

namespace zel {
namespace {

// Amplitude ratios below these floors count as them: 100 dB for the stored curves and the
// range, 80 dB for the drawing of the current curve. A ratio is also held below the
// reciprocal of the stored floor, so that no level is infinite.
constexpr double kStoredFloor = 1e-5;
constexpr double kDrawnFloor = 1e-4;
constexpr double kLargestRatio = 1 / kStoredFloor;

// Pixel places of the frame, the axes and the labels; the screen's right and bottom edges are
// getMaxX() and getMaxY().
constexpr int kAxisX = 50;
constexpr int kZeroDbY = 30;
constexpr int kTopClampY = 1;
// Between the frame and the ends of the axes, the grid lines and the frequency scale.
constexpr int kMargin = 10;
// The frequency axis above the bottom edge, and the top of its labels.
constexpr int kFrequencyAxisRise = 20;
constexpr int kFrequencyLabelRise = 16;
// The left of the unit text from the right edge.
constexpr int kUnitTextInset = 95;
// The level scale ends this far above the bottom edge.
constexpr int kLevelScaleInset = 50;
// A decibel label: "-" at the sign column, then its digits; from 100 on the first digit
// stands alone and the others follow one gap further on. The scale's title starts at the
// digits column, at the top margin.
constexpr int kSignColumn = 10;
constexpr int kDigitsColumn = 20;
constexpr int kHundredsGap = 10;
constexpr int kTickCount = 5;
constexpr int kDbLabelCount = 4;
constexpr int kLabelSize = 5;
constexpr int kCurrentCurve = 1;
constexpr int kHistorySlots = 3;
constexpr int kFirstCandidateColour = Yellow;

struct Scales {
    double sy = 0;  // pixels per decibel
    double sx = 0;  // pixels per hertz
    double fmin = 0;
    double fmax = 0;
};

// The amplitude ratio of a point against the reference, floored. A reference of zero (or
// none that is a number) gives no ratio: the point counts as the floor.
double ratio(double amplitude, double reference, double floor) {
    if (!(reference > 0) || !std::isfinite(reference) || !std::isfinite(amplitude)) {
        return floor;
    }
    return std::clamp(amplitude / reference, floor, kLargestRatio);
}

double decibels(double ratioValue) {
    return 20 * std::log10(ratioValue);
}

// The attenuation of point i as the stored curves keep it.
double storedAttenuation(const AnalysisResults& analysis, int i) {
    return std::abs(
        decibels(ratio(analysis.responseAmplitude[i], analysis.referenceAmplitude, kStoredFloor)));
}

// The largest attenuation of this response, which the range keeps up with; none for fewer than two
// points.
double largestAttenuation(const AnalysisResults& analysis, int n) {
    if (n < 2) {
        return 0;
    }
    double largest = 0;
    for (int i = 1; i <= n; ++i) {
        largest = std::max(largest, storedAttenuation(analysis, i));
    }
    return largest;
}

bool hasRange(const Scales& scales) {
    return scales.fmax > 0 && scales.fmax > scales.fmin;
}

Scales scalesFor(const Realisation& real, double graphRangeDb) {
    const double height = getMaxY() - kLevelScaleInset;
    const double r = graphRangeDb;
    Scales scales;
    scales.sy = r <= 1 ? height * r : height / r;
    scales.fmin = real.sweepStartHz;
    scales.fmax = real.sweepEndHz;
    // A sweep that ends at zero or below its start has no range to spread: every point
    // stands on the axis, and so does its one tick.
    scales.sx = hasRange(scales) ? (getMaxX() - kMargin) / scales.fmax : 0;
    return scales;
}

void copySlot(KeptAcrossDesigns& kept, int from, int to) {
    kept.curveHistory[to] = kept.curveHistory[from];
    kept.curveColours[to] = kept.curveColours[from];
    kept.curvePointCounts[to] = kept.curvePointCounts[from];
}

// The curves one slot on, as far as there were designs to fill them.
void shiftHistory(KeptAcrossDesigns& kept) {
    if (kept.designCount > 2) {
        copySlot(kept, 2, 3);
    }
    if (kept.designCount > 1) {
        copySlot(kept, 1, 2);
    }
}

// The current response becomes the newest stored curve, as attenuations.
void storeCurrentCurve(const AnalysisResults& analysis, int n, KeptAcrossDesigns& kept) {
    for (int i = 1; i <= n; ++i) {
        kept.curveHistory[kCurrentCurve][i] = storedAttenuation(analysis, i);
    }
    kept.curvePointCounts[kCurrentCurve] = static_cast<std::int16_t>(n);
}

void drawFrameAndAxes(Canvas& canvas) {
    canvas.setBkColor(Black);
    canvas.setColor(Yellow);
    canvas.setLineStyle(LineStyle::SolidThick);
    canvas.rectangle(1, 1, getMaxX(), getMaxY());
    canvas.setColor(White);
    canvas.setLineStyle(LineStyle::Solid);
    canvas.line(kAxisX, kMargin, kAxisX, getMaxY() - kMargin);
    canvas.line(kMargin, getMaxY() - kFrequencyAxisRise, getMaxX() - kMargin,
                getMaxY() - kFrequencyAxisRise);
    canvas.setLineStyle(LineStyle::Dotted);
}

struct FrequencyUnit {
    double divisor;
    const char* text;
};

// The unit of the frequency labels, chosen by the start of the sweep alone.
FrequencyUnit unitFor(double fmin) {
    constexpr std::array<FrequencyUnit, 7> kUnits{{
        {1, "Гц"},
        {10, "*10 Гц"},
        {100, "*100 Гц"},
        {1000, "*1000 Гц"},
        {10000, "*10000 Гц"},
        {100000, "*100000 Гц"},
        {1000000, "*1000000 Гц"},
    }};
    std::size_t k = 0;
    while (k + 1 < kUnits.size() && fmin >= kUnits[k + 1].divisor) {
        ++k;
    }
    return kUnits[k];
}

// The pixel column of `value` on a frequency scale whose `start` stands on the axis.
int columnOf(double value, double start, double pixelsPerUnit) {
    return toCoordinate(value * pixelsPerUnit - (start * pixelsPerUnit - kAxisX));
}

// An integer value as its decimal digits; every digit, however many (a tick label can reach
// 100 and more when Fmax / u lies just below 101).
std::string digitsOf(double integerValue) {
    constexpr double kLargestShown = 1e15;
    const double shown = std::clamp(integerValue, -kLargestShown, kLargestShown);
    return formatInteger(static_cast<std::int64_t>(shown));
}

// The pixels a text would cover in the current text style, right and bottom excluded.
struct TextBox {
    int left, top, right, bottom;

    bool overlaps(const TextBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

TextBox boxOf(Canvas& canvas, int x, int y, std::string_view text) {
    return {x, y, x + canvas.textWidth(text), y + canvas.textHeight(text)};
}

// Draws a text and tells what it covers.
TextBox drawText(Canvas& canvas, int x, int y, std::string_view text) {
    canvas.outTextXY(x, y, text);
    return boxOf(canvas, x, y, text);
}

// The frequency scale: labels at the rounded-up unit values, the unit, the dotted tick lines. A
// label that would run into the unit text is left out; its tick line stays.
void drawFrequencyTicks(Canvas& canvas, const Scales& scales, const FrequencyUnit& unit) {
    const int tickCount = hasRange(scales) ? kTickCount : 0;
    const double step = (scales.fmax - scales.fmin) / kTickCount;
    const double labelScale =
        hasRange(scales) ? (getMaxX() - kMargin) / (scales.fmax / unit.divisor) : 0;
    const double firstLabel = std::ceil(scales.fmin / unit.divisor);
    const int labelY = getMaxY() - kFrequencyLabelRise;
    canvas.setTextStyle(Font::Small, TextDirection::Horizontal, kLabelSize);
    const TextBox unitBox = boxOf(canvas, getMaxX() - kUnitTextInset, labelY, unit.text);
    for (int k = 0; k <= tickCount; ++k) {
        const double label = std::ceil((scales.fmin + k * step) / unit.divisor);
        const int x = columnOf(label, firstLabel, labelScale);
        const std::string digits = digitsOf(label);
        if (!boxOf(canvas, x, labelY, digits).overlaps(unitBox)) {
            canvas.outTextXY(x, labelY, digits);
        }
        canvas.line(x, getMaxY() - kFrequencyAxisRise, x, kMargin);
    }
    canvas.outTextXY(unitBox.left, unitBox.top, unit.text);
}

// One decibel label, "-" and its digits; 1000 and more draws nothing. A label
// that would run into a text already standing there ("A(F) [дБ]", "0", the label above it
// when the grid lines are closer than a text is high) is left out. Returns what it covers.
TextBox drawDecibelLabel(Canvas& canvas, int y, long value, const std::vector<TextBox>& taken) {
    const std::string digits = formatInteger(value);
    const TextBox box{kSignColumn, y,
                      kDigitsColumn + canvas.textWidth(digits) + (value >= 100 ? kHundredsGap : 0),
                      y + canvas.textHeight(digits)};
    const bool collides = std::any_of(taken.begin(), taken.end(),
                                      [&](const TextBox& other) { return box.overlaps(other); });
    if (value >= 1000 || collides) {
        return {};
    }
    canvas.outTextXY(kSignColumn, y, "-");
    if (value >= 100) {
        canvas.outTextXY(kDigitsColumn, y, digits.substr(0, 1));
        canvas.outTextXY(kDigitsColumn + kHundredsGap, y, digits.substr(1));
    } else {
        canvas.outTextXY(kDigitsColumn, y, digits);
    }
    return box;
}

// The level grid: the 0 dB line, a line per grid step and their labels. A range so small that the
// grid step rounds to no pixel at all has only its 0 dB line and label: further lines would lie on
// it.
void drawLevelGrid(Canvas& canvas, const Scales& scales, double range) {
    const int step = toCoordinate(range * scales.sy / kTickCount);
    const int last = getMaxY() - kLevelScaleInset;
    canvas.line(kAxisX, kZeroDbY, getMaxX() - kMargin, kZeroDbY);
    if (step >= 1) {
        for (int y = kZeroDbY + step; y < last; y += step) {
            canvas.line(kAxisX, y, getMaxX() - kMargin, y);
        }
    }
    const TextBox zero = drawText(canvas, kSignColumn, kZeroDbY, "0");
    const TextBox title = drawText(canvas, kDigitsColumn, kMargin, "A(F) [дБ]");
    if (step < 1) {
        return;
    }
    std::vector<TextBox> taken{zero, title};
    for (int k = 1; k <= kDbLabelCount; ++k) {
        const double value = std::nearbyint(k * step / scales.sy);
        taken.push_back(
            drawDecibelLabel(canvas, kZeroDbY + k * step, static_cast<long>(value), taken));
    }
}

// The current curve's colour: yellow for the first design, then the first of 14, 13, ..., 1, 14
// again that differs from the colours of the two curves before.
std::int16_t currentColour(const KeptAcrossDesigns& kept) {
    if (kept.designCount == 1) {
        return kFirstCandidateColour;
    }
    for (std::int16_t colour = kFirstCandidateColour; colour >= 1; --colour) {
        if (colour != kept.curveColours[2] && colour != kept.curveColours[3]) {
            return colour;
        }
    }
    return kFirstCandidateColour;
}

int xOf(double f, const Scales& scales) {
    return columnOf(f, scales.fmin, scales.sx);
}

int yOf(double attenuation, const Scales& scales) {
    return toCoordinate(scales.sy * attenuation + kZeroDbY);
}

// A curve in `colour` over the first `points` points of the sweep, `stepHz` apart, from the
// axis on, each point at the attenuation `levelAt(i)` gives.
template <typename LevelAt>
void drawCurve(Canvas& canvas, int colour, double stepHz, const Scales& scales, int points,
               LevelAt levelAt) {
    canvas.setColor(colour);
    canvas.beginCurve();
    if (points < 1) {
        return;
    }
    canvas.moveTo(kAxisX, yOf(levelAt(1), scales));
    double f = scales.fmin;
    for (int i = 2; i <= points; ++i) {
        f += stepHz;
        canvas.lineTo(xOf(f, scales), yOf(levelAt(i), scales));
    }
}

// The current curve from the amplitudes, held at the top edge where the response
// rises above the reference that far.
void drawCurrentCurve(Canvas& canvas, const GraphInput& input, const Scales& scales, int n) {
    const AnalysisResults& analysis = input.analysis;
    drawCurve(canvas, input.currentColour, input.real.sweepStepHz, scales, n, [&](int i) {
        const double r =
            ratio(analysis.responseAmplitude[i], analysis.referenceAmplitude, kDrawnFloor);
        if (i == 1) {
            return std::abs(decibels(r));
        }
        const double d = -decibels(r);
        return yOf(d, scales) < kTopClampY ? (kTopClampY - kZeroDbY) / scales.sy : d;
    });
}

// An earlier curve against the current sweep, over the points it has.
void drawEarlierCurve(Canvas& canvas, const EarlierCurve& curve, double stepHz,
                      const Scales& scales, int n) {
    drawCurve(canvas, curve.colour, stepHz, scales, std::min(n, curve.pointCount),
              [&](int i) { return double{(*curve.levels)[i]}; });
}

// A range the graph cannot show: back to text for the box, then graphics once more and closed.
void refuse(const GraphRefusal& refusal) {
    restoreCrtMode();
    if (refusal.reason == GraphRefusal::Reason::StartTooHigh) {
        showFrequencyTooHigh();
    } else {
        showFrequencyScaleLimit(refusal.unitHz);
    }
    setGraphMode();
    closeGraph();
}

}  // namespace

std::optional<GraphRefusal> graphRangeRefusal(double sweepStartHz, double sweepEndHz) {
    const double unit = unitFor(sweepStartHz).divisor;
    if (sweepStartHz >= kGraphStartLimitHz) {
        return GraphRefusal{GraphRefusal::Reason::StartTooHigh, unit};
    }
    if ((sweepEndHz + sweepStartHz) / unit >= kGraphScaleLimit) {
        return GraphRefusal{GraphRefusal::Reason::ScaleTooLong, unit};
    }
    return std::nullopt;
}

GraphInput firstDesignGraph(const Realisation& real, const AnalysisResults& analysis) {
    const int n = shownPointCount(real.sweepPointCount, analysis.responseCount);
    return {real, analysis, largestAttenuation(analysis, n), kFirstCandidateColour, {}};
}

GraphInput graphOverHistory(const Realisation& real, const AnalysisResults& analysis,
                            const KeptAcrossDesigns& kept) {
    GraphInput input{real, analysis, kept.graphRangeDb, currentColour(kept), {}};
    // A slot the history moved on before any curve reached it has nothing to show.
    for (int slot = 2; slot <= kHistorySlots; ++slot) {
        if (kept.designCount > slot - 1 && kept.curveColours[slot] != 0) {
            input.earlier.push_back(
                {&kept.curveHistory[slot], kept.curvePointCounts[slot], kept.curveColours[slot]});
        }
    }
    return input;
}

GraphRendering renderResponseGraph(const GraphInput& input, Canvas& canvas) {
    const Scales scales = scalesFor(input.real, input.rangeDb);
    if (const std::optional<GraphRefusal> refusal = graphRangeRefusal(scales.fmin, scales.fmax)) {
        return *refusal;
    }
    const int n = shownPointCount(input.real.sweepPointCount, input.analysis.responseCount);
    drawFrameAndAxes(canvas);
    drawFrequencyTicks(canvas, scales, unitFor(scales.fmin));
    drawLevelGrid(canvas, scales, input.rangeDb);
    drawCurrentCurve(canvas, input, scales, n);
    std::vector<Picture> pictures{canvas.shown()};
    for (const EarlierCurve& curve : input.earlier) {
        drawEarlierCurve(canvas, curve, input.real.sweepStepHz, scales, n);
        pictures.push_back(canvas.shown());
    }
    return pictures;
}

bool showResponseGraph(const GraphInput& input) {
    startGraphics();
    const GraphRendering rendering = renderResponseGraph(input, graphicsPage());
    if (const auto* refusal = std::get_if<GraphRefusal>(&rendering)) {
        refuse(*refusal);
        return false;
    }
    for (const Picture& picture : std::get<std::vector<Picture>>(rendering)) {
        showPicture(picture);
        readLine();
    }
    closeGraph();
    return true;
}

void takeIntoGraphHistory(const Realisation& real, const AnalysisResults& analysis,
                          KeptAcrossDesigns& kept) {
    const int n = shownPointCount(real.sweepPointCount, analysis.responseCount);
    kept.graphRangeDb = std::max(kept.graphRangeDb, largestAttenuation(analysis, n));
    shiftHistory(kept);
    storeCurrentCurve(analysis, n, kept);
}

void keepShownGraph(const GraphInput& shown, KeptAcrossDesigns& kept) {
    kept.curveColours[kCurrentCurve] = static_cast<std::int16_t>(shown.currentColour);
    kept.graphPending = false;
}

}  // namespace zel
