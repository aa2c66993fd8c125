// The title screen at start: it waits for Enter before the first dialog, and the program
// does not start without all four of its font files.
#include <filesystem>

#include "tests/e2e/pty_terminal.h"
#include "tests/support/font_directory.h"

namespace zel::e2e {
namespace {

TEST(TitleScreen, TheTitleWaitsForEnterBeforeTheFilterKindMenu) {
    PtyTerminal term(PtyOptions().stayingAtTheTitle());
    term.settle(1000ms);
    EXPECT_EQ(term.screenText().find("ТИП ФИЛЬТРА"), std::string::npos) << term.screenText();
    term.pressEnter();
    EXPECT_TRUE(term.waitForTextAt(7, "ТИП ФИЛЬТРА"));
}

TEST(TitleScreen, AMissingGothicFontStopsTheProgramAtStartNamingTheFile) {
    TempDir directory;
    copyFontFiles(directory.path());
    std::filesystem::remove(directory.path() / "goth.chr");
    const LoneProgram alone(WithFonts::No);  // the build's fonts lie beside the program
    PtyTerminal term(PtyOptions()
                         .withWorkDir(directory.path())
                         .withoutFontCopies()
                         .runningTheCopyAt(alone.program())
                         .stayingAtTheTitle());
    const ExitStatus status = term.waitForExit();
    EXPECT_TRUE(status.exitedWith(66)) << describe(status);
    const std::string& output = term.output();
    EXPECT_NE(output.find("Ошибка выполнения 2"), std::string::npos) << output;
    EXPECT_NE(output.find("goth.chr"), std::string::npos) << output;
    EXPECT_NE(output.find(directory.path().filename().string()), std::string::npos)
        << "the message says where the fonts are looked for: " << output;
    EXPECT_EQ(output.find("ТИП ФИЛЬТРА"), std::string::npos) << "no dialog was shown";
}

}  // namespace
}  // namespace zel::e2e
