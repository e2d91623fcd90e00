// Raster files (the land cover image, elevation rasters) read by position through their layout:
// only the bytes a tile needs, straight into the caller's buffer.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/file_door.h"
#include "common/raster_layout.h"

namespace bm {

class RasterFile {
public:
    // Opens `path`, a raster laid out as `layout`, for reading (a missing one is created empty);
    // throws bm::Error naming the file when it cannot be opened or is no regular file (a
    // directory, a pipe).
    RasterFile(const std::string& path, const RasterLayout& layout);
    RasterFile(const RasterFile&) = delete;
    RasterFile& operator=(const RasterFile&) = delete;

    const std::string& path() const { return path_; }
    // The file as it was when opened.
    const FileStamp& stamp() const { return stamp_; }

    // Throws bm::Error when the file does not hold rows 1 to `rows` in full, saying whether it is
    // empty (a missing file was created empty) or where it ends: "<kind> <file> is empty or
    // missing", "<kind> <file> ends at byte N, before <what>".
    void requireRows(std::int32_t rows, const std::string& kind, const std::string& what) const;

    // Reads `count` cells of row `row` from column `column` on, in the machine's byte order;
    // throws bm::Error naming the file unless all were read.
    template <class T>
    void readCells(std::int32_t column, std::int32_t row, T* into, std::size_t count) const {
        assert(sizeof(T) == static_cast<std::size_t>(layout_.cellBytes));
        readAt(layout_.offset(column, row), into, count * sizeof(T));
        convertCells(layout_.byteOrder, into, sizeof(T), count);
    }

private:
    void readAt(std::int64_t offset, void* into, std::size_t count) const;

    Descriptor fd_;
    std::string path_;
    RasterLayout layout_;
    FileStamp stamp_;
};

}  // namespace bm
