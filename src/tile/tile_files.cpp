#include "tile/tile_files.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "common/error.h"
#include "common/fields.h"
#include "common/text_file.h"

namespace bm {

namespace {

// Byte layout of the binary files (all little-endian).
constexpr std::size_t kClassHeaderBytes = 8;                                    // north, west as float
constexpr std::size_t kLayerBytes = kSquareCount * sizeof(std::int32_t);        // 262,144
constexpr int kBaseLayers = 6;                                                  // layers 1..6, always present
constexpr int kExtraLayers = 2;                                                 // layers 7 and 8, optional on reading

constexpr int kReadErrorDialog = 107;
constexpr std::size_t kControlLineWidth = 80;
constexpr int kControlImpliedDecimals = 7;

std::string classFileName(const Program& p) { return p.tileName + ".bin"; }
std::string layerFileName(const Program& p) { return p.tileName + ".gro"; }
std::string controlFileName(const Program& p) { return p.tileName + ".inf"; }
std::string replacementFileName(const Program& p) { return p.tileName + ".rpl"; }

std::uint32_t byteSwap(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

template <typename T>
void toLittleEndian(T* values, std::size_t count) {
    static_assert(sizeof(T) == 4);
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t u;
            std::memcpy(&u, &values[i], 4);
            u = byteSwap(u);
            std::memcpy(&values[i], &u, 4);
        }
    }
}

// The same swap turns little-endian file order into native order.
template <typename T>
void fromLittleEndian(T* values, std::size_t count) { toLittleEndian(values, count); }

class BinaryWriter {
public:
    explicit BinaryWriter(std::string path) : path_(std::move(path)), out_(path_, std::ios::binary | std::ios::trunc) {
        if (!out_) throw fileError("Cannot open file for writing", path_);
    }
    void bytes(const void* data, std::size_t count) {
        out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(count));
        if (!out_) throw fileError("Cannot write file", path_);
    }
    template <typename T>
    void words(const T* data, std::size_t count) {
        if constexpr (std::endian::native == std::endian::little) {
            bytes(data, count * 4);
        } else {
            std::vector<T> copy(data, data + count);
            toLittleEndian(copy.data(), count);
            bytes(copy.data(), count * 4);
        }
    }
    void close() {
        out_.close();
        if (!out_) throw fileError("Cannot write file", path_);
    }

private:
    std::string path_;
    std::ofstream out_;
};

