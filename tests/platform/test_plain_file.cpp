// Opening a name without blocking and reading a file whole: what the fonts, the settings file
// and an in-place rewrite rely on.
#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace zel {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch directory named after the process id, so two test processes running at
// once do not share files. TearDown removes the tree, so a test can leave its files, pipes and
// sockets behind.
class PlainFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() / ("zel-plain-" + std::to_string(::getpid()));
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::string path(const char* name) const { return (directory_ / name).string(); }

  private:
    fs::path directory_;
};

TEST_F(PlainFileTest, TellsWhatANameIsWithoutBlocking) {
    std::ofstream(path("plain"), std::ios::binary) << "12345";
    fs::create_directory(path("folder"));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        FileKind kind;
    };
    // The pipe has no writer: a blocking open would wait here for ever.
    for (const Case& c : {Case{"plain", FileKind::Plain}, Case{"folder", FileKind::Directory},
                          Case{"pipe", FileKind::Other}}) {
        // A read-only, non-blocking open of a pipe succeeds even with no writer, so all three
        // kinds yield a descriptor and differ only in `kind`.
        const OpenedFile opened = openWithoutBlocking(path(c.name).c_str(), O_RDONLY);
        EXPECT_EQ(opened.error, 0) << c.name;
        EXPECT_GE(opened.file.get(), 0) << c.name;
        EXPECT_EQ(opened.kind, c.kind) << c.name;
    }
    EXPECT_EQ(openWithoutBlocking(path("plain").c_str(), O_RDONLY).size, 5);
}

// No open takes a socket; it is told apart from a name that cannot be opened, and refused in
// the words every reader uses.
TEST_F(PlainFileTest, ASocketIsAnotherKindOfFileWithoutADescriptor) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() adds no terminator; the path ends in a zero byte because address{} cleared the array
    // and the last byte is never written.
    path("socket").copy(address.sun_path, sizeof address.sun_path - 1);
    // bind() creates the socket's name in the directory, and the name outlives the descriptor
    // closed next.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    const OpenedFile opened = openWithoutBlocking(path("socket").c_str(), O_RDONLY);
    EXPECT_EQ(opened.error, 0);
    // Error 0 comes here without a descriptor, so a caller must look at the kind too before
    // reading.
    EXPECT_LT(opened.file.get(), 0);
    EXPECT_EQ(opened.kind, FileKind::Other);
    EXPECT_STREQ(notPlainFileReason(opened.kind),
                 "это не обычный файл (канал, устройство или сокет)");
    EXPECT_STREQ(notPlainFileReason(FileKind::Directory), "это каталог, а не файл");
    EXPECT_EQ(notPlainFileReason(FileKind::Plain), nullptr);
}

TEST_F(PlainFileTest, AFailedOpenGivesItsCauseAndNoDescriptor) {
    const OpenedFile missing = openWithoutBlocking(path("none").c_str(), O_RDONLY);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_LT(missing.file.get(), 0);
    fs::create_directory(path("folder"));
    // A folder opens for reading and is then reported by its kind, but asking for write access
    // makes the open itself fail.
    EXPECT_EQ(openWithoutBlocking(path("folder").c_str(), O_RDWR).error, EISDIR);
}

TEST_F(PlainFileTest, ReadsUntilTheBufferIsFullOrTheFileEnds) {
    std::ofstream(path("plain"), std::ios::binary) << "abcdef";
    const OpenedFile opened = openWithoutBlocking(path("plain").c_str(), O_RDONLY);
    char first[4]{};
    // Four of the six bytes fill the buffer and the file offset stays at 4, so the next call gets
    // the remaining 2 and stops short of its 8.
    EXPECT_EQ(readUpTo(opened.file.get(), first, sizeof first), 4);
    EXPECT_EQ(std::string(first, 4), "abcd");
    char rest[8]{};
    EXPECT_EQ(readUpTo(opened.file.get(), rest, sizeof rest), 2) << "the end of the file";
    EXPECT_EQ(std::string(rest, 2), "ef");
    // A failed read gives -1, which keeps it distinct from 0 bytes at the end of a file.
    EXPECT_EQ(readUpTo(-1, rest, sizeof rest), -1);
}

// A pipe delivers what one write put in: the reading goes on until all has come.
TEST_F(PlainFileTest, ReadsPieceByPieceWhatArrivesInParts) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
        // The parts hold 3 + 2 + 3 = 8 bytes. The pause lets the reader drain one part before the
        // next comes, so a single read() would usually return just "abc".
        for (const char* part : {"abc", "de", "fgh"}) {
            EXPECT_GT(::write(ends[1], part, std::char_traits<char>::length(part)), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(ends[1]);
    });
    char bytes[16]{};
    // Eight bytes never fill the 16-byte buffer, so this call returns when the writer closes its
    // end; without that close it would wait for ever.
    const ssize_t got = readUpTo(ends[0], bytes, sizeof bytes);
    writer.join();
    ::close(ends[0]);
    EXPECT_EQ(got, 8);
    EXPECT_EQ(std::string(bytes, 8), "abcdefgh");
}

TEST_F(PlainFileTest, ADescriptorIsClosedWithItsOwnerAndMovesOn) {
    int fd = ::open(path("plain").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    {
        FileDescriptor owner(fd);
        FileDescriptor moved(std::move(owner));
        // The moved-from owner must hold -1, or both destructors would close the same number.
        EXPECT_EQ(owner.get(), -1);
        EXPECT_EQ(moved.get(), fd);
    }
    // Asked at once, before another open can reuse the number and make a closed descriptor look
    // open.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "closed when its last owner went";
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace zel
