/*
 * Keeps a read-only descriptor to one regular file for the object's lifetime and records the
 * file's device, inode, size and modification time when it is opened. requireRows compares the
 * size recorded at opening with what the layout needs, and readAt reads at absolute offsets with
 * pread, so no file position is shared between reads.
 */
#include "generator/raster_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"

namespace bm {

RasterFile::RasterFile(const std::string& path, const RasterLayout& layout) : path_(path), layout_(layout) {
    // Not blocking: opening a pipe of this name would otherwise wait for a writer.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw fileError("Cannot open file", path);
    struct stat st {};
    const bool stated = ::fstat(fd_, &st) == 0;
    // The descriptor is closed here because a constructor that throws never runs the destructor.
    if (!stated || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        if (stated) throw fileProblem(path, "not a regular file, not read");
        throw fileError("Cannot read file", path);
    }
    // The modification time is stored as a single count of nanoseconds.
    stamp_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
              static_cast<std::int64_t>(st.st_size),
              static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

RasterFile::~RasterFile() {
    if (fd_ >= 0) ::close(fd_);
}

void RasterFile::requireRows(std::int32_t rows, const std::string& kind, const std::string& what) const {
    // The check uses the size recorded at opening, not the current size; a size of 0 gets the
    // "empty or missing" message.
    if (stamp_.size >= layout_.bytesThroughRow(rows)) return;
    if (stamp_.size == 0) throw Error(kind + " " + path_ + " is empty or missing");
    throw Error(kind + " " + path_ + " ends at byte " + std::to_string(stamp_.size) + ", before " + what);
}

void RasterFile::readAt(std::int64_t offset, void* into, std::size_t count) const {
    auto* bytes = static_cast<char*>(into);
    while (count > 0) {
        // Short reads loop until `count` bytes have arrived, and an interrupted call is retried
        // without advancing.
        const ssize_t n = ::pread(fd_, bytes, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw fileError("Cannot read file", path_);   // an error, or the file shrank
        bytes += n;
        offset += n;
        count -= static_cast<std::size_t>(n);
    }
}

}  // namespace bm
