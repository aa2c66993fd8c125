#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/graph_picture.h"
#include "platform/colours.h"
#include "tests/headless/command_runner.h"
#include "tests/support/case_names.h"
#include "tests/support/font_directory.h"
#include "tests/support/png_decoding.h"
#include "tests/support/screen_fixture.h"
#include "views/response_graph.h"

namespace zel {
namespace {

// Names no sweep, so a test that adds none gets the default one, in the program and in the process
// alike.
const std::vector<std::string> kLowPass{"--kind",        "lp",     "--approx", "chebyshev", "--fs",
                                        "8000",          "--pass", "1000",     "--stop",    "1500",
                                        "--attenuation", "40",     "--ripple", "0.5"};

// The command line for the separate program; designed() below runs the same options inside the
// test process.
std::vector<std::string> designCommand(const std::vector<std::string>& more) {
    std::vector<std::string> arguments{"design"};
    arguments.insert(arguments.end(), kLowPass.begin(), kLowPass.end());
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// A directory holding the four font files, as the start script prepares one.
std::string directoryWithFonts(const std::string& name) {
    const std::string dir = freshDirectory(name);
    for (const char* font : {"trip.chr", "litt.chr", "sans.chr", "goth.chr"}) {
        std::filesystem::copy_file(std::filesystem::path(ZEL_FONT_DIR) / font,
                                   std::filesystem::path(dir) / font);
    }
    return dir;
}

// The graph the screen shows for the first design after start-up, taken from the scripted
// device at the graph's wait for Enter.
class GraphTest : public ScreenTest {
  protected:
    // The working directory belongs to the whole process, so the old one is remembered before
    // moving to the directory with the fonts, and TearDown puts it back for the tests that follow.
    void SetUp() override {
        ScreenTest::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(directoryWithFonts("graph-in-process"));
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    Picture screenGraph(const HeadlessDesign& design) {
        const Realisation& real = design.state.real;
        const AnalysisResults& analysis = design.state.analysis;
        auto kept = std::make_unique<KeptAcrossDesigns>(design.state.kept);
        kept->designCount = 1;
        takeIntoGraphHistory(real, analysis, *kept);
        keys.pressEnter();
        EXPECT_TRUE(showResponseGraph(graphOverHistory(real, analysis, *kept)))
            << "the graph was drawn to its end";
        return keys.pictures().back();
    }

  private:
    std::filesystem::path previous_;
};

std::unique_ptr<HeadlessDesign> designed(const std::vector<std::string>& more) {
    std::vector<std::string> arguments = kLowPass;
    arguments.insert(arguments.end(), more.begin(), more.end());
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(parseHeadlessOptions(HeadlessCommand::Design, arguments), *design);
    return design;
}

int pixelsOf(const Picture& picture, std::uint8_t colour) {
    int count = 0;
    for (const std::uint8_t pixel : picture.pixels) {
        count += pixel == colour ? 1 : 0;
    }
    return count;
}

TEST_F(GraphTest, ThePictureIsTheOneTheScreenShowsForAFirstDesign) {
    for (const std::string& sweep : {std::string("100:3900:40"), std::string("1000:3000:25")}) {
        const auto design = designed({"--sweep", sweep});
        const Picture expected = screenGraph(*design);
        // Guards the comparison below: two empty pictures would be equal as well.
        EXPECT_GT(pixelsOf(expected, Yellow), 1000) << "frame and curve of the first design";
        EXPECT_EQ(responseGraphPicture(design->state.real, design->state.analysis), expected)
            << sweep;
    }
}

// The default sweep starts a step and a half above 0 Hz, where the axis cannot reach half the
// sampling rate: the graph draws it from its first point from which it can, 100 Hz here.
TEST_F(GraphTest, TheCommandWritesAPngThatDecodesToThatPicture) {
    const std::string dir = directoryWithFonts("graph-command");
    const CommandResult result = runZelmorin(designCommand({"--graph", "response.png"}), dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Порядок фильтра"), std::string::npos) << "the report as well";
    const auto design = designed({});
    EXPECT_EQ(design->state.real.sweepStartHz, 60);
    const int measured = design->state.analysis.responseCount;
    keepGraphedPart(design->state.real, design->state.analysis);
    EXPECT_EQ(design->state.real.sweepStartHz, 100);
    EXPECT_EQ(design->state.analysis.responseCount, measured - 1);
    const Picture expected = screenGraph(*design);
    const std::string png = readFile(dir + "/response.png");
    const std::vector<std::uint8_t> rgb =
        decodeRgb(std::vector<std::uint8_t>(png.begin(), png.end()));
    ASSERT_EQ(rgb.size(), 3u * Picture::kWidth * Picture::kHeight);
    for (int y = 0; y < Picture::kHeight; ++y) {
        for (int x = 0; x < Picture::kWidth; ++x) {
            const std::size_t i = 3 * static_cast<std::size_t>(y * Picture::kWidth + x);
            ASSERT_EQ((Rgb{rgb[i], rgb[i + 1], rgb[i + 2]}), kPaletteRgb[expected.at(x, y)])
                << x << "," << y;
        }
    }
}

struct RefusedRange : NamedCase {
    std::string sampleRate;  // at least twice the sweep's end
    std::string sweep;
    std::vector<std::string> said;  // what the graph draws and what to change
    std::string notSaid;
};

class RefusedRangeTest : public ::testing::TestWithParam<RefusedRange> {};

// The refusal says in hertz what the graph can draw for this start and what to change.
TEST_P(RefusedRangeTest, IsARefusedOptionSaidInWordsAndWritesNothing) {
    const RefusedRange& refused = GetParam();
    const std::string dir = directoryWithFonts("graph-refused");
    const auto before = directoryEntries(dir);
    std::vector<std::string> arguments =
        designCommand({"--sweep", refused.sweep, "--graph", "g.png", "--output", "r.txt"});
    *(std::find(arguments.begin(), arguments.end(), "--fs") + 1) = refused.sampleRate;
    const CommandResult result = runZelmorin(arguments, dir);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind("zelmorin design: --graph: ", 0), 0U) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    for (const std::string& words : refused.said) {
        EXPECT_NE(result.err.find(words), std::string::npos) << words << " in " << result.err;
    }
    EXPECT_EQ(result.err.find(refused.notSaid), std::string::npos) << result.err;
    EXPECT_EQ(directoryEntries(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, RefusedRangeTest,
    ::testing::Values(
        // From 0 Hz the scale counts single hertz: start and end together below 101 Hz. A
        // start of 10 Hz would still be refused (10 + 4000 Hz is more than 101 tens): the
        // start named is the lowest from which the end fits.
        RefusedRange{{"FromZero"},
                     "8000",
                     "0:4000:40",
                     {"от 0 до 4000 Гц", "делениями по 1 Гц", "меньше 101 Гц", "конец ниже 101 Гц",
                      "уменьшите конец --sweep", "поднимите его начало до 100 Гц"},
                     "до 10 Гц"},
        RefusedRange{{"FromZeroToTheNextUnit"},
                     "8000",
                     "0:200:10",
                     {"конец ниже 101 Гц", "поднимите его начало до 10 Гц"},
                     "(макс."},
        RefusedRange{
            {"FromHundreds"},
            "40000",
            "100:20000:100",
            {"делениями по 100 Гц", "меньше 10100 Гц", "конец ниже 10000 Гц", "начало до 1000 Гц"},
            "(макс."},
        // The largest unit: a higher start would pass 10 MHz, so only the end can change.
        RefusedRange{{"FromMegahertz"},
                     "200000000",
                     "5000000:100000000:1000000",
                     {"делениями по 1000000 Гц", "конец ниже 96000000 Гц"},
                     "поднимите"},
        RefusedRange{{"FromTenMegahertz"},
                     "60000000",
                     "20000000:30000000:100000",
                     {"начало должно быть ниже 10 МГц", "уменьшите начало --sweep"},
                     "конец"}),
    CaseName());

TEST(GraphCommandTest, MissingFontsAreTheRunTimeErrorOfTheFontAndWriteNothing) {
    const std::string dir = freshDirectory("graph-without-fonts");
    const LoneProgram alone(WithFonts::No);  // the build's fonts lie beside the program
    const CommandResult result =
        runZelmorin(designCommand({"--graph", "g.png", "--output", "r.txt"}), dir, alone.program());
    EXPECT_EQ(result.exitCode, 66) << "not the 2 of a refused option";
    EXPECT_NE(result.err.find("Ошибка выполнения 2"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(".chr"), std::string::npos) << result.err;
    EXPECT_TRUE(directoryEntries(dir).empty());
}

}  // namespace
}  // namespace zel
