// The font files as a user meets them: found beside the program, or in the share directory of
// the tree it is installed in, when the program is started from elsewhere; named with every
// place they were looked for when they are nowhere; a pipe in place of one refused at once
// instead of hanging the program (every wait here gives up on its own).
#include <sys/stat.h>

#include <filesystem>

#include "tests/e2e/pty_terminal.h"
#include "tests/support/font_directory.h"

namespace zel::e2e {
namespace {

const std::vector<std::string> kGraphDesign{
    "design", "--kind",   "lp",   "--approx", "chebyshev", "--fs",
    "8000",   "--pass",   "1000", "--stop",   "1500",      "--attenuation",
    "40",     "--ripple", "1",    "--graph",  "g.png"};

constexpr Timeout kRefusedAtOnce = 10s;

TEST(FontFiles, AProgramStartedElsewhereFindsTheFontsBesideItself) {
    const LoneProgram alone(WithFonts::Yes);
    PtyTerminal term(PtyOptions().withoutFontCopies().runningTheCopyAt(alone.program()));
    EXPECT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
}

TEST(FontFiles, TheGraphCommandStartedElsewhereFindsTheFontsBesideTheProgram) {
    const LoneProgram alone(WithFonts::Yes);
    PtyTerminal term(PtyOptions()
                         .withArguments(kGraphDesign)
                         .withoutFontCopies()
                         .runningTheCopyAt(alone.program())
                         .stayingAtTheTitle());
    const ExitStatus status = term.waitForExit();
    EXPECT_TRUE(status.exitedWith(0)) << describe(status) << "\n" << term.output();
    EXPECT_TRUE(std::filesystem::is_regular_file(term.workDir() / "g.png"));
}

// An installed tree of its own: the program in bin/, the fonts in share/zelmorin.
class InstalledTree {
  public:
    InstalledTree() {
        std::filesystem::create_directories(fonts());
        std::filesystem::create_directories(program().parent_path());
        std::filesystem::copy_file(ZEL_BINARY, program());
        copyFontFiles(fonts());
    }
    std::filesystem::path program() const { return root_.path() / "bin" / "zelmorin"; }
    std::filesystem::path fonts() const { return root_.path() / "share" / "zelmorin"; }

  private:
    TempDir root_;
};

TEST(FontFiles, AnInstalledProgramStartedElsewhereFindsTheFontsInItsShareDirectory) {
    const InstalledTree tree;
    TempDir empty;
    PtyTerminal term(PtyOptions()
                         .withoutFontCopies()
                         .withEnvironment("XDG_DATA_DIRS", empty.path().string())
                         .runningTheCopyAt(tree.program()));
    EXPECT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА")) << term.output();
}

TEST(FontFiles, FontsFoundNowhereAreNamedWithEveryPlaceTheyWereLookedFor) {
    const LoneProgram alone(WithFonts::No);
    TempDir data;
    PtyTerminal term(PtyOptions()
                         .withoutFontCopies()
                         .withEnvironment("XDG_DATA_DIRS", data.path().string())
                         .runningTheCopyAt(alone.program())
                         .stayingAtTheTitle());
    const ExitStatus status = term.waitForExit();
    EXPECT_TRUE(status.exitedWith(66)) << describe(status);
    const std::string& output = term.output();
    EXPECT_NE(output.find("trip.chr"), std::string::npos) << output;
    const std::string places =
        "в текущем каталоге " + term.workDir().string() + ", затем в каталоге программы " +
        alone.directory().string() + ", затем в каталоге установки " +
        (alone.directory().parent_path() / "share" / "zelmorin").string() +
        ", затем в каталоге данных (XDG_DATA_DIRS) " + (data.path() / "zelmorin").string();
    EXPECT_NE(output.find(places), std::string::npos) << output;
}

// The work directory's fonts with a pipe, which no one ever writes to, in place of `name`.
void putPipeInPlaceOf(const std::filesystem::path& directory, const char* name) {
    copyFontFiles(directory);
    std::filesystem::remove(directory / name);
    ASSERT_EQ(::mkfifo((directory / name).c_str(), 0600), 0);
}

TEST(FontFiles, APipeInPlaceOfAFontStopsTheStartAtOnceAndGivesTheTerminalBack) {
    TempDir directory;
    putPipeInPlaceOf(directory.path(), "sans.chr");
    const LoneProgram alone(WithFonts::Yes);  // the pipe is refused, not passed over
    PtyTerminal term(PtyOptions()
                         .withWorkDir(directory.path())
                         .withoutFontCopies()
                         .runningTheCopyAt(alone.program())
                         .stayingAtTheTitle());
    const ExitStatus status = term.waitForExit(kRefusedAtOnce);
    EXPECT_TRUE(status.exitedWith(5)) << describe(status);
    const std::string& output = term.output();
    EXPECT_NE(output.find("sans.chr"), std::string::npos) << output;
    EXPECT_NE(output.find("это не обычный файл"), std::string::npos) << output;
    EXPECT_FALSE(term.alternateScreen()) << "the terminal is given back";
}

TEST(FontFiles, APipeInPlaceOfAFontStopsTheGraphCommandAtOnceWritingNothing) {
    TempDir directory;
    putPipeInPlaceOf(directory.path(), "litt.chr");
    PtyTerminal term(PtyOptions()
                         .withArguments(kGraphDesign)
                         .withWorkDir(directory.path())
                         .withoutFontCopies()
                         .stayingAtTheTitle());
    const ExitStatus status = term.waitForExit(kRefusedAtOnce);
    EXPECT_TRUE(status.exitedWith(5)) << describe(status);
    EXPECT_NE(term.output().find("litt.chr"), std::string::npos) << term.output();
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "g.png"));
}

}  // namespace
}  // namespace zel::e2e
