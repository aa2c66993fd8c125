// Encoding one 640×480 picture for the terminal in each form (kitty graphics, sixel, Unicode
// symbols), and the size of a response graph as sixel. The graph is drawn through the
// graphics model as the graph view draws it: thick frame, axes, dotted grid, three curves.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/colours.h"
#include "platform/graphics.h"
#include "platform/terminal/kitty.h"
#include "platform/terminal/picture_output.h"
#include "platform/terminal/sixel.h"
#include "platform/terminal/symbols.h"

namespace {

zel::Picture graphPicture() {
    using namespace zel;
    initGraph("");
    setColor(Yellow);
    setLineStyle(LineStyle::SolidThick);
    rectangle(1, 1, getMaxX(), getMaxY());
    setColor(White);
    setLineStyle(LineStyle::Solid);
    line(50, 10, 50, getMaxY() - 10);
    line(10, getMaxY() - 20, getMaxX() - 10, getMaxY() - 20);
    setLineStyle(LineStyle::Dotted);
    for (int k = 0; k <= 5; ++k) {
        const int x = 50 + k * 116;
        line(x, getMaxY() - 20, x, 10);
    }
    for (int y = 30; y < getMaxY() - 50; y += 86) {
        line(50, y, getMaxX() - 10, y);
    }
    setLineStyle(LineStyle::Solid);
    const int colours[] = {LightRed, LightMagenta, Yellow};
    for (int curve = 0; curve < 3; ++curve) {
        setColor(colours[curve]);
        moveTo(50, 30);
        for (int i = 1; i <= 200; ++i) {
            const double f = i / 200.0;
            const double db = 60.0 / (1.0 + std::exp(-(f - 0.3 - 0.1 * curve) * 30.0));
            lineTo(50 + static_cast<int>(f * 580), 30 + static_cast<int>(db * 7.15));
        }
    }
    return shownPicture();
}

const zel::Picture& graph() {
    static const zel::Picture picture = graphPicture();
    return picture;
}

void BM_EncodeKitty(benchmark::State& state) {
    const zel::PaletteImage image = zel::scalePicture(graph(), {640, 480});
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = zel::encodeKitty(image);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeKitty)->Unit(benchmark::kMillisecond);

void BM_EncodeSixel(benchmark::State& state) {
    const zel::PaletteImage image = zel::scalePicture(graph(), {640, 480});
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = zel::encodeSixel(image);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeSixel)->Unit(benchmark::kMillisecond);

// Symbols for an 80×25 window of 8×16 cells (67×25 cells of picture).
void BM_EncodeSymbols(benchmark::State& state) {
    const zel::PicturePlacement placement =
        zel::placePicture(zel::PictureForm::Symbols, 80, 25, {8, 16}, {1440, 1080});
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out =
            zel::symbolOutput(zel::symbolCells(graph(), placement.cells.width,
                                               placement.cells.height, zel::SymbolSet::Rich),
                              placement.cells.width, placement.origin, zel::Palette::Xterm256);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeSymbols)->Unit(benchmark::kMillisecond);

// The whole way from picture to bytes on a large window (1440×1080 pixels): scaling included.
void BM_FullWindowPicture(benchmark::State& state) {
    const auto form = static_cast<zel::PictureForm>(state.range(0));
    const zel::PicturePlacement placement = zel::placePicture(form, 240, 68, {8, 16}, {1440, 1080});
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out =
            zel::pictureBytes(graph(), placement, {form, zel::Palette::Xterm256});
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullWindowPicture)
    ->Arg(static_cast<int>(zel::PictureForm::Kitty))
    ->Arg(static_cast<int>(zel::PictureForm::Sixel))
    ->Arg(static_cast<int>(zel::PictureForm::Symbols))
    ->Unit(benchmark::kMillisecond);

}  // namespace
