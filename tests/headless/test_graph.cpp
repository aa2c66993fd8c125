#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headless/design_options.h"
#include "headless/design_run.h"
#include "headless/graph_picture.h"
#include "platform/colours.h"
#include "tests/headless/command_runner.h"
#include "tests/support/font_directory.h"
#include "tests/support/png_decoding.h"
#include "tests/support/screen_fixture.h"
#include "views/response_graph.h"

namespace zel {
namespace {

const std::vector<std::string> kLowPass{"--kind",        "lp",     "--approx", "chebyshev", "--fs",
                                        "8000",          "--pass", "1000",     "--stop",    "1500",
                                        "--attenuation", "40",     "--ripple", "0.5"};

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
    void SetUp() override {
        ScreenTest::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(directoryWithFonts("graph-in-process"));
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    Picture screenGraph(const HeadlessDesign& design) {
        auto s = std::make_unique<DesignState>(design.state);
        s->designCount = 1;
        s->graphPending = 1;
        keys.pressEnter();
        showResponseGraph(*s);
        EXPECT_EQ(s->graphPending, 0) << "the graph was drawn to its end";
        return keys.pictures().back();
    }

  private:
    std::filesystem::path previous_;
};

std::unique_ptr<HeadlessDesign> designed(const std::vector<std::string>& more) {
    std::vector<std::string> arguments = kLowPass;
    arguments.insert(arguments.end(), more.begin(), more.end());
    auto design = std::make_unique<HeadlessDesign>();
    runHeadlessDesign(parseDesignOptions(arguments), *design);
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
        EXPECT_GT(pixelsOf(expected, Yellow), 1000) << "frame and curve of the first design";
        EXPECT_EQ(responseGraphPicture(*design), expected) << sweep;
    }
}

TEST_F(GraphTest, TheCommandWritesAPngThatDecodesToThatPicture) {
    const std::string dir = directoryWithFonts("graph-command");
    const CommandResult result = runZelmorin(designCommand({"--graph", "response.png"}), dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Порядок фильтра"), std::string::npos) << "the report as well";
    const Picture expected = screenGraph(*designed({}));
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

TEST(GraphCommandTest, ARangeTheGraphRefusesIsARefusedOptionAndWritesNothing) {
    const std::string dir = directoryWithFonts("graph-refused");
    const auto before = directoryEntries(dir);
    // From 0 Hz the unit is 1 Hz, and (4000 + 0) / 1 is far beyond the scale's 101.
    const CommandResult result = runZelmorin(
        designCommand({"--sweep", "0:4000:40", "--graph", "g.png", "--output", "r.txt"}), dir);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind("zelmorin design: --graph: ", 0), 0U) << result.err;
    EXPECT_NE(result.err.find("101"), std::string::npos) << result.err;
    EXPECT_EQ(directoryEntries(dir), before);
}

TEST(GraphCommandTest, MissingFontsAreTheRunTimeErrorOfTheFontAndWriteNothing) {
    const std::string dir = freshDirectory("graph-without-fonts");
    const LoneProgram alone(WithFonts::No);  // the build's fonts lie beside the program
    const CommandResult result =
        runZelmorin(designCommand({"--graph", "g.png", "--output", "r.txt"}), dir, alone.program());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("Ошибка выполнения 2"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(".chr"), std::string::npos) << result.err;
    EXPECT_TRUE(directoryEntries(dir).empty());
}

}  // namespace
}  // namespace zel
