#include "common/locked_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>

#include "common/error.h"
#include "common/save_file.h"

namespace bm {

namespace {

constexpr std::string_view kMarkStart = "unfinished append from byte ";
constexpr std::size_t kMarkMaxBytes = 128;

// The file a mark is about: its device and inode and, where the file system keeps it, when it was
// made (an inode freed by a removed log is soon given to the next new file, a replacement log).
struct Identity {
    std::string file;   // "<device>:<inode>"
    std::string born;   // " born <seconds>.<nanoseconds>", or nothing
};

Identity identityOf(int fd, const struct stat& file) {
    Identity id{std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino), {}};
    struct statx made {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &made) == 0 && (made.stx_mask & STATX_BTIME) != 0)
        id.born = " born " + std::to_string(made.stx_btime.tv_sec) + "." + std::to_string(made.stx_btime.tv_nsec);
    return id;
}

// The mark's one line: where the append began, and the file it is about (a mark left beside a file
// that was since replaced says nothing about the new one). Only the whole line counts: a mark cut
// short by a kill while it was being written is no mark, and then no byte of its append was written.
std::string markText(off_t start, const std::string& identity) {
    return std::string(kMarkStart) + std::to_string(start) + " of file " + identity + "\n";
}

// fsync, again when a signal interrupted it: 0 or the error.
int syncFile(int fd) {
    while (::fsync(fd) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

struct Mark {
    bool present = false;         // a regular file has the mark's name
    std::optional<off_t> start;   // what it says, when it is a whole mark of this very file
};

Mark readMark(const std::string& path, int fd, const struct stat& file) {
    Mark mark;
    const std::string name = appendMarkName(path);
    const OwnFile own = openToLock(name);
    // A mark that is there but can't be read may be holding a killed append's bytes out of the file.
    if (own.kind == OwnFile::Kind::other && own.error != 0 && own.error != EISDIR)
        throw fileError("Cannot read file", withReason(name, own.error));
    if (own.kind != OwnFile::Kind::regular) return mark;
    mark.present = true;
    char bytes[kMarkMaxBytes];
    const std::size_t n = readAt(own.file.fd.get(), bytes, sizeof bytes, 0, name);
    const std::string_view text(bytes, n);
    if (text.substr(0, kMarkStart.size()) != kMarkStart) return mark;
    long long start = -1;
    std::from_chars(text.data() + kMarkStart.size(), text.data() + text.size(), start);
    if (start < 0 || start > file.st_size) return mark;
    const Identity id = identityOf(fd, file);
    // A mark without the birth time (an older one, or written where the file system keeps none)
    // is judged on the device and inode alone.
    const bool same = text == markText(static_cast<off_t>(start), id.file + id.born) ||
                      (text.find(" born ") == std::string_view::npos &&
                       text == markText(static_cast<off_t>(start), id.file));
    if (same) mark.start = static_cast<off_t>(start);
    return mark;
}

// 0, or the error that kept the mark from going; gone for good once this returns 0.
int removeMark(const std::string& mark) {
    if (::unlink(mark.c_str()) != 0 && errno != ENOENT) return errno;
    syncDirectory(mark);
    return 0;
}

// Writes and syncs the mark of an append to `path` beginning at `start`, before any of its bytes.
// A mark that can't be written fails the append (named by its file, which the user knows).
void writeMark(const std::string& path, off_t start, const Identity& file) {
    const std::string mark = appendMarkName(path);
    Descriptor fd(openRetrying(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        // Under the lock a mark of ours is gone by now: what has the name is something else.
        if (errno == EEXIST) throw fileProblem(mark, "not a regular file, nothing appended to " + path);
        throw fileError("Cannot write file", withReason(path, errno));
    }
    int error = writeAll(fd.get(), markText(start, file.file + file.born)) ? syncFile(fd.get()) : errno;
    if (error == 0) error = fd.close();
    if (error != 0) {
        ::unlink(mark.c_str());
        throw fileError("Cannot write file", withReason(path, error));
    }
    syncDirectory(mark);
}

}  // namespace

std::string appendMarkName(const std::string& path) { return path + ".appending"; }

std::optional<off_t> unfinishedAppendStart(const std::string& path, int fd, const struct stat& file) {
    return readMark(path, fd, file).start;
}

void appendAllOrNone(const std::string& path, Locking& locking, std::chrono::milliseconds lockWait,
                     const std::function<AppendPlan(int fd, off_t length, off_t end)>& plan) {
    HeldFile log(std::move(openForAppending(path).fd));
    const int fd = log.fd().get();
    // Held from reading the length until the bytes are in, synced, or cut back again: another
    // instance's append can neither land among ours nor be cut away by our cut-back.
    if (locking.lock(log, path, lockWait) == LockState::busy)
        throw fileError("Cannot lock file", path + " (in use by another process)");

    struct stat st {};
    if (::fstat(fd, &st) != 0) throw fileError("Cannot read file", withReason(path, errno));
    // With the lock held no other append runs: a mark found now was left by one that was killed.
    const std::string mark = appendMarkName(path);
    const Mark found = readMark(path, fd, st);
    const off_t length = found.start.value_or(st.st_size);
    AppendPlan what = plan(fd, length, st.st_size);
    const off_t keep = std::min(what.keep, length);
    if (keep < st.st_size) {
        // Synced before the mark goes: the unfinished bytes must never stand without it.
        if (::ftruncate(fd, keep) != 0) throw fileError("Cannot write file", withReason(path, errno));
        if (const int error = syncFile(fd)) throw fileError("Cannot write file", withReason(path, error));
        if (what.onCut) what.onCut();
    }
    if (found.present)
        if (const int error = removeMark(mark)) throw fileError("Cannot write file", withReason(path, error));

    const bool marked = what.marked && !what.bytes.empty();
    if (marked) writeMark(path, keep, identityOf(fd, st));
    int error = writeAll(fd, what.bytes) ? syncFile(fd) : errno;
    // A network file system may report a write that failed only when the file is closed: a close
    // of a second descriptor reports it while the lock is still held on the first.
    if (error == 0) {
        Descriptor probe(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
        error = probe.valid() ? probe.close() : errno;
    }
    // The bytes count only once the mark is gone.
    if (error == 0 && marked) error = removeMark(mark);
    if (error != 0) {
        // All bytes or none: what went in of this append comes out again. Where it can't, the mark
        // stays and keeps them out of the file for every reader and the next append.
        const bool cutBack = ::ftruncate(fd, keep) == 0;
        if (cutBack && syncFile(fd) == 0 && marked) removeMark(mark);
        throw fileError("Cannot write file", withReason(path, error) + (cutBack ? "" : ", partly appended"));
    }
    // Everything is synced and flushed: the last close only drops the lock.
}

}  // namespace bm
