/*
 * Reverses each cell's bytes in place when the stored order differs from the machine's;
 * single-byte cells never change.
 */
#include "common/raster_layout.h"

#include <algorithm>

namespace bm {

void convertCells(ByteOrder order, void* cells, std::size_t cellBytes, std::size_t count) {
    if (order == kNativeByteOrder || cellBytes < 2) return;
    auto* cell = static_cast<unsigned char*>(cells);
    for (std::size_t k = 0; k < count; ++k, cell += cellBytes) std::reverse(cell, cell + cellBytes);
}

}  // namespace bm
