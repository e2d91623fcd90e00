// Bitmap files read and checked before any pixel is used: the image loader draws what rows it
// finds and keeps quiet about the rest, so a half-copied file would be imported in part, and it
// leaves every pixel that no run of a run-length bitmap gives as memory held it.
#pragma once

#include <cstdint>
#include <string>

#include "common/file_door.h"

namespace bm {

// A bitmap file's bytes as read and checked, and the picture's size in pixels.
struct BitmapFile {
    std::string bytes;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// Reads the bitmap file open on `fd`, its headers first: only when they are judged whole are the
// bytes they promise read, and no more (the rows; run-length rows up to their end mark), so a file
// that is no bitmap, or one far larger, costs no more than its headers. Returns those bytes: a
// bitmap in a form the image loader reads, with its headers, bit masks and colour table within the
// file, the pixels after them and every pixel of every row given. Throws bm::Error "name: what is
// wrong" (e.g. "VMR03N18.BMP: cut short, 106,011 of 212,022 bytes", "VMR03N18.BMP: its run-length
// rows leave 65,536 pixels without a colour"), "Cannot read file: name (reason)", or a
// NoMemoryError. The picture's size and colours are not judged here.
BitmapFile readBitmapFile(const Descriptor& fd, const std::string& name);

}  // namespace bm
