/*
 * Checks RasterLayout's byte arithmetic for four raster formats, and the cell readers and writers
 * in both byte orders. Offsets take a 1-based column, row and band, so the first cell of band 1
 * sits right after the header.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "common/raster_layout.h"

namespace {

using bm::ByteOrder;
using bm::RasterLayout;

TEST(RasterLayout, OffsetsAndSizesAsTheFormatsStateThem) {
    const RasterLayout classFile{.headerBytes = 8, .cellBytes = 1, .columns = 256, .rows = 256};
    const RasterLayout layerFile{.headerBytes = 0, .cellBytes = 4, .columns = 256, .rows = 256, .bands = 8};
    // Byte order changes how a cell is read, not where it lies: the last sample is at (5999 × 4800
    // + 4799) × 2 = 57,599,998.
    const RasterLayout dem{.headerBytes = 0, .cellBytes = 2, .columns = 4800, .rows = 6000,
                           .byteOrder = ByteOrder::BigEndian};
    const RasterLayout landCover{.headerBytes = 0, .cellBytes = 1, .columns = 43200, .rows = 21600};
    struct Case {
        const char* name;
        RasterLayout layout;
        std::int32_t column, row, band;
        std::int64_t offset;
    };
    const Case cases[] = {
        // Class byte of (c, r) at 8 + (r - 1) * 256 + (c - 1).
        {"class first", classFile, 1, 1, 1, 8},
        {"class row end", classFile, 256, 1, 1, 263},
        {"class row 2", classFile, 1, 2, 1, 264},
        {"class last", classFile, 256, 256, 1, 65543},
        // Layer k begins at (k - 1) * 262,144.
        {"layer 2 first", layerFile, 1, 1, 2, 262144},
        {"layer 7 first", layerFile, 1, 1, 7, 1572864},
        {"layer 3 (17, 200)", layerFile, 17, 200, 3, 2 * 262144 + 4 * (199 * 256 + 16)},
        {"layer 8 last", layerFile, 256, 256, 8, 2097148},
        // Rows of 4800 two-byte samples.
        {"dem second sample", dem, 2, 1, 1, 2},
        {"dem row 2", dem, 1, 2, 1, 9600},
        {"dem last", dem, 4800, 6000, 1, 57599998},
        {"land cover row 3", landCover, 100, 3, 1, 2 * 43200 + 99},
        {"land cover last", landCover, 43200, 21600, 1, 933119999},
    };
    // Traced for the last cell of layer 8: 7 × 262,144 + 4 × (255 × 256 + 255) = 1,835,008 +
    // 262,140 = 2,097,148.
    for (const auto& c : cases) EXPECT_EQ(c.layout.offset(c.column, c.row, c.band), c.offset) << c.name;

    // fileBytes is the header plus every cell of every band, for example 8 + 65,536 for the class
    // file. bytesThroughRow counts the header too, so row 1 of the class file ends at byte 264.
    EXPECT_EQ(classFile.fileBytes(), 65544);
    EXPECT_EQ(layerFile.fileBytes(), 2097152);
    EXPECT_EQ(dem.fileBytes(), 57600000);
    EXPECT_EQ(landCover.fileBytes(), 933120000);
    EXPECT_EQ(landCover.bytesThroughRow(3), 3 * 43200);
    EXPECT_EQ(classFile.bytesThroughRow(1), 8 + 256);
}

TEST(RasterLayout, CellsReadAndWrittenInTheFilesByteOrder) {
    // These eight bytes are read as four 16-bit or two 32-bit signed cells. In big-endian order,
    // the second word is 0x8000007F, which wraps to -2147483521.
    const std::string bytes("\x01\x02\xFF\xFE\x80\x00\x00\x7F", 8);
    struct Case {
        ByteOrder order;
        std::int16_t shorts[4];
        std::int32_t words[2];
    };
    const Case cases[] = {
        {ByteOrder::BigEndian, {258, -2, -32768, 127}, {0x0102FFFE, -2147483521}},
        {ByteOrder::LittleEndian, {513, -257, 128, 32512}, {-16842239, 0x7F000080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order == ByteOrder::BigEndian ? "big-endian" : "little-endian");
        std::int16_t shorts[4] = {};
        std::istringstream in16(bytes);
        // readCells returns the number of bytes it consumed, not the number of cells.
        EXPECT_EQ(bm::readCells(in16, c.order, shorts, 4), 8u);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(shorts[k], c.shorts[k]) << k;
        std::int32_t words[2] = {};
        std::istringstream in32(bytes);
        EXPECT_EQ(bm::readCells(in32, c.order, words, 2), 8u);
        EXPECT_EQ(words[0], c.words[0]);
        EXPECT_EQ(words[1], c.words[1]);

        // Writing the expected cells back in the same byte order must reproduce the original bytes
        // exactly.
        std::ostringstream out16, out32;
        bm::writeCells(out16, c.order, c.shorts, 4);
        bm::writeCells(out32, c.order, c.words, 2);
        EXPECT_EQ(out16.str(), bytes);
        EXPECT_EQ(out32.str(), bytes);
    }

    // A stream that ends inside the cells says how many bytes it held.
    std::istringstream shortStream(bytes.substr(0, 7));
    std::int32_t words[2] = {};
    // Only 7 of the 8 bytes are present. The count says 7, and the first word, which is complete,
    // is still filled.
    EXPECT_EQ(bm::readCells(shortStream, ByteOrder::LittleEndian, words, 2), 7u);
    EXPECT_EQ(words[0], -16842239);
}

}  // namespace
