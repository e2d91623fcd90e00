#include "common/file_door.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/error.h"
#include "common/fields.h"

namespace bm {

namespace {

// Never waits: a pipe opens at once instead of waiting for a writer, a terminal does not become
// the program's own; the descriptor is not handed to the tools the program starts.
constexpr int kDoorFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A regular file is read and written as any: without O_NONBLOCK, which some file systems honour
// with reads that give up at once (EAGAIN).
bool clearNonBlocking(const Descriptor& fd) {
    const int flags = ::fcntl(fd.get(), F_GETFL);
    return flags >= 0 && ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// A name the open refused that names something other than a regular file: a socket (ENXIO), a
// directory opened for writing (EISDIR), ...
bool namesNonRegular(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !isRegularFile(st);
}

// Tells, after an open that found nothing (ENOENT), a symbolic link to nothing from no name at all.
bool isSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Judges what `fd` opened as a file to read.
OpenedFile judgeForReading(Descriptor fd, const std::string& path, bool created) {
    OpenedFile file;
    if (::fstat(fd.get(), &file.status) != 0) throw fileError("Cannot open file", withReason(path, errno));
    if (!isRegularFile(file.status)) throw fileProblem(path, "not a regular file, not read");
    if (!clearNonBlocking(fd)) throw fileError("Cannot open file", withReason(path, errno));
    file.fd = std::move(fd);
    file.created = created;
    return file;
}

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int Descriptor::close() {
    if (fd_ < 0) return 0;
    const int error = ::close(fd_) != 0 ? errno : 0;
    fd_ = -1;
    return error == EINTR ? 0 : error;   // after EINTR the descriptor is gone all the same
}

bool isRegularFile(const struct stat& status) { return S_ISREG(status.st_mode); }

std::string withReason(const std::string& path, int error) { return path + " (" + std::strerror(error) + ")"; }

std::optional<OpenedFile> openForReadingOnce(const std::string& path, IfMissing ifMissing) {
    // A few rounds only when another process creates or removes the name meanwhile.
    for (int round = 0; round < 8; ++round) {
        Descriptor fd(openRetrying(path.c_str(), O_RDONLY | kDoorFlags));
        if (fd.valid()) return judgeForReading(std::move(fd), path, false);
        int error = errno;
        if (error != ENOENT && namesNonRegular(path)) throw fileProblem(path, "not a regular file, not read");
        if (error != ENOENT) throw fileError("Cannot open file", withReason(path, error));
        if (isSymbolicLink(path)) throw fileProblem(path, "link to a missing file, not read");
        if (ifMissing == IfMissing::absent) return std::nullopt;
        // Exclusive, so that a link put in its place meanwhile is not followed.
        Descriptor made(openRetrying(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | kDoorFlags, 0666));
        if (made.valid()) return judgeForReading(std::move(made), path, true);
        error = errno;
        if (error != EEXIST) throw fileError("Cannot open file", withReason(path, error));
    }
    throw fileError("Cannot open file", path + " (it keeps changing)");
}

void createIfMissing(const std::string& path) {
    Descriptor made(openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kDoorFlags, 0666));
    if (made.valid()) return;
    const int error = errno;
    if (error == EEXIST) {
        // Whatever is there is left alone, but a link to nothing would have been created through.
        if (isSymbolicLink(path) && ::access(path.c_str(), F_OK) != 0)
            throw fileProblem(path, "link to a missing file, not read");
        return;
    }
    throw fileError("Cannot open file", withReason(path, error));
}

OpenedFile openForAppending(const std::string& path) {
    Descriptor fd;
    // A few rounds only when another process creates or removes the name meanwhile.
    for (int round = 0; round < 8 && !fd.valid(); ++round) {
        fd = Descriptor(openRetrying(path.c_str(), O_RDWR | O_APPEND | kDoorFlags));
        if (fd.valid() || errno != ENOENT) break;
        // Created only where nothing has the name: through a link to nothing it would appear elsewhere.
        if (isSymbolicLink(path)) throw fileProblem(path, "link to a missing file, nothing appended");
        fd = Descriptor(openRetrying(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | kDoorFlags, 0666));
        if (!fd.valid() && errno != EEXIST) break;
    }
    if (!fd.valid()) {
        const int error = errno;
        if (namesNonRegular(path)) throw fileProblem(path, "not a regular file, nothing appended");
        throw fileError("Cannot open file for appending", withReason(path, error));
    }
    OpenedFile file;
    if (::fstat(fd.get(), &file.status) != 0) throw fileError("Cannot open file for appending", withReason(path, errno));
    if (!isRegularFile(file.status)) throw fileProblem(path, "not a regular file, nothing appended");
    if (!clearNonBlocking(fd)) throw fileError("Cannot open file for appending", withReason(path, errno));
    file.fd = std::move(fd);
    return file;
}

OwnFile openToLock(const std::string& path, bool create, bool followLinks) {
    OwnFile own;
    const int noFollow = followLinks ? 0 : O_NOFOLLOW;
    const auto tryOpen = [&](int access) {
        if (create) {
            Descriptor made(openRetrying(path.c_str(), access | O_CREAT | O_EXCL | noFollow | kDoorFlags, 0666));
            if (made.valid() || errno != EEXIST) {
                own.file.created = made.valid();
                return made;
            }
        }
        return Descriptor(openRetrying(path.c_str(), access | noFollow | kDoorFlags));
    };
    Descriptor fd = tryOpen(O_RDWR);
    if (!fd.valid() && (errno == EACCES || errno == EROFS)) fd = tryOpen(O_RDONLY);
    if (!fd.valid()) {
        own.error = errno;
        if (own.error == ENOENT) return own;
        // O_NOFOLLOW refuses a link with ELOOP; a directory opened for writing says EISDIR.
        own.kind = own.error == ELOOP ? OwnFile::Kind::link : OwnFile::Kind::other;
        // A socket says ENXIO: it is no regular file, which is all there is to say of it.
        if (own.kind == OwnFile::Kind::other && own.error != EISDIR && namesNonRegular(path)) own.error = 0;
        return own;
    }
    if (::fstat(fd.get(), &own.file.status) != 0) {
        own.error = errno;
        own.kind = OwnFile::Kind::other;
        return own;
    }
    own.kind = isRegularFile(own.file.status) ? OwnFile::Kind::regular : OwnFile::Kind::other;
    if (own.kind != OwnFile::Kind::regular) return own;
    if (!clearNonBlocking(fd)) {
        own.error = errno;
        own.kind = OwnFile::Kind::other;
        return own;
    }
    own.file.fd = std::move(fd);
    return own;
}

bool namesOpenFile(const std::string& path, const Descriptor& fd) {
    struct stat open {}, named {};
    return fd.valid() && ::fstat(fd.get(), &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::size_t readAt(int fd, char* bytes, std::size_t size, off_t offset, const std::string& path) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes + got, size - got, offset + static_cast<off_t>(got));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw fileError("Cannot read file", withReason(path, errno));
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::string readBytes(const Descriptor& fd, const std::string& path, std::size_t count) {
    std::string bytes(count, '\0');
    if (const std::size_t got = readAt(fd.get(), bytes.data(), count, 0, path); got < count)
        throw fileError("Cannot read file", path + " (it ends at byte " + withThousands(got) + " of " +
                                                withThousands(count) + ")");
    return bytes;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            // Nothing written and no error: trying again would never end.
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int openRetrying(const char* path, int flags, mode_t mode) {
    for (;;) {
        const int fd = ::open(path, flags, mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

int syncRetrying(int fd) {
    for (;;) {
        const int result = ::fsync(fd);
        if (result == 0 || errno != EINTR) return result;
    }
}

}  // namespace bm
