/*
 * Reads and writes the tile's four files on streams. The two binary rasters go through readCells
 * and writeCells, laid out by RasterLayout, and the control and replacement files are fixed-width
 * text lines. The static_asserts tie the layouts to the sizes declared in the header, so the grid
 * and the layers move as single blocks. The readers return nullopt or throw bm::Error on short or
 * malformed input and touch nothing but their outputs.
 */
#include "tile/tile_files.h"

#include "common/error.h"
#include "common/fields.h"
#include "common/raster_layout.h"
#include "common/text_file.h"

namespace bm {

namespace {

// The binary files, little-endian. Class file: the north and west edge as 32-bit floats, then
// one byte per square. Layer file: no header, work layers 1 to 8 one after the other, 32-bit
// signed integers; layers 7 and 8 are optional on reading.
constexpr RasterLayout kClassFileLayout{.headerBytes = 8, .cellBytes = 1, .columns = kGridSize, .rows = kGridSize,
                                        .byteOrder = ByteOrder::LittleEndian};
constexpr RasterLayout kLayerFileLayout{.headerBytes = 0, .cellBytes = 4, .columns = kGridSize, .rows = kGridSize,
                                        .byteOrder = ByteOrder::LittleEndian, .bands = 8};
// 8 header bytes plus 256 × 256 one-byte cells give 65544; 8 bands × 65536 cells × 4 bytes give
// 2097152.
static_assert(kClassFileLayout.fileBytes() == kClassFileBytes && kLayerFileLayout.fileBytes() == 2097152);
static_assert(kClassFileBytes - kClassFileLayout.headerBytes == kRawClassRasterBytes);
// The grid and the layers are held in the files' order, so each is read and written as one block.
static_assert(kClassFileLayout.offset(256, 256) == kClassFileLayout.headerBytes + squareIndex(256, 256));
// Band 7 starts right after six full layers: 6 × 65536 × 4 = 1572864 bytes, so the base layers end
// exactly where the optional ones begin.
static_assert(kBaseLayerBytes == static_cast<std::size_t>(kLayerFileLayout.offset(1, 1, kBaseLayers + 1)));
// 2097152 - 1572864 = 524288 bytes, layers 7 and 8 together.
constexpr auto kExtraLayerBytes = static_cast<std::size_t>(kLayerFileLayout.fileBytes()) - kBaseLayerBytes;
constexpr std::size_t kControlLineWidth = 80;
constexpr std::size_t kReplacementLineWidth = 8;
constexpr int kControlImpliedDecimals = 7;

// Nine characters with four decimals, the width of the field readControlFile takes back.
std::string controlValue(float value) { return formatDecimal(static_cast<double>(value), 9, 4); }

}  // namespace

std::string classFileName(const std::string& tileName) { return tileName + ".bin"; }
std::string layerFileName(const std::string& tileName) { return tileName + ".gro"; }
std::string controlFileName(const std::string& tileName) { return tileName + ".inf"; }
std::string replacementFileName(const std::string& tileName) { return tileName + ".rpl"; }

void writeClassFile(std::ostream& out, float north, float west, const ClassGrid& grid) {
    const float header[2] = {north, west};
    static_assert(sizeof header == kClassFileLayout.headerBytes);
    writeCells(out, kClassFileLayout.byteOrder, header, 2);
    writeRawClassRaster(out, grid);
}

void writeRawClassRaster(std::ostream& out, const ClassGrid& grid) {
    writeCells(out, kClassFileLayout.byteOrder, grid.cells.data(), grid.cells.size());
}

std::optional<ClassFile> readClassFile(std::istream& in) {
    ClassFile c;
    float header[2];
    // readCells returns the bytes read, so a stream that ends inside the header or the 65536 class
    // bytes yields nullopt.
    if (readCells(in, kClassFileLayout.byteOrder, header, 2) != sizeof header) return std::nullopt;
    c.north = header[0];
    c.west = header[1];
    if (readCells(in, kClassFileLayout.byteOrder, c.grid.cells.data(), c.grid.cells.size()) != c.grid.cells.size())
        return std::nullopt;
    return c;
}

void writeLayerFile(std::ostream& out, const WorkLayers& layers) {
    for (int id = 1; id <= kLayerFileLayout.bands; ++id)
        writeCells(out, kLayerFileLayout.byteOrder, layers.layer(id).data(), kSquareCount);
}

LayerFile readLayerFile(std::istream& in) {
    LayerFile c;
    // Sized in values, 1572864 / 4 = 393216, while the count readCells returns is compared in
    // bytes.
    c.base.resize(kBaseLayerBytes / sizeof(std::int32_t));
    const std::size_t got = readCells(in, kLayerFileLayout.byteOrder, c.base.data(), c.base.size());
    if (got != kBaseLayerBytes)
        throw Error(countOf(got, "byte") + ", at least " + withThousands(kBaseLayerBytes) + " needed");
    // Layers 7 and 8 are kept only when all 524288 bytes are there; a partial tail is dropped and
    // c.extra stays empty.
    std::vector<std::int32_t> extra(kExtraLayerBytes / sizeof(std::int32_t));
    if (readCells(in, kLayerFileLayout.byteOrder, extra.data(), extra.size()) == kExtraLayerBytes)
        c.extra = std::move(extra);
    return c;
}

void writeControlFile(std::ostream& out, const TileFrame& f, const std::string& name) {
    const std::string lines[] = {
        std::string(40, '='),
        "[Destination]",
        "WithSeasons = 1",
        "NorthLat = " + controlValue(f.north),
        "SouthLat = " + controlValue(f.south),
        "WestLong = " + controlValue(f.west),
        "EastLong = " + controlValue(f.east),
        "DestDir =\"..\\Brindlemoor\"",
        "DestBaseFileName = \"" + name + "\"",
        " ",
        "[Source]",
        "Type = ClassU8",
        "SourceDir = \"..\\Brindlemoor\"",
        "SourceFile = \"" + name + ".bin\"",
        "Lat = " + controlValue(f.north),
        "Lon = " + controlValue(f.west),
        "NumOfCellsPerLine =  256",
        "NumOfLines =  256",
        "CellXdimensionDeg = 0.0147059",
        "CellYdimensionDeg = 0.0110295",
        "ScaleinMeters = 1.0",
        std::string(34, '='),
    };
    for (const auto& line : lines) out << line << "\r\n";
}

int readControlFile(std::istream& in, TileFrame& frame, float headerNorth, float headerWest,
                    const std::function<void()>& disagrees) {
    int inconsistent = 0;
    while (auto raw = readTextLine(in, kControlLineWidth)) {
        const std::string line = fitWidth(*raw, kControlLineWidth);
        const std::string key = line.substr(0, 8);
        // Only the first eight characters decide, so the Source section's Lat and Lon lines are
        // skipped; a key that comes again overwrites the earlier edge and is counted again if it
        // disagrees.
        float* edge = key == "NorthLat" ? &frame.north
                      : key == "SouthLat" ? &frame.south
                      : key == "WestLong" ? &frame.west
                      : key == "EastLong" ? &frame.east
                                          : nullptr;
        if (!edge) continue;
        // "NorthLat = " is eleven characters, so the value written by writeControlFile starts at
        // index 11.
        const std::string field = line.substr(11, 9);
        const auto value = parseFloat(field, kControlImpliedDecimals);
        if (!value) throw Error(key + " value \"" + field + "\" is not a number");
        *edge = *value;
        // The comparison is exact on floats, and only NorthLat and WestLong are checked against
        // the header; SouthLat and EastLong never count.
        if ((key == "NorthLat" && headerNorth != *value) || (key == "WestLong" && headerWest != *value)) {
            ++inconsistent;
            if (disagrees) disagrees();
        }
    }
    return inconsistent;
}

std::optional<Replacement> readReplacementFile(std::istream& in) {
    // The first record is all that counts: nothing after it is read.
    const auto raw = readTextLine(in, kReplacementLineWidth, LineRest::leftUnread);
    if (!raw) return std::nullopt;
    const std::string line = fitWidth(*raw, kReplacementLineWidth);
    // Columns 1-4 and 5-8; e.g. a line whose first four columns read 12 and next four 7 gives
    // Replacement{12, 7}.
    const auto from = parseInt(line.substr(0, 4));
    const auto to = parseInt(line.substr(4, 4));
    // If either field fails, nothing is returned, not even the part that parsed.
    if (!from || !to) return std::nullopt;
    return Replacement{*from, *to};
}

}  // namespace bm
