#pragma once
// Whole-file replacement, the one way the program writes a file (the settings file, reports,
// pictures, fonts), so that a reader never sees half a file and a failed run damages nothing:
//  - a regular file, or a name with no file yet, is written to a temporary file beside it that
//    is renamed over it once complete on disk;
//  - a symbolic link is followed, through any number of links, and its target is replaced in
//    the target's own directory, so that the link stays a link;
//  - anything else that takes data (a character device, a pipe, a kernel name such as
//    /dev/stdout) is opened and written where it is, without a temporary file;
//  - a directory and a block device are refused;
//  - an existing file keeps its permission bits, a new one gets those of a plainly created
//    file, and a file the user may not write is refused rather than replaced;
//  - a temporary file is removed on every way out: an exception, and SIGPIPE, SIGTERM,
//    SIGINT and SIGHUP where they would end the program as they stand (the first temporary
//    file puts a handler there that removes it, then lets the signal end the program).
#include <sys/types.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zel {

// How the reports of a failure name the file and what failed.
struct FileWording {
    std::string fileName;      // the name as the user knows it
    const char* openFailure;   // the file, or its directory, does not take the new contents
    const char* writeFailure;  // the contents did not reach the file
    const char* createdFile;   // "в каталоге D нельзя создать <createdFile>"
};

struct ReplacementRules {
    FileWording wording;
    // False: a file that is not regular is refused instead of written in place.
    bool nonRegularWrittenInPlace = true;
    // Where no temporary file can be made, or the disk or the quota is full while it is
    // written, an existing file is rewritten in place: the new bytes over the old ones, never
    // truncated first, then a longer file cut to them.
    bool rewriteWhenNoRoom = false;
};

// The rules of the files the program exports, named as the user gave them.
ReplacementRules exportRules(const std::string& path);

// Which file a name stands for: its device and inode, or for a file not there yet, its
// directory's and its own name.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file; none when the descriptor is not open.
std::optional<FileIdentity> identityOfDescriptor(int fd);
// The identity of the file a name stands for, links followed; none when there is none.
std::optional<FileIdentity> identityOfName(const std::string& path);

// One file being replaced. Every step throws ProgramError (naming the file and the system's
// reason); until commit() the target stays as it was, and an uncommitted temporary file is
// removed when the replacement ends.
class FileReplacement {
  public:
    // Follows the links and checks the target and its directory; nothing is written yet.
    FileReplacement(const std::string& name, ReplacementRules rules);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    FileIdentity identity() const;
    // True for a file written where it is, which commit() cannot take back.
    bool writtenInPlace() const;
    // The contents complete on disk in the temporary file, or, for a file written in place,
    // the file opened (a pipe waits for its reader here) and the contents kept for commit().
    void prepare(std::string_view contents);
    // The prepared contents take the target's place.
    void commit();

  private:
    enum class Target { Absent, Regular, InPlace };
    void classifyTarget(bool kernelName);
    void checkDirectoryTakesFile() const;
    bool mayRewriteInPlace() const;
    void keepForRewriteInPlace(std::string_view contents);
    void writeOpenFile();
    void rewriteExistingInPlace();
    void removeTemporary();

    ReplacementRules rules_;
    std::string target_;  // the file written, links followed
    Target kind_ = Target::Absent;
    mode_t mode_ = 0;
    std::string temporary_;
    int fd_ = -1;
    std::string contents_;  // kept for a file written in place
    bool rewriteInPlace_ = false;
};

struct NewContents {
    FileReplacement& file;
    std::string_view contents;
};

// All of the files or none: every one is prepared before any is committed, those written in
// place first, since they alone cannot be taken back. `whenPrepared` runs between the two
// steps: an output that cannot be taken back and fails late (standard output) goes there, so
// that its failure still drops every file.
void replaceTogether(std::span<const NewContents> files,
                     const std::function<void()>& whenPrepared = {});

// One exported file, by the rules above.
void writeFileWhole(const std::string& path, std::string_view contents);

// Writes all of `bytes` to a file descriptor, going on where a signal interrupted the write;
// false (errno telling why) when it takes no more.
bool writeAll(int fd, std::string_view bytes);

}  // namespace zel