// Reads exactly `count` bytes; false when the stream ends first or fails.
bool readBlock(std::istream& in, void* data, std::size_t count) {
    in.read(static_cast<char*>(data), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}

// Opens a file for reading as the program's files are opened: a missing file is created empty.
std::ifstream openForReading(const std::string& path) {
    createIfMissing(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw fileError("Cannot open file", path);
    return in;
}

std::string controlValue(float value) { return formatDecimal(static_cast<double>(value), 9, 4); }

struct ClassFileContents {
    float north = 0.0f;
    float west = 0.0f;
    std::unique_ptr<ClassGrid> grid;
};

// Class file; nullopt when it is missing (then created empty), short or unreadable.
std::optional<ClassFileContents> readClassFile(const std::string& path) {
    try {
        createIfMissing(path);
    } catch (const Error&) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    ClassFileContents c;
    float header[2];
    if (!readBlock(in, header, sizeof header)) return std::nullopt;
    fromLittleEndian(header, 2);
    c.north = header[0];
    c.west = header[1];
    c.grid = std::make_unique<ClassGrid>();
    if (!readBlock(in, c.grid->cells.data(), c.grid->cells.size())) return std::nullopt;
    return c;
}

struct LayerFileContents {
    std::vector<std::int32_t> base;    // layers 1..6, one after the other
    std::vector<std::int32_t> extra;   // layers 7 and 8; empty when the file ends before them
};

// Layer file; throws when it holds fewer than six layers. Layers 7 and 8 count only when read in full.
LayerFileContents readLayerFile(const std::string& path) {
    std::ifstream in = openForReading(path);
    LayerFileContents c;
    c.base.resize(kBaseLayers * static_cast<std::size_t>(kSquareCount));
    if (!readBlock(in, c.base.data(), kBaseLayers * kLayerBytes)) throw fileError("End of file", path);
    fromLittleEndian(c.base.data(), c.base.size());
    std::vector<std::int32_t> extra(kExtraLayers * static_cast<std::size_t>(kSquareCount));
    if (readBlock(in, extra.data(), kExtraLayers * kLayerBytes)) {
        fromLittleEndian(extra.data(), extra.size());
        c.extra = std::move(extra);
    }
    return c;
}

// Copies consecutive layers read from a file into the work layers, starting at layer `firstId`.
void takeLayers(WorkLayers& layers, const std::vector<std::int32_t>& data, int firstId) {
    for (std::size_t k = 0; k * kSquareCount < data.size(); ++k) {
        const auto first = data.begin() + static_cast<std::ptrdiff_t>(k * kSquareCount);
        std::copy(first, first + kSquareCount, layers.layer(firstId + static_cast<int>(k)).begin());
    }
}

// Applies the edge keys of the resample control file to `frame`; throws on a number that does
// not read. A north or west edge that disagrees with the class file's header is noted.
void readControlFile(Program& program, const std::string& path, const ClassFileContents& header, TileFrame& frame) {
    std::ifstream in = openForReading(path);
    while (auto raw = readTextLine(in)) {
        const std::string line = fitWidth(*raw, kControlLineWidth);
        const std::string key = line.substr(0, 8);
        float* edge = key == "NorthLat" ? &frame.north
                      : key == "SouthLat" ? &frame.south
                      : key == "WestLong" ? &frame.west
                      : key == "EastLong" ? &frame.east
                                          : nullptr;
        if (!edge) continue;
        const auto value = parseFloat(line.substr(11, 9), kControlImpliedDecimals);
        if (!value) throw fileError("Input conversion error in " + key + " line", path);
        *edge = *value;
        if ((key == "NorthLat" && header.north != *value) || (key == "WestLong" && header.west != *value))
            program.debugText("Read consistency check failed");
    }
}

// First record of the replacement file: the class to replace (columns 1-4) and its replacement
// (columns 5-8). nullopt when there is no such record or it is not two integers.
std::optional<std::pair<std::int32_t, std::int32_t>> readReplacementFile(const std::string& path) {
    std::ifstream in = openForReading(path);
    const auto raw = readTextLine(in);
    if (!raw) return std::nullopt;
    const std::string line = fitWidth(*raw, 8);
    const auto from = parseInt(line.substr(0, 4));
    const auto to = parseInt(line.substr(4, 4));
    if (!from || !to) return std::nullopt;
    return std::make_pair(*from, *to);
}

}  // namespace

void writeClassFile(const Program& program) {
    BinaryWriter out(classFileName(program));
    float header[2] = {program.frame.north, program.frame.west};
    out.words(header, 2);
    out.bytes(program.grid.cells.data(), program.grid.cells.size());
    out.close();
}

void writeRawClassRaster(const std::string& path, const ClassGrid& grid) {
    BinaryWriter out(path);
    out.bytes(grid.cells.data(), grid.cells.size());
    out.close();
}

void writeLayerFile(const Program& program) {
    BinaryWriter out(layerFileName(program));
    for (int id = 1; id <= kBaseLayers + kExtraLayers; ++id)
        out.words(program.layers.layer(id).data(), kSquareCount);
    out.close();
}

void writeControlFile(const Program& program) {
    const TileFrame& f = program.frame;
    const std::string& name = program.tileName;
    writeTextFileCrLf(controlFileName(program), {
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
    });
}

void WRITEBIN(Program& program) {
    // Before the first Read or Create new file there is no tile to write: no name yet, or only the
    // name a cancelled position dialog left behind, whose files must not be overwritten.
    if (program.tileName.empty() || !program.frame.hasTile()) {
        program.debugText("Write: no tile has been read or created, nothing written");
        return;
    }
    writeClassFile(program);
    writeLayerFile(program);
    writeControlFile(program);
}

TileReadResult readTileFiles(Program& program) {
    // Everything is read into temporaries first and taken over only when all files have been read,
    // so a failure leaves the tile model as it was.
    auto classFile = readClassFile(classFileName(program));
    if (!classFile) {
        platform::ControlValues values;
        program.dialogs.run(kReadErrorDialog, values);
        return TileReadResult::ClassFileUnreadable;
    }
    LayerFileContents layerFile = readLayerFile(layerFileName(program));
    TileFrame frame = program.frame;
    readControlFile(program, controlFileName(program), *classFile, frame);
    const auto replacement = readReplacementFile(replacementFileName(program));

    program.grid = *classFile->grid;
    takeLayers(program.layers, layerFile.base, 1);
    if (!layerFile.extra.empty()) {
        takeLayers(program.layers, layerFile.extra, kBaseLayers + 1);
        program.elevationLoaded = true;
    }
    frame.squareWidth = kSquareWidth;
    frame.squareHeight = kSquareHeight;
    program.frame = frame;
    std::fill(program.replacement.begin() + 1, program.replacement.begin() + 256, 0);
    if (replacement && replacement->first >= 1 && replacement->first <= 255)
        program.replacement[static_cast<std::size_t>(replacement->first)] = replacement->second;
    program.useGeoData = true;
    return TileReadResult::Read;
}

}  // namespace bm
