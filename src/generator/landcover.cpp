#include "generator/landcover.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common/error.h"
#include "common/file_door.h"
#include "common/raster_file.h"
#include "tile/tile_model.h"

namespace bm {

namespace {

constexpr float kTopLatitude = 90.00417f;   // half a pixel north of the first row's centre
constexpr float kRowStep = 0.008333334f;

// X += k (r + 1) in float arithmetic, truncated toward zero and kept within 32 bits.
void addDrawn(std::int32_t& x, float k, float r) {
    const float sum = static_cast<float>(x) + k * (r + 1.0f);
    if (sum >= 2147483648.0f) x = std::numeric_limits<std::int32_t>::max();
    else if (sum <= -2147483648.0f) x = std::numeric_limits<std::int32_t>::min();
    else x = static_cast<std::int32_t>(sum);
}

void atLeastOne(std::int32_t& code) { code = std::max(code, 1); }

// Square row of a pixel row at latitude phi (degrees), the way COOR2TEX places it.
std::int32_t squareRowOf(const TileFrame& frame, float phi) {
    std::int32_t column = 0, row = 0;
    COOR2TEX(frame, 0.0, static_cast<double>(phi) / static_cast<double>(57.29578f), column, row);
    return row;
}

// Square column of pixel c (1..43200), the way COOR2TEX places it.
std::int32_t squareColumnOf(const TileFrame& frame, std::int32_t c) {
    const double lambda = static_cast<double>(c) / 120.0 - 180.00417;
    std::int32_t column = 0, row = 0;
    COOR2TEX(frame, lambda / static_cast<double>(57.29578f), 0.0, column, row);
    return column;
}

// The layer values of one square that the category rules change.
struct SquareCells {
    std::int32_t* forest;
    std::int32_t* city;
    std::int32_t* land;
    std::int32_t* water;
    std::int32_t* vegetation;

    SquareCells(WorkLayers& layers, int column, int row)
        : forest(&layers.at(kForestLayer, column, row)), city(&layers.at(kCityLayer, column, row)),
          land(&layers.at(kLandLayer, column, row)), water(&layers.at(kWaterLayer, column, row)),
          vegetation(&layers.at(kVegetationLayer, column, row)) {}
};

// A template over the stream's type, so that the program's own stream is called directly in the
// reader's pixel loop.
template <typename Random>
void applyCategory(std::uint8_t g, const SquareCells& cells, Random& random) {
    std::int32_t& forest = *cells.forest;
    std::int32_t& city = *cells.city;
    std::int32_t& land = *cells.land;
    std::int32_t& water = *cells.water;
    std::int32_t& vegetation = *cells.vegetation;
    switch (g) {
    case 1:
        vegetation = 2;
        city = clampToInt32(std::int64_t{city} + 10);
        land = std::min(land, 6);
        break;
    case 2: vegetation = 2; addDrawn(land, 7.0f, random.RNDM2()); break;
    case 3:
        vegetation = 2;
        addDrawn(land, 5.0f, random.RNDM2());
        addDrawn(water, 2.0f, random.RNDM2());
        break;
    case 4:
        vegetation = 2;
        addDrawn(land, 5.5f, random.RNDM2());
        addDrawn(water, 1.5f, random.RNDM2());
        break;
    case 5:
        vegetation = random.RNDM2() >= 0.5f ? 13 : 2;
        addDrawn(land, 7.0f, random.RNDM2());
        break;
    case 6:
        if (random.RNDM2() < 0.68f) {
            vegetation = 2;
            addDrawn(land, 8.0f, random.RNDM2());
        } else {
            atLeastOne(vegetation);
            addDrawn(forest, 9.0f, random.RNDM2());
            land = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{land} + 3, 15));
        }
        break;
    case 7: vegetation = 3; addDrawn(land, 5.0f, random.RNDM2()); break;
    case 8: vegetation = 14; addDrawn(land, 5.0f, random.RNDM2()); break;
    case 9:
        vegetation = random.RNDM2() >= 0.5f ? 3 : 14;
        addDrawn(land, 5.0f, random.RNDM2());
        break;
    case 10: vegetation = 15; addDrawn(land, 5.0f, random.RNDM2()); break;
    case 11: case 12: case 13: case 14: case 15:
        atLeastOne(vegetation);
        addDrawn(forest, 8.0f, random.RNDM2());
        land = std::min(land, 15);
        break;
    case 17: vegetation = 9; addDrawn(land, 5.0f, random.RNDM2()); break;
    case 18:
        vegetation = 9;
        addDrawn(land, 5.0f, random.RNDM2());
        addDrawn(forest, 5.0f, random.RNDM2());
        water = clampToInt32(std::int64_t{water} + 3);
        break;
    case 19: vegetation = 7; addDrawn(land, 5.0f, random.RNDM2()); break;
    case 20: case 23: vegetation = 6; addDrawn(land, 5.0f, random.RNDM2()); break;
    case 21:
        vegetation = 6;
        addDrawn(land, 5.0f, random.RNDM2());
        addDrawn(forest, 10.0f, random.RNDM2());
        break;
    case 22:
        vegetation = 6;
        addDrawn(land, 5.0f, random.RNDM2());
        addDrawn(forest, 4.0f, random.RNDM2());
        break;
    case 24: vegetation = 10; addDrawn(land, 5.0f, random.RNDM2()); break;
    default: break;   // 0, 16 (water bodies) and 25..255: no rule
    }
}

