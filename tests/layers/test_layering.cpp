// The layers of the program, checked on the sources: a file includes only headers of its own
// layer and of the layers it builds on, so the rules stay true without anyone remembering
// them. The allow-lists follow the libraries' links in CMakeLists.txt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace zel {
namespace {

namespace fs = std::filesystem;

// One row of the layer table. Both members hold folder names relative to the source root, in the
// same form as the folder part of a quoted include, so they can be compared as plain text.
struct Layer {
    // Also joined to the root to find the folder on disk, and put in front of the file name in
    // each finding.
    std::string dir;
    // Folders whose headers this layer may include.
    std::set<std::string> allowed;
};

// The table drives both the check and the fixture's folder tree. Lists are matched exactly as
// written: a layer has to name its own folder, and nothing is inherited. "headless" lists "views"
// but not "ui", so it may include a views header and still not a ui one.
const std::vector<Layer>& layers() {
    static const std::vector<Layer> table = {
        {"platform", {"platform"}},
        {"platform/terminal", {"platform/terminal", "platform"}},
        {"model", {"model", "platform"}},
        {"design", {"design", "model", "platform"}},
        {"fixedpoint", {"fixedpoint", "model", "platform"}},
        {"pipeline", {"pipeline", "design", "fixedpoint", "model", "platform"}},
        {"ui", {"ui", "design", "fixedpoint", "model", "platform"}},
        {"views", {"views", "ui", "design", "fixedpoint", "model", "platform"}},
        // The command asks nothing: the dialogs' screens are no part of it.
        {"headless",
         {"headless", "views", "pipeline", "design", "fixedpoint", "model", "platform"}},
        {"app", {"app", "views", "ui", "pipeline", "design", "fixedpoint", "model", "platform"}},
    };
    return table;
}

// Libraries that speak to the real terminal, sound card or picture formats: only platform/
// and its terminal device may include them.
bool isDeviceHeader(const std::string& header) {
    // The whole header name has to match, so "ncursesw/curses.h" and "curses.h" are both caught by
    // the first alternative, while "png.h" matches only as exactly that.
    static const std::regex device(R"(^(n?curses.*|term\.h|termios\.h|alsa/.*|chafa.*|png\.h)$)");
    return std::regex_match(header, device);
}

// The prefix test covers both "platform" and "platform/terminal".
bool mayIncludeDevices(const Layer& layer) {
    return layer.dir.starts_with("platform");
}

// Cuts at the last slash, so "platform/terminal/terminal_device.h" gives "platform/terminal", not
// "platform". A name without a slash gives an empty string, which no layer lists, so a quoted
// include without a folder is reported.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// One finding per include that breaks its file's layer, as "file: header".
std::vector<std::string> violationsIn(const fs::path& file, const std::string& shownName,
                                      const Layer& layer) {
    // Group 1 is the opening delimiter and group 2 the header name. Blanks are accepted before and
    // after the hash, and the anchor keeps an include behind a line comment from matching.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> found;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) {
            continue;
        }
        const std::string header = match[2];
        const bool quoted = match[1] == "\"";
        // Quoted includes are judged by their folder, those in angle brackets only against the
        // device libraries. So <vector> passes in every layer, and <png.h> fails in "views" but
        // passes in "platform".
        const bool allowed = quoted ? layer.allowed.contains(folderOf(header))
                                    : mayIncludeDevices(layer) || !isDeviceHeader(header);
        if (!allowed) {
            found.push_back(shownName + ": " + header);
        }
    }
    return found;
}

// Every source and header directly in each layer's folder (platform/terminal is a layer of
// its own, not part of platform).
std::vector<std::string> layeringViolations(const fs::path& root) {
    std::vector<std::string> found;
    for (const Layer& layer : layers()) {
        const fs::path dir = root / layer.dir;
        // A missing folder is a finding of its own, so a renamed layer can't drop out of the check
        // unnoticed. Skipping it here also matters because directory_iterator throws on a folder
        // that doesn't exist.
        if (!fs::is_directory(dir)) {
            found.push_back(layer.dir + ": the folder is missing");
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            const std::string extension = entry.path().extension().string();
            // The iterator doesn't descend. While "platform" is scanned, its "terminal" subfolder
            // appears as an entry and is dropped here, then gets scanned under its own row.
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            const std::string shown = layer.dir + "/" + entry.path().filename().string();
            for (std::string& v : violationsIn(entry.path(), shown, layer)) {
                found.push_back(std::move(v));
            }
        }
    }
    // Directory iteration has no specified order, so sorting is what lets the tests compare whole
    // lists.
    std::sort(found.begin(), found.end());
    return found;
}

std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "\n  " + line;
    }
    return text;
}

