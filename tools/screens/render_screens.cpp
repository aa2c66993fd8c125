// Draws the pictures of the user guide: the program runs on the scripted device through the
// example session of README.md, and the screen that waits for the next key at the end of each
// script (or the picture it shows, in symbols) is written as an SVG file. Run by
// tools/screens.sh.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/driver.h"
#include "model/design_state.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/stroke_font.h"
#include "platform/terminal/picture_output.h"
#include "platform/terminal/symbols.h"
#include "platform/whole_file.h"
#include "tests/support/scripted_device.h"
#include "tools/screens/screen_svg.h"
#include "views/title_screen.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

using Script = std::function<void(ScriptedDevice&)>;

struct Shot {
    const char* file;
    const char* title;
    Script script;
    // The picture shown at the end instead of the text screen, in symbols as a terminal
    // without pixels of 80×25 cells shows it.
    bool picture = false;
};

// The example session: a low-pass filter, pass edge 1000 Hz, stop edge 1500 Hz, sampled at
// 8000 Hz, 40 dB in the stop band, 1 dB of ripple, Chebyshev.
void typeSpecification(ScriptedDevice& keys) {
    keys.pressEnter();  // ФНЧ, the first item
    for (const char* value : {"1000", "1500", "8000", "40", "1"}) {
        keys.typeLine(value);
    }
}

void chooseChebyshev(ScriptedDevice& keys) {
    keys.pressExtended(kScanDown);
    keys.pressEnter();
}

// Amplitude 1000, the sweep from 100 to 4000 Hz in steps of 50 Hz; the word lengths keep their
// defaults (12-bit converter, 24-bit arithmetic unit, 16-bit coefficients).
void typeRealisation(ScriptedDevice& keys) {
    keys.pressEnter();  // the converter's default
    for (const char* value : {"1000", "100", "4000", "50"}) {
        keys.typeLine(value);
    }
    keys.pressEnter();  // the arithmetic unit's default
    keys.pressEnter();  // the coefficients' default
}

void designWholly(ScriptedDevice& keys) {
    typeSpecification(keys);
    chooseChebyshev(keys);
    keys.pressEnter();  // the raw cascade
    keys.pressEnter();  // the normalised cascade
    typeRealisation(keys);
    keys.pressEnter();  // the quantised digits
    keys.pressEnter();  // the quantised cascade
}

const std::vector<Shot>& shots() {
    static const std::vector<Shot> list = {
        {"specification.svg", "Требования к ФНЧ и выбор аппроксимации", typeSpecification},
        {"cascade.svg", "Нормированный каскад и общий коэффициент",
         [](ScriptedDevice& keys) {
             typeSpecification(keys);
             chooseChebyshev(keys);
             keys.pressEnter();  // past the raw cascade
         }},
        {"table.svg", "Таблица частотной характеристики",
         [](ScriptedDevice& keys) {
             designWholly(keys);
             keys.pressEnter();  // ТАБЛИЦА, the first item of the result menu
         }},
        {"graph-symbols.svg", "График АЧХ в символах (80×25, без пикселей)",
         [](ScriptedDevice& keys) {
             designWholly(keys);
             keys.pressExtended(kScanRight);
             keys.pressExtended(kScanRight);
             keys.pressEnter();  // ГРАФИК
         },
         true},
    };
    return list;
}

// The program from the filter-kind menu on, as after a first start with no settings file,
// until the script has no more keys.
void runScript(ScriptedDevice& keys, const Script& script) {
    keys.setKeysOnlyWhenAsked(true);
    resetConsole();
    const AttachedDevice attached(keys);
    script(keys);
    auto s = std::make_unique<DesignState>();
    try {
        runDesign(*s);
        runResultMenu(*s);
    } catch (const ScriptExhausted&) {
        return;
    }
    throw std::runtime_error("the program ended before the script did");
}

// A picture in symbols where it stands in an 80×25 window of 8×16-pixel cells.
std::string symbolSvg(const Picture& picture, const std::string& title) {
    const PicturePlacement placement =
        placePicture(PictureForm::Symbols, TextScreen::kColumns, TextScreen::kRows, {8, 16},
                     largestPictureOf({}, PictureForm::Symbols));
    std::vector<SvgCell> cells;
    for (const SymbolCell& cell :
         symbolCells(picture, placement.cells.width, placement.cells.height, SymbolSet::Braille)) {
        cells.push_back({cell.symbol, cell.foreground, cell.background});
    }
    return cellsSvg(cells, placement.cells.width, title);
}

std::string svgOf(const Shot& shot) {
    ScriptedDevice keys;
    runScript(keys, shot.script);
    if (shot.picture) {
        return symbolSvg(keys.pictures().back(), shot.title);
    }
    return screenSvg(keys.lastFrame(), shot.title);
}

// The design saves its settings file in the working directory: it runs in one of its own.
class ScratchDirectory {
  public:
    ScratchDirectory()
        : previous_(fs::current_path()),
          path_(fs::temp_directory_path() / ("zel-screens-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
        fs::current_path(path_);
    }
    ~ScratchDirectory() {
        fs::current_path(previous_);
        fs::remove_all(path_);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  private:
    fs::path previous_;
    fs::path path_;
};

}  // namespace
}  // namespace zel

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
        std::filesystem::create_directories(folder);
        const zel::ScratchDirectory scratch;
        // The fonts of the graph are the build's, beside this tool.
        zel::setProgramDirectory(zel::executableDirectory());
        zel::loadFontFiles(zel::screenFonts());
        for (const zel::Shot& shot : zel::shots()) {
            zel::writeFileWhole((folder / shot.file).string(), zel::svgOf(shot));
            std::printf("%s\n", (folder / shot.file).c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
