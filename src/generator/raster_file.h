// Headerless raster files (the land cover image, elevation rasters) read by position: only the
// bytes a tile needs, straight into the caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tile/program.h"

namespace bm {

class RasterFile {
public:
    // Opens `path` for reading; throws bm::Error naming the file when it cannot be opened or is
    // no regular file (a directory, a pipe).
    explicit RasterFile(const std::string& path);
    ~RasterFile();
    RasterFile(const RasterFile&) = delete;
    RasterFile& operator=(const RasterFile&) = delete;

    const std::string& path() const { return path_; }
    // Size in bytes, as the file was when opened.
    std::int64_t size() const { return stamp_.size; }
    // The file as it was when opened.
    const FileStamp& stamp() const { return stamp_; }

    // Throws bm::Error when the file holds fewer than `needed` bytes, saying whether it is empty
    // (a missing file was created empty) or where it ends: "<kind> <file> is empty or missing",
    // "<kind> <file> ends at byte N, before <what>".
    void requireSize(std::int64_t needed, const std::string& kind, const std::string& what) const;

    // Reads `count` bytes from `offset`; throws bm::Error naming the file unless all were read.
    void readAt(std::int64_t offset, void* into, std::size_t count) const;

private:
    int fd_ = -1;
    std::string path_;
    FileStamp stamp_;
};

}  // namespace bm
