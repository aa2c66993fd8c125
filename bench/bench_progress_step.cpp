// The per-sample progress step of the sweep: the counter window is redrawn in the console
// model and the keyboard is asked (which offers the device a frame), once per simulated
// sample. The device here paces exactly as the terminal device does (the same Throttle and
// intervals) but has no terminal behind it, so what is measured is the model and the pacing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "platform/console.h"
#include "platform/terminal/throttle.h"
#include "ui/primitives.h"

namespace {

class PacedDevice final : public zel::Device {
  public:
    void present(const zel::TextScreen& screen) override {
        benchmark::DoNotOptimize(screen.cell(38, 11));
        ++frames;
    }
    void presentThrottled(const zel::TextScreen& screen) override {
        if (frames_.due()) {
            present(screen);
        }
    }
    void presentPicture(const zel::Picture&) override {}
    bool canShowPictures() const override { return false; }
    zel::Key waitKey(const zel::TextScreen&) override { return zel::ordinaryKey(zel::kEnter); }
    bool keyWaiting() override {
        if (pendingKey_) {
            return true;
        }
        if (keyPolls_.due()) {
            ++polls;  // the terminal device reads one key without waiting here
        }
        return pendingKey_.has_value();
    }
    void pause(const zel::TextScreen&, int) override {}
    void tone(const zel::TextScreen&, int, int) override {}

    std::int64_t frames = 0;
    std::int64_t polls = 0;

  private:
    std::optional<zel::Key> pendingKey_;
    zel::Throttle frames_{zel::kFrameInterval};
    zel::Throttle keyPolls_{zel::kKeyPollInterval};
};

// As the progress window of the analysis draws its count.
void showCount(int count) {
    zel::setColors(zel::Blue, zel::LightGray);
    zel::window(38, 11, 42, 12);
    zel::clrScr();
    zel::writeInteger(count);
}

void BM_ProgressStep(benchmark::State& state) {
    PacedDevice device;
    zel::resetConsole();
    const zel::AttachedDevice attached(device);
    int count = 1;
    for (auto _ : state) {
        showCount(count);
        benchmark::DoNotOptimize(zel::keyPressed());
        count = count % 32767 + 1;
    }
    state.counters["frames"] = static_cast<double>(device.frames);
    state.counters["polls"] = static_cast<double>(device.polls);
}
BENCHMARK(BM_ProgressStep);

// The pacing alone, for comparison: what a sample costs beyond the drawing.
void BM_ThrottleDue(benchmark::State& state) {
    zel::Throttle throttle(zel::kFrameInterval);
    for (auto _ : state) {
        benchmark::DoNotOptimize(throttle.due());
    }
}
BENCHMARK(BM_ThrottleDue);

}  // namespace
