// The map bitmap's headers checked against its bytes before any pixel is used: the image loader
// draws what rows it finds and keeps quiet about the rest, so a half-copied file would be
// imported in part.
#pragma once

#include <string>

namespace bm {

// Throws bm::Error "name: what is wrong" (e.g. "VMR03N18.BMP: cut short, 106,011 of 212,022
// bytes") unless `bytes` are a whole bitmap file in a form the image loader reads: "BM", its
// headers, bit masks and colour table within the file, the pixels after them, and every row the
// headers promise within the file from the pixel offset on (run-length rows: their runs up to the
// end mark or the last row). The picture's size and colours are not judged here.
void checkBitmapBytes(const std::string& name, const std::string& bytes);

}  // namespace bm
