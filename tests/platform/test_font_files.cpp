// The font files: where they are looked for, and what is refused (and how) in place of one:
// a pipe, a directory, a huge file, a font cut short, a glyph beyond the bounds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program_error.h"
#include "platform/stroke_font.h"
#include "tests/support/font_directory.h"
#include "tests/support/scripted_device.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, not an error.
std::string generatedFont(const char* name) {
    std::ifstream in(fs::path(ZEL_FONT_DIR) / name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the bytes are there for a reader as soon as this returns.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The text up to (not including) the line that starts with `start`.
std::string cutBefore(const std::string& text, const std::string& start) {
    // The newline in front makes the match begin at a line start, and at + 1 keeps that newline,
    // so the result ends in a whole line. When nothing matches, npos + 1 wraps to 0 and the result
    // is empty, after the failed expectation has been recorded.
    const std::size_t at = text.find("\n" + start);
    EXPECT_NE(at, std::string::npos) << start;
    return text.substr(0, at + 1);
}

// The generated gothic font with its last glyph, ё, replaced by `glyph`, closed as usual.
std::string gothicEndingIn(const std::string& glyph) {
    // `glyph` has to be whole lines, each with its newline, or else "end" would not stand on a
    // line of its own. An empty `glyph` leaves ё out altogether.
    return cutBefore(generatedFont("goth.chr"), "glyph 241 ") + glyph + "end\n";
}

// The generated gothic font cut before the last stroke of its last glyph, ё.
std::string gothicCutInItsLastGlyph() {
    const std::string goth = generatedFont("goth.chr");
    // Searching from the end finds the last stroke of the file, which has to lie after the line of
    // glyph 241 for the cut to fall inside that glyph.
    const std::size_t lastStroke = goth.rfind("\nstroke ");
    EXPECT_GT(lastStroke, goth.find("\nglyph 241 ")) << "ё has more than one stroke";
    return goth.substr(0, lastStroke + 1);
}

// Each point takes four characters, so the size follows from the count: 1001 points make a line of
// 4,011 bytes, a million make 4,000,007. The first stays small enough to reach the check on
// points, the second is already over the limit on the file size.
std::string strokeOfPoints(int points) {
    std::string line = "stroke";
    for (int i = 0; i < points; ++i) {
        line += " 1 2";
    }
    return line + "\n";
}

// A reader blocked in opening the pipe is let go after a while (a writer comes and goes), so
// that a fault makes the test fail rather than hang.
class PipeWatchdog {
  public:
    // The thread starts here and uses the other members at once, so thread_ has to stay the last
    // one declared: members are initialised in the order of declaration.
    explicit PipeWatchdog(fs::path pipe) : pipe_(std::move(pipe)), thread_([this] { watch(); }) {}
    ~PipeWatchdog() {
        {
            // The flag changes under the lock, so the change cannot slip in between the watcher's
            // look at done_ and its going to sleep, where the notification would be lost.
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        woken_.notify_one();
        // The thread works on the members of this object and has to be over before they are
        // destroyed.
        thread_.join();
    }
    // The thread holds `this`, so the object must stay where it was built.
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;

  private:
    void watch() {
        std::unique_lock lock(mutex_);
        // The wait gives false only when three seconds have passed with done_ still unset; a
        // normal end wakes it early and the pipe is left alone.
        if (!woken_.wait_for(lock, std::chrono::seconds(3), [this] { return done_; })) {
            // Opening a pipe for writing releases a reader blocked in its own open, and closing it
            // again gives that reader an end of file. With O_NONBLOCK the open fails at once when
            // no reader is there, so the watcher cannot get stuck itself. On a regular file
            // nothing is truncated or written.
            const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    fs::path pipe_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread thread_;
};

// What a test compares of a ProgramError. In the results `reason` holds the full text, and the
// tests look for their expected part in it.
struct Refusal {
    ErrorCategory code;
    std::string fileName;
    std::string reason;  // a part of it
};

// Turns the error into a value, so that a loop over cases can report each one and go on. A reading
// that succeeds comes back as Ended with the reason "taken", which matches none of the refusals
// expected here. Exceptions of other types pass through.
Refusal refusalOf(const std::function<void()>& reading) {
    try {
        reading();
    } catch (const ProgramError& error) {
        return {error.category, error.fileName, error.reason};
    }
    return {ErrorCategory::Ended, "", "taken"};
}

// With no directory given, the search begins in the current directory.
Refusal refusalReading(const char* name, const std::string& directory = "") {
    return refusalOf([&] { readFontFile(name, directory); });
}

TEST(FontFiles, WhatStandsInPlaceOfAFontIsRefusedSayingWhatItIs) {
    const std::string goth = generatedFont("goth.chr");
    // `make` puts the wrong thing at the path it is handed, where the name must still be free;
    // `reason` is only a part of the expected text.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        ErrorCategory code;
        const char* reason;
    };
    const Case cases[] = {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         ErrorCategory::AccessDenied, "это не обычный файл"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); },
         ErrorCategory::AccessDenied, "это каталог"},
        {"a file of 2 GiB",
         [](const fs::path& p) {
             // The file is created empty and then extended to 2^31 bytes, so no content of that
             // size has to be built in memory.
             writeFile(p, "");
             fs::resize_file(p, std::uintmax_t{1} << 31);
         },
         ErrorCategory::DiskReadError, "файл больше 1 МБ"},
        {"a million-point stroke",
         [](const fs::path& p) {
             writeFile(p, gothicEndingIn("glyph 241 20\n" + strokeOfPoints(1'000'000)));
         },
         ErrorCategory::DiskReadError, "файл больше 1 МБ"},
        {"a glyph of 1001 points",
         [](const fs::path& p) {
             // One point over the limit of 1000, in a file that is otherwise complete.
             writeFile(p, gothicEndingIn("glyph 241 20\n" + strokeOfPoints(1001)));
         },
         ErrorCategory::DiskReadError, "у знака больше 1000 точек"},
        {"an empty file", [](const fs::path& p) { writeFile(p, ""); }, ErrorCategory::DiskReadError,
         "нет заголовка"},
        {"cut before the Cyrillic letters",
         [&](const fs::path& p) { writeFile(p, cutBefore(goth, "glyph 128 ")); },
         ErrorCategory::DiskReadError, "нет строки end: файл не полон"},
        {"cut between the strokes of its last glyph",
         [](const fs::path& p) { writeFile(p, gothicCutInItsLastGlyph()); },
         ErrorCategory::DiskReadError, "нет строки end: файл не полон"},
        {"closed without the Cyrillic letters",
         [&](const fs::path& p) { writeFile(p, cutBefore(goth, "glyph 128 ") + "end\n"); },
         ErrorCategory::DiskReadError, "нет знака «А» (код 128)"},
        {"closed without its last glyph",
         [](const fs::path& p) { writeFile(p, gothicEndingIn("")); }, ErrorCategory::DiskReadError,
         "нет знака «ё» (код 241)"},
        {"closed after its last glyph line",
         [](const fs::path& p) { writeFile(p, gothicEndingIn("glyph 241 20\n")); },
         ErrorCategory::DiskReadError, "нет знака «ё» (код 241)"},
        {"of the version without a closing line",
         [&](const fs::path& p) {
             std::string old = goth;
             // Both header lines are 11 characters long, counting the two newlines, so only the
             // version digit changes.
             old.replace(old.find("\nzelfont 2\n"), 11, "\nzelfont 1\n");
             // Dropping the last four characters takes away "end\n". The refusal still has to name
             // the version, not the missing closing line, so the header must be judged first.
             writeFile(p, old.substr(0, old.size() - 4));
         },
         ErrorCategory::DiskReadError, "«zelfont 1» вместо «zelfont 2»"},
        {"text after the closing line",
         [&](const fs::path& p) { writeFile(p, goth + "glyph 241 20\n"); },
         ErrorCategory::DiskReadError, "после строки end еще текст"},
    };
    for (const Case& c : cases) {
        const FontDirectory fonts;
        // mkfifo and create_directory need the name to be free, so the good font goes first.
        fonts.remove("goth.chr");
        c.make(fonts.path() / "goth.chr");
        // Declared after `fonts`, so it is destroyed first: the watcher has ended before the
        // directory goes. It runs for every case, but only a reader blocked on the pipe needs it.
        const PipeWatchdog watchdog(fonts.path() / "goth.chr");
        const Refusal refusal = refusalReading("goth.chr");
        EXPECT_EQ(refusal.code, c.code) << c.what << ": " << refusal.reason;
        EXPECT_EQ(refusal.fileName, "goth.chr") << c.what;
        EXPECT_NE(refusal.reason.find(c.reason), std::string::npos)
            << c.what << ": " << refusal.reason;
    }
}

// A complete font of one-point glyphs, the last (ё) of two strokes: each line a place to cut.
std::string smallCompleteFont() {
    // The comment line ahead of the header gives the cutting test a boundary at which the file has
    // text but no header yet.
    std::string text = "# a small font\nzelfont 2\nscale 1\nlines -4 4 6\n";
    for (const CodeRange& range : kFontCharacters) {
        for (int code = range.first; code <= range.last; ++code) {
            text += "glyph " + std::to_string(code) + " 3\n";
            // The space is the one glyph written without a stroke.
            text += code == ' ' ? "" : "stroke 0 0\n";
        }
    }
    // The extra stroke belongs to the glyph written last, so this relies on kFontCharacters ending
    // with ё, code 241.
    return text + "stroke 1 1 2 2\nend\n";
}

TEST(FontFiles, AFontCutAtAnyLineIsRefusedAndOnlyTheWholeOneLoads) {
    const std::string font = smallCompleteFont();
    const FontDirectory fonts(WithFonts::No);
    writeFile(fonts.path() / "trip.chr", font);
    // The whole font is read first, so that the refusals below can be put down to the cut alone.
    const StrokeFont whole = readFontFile("trip.chr", "");
    ASSERT_NE(whole.glyph(0xF1), nullptr);
    EXPECT_EQ(whole.glyph(0xF1)->strokes.size(), 2u);
    int cuts = 0;
    for (std::size_t end = 0; end < font.size(); ++end) {
        // Only the start of the file and the places just after a newline count as cuts; the loop
        // stops short of font.size(), so the complete font is never among them.
        if (end > 0 && font[end - 1] != '\n') {
            continue;
        }
        writeFile(fonts.path() / "trip.chr", font.substr(0, end));
        const Refusal refusal = refusalReading("trip.chr");
        // "zelfont" starts at offset 15, after the comment line. Cuts at 0 and 15 therefore lack
        // the header, while the next one, at 25, has it and lacks only the rest.
        const bool beforeHeader = end <= font.find("zelfont");
        EXPECT_EQ(refusal.code, ErrorCategory::DiskReadError)
            << "cut at " << end << ": " << refusal.reason;
        EXPECT_EQ(refusal.fileName, "trip.chr");
        EXPECT_NE(refusal.reason.find(beforeHeader ? "нет заголовка" : "файл не полон"),
                  std::string::npos)
            << "cut at " << end << ": " << refusal.reason;
        ++cuts;
    }
    // The cut at 0 is counted and the place after the final newline is not, so the cuts come to
    // exactly the number of newlines.
    EXPECT_EQ(cuts, std::count(font.begin(), font.end(), '\n')) << "every line boundary";
}

// A generated font told apart from the others by its scale.
std::string fontOfScale(const char* name, const std::string& scale) {
    std::string text = generatedFont(name);
    // Searching for the newline as well keeps the match at a line start. The replacement runs from
    // after that newline up to the next one, so both newlines stay.
    const std::size_t at = text.find("\nscale ");
    const std::size_t end = text.find('\n', at + 1);
    return text.replace(at + 1, end - at - 1, "scale " + scale);
}

TEST(FontFiles, AFontIsTakenFromTheFirstPlaceThenFromBesideTheProgram) {
    const FontDirectory beside(WithFonts::No);
    // The scales in these tests are exact binary fractions, so they can be compared with EXPECT_EQ
    // after being read from text.
    writeFile(beside.path() / "litt.chr", fontOfScale("litt.chr", "0.125"));
    const FontDirectory current(WithFonts::No);
    const ProgramDirectoryAs program(beside.path());
    EXPECT_EQ(readFontFile("litt.chr", "").scale, 0.125) << "only beside the program";
    writeFile(current.path() / "litt.chr", fontOfScale("litt.chr", "0.25"));
    EXPECT_EQ(readFontFile("litt.chr", "").scale, 0.25) << "the current directory first";
    const FontDirectory given(WithFonts::No);
    // The given directory is still empty, so the font comes from beside the program, with 0.125,
    // and not from `current`, where the one with 0.25 lies.
    EXPECT_EQ(readFontFile("litt.chr", given.path().string()).scale, 0.125);
    writeFile(given.path() / "litt.chr", fontOfScale("litt.chr", "0.5"));
    EXPECT_EQ(readFontFile("litt.chr", given.path().string()).scale, 0.5);
}

TEST(FontFiles, WhatStandsInTheFirstPlaceIsRefusedThoughAFontLiesBesideTheProgram) {
    const FontDirectory beside;
    const FontDirectory current(WithFonts::No);
    const ProgramDirectoryAs program(beside.path());
    // A good trip.chr lies beside the program, yet the search must stop at the first thing bearing
    // the name and refuse it, not pass on to the next place.
    fs::create_directory(current.path() / "trip.chr");
    const Refusal inCurrent = refusalReading("trip.chr");
    EXPECT_EQ(inCurrent.code, ErrorCategory::AccessDenied) << inCurrent.reason;
    EXPECT_EQ(inCurrent.fileName, "trip.chr");
    // `current` has no sans.chr, so this one is reached in the second place. There the error
    // carries the full path, while a file in the current directory is named just as it was asked
    // for.
    writeFile(beside.path() / "sans.chr", "not a font\n");
    const Refusal besideProgram = refusalReading("sans.chr");
    EXPECT_EQ(besideProgram.code, ErrorCategory::DiskReadError) << besideProgram.reason;
    EXPECT_EQ(besideProgram.fileName, (beside.path() / "sans.chr").string())
        << "the file is named where it was found";
}

// An installed tree: the program in bin/, its fonts (when given) in share/zelmorin.
struct InstalledTree {
    // Has to come before `bin` and `share`, whose initialisers use its path.
    FontDirectory root{WithFonts::No};
    fs::path bin = root.path() / "bin";
    fs::path share = root.path() / "share" / "zelmorin";
    InstalledTree() {
        fs::create_directories(bin);
        fs::create_directories(share);
    }
};

TEST(FontFiles, AFontFoundNowhereNamesThePlacesItWasLookedFor) {
    const InstalledTree tree;
    const FontDirectory beside(WithFonts::No);
    const FontDirectory data(WithFonts::No);
    const FontDirectory current(WithFonts::No);
    const std::string cur = current.path().string();
    const std::string installed =
        " (сборка кладет их рядом с программой, установка - в share/zelmorin)";
    // The installed fonts are looked for next to the program's directory: for a program in x/bin
    // the place is x/share/zelmorin.
    const std::string besideInstalled =
        (beside.path().parent_path() / "share" / "zelmorin").string();
    const std::string dataFonts = (data.path() / "zelmorin").string();
    struct Case {
        std::string programDirectory;
        std::string directory;
        std::optional<std::string> dataDirectories;  // none: unset
        std::string places;                          // the whole list, as the reason ends
    };
    // Each row fixes one rule of the list. An empty XDG_DATA_DIRS counts as unset and gives the
    // two default directories. A trailing slash or "/./" is tidied away, a relative entry is
    // skipped and a repeated one is named once, so three entries shrink to one. A program
    // directory equal to the current one is not named again, nor is a data directory that leads to
    // the installation's own share/zelmorin. A given directory takes the place of the current one.
    const Case cases[] = {
        {beside.path().string(), "", "",
         "в текущем каталоге " + cur + ", затем в каталоге программы " + beside.path().string() +
             ", затем в каталоге установки " + besideInstalled +
             ", затем в каталогах данных (XDG_DATA_DIRS) /usr/local/share/zelmorin, "
             "/usr/share/zelmorin"},
        {"", "", std::nullopt,
         "в текущем каталоге " + cur +
             ", затем в каталогах данных (XDG_DATA_DIRS) /usr/local/share/zelmorin, "
             "/usr/share/zelmorin"},
        {"", "", (data.path().string() + "/"),
         "в текущем каталоге " + cur + ", затем в каталоге данных (XDG_DATA_DIRS) " + dataFonts},
        {"", "", ("relative:" + data.path().string() + "/./:" + data.path().string()),
         "в текущем каталоге " + cur + ", затем в каталоге данных (XDG_DATA_DIRS) " + dataFonts},
        {cur, "", "/usr/share",
         "в текущем каталоге " + cur + ", затем в каталоге установки " +
             (current.path().parent_path() / "share" / "zelmorin").string() +
             ", затем в каталоге данных (XDG_DATA_DIRS) /usr/share/zelmorin"},
        {tree.bin.string(), beside.path().string(), tree.root.path().string(),
         "в каталоге " + beside.path().string() + ", затем в каталоге программы " +
             tree.bin.string() + ", затем в каталоге установки " + tree.share.string() +
             ", затем в каталоге данных (XDG_DATA_DIRS) " +
             (tree.root.path() / "zelmorin").string()},
        {tree.bin.string(), "", (tree.root.path() / "share").string(),
         "в текущем каталоге " + cur + ", затем в каталоге программы " + tree.bin.string() +
             ", затем в каталоге установки " + tree.share.string()},
    };
    for (const Case& c : cases) {
        const ProgramDirectoryAs program(c.programDirectory);
        // A null pointer stands for an unset variable, which the table keeps apart from an empty
        // one.
        const DataDirectoriesAs dataDirectories(c.dataDirectories ? c.dataDirectories->c_str()
                                                                  : nullptr);
        const Refusal refusal = refusalReading("goth.chr", c.directory);
        EXPECT_EQ(refusal.code, ErrorCategory::FileNotFound) << c.places;
        EXPECT_EQ(refusal.fileName, "goth.chr");
        const std::string expected = "ищутся " + c.places + installed;
        // Comparing the end of the reason from "ищутся" on checks the whole list, so a place too
        // many, missing or out of order fails the case.
        EXPECT_TRUE(refusal.reason.ends_with(expected)) << refusal.reason << "\nnot ending in\n"
                                                        << expected;
    }
}

TEST(FontFiles, AFontIsLookedForInTheInstalledTreeThenInEachDataDirectory) {
    const InstalledTree tree;
    const FontDirectory first(WithFonts::No), second(WithFonts::No);
    const FontDirectory current(WithFonts::No);
    const ProgramDirectoryAs program(tree.bin);
    const DataDirectoriesAs data((first.path().string() + ":" + second.path().string()).c_str());
    // Fonts are looked for in the zelmorin subdirectory of a data directory, not in the data
    // directory itself.
    fs::create_directory(first.path() / "zelmorin");
    fs::create_directory(second.path() / "zelmorin");
    // Filled from the last place to the first: each new font is the one taken.
    const std::pair<fs::path, const char*> places[] = {
        {second.path() / "zelmorin", "0.125"},
        {first.path() / "zelmorin", "0.25"},
        {tree.share, "0.5"},
        {tree.bin, "0.75"},
        {current.path(), "1"},
    };
    for (const auto& [place, scale] : places) {
        // The copies written in earlier rounds stay where they are, so reading back the new scale
        // shows that this place comes before all those already filled.
        writeFile(place / "sans.chr", fontOfScale("sans.chr", scale));
        EXPECT_EQ(readFontFile("sans.chr", "").scale, std::stod(scale)) << place;
    }
}

TEST(FontFiles, TheProgramDirectoryIsTheDirectoryOfTheRunningProgram) {
    // The test programs are built beside the program itself.
    EXPECT_TRUE(fs::equivalent(executableDirectory(), fs::path(ZEL_BINARY).parent_path()))
        << executableDirectory();
}

TEST(FontFiles, AFontLoadedAtTheStartIsKeptForTheTextsThatFollow) {
    ScriptedDevice device;
    // Clears what earlier tests left in the console, such as a window or a pending scan code; a
    // reset does not change the attached device, so that is set separately.
    resetConsole();
    attachDevice(device);
    const FontDirectory fonts;
    screenFonts().useDirectory(fonts.path().string());
    screenFonts().load(Font::Gothic);
    // The file goes only after the load, so setTextStyle below can no longer read it from this
    // directory.
    fonts.remove("goth.chr");
    initGraph(fonts.path().string());
    EXPECT_NO_THROW(graphicsPage().setTextStyle(Font::Gothic, TextDirection::Horizontal, 4));
    closeGraph();
    // The device is a local object, so the console has to let go of it before the test returns,
    // and after closeGraph, which may still need it.
    detachDevice();
}

}  // namespace
}  // namespace zel
