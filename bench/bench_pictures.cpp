// Encoding one 640×480 picture for the terminal in each form (kitty graphics, sixel, Unicode
// symbols), and the size of each (the "bytes" counter): the picture is the response graph
// itself, drawn by the graph view with three curves.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "model/design_state.h"
#include "platform/console.h"
#include "platform/terminal/kitty.h"
#include "platform/terminal/picture_output.h"
#include "platform/terminal/sixel.h"
#include "tests/support/scripted_device.h"
#include "views/response_graph.h"

namespace {

// Three successive designs of a low-pass whose attenuation rises to 60 dB, each graph shown
// (Enter at every wait); the picture is the last one, with its three curves.
zel::Picture graphPicture() {
    using namespace zel;
    if (chdir(ZEL_FONT_DIR) != 0) {
        std::abort();
    }
    ScriptedDevice device;
    attachDevice(device);
    DesignState s;
    for (int design = 1; design <= 3; ++design) {
        s.real.sweepStartHz = 100;
        s.real.sweepEndHz = 4000;
        s.real.sweepStepHz = 10;
        s.real.sweepPointCount = 391;
        s.analysis.responseCount = 391;
        s.analysis.referenceAmplitude = 1;
        for (int i = 1; i <= 391; ++i) {
            const double f = 100.0 + 10.0 * (i - 1);
            const double edge = 800.0 + 200.0 * design;
            const double db = 60.0 / (1.0 + std::exp(-(f - edge) / 90.0));
            s.analysis.responseAmplitude[i] = std::pow(10.0, -db / 20);
        }
        ++s.kept.designCount;
        takeIntoGraphHistory(s.real, s.analysis, s.kept);
        for (int wait = 0; wait < design; ++wait) {
            device.pressEnter();
        }
        const GraphInput input = graphOverHistory(s.real, s.analysis, s.kept);
        showResponseGraph(input);
        keepShownGraph(input, s.kept);
    }
    return device.pictures().back();
}

const zel::Picture& graph() {
    static const zel::Picture picture = graphPicture();
    return picture;
}

// Runs `encode` over and over; the "bytes" counter is the size of what it made.
template <typename Encode>
void measureEncoding(benchmark::State& state, Encode encode) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = encode();
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// One encoder on the graph at 640×480.
void BM_Encode(benchmark::State& state, std::string (*encode)(const zel::PaletteImage&)) {
    const zel::PaletteImage image = zel::scalePicture(graph(), {640, 480});
    measureEncoding(state, [&] { return encode(image); });
}
BENCHMARK_CAPTURE(BM_Encode, kitty, zel::encodeKitty)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Encode, sixel, zel::encodeSixel)->Unit(benchmark::kMillisecond);

// Symbols (Braille lines, the labels as characters) for an 80×25 window of 8×16 cells (67×25
// cells of picture) and a 200×60 one (160×60); goal at most 10 ms, never above 25 ms.
void BM_EncodeSymbols(benchmark::State& state) {
    const auto columns = static_cast<int>(state.range(0));
    const auto rows = static_cast<int>(state.range(1));
    const zel::PicturePlacement placement =
        zel::placePicture(zel::PictureForm::Symbols, columns, rows, {8, 16}, {1 << 20, 1 << 20});
    measureEncoding(state, [&] {
        return zel::pictureBytes(graph(), placement,
                                 {zel::PictureForm::Symbols, zel::Palette::Xterm256});
    });
}
BENCHMARK(BM_EncodeSymbols)->Args({80, 25})->Args({200, 60})->Unit(benchmark::kMillisecond);

// The whole way from picture to bytes on a large window (1440×1080 pixels): scaling included.
void BM_FullWindowPicture(benchmark::State& state) {
    const auto form = static_cast<zel::PictureForm>(state.range(0));
    const zel::PicturePlacement placement = zel::placePicture(form, 240, 68, {8, 16}, {1440, 1080});
    measureEncoding(state, [&] {
        return zel::pictureBytes(graph(), placement, {form, zel::Palette::Xterm256});
    });
}
BENCHMARK(BM_FullWindowPicture)
    ->Arg(static_cast<int>(zel::PictureForm::Kitty))
    ->Arg(static_cast<int>(zel::PictureForm::Sixel))
    ->Arg(static_cast<int>(zel::PictureForm::Symbols))
    ->Unit(benchmark::kMillisecond);

}  // namespace
