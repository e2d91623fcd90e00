// The one way into a file. Every file the program reads, appends to or locks is opened here once,
// without blocking, and judged on what was opened (the descriptor), never on a name looked up
// before: a name swapped for a pipe or a device in between can neither stall the program nor
// pass for the file it replaced. Readers then read from that descriptor, never by name again.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bm {

// Owns an open descriptor and closes it on every path.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes it now: 0, or the error the close reported.
    int close();

private:
    int fd_ = -1;
};

// The program's one test of what it may read, lock, append to or replace: a regular file. A
// directory, a pipe, a socket or a device is never one.
bool isRegularFile(const struct stat& status);

// A file the door opened: the descriptor and what the file was when opened.
struct OpenedFile {
    Descriptor fd;
    struct stat status {};
    bool created = false;   // it did not exist and was created empty
};

// A file as it was when read: tells whether it is still the same file with the same bytes.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;   // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

enum class IfMissing { absent, createEmpty };

// Opens `path` for reading. A regular file (also behind a symbolic link) is returned open; when
// nothing has that name, nullopt, or with createEmpty a new empty file, as the program's files are
// created when opened for reading. Throws bm::Error naming the file: "X: not a regular file, not
// read" for a directory, a pipe or a device; "X: link to a missing file, not read" for a symbolic
// link to nothing (creating it would create the target elsewhere); "Cannot open file: X (reason)"
// when it can't be opened or created.
std::optional<OpenedFile> openForReadingOnce(const std::string& path, IfMissing ifMissing);

// Creates `path` empty when nothing has that name; a name that is there is neither opened nor
// judged (only a file that is then read is). Throws bm::Error naming the file when it can't be
// created, also for a symbolic link to nothing.
void createIfMissing(const std::string& path);

// Opens `path` to append to it, creating it when missing (a link is followed, as any write
// through it would). Throws "X: not a regular file, nothing appended", "X: link to a missing file,
// nothing appended" (nothing is created), or "Cannot open file for appending: X (reason)".
OpenedFile openForAppending(const std::string& path);

// What a name the program keeps to itself (a kept file, a temporary) is, opened to be locked.
struct OwnFile {
    enum class Kind { absent, regular, link, other };
    Kind kind = Kind::absent;
    OpenedFile file;   // open only for a regular file
    int error = 0;     // the open's error for other names
};

// Opens `path` to lock it: read and write where it can be (a network file system locks only such
// files), else read only. A symbolic link is not followed (kind link) unless `followLinks`. With
// `create`, a missing name is created exclusively (`file.created`).
OwnFile openToLock(const std::string& path, bool create = false, bool followLinks = false);

// True while `path` names the open file itself: a name can be replaced or removed while the file
// stays open.
bool namesOpenFile(const std::string& path, const Descriptor& fd);

// The first `count` bytes of an open file, and no more: a reader asks for what it judged the file
// to hold. Throws "Cannot read file: X (reason)", or "Cannot read file: X (it ends at byte N of M)"
// when it has since become shorter.
std::string readBytes(const Descriptor& fd, const std::string& path, std::size_t count);

// Up to `size` bytes of an open file from `offset`, fewer only where the file ends: a signal or a
// short read is read on from. Throws "Cannot read file: X (reason)".
std::size_t readAt(int fd, char* bytes, std::size_t size, off_t offset, const std::string& path);

// Writes all of `bytes` to `fd`: false (errno set) when a write failed or wrote nothing.
bool writeAll(int fd, std::string_view bytes);

// open and fsync, called again when a signal interrupts them (a network file system's calls can be
// interrupted); otherwise the calls themselves.
int openRetrying(const char* path, int flags, mode_t mode = 0);
int syncRetrying(int fd);

// "X (reason)" for an error number.
std::string withReason(const std::string& path, int error);

}  // namespace bm