// Applies the rows of pixels read (row n lands in square row squareRows[n], pixel c of a row in
// square column squareColumns[c]) in reading order.
template <typename Random>
void applyPixels(const std::uint8_t* pixels, const std::vector<std::int32_t>& squareRows,
                 const std::vector<std::int32_t>& squareColumns, WorkLayers& layers, Random& random) {
    const std::size_t span = squareColumns.size();
    for (std::size_t n = 0; n < squareRows.size(); ++n) {
        const std::uint8_t* row = pixels + n * span;
        for (std::size_t c = 0; c < span; ++c) {
            const std::uint8_t g = row[c];
            if (g == 0 || g == kWaterBodies || g > 24) continue;   // no rule: nothing changes, nothing drawn
            applyCategory(g, SquareCells(layers, squareColumns[c], squareRows[n]), random);
        }
    }
}

}  // namespace

void applyLandCoverCategory(std::uint8_t g, int column, int row, WorkLayers& layers, RandomStream& random) {
    applyCategory(g, SquareCells(layers, column, row), random);
}

void readLandCover(const std::string& path, const TileFrame& frame, WorkLayers& layers, RandomStream& random) {
    createIfMissing(path);

    // Rows: the row latitude is stepped once per row from the top, exactly as a full read would,
    // down to the first row south of the tile; only the rows that land in the tile are kept.
    std::vector<std::int32_t> rowNumbers, squareRows;
    std::int32_t rowsNeeded = 0;
    float phi = kTopLatitude;
    for (std::int32_t k = 1; k <= kLandCoverRows; ++k) {
        phi -= kRowStep;
        rowsNeeded = k;
        // A row a degree or more north of the tile lands north of square row 1: no need to convert it.
        const std::int32_t j = phi < frame.north + 1.0f ? squareRowOf(frame, phi) : 0;
        if (j >= 1 && j <= kGridSize) {
            rowNumbers.push_back(k);
            squareRows.push_back(j);
        }
        if (phi < frame.south) break;
    }

    // Columns: a pixel's square column depends on its column alone, and rises with it, so the
    // pixels that land in the tile form one span.
    std::vector<std::int32_t> squareColumns;
    std::int32_t first = 0;
    // Start a few pixels west of the tile's west edge, or at the image's first pixel when that one
    // would already land in the tile.
    const double westPixel = (static_cast<double>(frame.west) + 180.0) * 120.0 - 3.0;
    std::int32_t start = westPixel >= 1.0 && westPixel <= kLandCoverColumns ? static_cast<std::int32_t>(westPixel) : 1;
    if (inGrid(squareColumnOf(frame, start), 1)) start = 1;
    for (std::int32_t c = start; c <= kLandCoverColumns; ++c) {
        const std::int32_t i = squareColumnOf(frame, c);
        if (i < 1 || i > kGridSize) {
            if (first != 0) break;
            continue;
        }
        if (first == 0) first = c;
        squareColumns.push_back(i);
    }
    const std::size_t span = squareColumns.size();

    RasterFile image(path, kLandCoverLayout);
    image.requireRows(rowsNeeded, "Land cover image", "the rows this tile needs");

    // Read everything first, so that a failed read changes nothing: one read of the pixel span per row.
    std::vector<std::uint8_t> pixels(rowNumbers.size() * span);
    for (std::size_t n = 0; n < rowNumbers.size() && span > 0; ++n)
        image.readCells(first, rowNumbers[n], pixels.data() + n * span, span);

    if (auto* ranmar = dynamic_cast<Ranmar*>(&random))
        applyPixels(pixels.data(), squareRows, squareColumns, layers, *ranmar);
    else
        applyPixels(pixels.data(), squareRows, squareColumns, layers, random);
}

}  // namespace bm
