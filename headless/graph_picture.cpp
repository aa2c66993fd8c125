#include "headless/graph_picture.h"

#include <memory>
#include <optional>
#include <string>

#include "headless/design_options.h"
#include "headless/report_numbers.h"
#include "platform/console.h"
#include "views/response_graph.h"
#include "views/title_screen.h"

namespace zel {
namespace {

// Stands in for the screen while the graph draws: it takes the picture shown when the graph
// waits for Enter, and answers every wait with Enter.
class GraphCamera final : public Device {
  public:
    void present(const TextScreen&) override { pictureShown_ = false; }
    void presentThrottled(const TextScreen&) override {}
    void presentPicture(const Picture& picture) override {
        shown_ = picture;
        pictureShown_ = true;
    }
    bool canShowPictures() const override { return true; }
    Key waitKey(const TextScreen&) override {
        if (pictureShown_ && !taken) {
            taken = shown_;
        }
        return ordinaryKey(kEnter);
    }
    bool keyWaiting() override { return false; }
    void pause(const TextScreen&, int) override {}
    void tone(const TextScreen&, int, int) override {}

    std::optional<Picture> taken;

  private:
    Picture shown_;
    bool pictureShown_ = false;
};

// The camera stands in for the device for the drawing only, whatever way it ends.
class AttachedFor {
  public:
    explicit AttachedFor(Device& standIn) : previous_(device()) { attachDevice(standIn); }
    AttachedFor(const AttachedFor&) = delete;
    AttachedFor& operator=(const AttachedFor&) = delete;
    ~AttachedFor() { attachDevice(previous_); }

  private:
    Device& previous_;
};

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
std::string rangeRefusal(double startHz, double endHz) {
    const std::string refused = "--graph: график не строится для --sweep от " +
                                shortNumber(startHz) + " до " + shortNumber(endHz) + " Гц: ";
    if (startHz >= kGraphStartLimitHz) {
        return refused + "начало должно быть ниже 10 МГц; уменьшите начало --sweep";
    }
    const double unit = graphFrequencyUnit(startHz);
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
    return startHz < kGraphStartLimitHz &&
           (endHz + startHz) / graphFrequencyUnit(startHz) < kGraphScaleLimit;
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
    loadFontFiles();
    // The history as it stands after the first analysis since start-up: no earlier curve.
    auto kept = std::make_unique<KeptAcrossDesigns>();
    kept->designCount = 1;
    kept->graphPending = true;
    GraphCamera camera;
    {
        const AttachedFor attached(camera);
        showResponseGraph(real, analysis, *kept);
    }
    if (!camera.taken) {
        throw UsageError{rangeRefusal(real.sweepStartHz, real.sweepEndHz)};
    }
    return *camera.taken;
}

}  // namespace zel
