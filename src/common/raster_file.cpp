/*
 * Opens a raster once, records its device, inode, size and modification time as a stamp, and
 * serves reads by byte position from that single descriptor. requireRows checks the stamp's size,
 * so it judges the file as it was opened; readAt still guards against a file that has shrunk
 * since.
 */
#include "common/raster_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/file_door.h"

namespace bm {

RasterFile::RasterFile(const std::string& path, const RasterLayout& layout) : path_(path), layout_(layout) {
    // The one open: a missing raster is created empty (and then found too short), anything but a
    // regular file is refused.
    OpenedFile file = std::move(*openForReadingOnce(path, IfMissing::createEmpty));
    const struct stat& st = file.status;
    // The modification time becomes nanoseconds, seconds times 10^9 plus the nanosecond part: 2 s
    // and 5 ns give 2000000005.
    stamp_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
              static_cast<std::int64_t>(st.st_size),
              static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    fd_ = std::move(file.fd);
}

void RasterFile::requireRows(std::int32_t rows, const std::string& kind, const std::string& what) const {
    // With headerBytes 10, cellBytes 2 and 100 columns, rows 1 to 3 need bytesThroughRow(3) =
    // offset(1, 4) = 10 + 3 * 200 = 610 bytes.
    if (stamp_.size >= layout_.bytesThroughRow(rows)) return;
    if (stamp_.size == 0) throw Error(kind + " " + path_ + " is empty or missing");
    throw Error(kind + " " + path_ + " ends at byte " + std::to_string(stamp_.size) + ", before " + what);
}

void RasterFile::readAt(std::int64_t offset, void* into, std::size_t count) const {
    auto* bytes = static_cast<char*>(into);
    while (count > 0) {
        const ssize_t n = ::pread(fd_.get(), bytes, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // pread may return fewer bytes than asked, so the loop goes on from where it stopped. A
        // return of 0 means the file ended early and is reported as EIO.
        if (n <= 0) throw fileError("Cannot read file", withReason(path_, n < 0 ? errno : EIO));   // an error, or the file shrank
        bytes += n;
        offset += n;
        count -= static_cast<std::size_t>(n);
    }
}

}  // namespace bm