TEST(Layering, EveryFileIncludesOnlyItsOwnLayerAndTheLayersBelow) {
    // Findings are gathered from all layers before the assertion, so one failing run shows the
    // complete list.
    const std::vector<std::string> found = layeringViolations(ZEL_SOURCE_DIR);
    EXPECT_TRUE(found.empty()) << "includes across the layers:" << listed(found);
}

// A small tree of its own, so the check is seen to catch what it is for.
class LayeringOfATree : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests running in parallel out of each other's
        // trees.
        root_ = fs::temp_directory_path() /
                ("zel-layering-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name; a path that doesn't
        // exist is no error.
        fs::remove_all(root_);
        // Every layer needs its folder, even if empty, or each missing one would add a finding to
        // the exact lists the tests expect.
        for (const Layer& layer : layers()) {
            fs::create_directories(root_ / layer.dir);
        }
    }
    void TearDown() override { fs::remove_all(root_); }

    void writeFile(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the check reads it. The folder has to exist already.
        std::ofstream(root_ / path) << text;
    }

    fs::path root_;
};

TEST_F(LayeringOfATree, IncludesOfTheLayersBelowPass) {
    // The included headers needn't exist in the tree, since only the text of the include lines is
    // read.
    writeFile("design/order.cpp",
              "#include \"design/order.h\"\n#include \"platform/arith.h\"\n"
              "#include \"model/design_state.h\"\n#include <cmath>\n");
    writeFile("model/design_state.h", "#include \"platform/checked_array.h\"\n");
    writeFile("views/tables.cpp", "#include \"ui/primitives.h\"\n#include \"fixedpoint/a.h\"\n");
    writeFile("platform/terminal/device.cpp", "#include <curses.h>\n#include \"platform/a.h\"\n");
    writeFile("app/driver.cpp", "#include \"views/tables.h\"\n#include \"app/settings.h\"\n");
    EXPECT_EQ(layeringViolations(root_), std::vector<std::string>{});
}

TEST_F(LayeringOfATree, IncludesOfTheLayersAboveAreFound) {
    // The two findings come back sorted, "app/settings.h" before "ui/menus.h", the reverse of the
    // order written here.
    writeFile("design/order.cpp", "#include \"ui/menus.h\"\n#include \"app/settings.h\"\n");
    writeFile("fixedpoint/analysis.h", "#  include \"views/tables.h\"\n");
    // Allowing "platform" does not allow its "terminal" subfolder, which "ui" doesn't list.
    writeFile("ui/fields.cpp", "#include \"platform/terminal/terminal_device.h\"\n");
    writeFile("platform/console.cpp", "#include \"design/order.h\"\n");
    writeFile("views/graph.cpp", "#include \"headless/reports.h\"\n");
    writeFile("model/design_state.h", "#include \"fixedpoint/simulator.h\"\n");
    writeFile("fixedpoint/simulator.h", "#include \"app/design_state.h\"\n");
    writeFile("headless/design_options.cpp", "#include \"ui/fields.h\"\n");
    EXPECT_EQ(
        layeringViolations(root_),
        (std::vector<std::string>{
            "design/order.cpp: app/settings.h", "design/order.cpp: ui/menus.h",
            "fixedpoint/analysis.h: views/tables.h", "fixedpoint/simulator.h: app/design_state.h",
            "headless/design_options.cpp: ui/fields.h",
            "model/design_state.h: fixedpoint/simulator.h", "platform/console.cpp: design/order.h",
            "ui/fields.cpp: platform/terminal/terminal_device.h",
            "views/graph.cpp: headless/reports.h"}));
}

TEST_F(LayeringOfATree, DeviceLibrariesOutsidePlatformAreFound) {
    // Only the curses line is expected back; <vector> shows that ordinary system headers pass.
    writeFile("ui/menus.cpp", "#include <ncursesw/curses.h>\n#include <vector>\n");
    writeFile("views/graph.cpp", "#include <png.h>\n");
    writeFile("app/driver.cpp", "#include <alsa/asoundlib.h>\n");
    EXPECT_EQ(
        layeringViolations(root_),
        (std::vector<std::string>{"app/driver.cpp: alsa/asoundlib.h",
                                  "ui/menus.cpp: ncursesw/curses.h", "views/graph.cpp: png.h"}));
}

TEST_F(LayeringOfATree, AMissingLayerFolderIsReported) {
    // The other folders stay in place but empty, so the missing one is the sole finding.
    fs::remove_all(root_ / "fixedpoint");
    EXPECT_EQ(layeringViolations(root_),
              std::vector<std::string>{"fixedpoint: the folder is missing"});
}

}  // namespace
}  // namespace zel
