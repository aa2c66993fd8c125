// Draws the pictures of the user guide: the program runs on the scripted device through the
// example session of README.md, and the screen that waits for the next key at the end of each
// script is written as an SVG file. Run by tools/screens.sh.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/design_state.h"
#include "app/driver.h"
#include "platform/console.h"
#include "platform/scripted_device.h"
#include "platform/whole_file.h"
#include "tools/screens/screen_svg.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

using Script = std::function<void(ScriptedDevice&)>;

struct Shot {
    const char* file;
    const char* title;
    Script script;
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
    };
    return list;
}

// The program from the filter-kind menu on, as after a first start with no settings file.
TextScreen screenAfter(const Script& script) {
    ScriptedDevice keys;
    keys.setKeysOnlyWhenAsked(true);
    resetConsole();
    const AttachedDevice attached(keys);
    script(keys);
    auto s = std::make_unique<DesignState>();
    s->polyDegree = 4;
    try {
        runDesign(*s);
        runResultMenu(*s);
    } catch (const ScriptExhausted&) {
        return keys.lastFrame();
    }
    throw std::runtime_error("the program ended before the script did");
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
        for (const zel::Shot& shot : zel::shots()) {
            zel::writeFileWhole((folder / shot.file).string(),
                                zel::screenSvg(zel::screenAfter(shot.script), shot.title));
            std::printf("%s\n", (folder / shot.file).c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
