/*
 * Writes files by name in a fresh temporary directory and checks both what the target holds
 * afterwards and what else is left beside it. Most tests arrange a target, call writeFileWhole and
 * compare contents, mode and the full directory listing, so a stray temporary file fails them. The
 * later ones drive FileReplacement step by step: construct it from a name and its rules, prepare
 * the new contents, then commit. replaceTogether takes several files through those steps and can
 * run an action between preparing and committing. The signal tests do this in a forked child, and
 * the parent inspects the directory once the child has ended.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/program_error.h"
#include "tests/support/case_names.h"
#include "tests/support/full_disk.h"
#include "tests/support/pipe_reader.h"
#include "tests/support/run_time_error_of.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

// The two texts differ, so a comparison tells whether a file was replaced, kept or appended to.
const std::string kReport = "the new report\n";
const std::string kOld = "what the file held before\n";

// Truncates and rewrites in place, so an existing file keeps its inode and mode. It serves to
// arrange the old state and is independent of the code under test.
void writeFile(const fs::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

// A file that cannot be opened reads as an empty string, the same as an empty file; where that
// matters, the tests also check the listing or the file type.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything in the directory and below, so that a temporary file left anywhere shows.
std::vector<std::string> allEntries(const fs::path& directory) {
    std::vector<std::string> names;
    // The iterator lists a symbolic link as an entry but does not descend through it, so a linked
    // directory is not counted twice.
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        names.push_back(entry.path().lexically_relative(directory).string());
    }
    // Directory order is unspecified, and callers compare whole vectors, so their expected names
    // must be written in sorted order too.
    std::sort(names.begin(), names.end());
    return names;
}

// Looks at the name itself and not through a link, so a pipe or device replaced by a regular file
// or a link would show. If lstat fails the test is marked failed and the mode returned is 0.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

// Every test starts in an empty directory of its own, which is what lets the tests compare
// complete listings and not just search for one name.
class WholeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zel-whole-file-XXXXXX").string();
        // mkdtemp writes the unique name into the string in place, so dir_ can be set only after
        // it has succeeded.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a clean-up problem cannot hide the
        // result of the test.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // A device node of the test's own, never the machine's /dev; only root may make one.
    std::optional<fs::path> deviceNode(const char* name, unsigned major, unsigned minor) const {
        const fs::path node = dir_ / name;
        // An empty result means the node could not be made, and the caller skips its test instead
        // of failing it.
        if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(major, minor)) != 0) {
            return std::nullopt;
        }
        return node;
    }

    fs::path dir_;
};

TEST_F(WholeFileTest, ANewFileGetsTheContentsAndThePlainMode) {
    // The expected mode follows from this mask: 0666 without the bits of 027 is 0640. The mask
    // belongs to the whole process, so it is put back right after the write, before any check can
    // end the test.
    const mode_t saved = ::umask(027);
    writeFileWhole((dir_ / "new.txt").string(), kReport);
    ::umask(saved);
    EXPECT_EQ(readFile(dir_ / "new.txt"), kReport);
    EXPECT_EQ(modeOf(dir_ / "new.txt") & 0777, 0640u);
    EXPECT_EQ(allEntries(dir_), (std::vector<std::string>{"new.txt"}));
}

// The temporary file beside it must not need a longer name than the system allows: a name
// of the longest length a file may have is written like any other, also one that ends in
// characters of more than one byte.
TEST_F(WholeFileTest, ANameOfTheLongestLengthIsWritten) {
    const std::string ascii(NAME_MAX, 'a');
    // The limit counts bytes. Each of the nine Cyrillic letters takes 2 bytes in UTF-8, so with
    // NAME_MAX at 255 the name is 237 + 18 = 255 bytes long. Cutting an odd number of bytes from
    // its end would split a letter.
    const std::string cyrillic = std::string(NAME_MAX - 9 * 2, 'b') + "ааааааааа";
    ASSERT_EQ(cyrillic.size(), std::size_t{NAME_MAX});
    for (const std::string& name : {ascii, cyrillic}) {
        writeFileWhole((dir_ / name).string(), kReport);
        EXPECT_EQ(readFile(dir_ / name), kReport);
        EXPECT_EQ(allEntries(dir_), (std::vector<std::string>{name}));
        // Removed so that the listing for the second name again holds one entry.
        fs::remove(dir_ / name);
    }
}

// One rule for every file: an existing one keeps its permission bits.
TEST_F(WholeFileTest, AnExistingFileIsReplacedByANewOneAndKeepsItsMode) {
    const fs::path path = dir_ / "report.txt";
    writeFile(path, kOld);
    // 0604 is a mode that a usual umask would not produce for a new file, so finding it afterwards
    // shows it was taken from the old one.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    writeFileWhole(path.string(), kReport);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(readFile(path), kReport);
    EXPECT_EQ(after.st_mode & 0777, 0604u);
    EXPECT_NE(after.st_ino, before.st_ino) << "renamed over, not rewritten";
    EXPECT_EQ(allEntries(dir_), (std::vector<std::string>{"report.txt"}));
}

// The link stays a link and its target is replaced in the target's own directory.
TEST_F(WholeFileTest, ASymbolicLinkIsFollowedToItsTarget) {
    fs::create_directories(dir_ / "store" / "deeper");
    // Each case builds its own links when its turn comes, not when the table is made, because all
    // of them use the same link name. `target` is where the contents must land.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        fs::path target;
    };
    const fs::path link = dir_ / "report.txt";
    for (const Case& c : std::vector<Case>{
             {"relative",
              [&] {
                  writeFile(dir_ / "store/real.txt", kOld);
                  fs::create_symlink("store/real.txt", link);
              },
              dir_ / "store/real.txt"},
             {"absolute",
              [&] {
                  writeFile(dir_ / "store/absolute.txt", kOld);
                  fs::create_symlink(dir_ / "store/absolute.txt", link);
              },
              dir_ / "store/absolute.txt"},
             {"chain",
              [&] {
                  writeFile(dir_ / "store/deeper/last.txt", kOld);
                  // The second link is relative to "store", where it lies. Resolved against the
                  // directory of the first link it would point to "deeper/last.txt" directly under
                  // dir_, which does not exist.
                  fs::create_symlink("deeper/last.txt", dir_ / "store/link.txt");
                  fs::create_symlink("store/link.txt", link);
              },
              dir_ / "store/deeper/last.txt"},
             {"dangling", [&] { fs::create_symlink("store/new.txt", link); },
              dir_ / "store/new.txt"},
         }) {
        c.arrange();
        writeFileWhole(link.string(), kReport);
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
        // symlink_status does not follow links, so the target must itself be a regular file. In
        // the dangling case it exists only because the write created it.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.target))) << c.name;
        EXPECT_EQ(readFile(c.target), kReport) << c.name;
        // Targets of earlier cases stay in "store", so the listing is searched for the temporary
        // name's mark and not compared as a whole.
        for (const std::string& entry : allEntries(dir_)) {
            EXPECT_EQ(entry.find(".tmp-"), std::string::npos) << c.name << ": " << entry;
        }
        // Frees the shared name for the next case; create_symlink fails on a name that exists.
        fs::remove(link);
    }
}

// One target that must be refused: how to build it, the category expected and a piece of text the
// report must contain. A new case needs just a row in the list below.
struct RefusedTarget : NamedCase {
    std::function<fs::path(const fs::path&)> arrange;  // returns the name written
    ErrorCategory code;
    const char* mentioned;  // in the report
};

class RefusedTargetTest : public WholeFileTest,
                          public ::testing::WithParamInterface<RefusedTarget> {};

TEST_P(RefusedTargetTest, IsARunTimeErrorAndChangesNothing) {
    const RefusedTarget& refused = GetParam();
    const fs::path name = refused.arrange(dir_);
    // Taken after arranging, so the directories and links of the case count as the state to be
    // preserved.
    const std::vector<std::string> before = allEntries(dir_);
    const auto error = runTimeErrorOf([&] { writeFileWhole(name.string(), kReport); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->category, refused.code);
    // The error carries the name as the caller gave it, even when the trouble lies behind a link.
    EXPECT_EQ(error->fileName, name.string());
    EXPECT_NE(describeRunTimeError(*error).find(refused.mentioned), std::string::npos)
        << describeRunTimeError(*error);
    EXPECT_EQ(allEntries(dir_), before);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedTargetTest,
    ::testing::Values(RefusedTarget{{"Directory"},
                                    [](const fs::path& dir) {
                                        fs::create_directory(dir / "adir");
                                        return dir / "adir";
                                    },
                                    ErrorCategory::AccessDenied,
                                    "это каталог"},
                      RefusedTarget{{"LinkToADirectory"},
                                    [](const fs::path& dir) {
                                        fs::create_directory(dir / "adir");
                                        // Following the link ends at a directory, so this must
                                        // give the same answer as naming the directory itself.
                                        fs::create_symlink("adir", dir / "link");
                                        return dir / "link";
                                    },
                                    ErrorCategory::AccessDenied,
                                    "это каталог"},
                      // A missing directory is its own error, not the 2 of a missing file.
                      RefusedTarget{
                          {"MissingDirectory"},
                          [](const fs::path& dir) { return dir / "missing" / "report.txt"; },
                          ErrorCategory::PathNotFound,
                          "missing/"},
                      RefusedTarget{{"DanglingLinkIntoAMissingDirectory"},
                                    [](const fs::path& dir) {
                                        // A dangling link is no error in itself: when the
                                        // directory it points into exists, the file is created
                                        // there. Here that directory is missing too.
                                        fs::create_symlink("nowhere/report.txt", dir / "link");
                                        return dir / "link";
                                    },
                                    ErrorCategory::PathNotFound,
                                    "nowhere/"},
                      RefusedTarget{{"UnderAFile"},
                                    [](const fs::path& dir) {
                                        // A regular file stands where a directory is needed, which
                                        // counts as a missing path and not as a missing file.
                                        writeFile(dir / "plain", kOld);
                                        return dir / "plain" / "report.txt";
                                    },
                                    ErrorCategory::PathNotFound,
                                    "plain/"},
                      RefusedTarget{{"LinkLoop"},
                                    [](const fs::path& dir) {
                                        // The links point at each other, so following them never
                                        // reaches a file. The text looked for below comes from the
                                        // system's own message for too many levels of links.
                                        fs::create_symlink("b", dir / "a");
                                        fs::create_symlink("a", dir / "b");
                                        return dir / "a";
                                    },
                                    ErrorCategory::DiskWriteError,
                                    "symbolic links"},
                      RefusedTarget{{"EmptyName"},
                                    [](const fs::path&) { return fs::path(); },
                                    ErrorCategory::FileNotFound,
                                    "пусто"}),
    CaseName());

// A pipe is written, not replaced: its reader gets the contents.
TEST_F(WholeFileTest, APipeIsWrittenInPlaceForItsReader) {
    const fs::path fifo = dir_ / "report.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("report.fifo", dir_ / "link");
    for (const fs::path& name : {fifo, dir_ / "link"}) {
        // The reader must be there before the write, since opening a pipe for writing needs a
        // reader at the other end. Each name gets a new reader, so the contents of the first round
        // cannot pass for those of the second.
        const PipeReader reader(fifo.string());
        ASSERT_TRUE(reader.open());
        writeFileWhole(name.string(), kReport);
        EXPECT_EQ(reader.arrived(), kReport) << name;
        EXPECT_TRUE(S_ISFIFO(modeOf(fifo))) << name;
    }
    EXPECT_EQ(allEntries(dir_), (std::vector<std::string>{"link", "report.fifo"}));
}

// The kernel's names of open files (/dev/stdout, /dev/fd/N, /proc/self/fd/N) are written in
// place; a file behind one is appended to, as a shell's ">>" asks, and never replaced.
TEST_F(WholeFileTest, AKernelNameOfAnOpenFileIsWrittenInPlace) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // One thread both writes and reads: the 15 bytes fit in the pipe's buffer, so the write
    // finishes before anything is read.
    writeFileWhole("/proc/self/fd/" + std::to_string(ends[1]), kReport);
    ::close(ends[1]);
    std::array<char, 256> buffer{};
    const ssize_t got = ::read(ends[0], buffer.data(), buffer.size());
    ::close(ends[0]);
    // A failed read returns -1, which would turn into a huge length when cast; it is clamped to 0
    // and then fails the comparison.
    EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0))),
              kReport);

    const fs::path log = dir_ / "log.txt";
    writeFile(log, kOld);
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    // The descriptor stays open during the write, because its number is the name being written to.
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    writeFileWhole("/dev/fd/" + std::to_string(fd), kReport);
    ::close(fd);
    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    // The same inode shows that no new file was renamed over the log; the old text followed by the
    // report shows that it was not truncated either.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(readFile(log), kOld + kReport);
    EXPECT_EQ(allEntries(dir_), (std::vector<std::string>{"log.txt"}));
}

// A full device is a write error, never success, and the node stays as it was.
TEST_F(WholeFileTest, ADeviceIsWrittenInPlaceAndAFullOneIsAWriteError) {
    // On Linux these numbers name the kernel's full device, which answers each write with "no
    // space left", and its null device, which accepts everything.
    const std::optional<fs::path> full = deviceNode("full", 1, 7);
    const std::optional<fs::path> null = deviceNode("null", 1, 3);
    if (!full || !null) {
        GTEST_SKIP() << "device nodes need root";
    }
    writeFileWhole(null->string(), kReport);
    // Still a character device: renaming a temporary file over it would have left a regular file
    // under this name.
    EXPECT_TRUE(S_ISCHR(modeOf(*null)));

    const auto error = runTimeErrorOf([&] { writeFileWhole(full->string(), kReport); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->category, ErrorCategory::DiskWriteError);
    EXPECT_TRUE(S_ISCHR(modeOf(*full)));
    EXPECT_EQ(allEntries(dir_), (std::vector<std::string>{"full", "null"}));
}

// A report written over a disk would destroy what the disk holds.
TEST_F(WholeFileTest, ABlockDeviceIsRefusedUnopened) {
    const fs::path node = dir_ / "disk";
    if (::mknod(node.c_str(), S_IFBLK | 0600, ::makedev(7, 0)) != 0) {
        GTEST_SKIP() << "device nodes need root";
    }
    // Refused for the kind of file it is, with a reason that says so; the node must still be a
    // block device afterwards.
    const auto error = runTimeErrorOf([&] { writeFileWhole(node.string(), kReport); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->category, ErrorCategory::AccessDenied);
    EXPECT_NE(error->reason.find("блочное устройство"), std::string::npos) << error->reason;
    EXPECT_TRUE(S_ISBLK(modeOf(node)));
}

TEST_F(WholeFileTest, TwoNamesOfOneFileHaveOneIdentity) {
    writeFile(dir_ / "a.txt", kOld);
    fs::create_symlink("a.txt", dir_ / "link");
    fs::create_directory(dir_ / "sub");
    // A FileReplacement is built just to be asked for its identity and is never prepared, so
    // "new.txt" and "other.txt" do not come into being here.
    const auto identity = [](const fs::path& name) {
        return FileReplacement(name.string(), exportRules(name.string())).identity();
    };
    EXPECT_EQ(identity(dir_ / "a.txt"), identity(dir_ / "link"));
    EXPECT_EQ(identity(dir_ / "a.txt"), identity(dir_ / "sub" / ".." / "a.txt"));
    // A file that does not exist yet has no inode to compare, so its two spellings can match only
    // through the directory and the last part of the name.
    EXPECT_EQ(identity(dir_ / "new.txt"), identity(dir_ / "sub" / ".." / "new.txt"));
    EXPECT_NE(identity(dir_ / "new.txt"), identity(dir_ / "other.txt"));
    EXPECT_NE(identity(dir_ / "a.txt"), identity(dir_ / "new.txt"));

    const int fd = ::open((dir_ / "a.txt").c_str(), O_RDONLY | O_CLOEXEC);
    // An open descriptor and a link to the same file must agree, so a file already open can be
    // recognised under another name.
    EXPECT_EQ(identityOfDescriptor(fd), identity(dir_ / "link"));
    ::close(fd);
}

// Nothing is written unless everything can be: a refused file leaves the others as they were,
// one written in place included.
TEST_F(WholeFileTest, FilesReplacedTogetherAreAllWrittenOrNone) {
    const fs::path report = dir_ / "report.txt";
    const fs::path fifo = dir_ / "report.fifo";
    writeFile(report, kOld);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const PipeReader reader(fifo.string());
    ASSERT_TRUE(reader.open());
    {
        // The inner block ends the life of the replacements before the checks below, so whatever
        // they had prepared must be gone by then.
        FileReplacement toReport(report.string(), exportRules(report.string()));
        FileReplacement toPipe(fifo.string(), exportRules(fifo.string()));
        // The directory has to exist while the third replacement is constructed, so that the
        // failure comes later, when the contents are prepared.
        fs::create_directory(dir_ / "pictures");
        const std::string picture = (dir_ / "pictures" / "graph.png").string();
        FileReplacement graph(picture, exportRules(picture));
        // The picture's directory goes away between the check and the writing.
        fs::remove(dir_ / "pictures");
        // The file that fails stands last, so the ones before it have had their turn and must
        // still come out unchanged.
        const std::array<NewContents, 3> files{
            {{toReport, kReport}, {toPipe, kReport}, {graph, "png"}}};
        EXPECT_TRUE(runTimeErrorOf([&] { replaceTogether(files); }).has_value());
    }
    EXPECT_EQ(readFile(report), kOld);
    // Bytes sent into a pipe cannot be called back, so nothing may reach it before every other
    // file is known to be ready.
    EXPECT_EQ(reader.arrived(), "");
    EXPECT_EQ(allEntries(dir_), (std::vector<std::string>{"report.fifo", "report.txt"}));

    {
        FileReplacement toReport(report.string(), exportRules(report.string()));
        FileReplacement toPipe(fifo.string(), exportRules(fifo.string()));
        // The same two targets without the failing one. Their contents differ, so a mix-up between
        // the files would show.
        const std::array<NewContents, 2> files{{{toReport, kReport}, {toPipe, "to the pipe"}}};
        replaceTogether(files);
    }
    EXPECT_EQ(readFile(report), kReport);
    EXPECT_EQ(reader.arrived(), "to the pipe");
}

// A full disk costs the old file nothing and leaves no temporary file behind.
TEST_F(WholeFileTest, AFullDiskIsAWriteErrorAndKeepsTheOldFile) {
    const fs::path path = dir_ / "report.txt";
    // The first action puts the old file in place; the second makes the attempt and packs the
    // error number, the contents and the listing into one string, so a single comparison covers
    // all three.
    const auto observed = observeOnFullDisk(
        dir_.string(), [&] { writeFile(path, kOld); },
        [&] {
            const auto error = runTimeErrorOf([&] { writeFileWhole(path.string(), kReport); });
            std::string seen =
                error ? std::to_string(runTimeNumberOf(error->category)) : "no error";
            seen += " | " + readFile(path) + " |";
            for (const std::string& entry : allEntries(dir_)) {
                seen += " " + entry;
            }
            return seen;
        });
    if (!observed) {
        GTEST_SKIP() << "no file system can be mounted here";
    }
    // 101 is the number of a disk write error. "filler" is an entry the test itself did not
    // create, and any temporary file would appear as a further name after it.
    EXPECT_EQ(*observed, "101 | " + kOld + " | filler report.txt");
}

// A signal that ends the program while a file is prepared but not yet in place: the temporary
// file goes with the program, which still ends by that signal.
struct EndingSignal : NamedCase {
    int signalNumber;
};

class TemporaryOnSignalTest : public WholeFileTest,
                              public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(TemporaryOnSignalTest, IsRemovedAndTheSignalStillEndsTheProgram) {
    const fs::path graph = dir_ / "graph.png";
    writeFile(graph, kOld);
    // The signal has to end a whole process, so a child takes it and the test lives on to look at
    // the directory.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(GetParam().signalNumber, SIG_DFL);
        // The default action is restored before this point because a child inherits ignored
        // signals. Doing it later would overwrite any handler the replacement had set up.
        FileReplacement first(graph.string(), exportRules(graph.string()));
        const std::string second = (dir_ / "report.txt").string();
        FileReplacement other(second, exportRules(second));
        // Two files are prepared, one over an existing name and one under a new name, so both
        // temporaries must be removed, not just the latest.
        first.prepare("png");
        other.prepare(kReport);
        ::raise(GetParam().signalNumber);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Had the signal not ended the child, _exit(0) would have, and this check would fail. _exit
    // also keeps the child from running the fixture's clean-up on the directory it shares with the
    // parent.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), GetParam().signalNumber);
    // "report.txt" must be absent as well: its contents were prepared but never committed.
    EXPECT_EQ(allEntries(dir_), std::vector<std::string>{"graph.png"});
    EXPECT_EQ(readFile(graph), kOld);
}

INSTANTIATE_TEST_SUITE_P(Signals, TemporaryOnSignalTest,
                         ::testing::Values(EndingSignal{{"Sigpipe"}, SIGPIPE},
                                           EndingSignal{{"Sigterm"}, SIGTERM},
                                           EndingSignal{{"Sigint"}, SIGINT},
                                           EndingSignal{{"Sighup"}, SIGHUP}),
                         CaseName());

// An ignored signal stays ignored (nohup): the program goes on and its file is written.
TEST_F(WholeFileTest, AnIgnoredSignalLeavesThePreparedFileToBeCommitted) {
    const fs::path graph = dir_ / "graph.png";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGHUP, SIG_IGN);
        FileReplacement file(graph.string(), exportRules(graph.string()));
        file.prepare("png");
        ::raise(SIGHUP);
        // Reached only if the signal did not end the child; the commit must still find the
        // prepared file in place.
        file.commit();
        ::_exit(7);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // The child returns 7 after the commit, so this value shows that it got to the end and did not
    // stop earlier with some other status.
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(readFile(graph), "png");
    EXPECT_EQ(allEntries(dir_), std::vector<std::string>{"graph.png"});
}

// What cannot be taken back runs between the two steps: when it fails, no file is replaced.
TEST_F(WholeFileTest, AFailureBetweenPreparingAndCommittingReplacesNothing) {
    const fs::path report = dir_ / "report.txt";
    writeFile(report, kOld);
    {
        FileReplacement file(report.string(), exportRules(report.string()));
        const std::array<NewContents, 1> files{{{file, kReport}}};
        // The exception type alone does not prove that the action ran, as an earlier failure could
        // throw the same type; the flag does.
        bool ran = false;
        EXPECT_THROW(replaceTogether(files,
                                     [&] {
                                         ran = true;
                                         // Two entries: the old report and the temporary file
                                         // holding the new one.
                                         EXPECT_EQ(allEntries(dir_).size(), 2U)
                                             << "the new contents are prepared beside the file";
                                         // The exception must come out of replaceTogether
                                         // unchanged, and the block's end must then take the
                                         // prepared file away.
                                         throw std::runtime_error("standard output is full");
                                     }),
                     std::runtime_error);
        EXPECT_TRUE(ran);
    }
    EXPECT_EQ(readFile(report), kOld);
    EXPECT_EQ(allEntries(dir_), std::vector<std::string>{"report.txt"});
}

}  // namespace
}  // namespace zel
