// Reading the font files as the start does (all four, each read whole and checked), and
// refusing a hostile one: a glyph of a million points, and a file of a glyph just within the
// bounds and no more, so that the cost of the largest font that is taken is known too.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/program_error.h"
#include "platform/stroke_font.h"

namespace {

constexpr const char* kFontFiles[] = {"trip.chr", "litt.chr", "sans.chr", "goth.chr"};

void BM_ReadTheFourFontFiles(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* name : kFontFiles) {
            benchmark::DoNotOptimize(zel::readFontFile(name, ZEL_FONT_DIR));
        }
    }
}
BENCHMARK(BM_ReadTheFourFontFiles)->Unit(benchmark::kMillisecond);

std::string strokeOfPoints(int points) {
    std::string line = "stroke";
    for (int i = 0; i < points; ++i) {
        line += " 1 2";
    }
    return line + "\n";
}

// A font of one glyph with `points` points in one stroke, in a file of its own.
std::filesystem::path fontFileOfOneStroke(int points) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("zel-bench-font-" + std::to_string(points) + ".chr");
    std::ofstream(path, std::ios::trunc)
        << "zelfont 2\nscale 1\nlines 0 1 2\nglyph 65 3\n" + strokeOfPoints(points) + "end\n";
    return path;
}

void BM_RefuseAGlyphOfAMillionPoints(benchmark::State& state) {
    const auto path = fontFileOfOneStroke(1'000'000);
    for (auto _ : state) {
        try {
            zel::readFontFile(path.filename(), path.parent_path());
            std::abort();
        } catch (const zel::ProgramError& refused) {
            benchmark::DoNotOptimize(refused.category);
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_RefuseAGlyphOfAMillionPoints)->Unit(benchmark::kMillisecond);

void BM_ParseAGlyphAtThePointBound(benchmark::State& state) {
    const std::string text = "zelfont 2\nscale 1\nlines 0 1 2\nglyph 65 3\n" +
                             strokeOfPoints(static_cast<int>(zel::kLargestGlyphPoints)) + "end\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(zel::parseStrokeFont(text));
    }
}
BENCHMARK(BM_ParseAGlyphAtThePointBound)->Unit(benchmark::kMicrosecond);

}  // namespace
