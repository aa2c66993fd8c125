// `zelmorin --version`: the version, then what this build can do on this machine.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "fixedpoint/wavefront_kernel.h"
#include "tests/headless/command_runner.h"

namespace zel {
namespace {

// getline drops the newline and gives no extra empty line after a final one, so the size is the
// number of lines printed.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ProgramVersion, TheVersionThenTheEngineTheBuildPickedItsPicturesAndItsTone) {
    const CommandResult version = runZelmorin({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.err, "");
    const std::vector<std::string> lines = linesOf(version.out);
    // An assertion, because both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u) << version.out;
    // regex_match has to cover the whole line, so anything after the third number fails.
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("zelmorin [0-9]+\\.[0-9]+\\.[0-9]+")))
        << lines[0];
    // The engine's name is asked for in the test process, so the expected line follows the machine
    // it runs on; the rest is fixed text.
    EXPECT_EQ(lines[1], std::string("движок: ") + laneIsaName(bestLaneIsa()) +
                            "; картинки: kitty, sixel, символы; звук: ALSA");
}

TEST(ProgramVersion, EveryKindOfLanesHasANameOfItsOwn) {
    const std::string baseline = laneIsaName(LaneIsa::Baseline);
    const std::string avx2 = laneIsaName(LaneIsa::Avx2);
    const std::string avx512 = laneIsaName(LaneIsa::Avx512);
    EXPECT_EQ(avx2, "AVX2");
    EXPECT_EQ(avx512, "AVX-512 (F, DQ)");
    // The baseline's wording is left open: it must only be non-empty and differ from the other
    // two.
    EXPECT_FALSE(baseline.empty());
    EXPECT_NE(baseline, avx2);
    EXPECT_NE(baseline, avx512);
}

}  // namespace
}  // namespace zel
