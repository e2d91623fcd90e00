// The global land cover image: 21600 rows of 43200 one-byte categories, 1/120 degree per pixel,
// from 90 N and 180 W; each category adds its weights to the square a pixel lands in.
#pragma once

#include <cstdint>
#include <string>

#include "common/raster_layout.h"
#include "tile/program.h"
#include "tile/random.h"

namespace bm {

inline constexpr std::int32_t kLandCoverColumns = 43200;
inline constexpr std::int32_t kLandCoverRows = 21600;
// No header, one category byte per pixel.
inline constexpr RasterLayout kLandCoverLayout{.headerBytes = 0, .cellBytes = 1, .columns = kLandCoverColumns,
                                               .rows = kLandCoverRows};
static_assert(kLandCoverLayout.fileBytes() == 933120000);
inline constexpr std::uint8_t kWaterBodies = 16;   // skipped without conversion or draw

// Applies the rule of category g to square (column, row), drawing 0 to 2 numbers.
void applyLandCoverCategory(std::uint8_t g, int column, int row, WorkLayers& layers, RandomStream& random);

// Reads the image rows from the top down to the first row south of the tile, applying every
// pixel that lands in the tile. Only the pixels that can land in the tile are read, one span per
// row. A missing image is created empty. Throws bm::Error naming the file when the image is empty
// or shorter than those rows (saying which) or a read fails; the layers are then unchanged and
// nothing was drawn.
void readLandCover(const std::string& path, const TileFrame& frame, WorkLayers& layers, RandomStream& random);

}  // namespace bm
