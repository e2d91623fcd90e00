/*
 * These tests check the tile's three file formats: the class file (.bin), the layer file (.gro)
 * and the control file (.inf). The formats are checked byte for byte from memory, along with the
 * parsers' edge cases and how takeTileFiles commits a read into the Program. Later tests drive
 * WRITEBIN and READBIN on disk: replacing the three files as a whole, writing through links,
 * creating missing files empty, and errors that name the file. The fixture gives every test one
 * tile frame and fills the grid and all eight layers with values computed from the cell. A fill
 * with a different salt changes every value, so old and new contents can be told apart. The
 * expected bytes come from the writers themselves, through classFile, layerFile and controlFile.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "tile/read_command.h"
#include "tile/tile_files.h"
#include "tile/write_command.h"

namespace {

namespace fs = std::filesystem;

// One layer is 256 × 256 cells of 4 bytes each.
constexpr std::size_t kLayerBytes = 262144;
// The three files a Write of tile VMR03N18 leaves; tests compare the folder's names against this
// list.
const std::vector<std::string> kTileFiles = {"VMR03N18.bin", "VMR03N18.gro", "VMR03N18.inf"};

// Little-endian, lowest byte first: 0x01020304 becomes the bytes 04 03 02 01.
std::string le32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
// Copies the float's bit pattern, so the expected bytes match a float written to disk as is.
std::string leFloat(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return le32(u);
}
std::int32_t readLe32(const std::string& bytes, std::size_t offset) {
    std::uint32_t u = 0;
    // Builds the value from byte offset+3 down to offset, so the byte at offset ends up lowest.
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(u);
}

// A value that differs for each layer and cell. For id 1, column 1, row 1 the sum is 934661, and
// XOR with 1 << 28 gives 269370117.
std::int32_t layerValue(int id, int column, int row) { return (id * 1000003 + column * 257 - row * 65599) ^ (id << 28); }

template <class Write>
std::string written(Write write) {
    std::ostringstream out;
    write(out);
    return out.str();
}

class TileFiles : public ::testing::Test {
protected:
    bmtest::Env env;
    // Declared after env, so env is built first and this reference binds to its Program.
    bm::Program& p = env.p();

    void SetUp() override {
        p.tileName = "VMR03N18";
        p.gridTileName = "VMR03N18";
        p.frame.north = 50.625f;
        p.frame.south = 47.8125f;
        p.frame.west = 7.5f;
        p.frame.east = 11.25f;
        p.frame.column = 3;
        p.frame.row = 18;
        fillTile(p, 0);
    }

    // Cells are 1-based over 256 × 256, and salt is added to every grid and layer value.
    static void fillTile(bm::Program& program, int salt) {
        for (int r = 1; r <= 256; ++r)
            for (int c = 1; c <= 256; ++c) {
                program.grid.set(c, r, c * 7 + r * 3 + salt);
                for (int id = 1; id <= 8; ++id) program.layers.at(id, c, r) = layerValue(id, c, r) + salt;
            }
    }

    std::string classFile() const {
        return written([&](std::ostream& out) { bm::writeClassFile(out, p.frame.north, p.frame.west, p.grid); });
    }
    std::string layerFile() const { return written([&](std::ostream& out) { bm::writeLayerFile(out, p.layers); }); }
    std::string controlFile() const {
        return written([&](std::ostream& out) { bm::writeControlFile(out, p.frame, p.tileName); });
    }

    // Reads the tile's files as Read does; frame edges 1.0 so that the control file's show.
    std::unique_ptr<bm::TileFileContents> read() {
        bm::TileFrame frame = p.frame;
        frame.north = frame.south = frame.west = frame.east = 1.0f;
        // Returns null when the class file cannot be read, as UnreadableClassFileReadsNothingElse
        // shows.
        return bm::readTileFiles("VMR03N18", frame);
    }
};

// ---- Formats, from memory --------------------------------------------------------------------

TEST_F(TileFiles, WritersProduceTheFormatsByteForByte) {
    const std::string bin = classFile();
    // The class file is 8 header bytes (north, then west, as floats) followed by one byte per
    // cell, row after row. Cell (200, 37) sits at 8 + 36·256 + 199 = 9423.
    ASSERT_EQ(bin.size(), 65544u);
    EXPECT_EQ(bin.substr(0, 8), leFloat(50.625f) + leFloat(7.5f));
    for (auto [c, r] : {std::pair{1, 1}, {256, 1}, {1, 2}, {200, 37}, {256, 256}})
        EXPECT_EQ(static_cast<unsigned char>(bin[8 + static_cast<std::size_t>((r - 1) * 256 + (c - 1))]), p.grid.at(c, r));
    EXPECT_EQ(written([&](std::ostream& out) { bm::writeRawClassRaster(out, p.grid); }), bin.substr(8));

    const std::string gro = layerFile();
    // The layer file is eight layers of kLayerBytes, one after another. Layer 2 at cell (17, 200)
    // starts at byte 262144 + 4·(199·256 + 16) = 465984.
    ASSERT_EQ(gro.size(), 2097152u);
    for (int id = 1; id <= 8; ++id)
        for (auto [c, r] : {std::pair{1, 1}, {256, 1}, {17, 200}, {256, 256}})
            EXPECT_EQ(readLe32(gro, (id - 1) * kLayerBytes + 4 * static_cast<std::size_t>((r - 1) * 256 + (c - 1))),
                      layerValue(id, c, r));

    // The control file uses CRLF line endings, and each edge is printed right-aligned in 9 columns
    // with four decimals.
    EXPECT_EQ(controlFile(),
              "========================================\r\n"
              "[Destination]\r\n"
              "WithSeasons = 1\r\n"
              "NorthLat =   50.6250\r\n"
              "SouthLat =   47.8125\r\n"
              "WestLong =    7.5000\r\n"
              "EastLong =   11.2500\r\n"
              "DestDir =\"..\\Brindlemoor\"\r\n"
              "DestBaseFileName = \"VMR03N18\"\r\n"
              " \r\n"
              "[Source]\r\n"
              "Type = ClassU8\r\n"
              "SourceDir = \"..\\Brindlemoor\"\r\n"
              "SourceFile = \"VMR03N18.bin\"\r\n"
              "Lat =   50.6250\r\n"
              "Lon =    7.5000\r\n"
              "NumOfCellsPerLine =  256\r\n"
              "NumOfLines =  256\r\n"
              "CellXdimensionDeg = 0.0147059\r\n"
              "CellYdimensionDeg = 0.0110295\r\n"
              "ScaleinMeters = 1.0\r\n"
              "==================================\r\n");
}

// A value of 123456.0000 needs 11 columns, more than the 9 the field has, so the field is filled
// with 9 asterisks, in both NorthLat and Lat.
TEST_F(TileFiles, ControlFileWritesNegativeAndTooWideEdges) {
    p.frame.west = -78.75f;
    p.frame.east = -75.0f;
    p.frame.south = -87.1875f;
    p.frame.north = 123456.0f;   // no real tile; shows the field's limit
    const std::string inf = controlFile();
    for (const char* line : {"\r\nWestLong =  -78.7500\r\n", "\r\nEastLong =  -75.0000\r\n",
                             "\r\nSouthLat =  -87.1875\r\n", "\r\nNorthLat = *********\r\n", "\r\nLat = *********\r\n"})
        EXPECT_NE(inf.find(line), std::string::npos) << line;
}

// Trailing bytes are ignored by every reader. readControlFile returns how many lines disagree with
// the north and west it is given, here none.
TEST_F(TileFiles, ReadersTakeBackWhatTheWritersWrote) {
    std::istringstream bin(classFile() + "xyz");   // bytes after the formats are ignored
    const auto c = bm::readClassFile(bin);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->north, 50.625f);
    EXPECT_EQ(c->west, 7.5f);
    EXPECT_TRUE(c->grid.cells == p.grid.cells);

    std::istringstream gro(layerFile() + "abcdefgh");
    const bm::LayerFile layers = bm::readLayerFile(gro);
    // base holds layers 1 to 6 and extra holds layers 7 and 8. Layer 8 at cell (256, 1) is at
    // extra[65536 + 255].
    ASSERT_EQ(layers.base.size(), 6u * 65536);
    ASSERT_EQ(layers.extra.size(), 2u * 65536);
    EXPECT_EQ(layers.base[5 * 65536 + 65535], layerValue(6, 256, 256));
    EXPECT_EQ(layers.extra[65536 + 255], layerValue(8, 256, 1));

    std::istringstream inf(controlFile());
    bm::TileFrame frame;
    EXPECT_EQ(bm::readControlFile(inf, frame, 50.625f, 7.5f), 0);
    EXPECT_EQ(frame.north, 50.625f);
    EXPECT_EQ(frame.south, 47.8125f);
    EXPECT_EQ(frame.west, 7.5f);
    EXPECT_EQ(frame.east, 11.25f);
}

// The class reader needs all 65544 bytes. The layer reader needs six whole layers (1,572,864
// bytes); any bytes beyond that up to less than eight layers are dropped, leaving extra empty. Its
// message groups digits with commas and says "byte" for 1.
TEST_F(TileFiles, ShortClassOrLayerDataDoesNotRead) {
    const std::string bin = classFile();
    for (std::size_t size : {std::size_t{0}, std::size_t{8}, std::size_t{65543}}) {
        std::istringstream in(bin.substr(0, size));
        EXPECT_FALSE(bm::readClassFile(in)) << size;
    }
    const std::string gro = layerFile();
    struct Case {
        std::size_t size;
        const char* message;   // nullptr: reads, without layers 7 and 8
    };
    const Case cases[] = {
        {0, "0 bytes, at least 1,572,864 needed"},
        {1, "1 byte, at least 1,572,864 needed"},
        {1000, "1,000 bytes, at least 1,572,864 needed"},
        {6 * kLayerBytes - 1, "1,572,863 bytes, at least 1,572,864 needed"},
        {6 * kLayerBytes, nullptr},
        {7 * kLayerBytes + 100, nullptr},
        {8 * kLayerBytes - 1, nullptr},
    };
    for (const auto& c : cases) {
        std::istringstream in(gro.substr(0, c.size));
        if (c.message) {
            try {
                bm::readLayerFile(in);
                ADD_FAILURE() << c.size << ": no error";
            } catch (const bm::Error& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        } else {
            const auto layers = bm::readLayerFile(in);
            EXPECT_EQ(layers.base[5 * 65536 + 65535], layerValue(6, 256, 256)) << c.size;
            EXPECT_TRUE(layers.extra.empty()) << c.size;
        }
    }
}

// Only NorthLat and WestLong are compared with the class file's 50.625 and 7.5, each mismatch
// counting once; SouthLat and EastLong are taken unchecked. The key is the line's first eight
// characters. Blanks in the value are dropped, and a value without a point takes seven implied
// decimals: 50625000 reads 5.0625, and "750 0000" reads 0.75.
TEST_F(TileFiles, ControlFileEdgesAndConsistencyChecks) {
    struct Case {
        const char* what;
        std::string text;
        float north, south, west, east;
        int inconsistent;
    };
    const Case cases[] = {
        {"north differs", "NorthLat =   50.0000\r\n", 50.0f, 1.0f, 1.0f, 1.0f, 1},
        {"west differs", "WestLong =    8.0000\r\n", 1.0f, 1.0f, 8.0f, 1.0f, 1},
        {"both differ", "WestLong =    8.0000\r\nNorthLat =   50.0000\r\n", 50.0f, 1.0f, 8.0f, 1.0f, 2},
        {"south and east unchecked", "SouthLat =   10.0000\r\nEastLong =   20.0000\r\n", 1.0f, 10.0f, 1.0f, 20.0f, 0},
        {"eight characters compared", "NorthLat:x   50.6250\r\n", 50.625f, 1.0f, 1.0f, 1.0f, 0},
        {"implied decimals", "NorthLat =  50625000\r\nWestLong =  750 0000\r\n", 5.0625f, 1.0f, 0.75f, 1.0f, 2},
        {"blank field reads 0", "EastLong =          \r\n", 1.0f, 1.0f, 1.0f, 0.0f, 0},
        {"other lines ignored", "Lat = 1.0\r\nLon =  2.0\r\nnorthLat =    3.0000\r\n\r\nNorthLa\r\n", 1.0f, 1.0f, 1.0f,
         1.0f, 0},
        {"LF endings, last line without one", "SouthLat =   10.0000\nEastLong =   20.0000", 1.0f, 10.0f, 1.0f, 20.0f, 0},
        {"a long line keeps its first 80 columns", "SouthLat =   10.0000" + std::string(100000, 'x') + "\r\n", 1.0f,
         10.0f, 1.0f, 1.0f, 0},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        bm::TileFrame frame;
        frame.north = frame.south = frame.west = frame.east = 1.0f;
        EXPECT_EQ(bm::readControlFile(in, frame, 50.625f, 7.5f), c.inconsistent) << c.what;
        EXPECT_EQ(frame.north, c.north) << c.what;
        EXPECT_EQ(frame.south, c.south) << c.what;
        EXPECT_EQ(frame.west, c.west) << c.what;
        EXPECT_EQ(frame.east, c.east) << c.what;
    }
    // These must throw: a stray letter in the digits, an exponent form, a lone minus, and a longer
    // key whose first eight characters match, so its misplaced value is read and fails.
    for (const char* bad : {"NorthLat =   50.62x0\r\n", "WestLong =    7.5000\r\nEastLong =    1.1e1\r\n",
                            "SouthLat =        -\r\n", "NorthLatitude = 50.6250\r\n"}) {
        std::istringstream in(bad);
        bm::TileFrame frame;
        EXPECT_THROW(bm::readControlFile(in, frame, 50.625f, 7.5f), bm::Error) << bad;
    }
}

// Only the first line is read, as two 4-column fields with blanks dropped. "2 8  2 " gives 28 and
// 2, and " 255-300" gives 255 and -300. A missing second field reads 0 and an empty first line
// reads (0, 0); an empty file or a non-digit gives nothing.
TEST_F(TileFiles, ReplacementFileFirstRecordOnly) {
    struct Case {
        std::string file;
        std::optional<std::pair<int, int>> want;
    };
    const Case cases[] = {
        {"  28   2\r\n", std::pair{28, 2}},
        {"  28   2 and more text\r\n", std::pair{28, 2}},
        {"2 8  2 \r\n", std::pair{28, 2}},
        {" 255-300\r\n", std::pair{255, -300}},
        {"   1 999", std::pair{1, 999}},
        {"  28\r\n", std::pair{28, 0}},
        {"  2x   5\r\n", std::nullopt},
        {"\r\n   5   7\r\n", std::pair{0, 0}},   // a second line is never read
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.file);
        const auto r = bm::readReplacementFile(in);
        ASSERT_EQ(r.has_value(), c.want.has_value()) << c.file;
        if (r) {
            EXPECT_EQ(std::pair(r->from, r->to), *c.want) << c.file;
        }
    }
    // Only classes 1 to 255 get an entry; every other entry is cleared.
    struct Taken {
        std::optional<bm::Replacement> replacement;
        int entry;
        std::int32_t value;
    };
    const Taken taken[] = {{bm::Replacement{28, 2}, 28, 2}, {bm::Replacement{0, 5}, 5, 0},
                           {bm::Replacement{256, 5}, 5, 0}, {std::nullopt, 5, 0}};
    for (const auto& t : taken) {
        // Entry 5 starts at 9 in every case, so a case expecting 0 there shows that taking the
        // files cleared it.
        p.replacement.fill(0);
        p.replacement[5] = 9;
        bm::TileFileContents contents;
        // The base is sized to six layers, as a layer file read from disk would have.
        contents.layerFile.base.resize(6 * 65536);
        contents.replacement = t.replacement;
        bm::takeTileFiles(p, contents);
        EXPECT_EQ(p.replacement[static_cast<std::size_t>(t.entry)], t.value);
        int nonZero = 0;
        for (auto v : p.replacement) nonZero += v != 0;
        EXPECT_EQ(nonZero, t.value != 0 ? 1 : 0);
    }
}

// When the file has no layers 7 and 8, layers 7 and 8 keep their salt-1 values and elevationLoaded
// stays false. useGeoData is still set, and each consistency failure adds one debug line.
TEST_F(TileFiles, TakingAFileWithSixLayersKeepsElevationVegetationAndTheFlag) {
    std::istringstream in(layerFile().substr(0, 6 * kLayerBytes));
    bm::TileFileContents contents;
    contents.layerFile = bm::readLayerFile(in);
    contents.consistencyFailures = 2;
    fillTile(p, 1);
    p.elevationLoaded = false;
    bm::takeTileFiles(p, contents);
    EXPECT_EQ(p.layers.at(6, 256, 256), layerValue(6, 256, 256));
    EXPECT_EQ(p.layers.at(7, 10, 10), layerValue(7, 10, 10) + 1);
    EXPECT_EQ(p.layers.at(8, 10, 10), layerValue(8, 10, 10) + 1);
    EXPECT_FALSE(p.elevationLoaded);
    EXPECT_TRUE(p.useGeoData);
    EXPECT_EQ(env.window.debugLines, std::vector<std::string>(2, " Read consistency check failed"));
}

// ---- Saving and reading files ----------------------------------------------------------------

TEST_F(TileFiles, WriteSavesTheThreeFilesAndNothingElse) {
    bm::WRITEBIN(p);
    EXPECT_EQ(bmtest::fileNames(), kTileFiles);
    EXPECT_EQ(bmtest::readFile("VMR03N18.bin"), classFile());
    EXPECT_EQ(bmtest::readFile("VMR03N18.gro"), layerFile());
    EXPECT_EQ(bmtest::readFile("VMR03N18.inf"), controlFile());
    EXPECT_TRUE(env.window.debugLines.empty());
}

// Write needs a tile that has been read or filled: a named tile, the same name in the grid, and a
// north other than kNoTileNorth. Otherwise it writes no file, adds one debug line (with a leading
// space) and shows one "Error" message with the same text.
TEST_F(TileFiles, WriteWithoutATileInTheGridWritesNothingAndSaysSo) {
    struct Case {
        const char* what;
        std::string name, gridTile;
        bool hasTile;
        const char* message;
    };
    const Case cases[] = {
        {"nothing read or filled yet", "", "", false, "Write: no tile has been read or filled, nothing written"},
        {"position dialog cancelled", "VMR03N18", "", false,
         "Write: tile VMR03N18 has not been read or filled, nothing written"},
        {"new-file dialog cancelled", "VMR03N18", "", true,
         "Write: tile VMR03N18 has not been read or filled, nothing written"},
        {"closed, then another tile chosen", "VMR03N18", "VMR02N18", true,
         "Write: tile VMR03N18 has not been read or filled, nothing written"},
    };
    for (const auto& c : cases) {
        p.tileName = c.name;
        p.gridTileName = c.gridTile;
        p.frame.north = c.hasTile ? 50.625f : bm::kNoTileNorth;
        env.window.debugLines.clear();
        env.window.messages.clear();
        bm::WRITEBIN(p);
        EXPECT_TRUE(bmtest::fileNames().empty()) << c.what;
        EXPECT_EQ(env.window.debugLines, std::vector<std::string>{std::string(" ") + c.message}) << c.what;
        ASSERT_EQ(env.window.messages.size(), 1u) << c.what;
        EXPECT_EQ(env.window.messages[0].first, "Error") << c.what;
        EXPECT_EQ(env.window.messages[0].second, c.message) << c.what;
    }
}

// A failed write must leave the three old files as they were, whole, and no temporary.
TEST_F(TileFiles, FailedWriteLeavesTheOldFiles) {
    fillTile(p, 5);
    bm::WRITEBIN(p);
    const std::string oldBin = classFile(), oldGro = layerFile(), oldInf = controlFile();
    fillTile(p, 0);
    p.frame.north = 53.4375f;

    // A full disk: no file may grow beyond 1 MiB, so the layer file fails halfway.
    const int code = bmtest::failsUnderFileSizeLimit(1 << 20, "Cannot write file: VMR03N18.gro (File too large)", [&] {
        bm::WRITEBIN(p);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(bmtest::fileNames(), kTileFiles);
    EXPECT_EQ(bmtest::readFile("VMR03N18.bin"), oldBin);
    EXPECT_EQ(bmtest::readFile("VMR03N18.gro"), oldGro);
    EXPECT_EQ(bmtest::readFile("VMR03N18.inf"), oldInf);

    // A file that can't be replaced, found before anything is renamed.
    fs::remove("VMR03N18.inf");
    // A directory where the control file should be makes the Write fail before any rename, so .bin
    // and .gro keep their old contents.
    fs::create_directory("VMR03N18.inf");
    try {
        bm::WRITEBIN(p);
        ADD_FAILURE() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_STREQ(e.what(), "Cannot write file: VMR03N18.inf (Is a directory)");
    }
    EXPECT_EQ(bmtest::fileNames(), kTileFiles);
    EXPECT_EQ(bmtest::readFile("VMR03N18.bin"), oldBin);
    EXPECT_EQ(bmtest::readFile("VMR03N18.gro"), oldGro);
}

// Write through links: a link to nothing stops it before any file changes, and stays a link
// with nothing created; a link to a file is saved where it points and stays a link.
TEST_F(TileFiles, WriteRefusesALinkToNothingAndSavesThroughALinkToAFile) {
    bm::WRITEBIN(p);
    fs::rename("VMR03N18.bin", "real.bin");
    // The class file's name becomes a link to a file that does not exist; real.bin keeps the old
    // contents for the second half.
    fs::create_symlink("nowhere.bin", "VMR03N18.bin");
    const auto names = bmtest::fileNames();
    const std::string gro = bmtest::readFile("VMR03N18.gro");
    fillTile(p, 5);
    EXPECT_EQ(bmtest::errorOf([&] { bm::WRITEBIN(p); }), "VMR03N18.bin: link to a missing file, nothing written");
    EXPECT_EQ(bmtest::fileNames(), names);
    EXPECT_TRUE(fs::is_symlink("VMR03N18.bin"));
    EXPECT_EQ(bmtest::readFile("VMR03N18.gro"), gro);

    fs::remove("VMR03N18.bin");
    fs::create_symlink("real.bin", "VMR03N18.bin");
    bm::WRITEBIN(p);
    EXPECT_TRUE(fs::is_symlink("VMR03N18.bin"));
    EXPECT_EQ(bmtest::readFile("real.bin"), classFile());
    // A changed layer file shows the second Write went through.
    EXPECT_NE(bmtest::readFile("VMR03N18.gro"), gro);
}

// A control file whose NorthLat disagrees with the class file and whose later WestLong does not
// read: the disagreeing line is said before the error, and the Read commits nothing.
TEST_F(TileFiles, AConsistencyLineStaysWhenALaterLineStopsTheRead) {
    bm::WRITEBIN(p);
    bmtest::writeFile("VMR03N18.inf", "NorthLat =   50.0000\r\nWestLong =    7.5x00\r\n");
    p.tileName.clear();
    p.gridTileName.clear();
    p.frame.north = bm::kNoTileNorth;
    const bm::ClassGrid before = p.grid;
    // Answer 1 picks Read in the tile dialog.
    env.dialogs.answer(1);   // the tile dialog's Read
    EXPECT_EQ(bmtest::errorOf([&] { bm::READBIN(p); }), "VMR03N18.inf: WestLong value \"   7.5x00\" is not a number");
    EXPECT_EQ(env.window.debugLines, std::vector<std::string>{" Read consistency check failed"});
    EXPECT_TRUE(p.tileName.empty());
    EXPECT_TRUE(p.gridTileName.empty());
    EXPECT_TRUE(p.grid.cells == before.cells);
}

TEST_F(TileFiles, ReadTakesBackWhatWriteWrote) {
    bm::WRITEBIN(p);
    const auto contents = read();
    ASSERT_TRUE(contents);
    // The salt-3 fill, the replacement entry and the zero square width are all set so that
    // takeTileFiles must overwrite each of them with what was read.
    fillTile(p, 3);
    p.replacement[5] = 9;
    p.frame.squareWidth = 0.0f;
    bm::takeTileFiles(p, *contents);

    bm::Program fresh(env.window, env.dialogs, env.system);
    fillTile(fresh, 0);
    EXPECT_TRUE(p.grid.cells == fresh.grid.cells);
    EXPECT_TRUE(p.layers.layers == fresh.layers.layers);
    EXPECT_EQ(p.frame.north, 50.625f);
    EXPECT_EQ(p.frame.south, 47.8125f);
    EXPECT_EQ(p.frame.west, 7.5f);
    EXPECT_EQ(p.frame.east, 11.25f);
    EXPECT_EQ(p.frame.squareWidth, 0.0147059f);
    EXPECT_EQ(p.frame.squareHeight, 0.0110295f);
    EXPECT_EQ(p.frame.column, 3);
    EXPECT_EQ(p.frame.row, 18);
    EXPECT_TRUE(p.elevationLoaded);
    EXPECT_TRUE(p.useGeoData);
    EXPECT_EQ(p.replacement[5], 0);   // cleared; the replacement file was created empty
    EXPECT_EQ(fs::file_size("VMR03N18.rpl"), 0u);
    EXPECT_TRUE(env.window.debugLines.empty());
    EXPECT_TRUE(env.dialogs.opened.empty());
}

// Three unreadable class files: missing, empty, and one byte short. Each makes read() return null
// without creating .inf or .rpl, which shows no later file was opened. A directory in the class
// file's place also reads nothing.
TEST_F(TileFiles, UnreadableClassFileReadsNothingElse) {
    bm::WRITEBIN(p);
    const std::string fullClassFile = bmtest::readFile("VMR03N18.bin");
    fs::remove("VMR03N18.inf");
    for (const std::optional<std::string>& bin :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional(fullClassFile.substr(0, 65543))}) {
        fs::remove("VMR03N18.bin");
        if (bin) bmtest::writeFile("VMR03N18.bin", *bin);
        EXPECT_FALSE(read());
        EXPECT_TRUE(fs::exists("VMR03N18.bin"));    // a missing one is created empty
        EXPECT_FALSE(fs::exists("VMR03N18.inf"));   // no further file was opened
        EXPECT_FALSE(fs::exists("VMR03N18.rpl"));
    }
    fs::remove("VMR03N18.bin");
    fs::create_directory("VMR03N18.bin");
    EXPECT_FALSE(read());
}

TEST_F(TileFiles, ShortLayerFileOrBadControlNumberIsReportedNamingTheFile) {
    bm::WRITEBIN(p);
    const std::string gro = bmtest::readFile("VMR03N18.gro");
    const std::string inf = bmtest::readFile("VMR03N18.inf");
    struct Case {
        std::optional<std::string> layerFile;   // nullopt: missing
        std::string controlFile;
        const char* message;
    };
    // Each message names the failing file; a missing layer file is created empty and reported as
    // such.
    const Case cases[] = {
        {std::nullopt, inf, "VMR03N18.gro: missing (now created empty), at least 1,572,864 bytes needed"},
        {gro.substr(0, 1000), inf, "VMR03N18.gro: 1,000 bytes, at least 1,572,864 needed"},
        {gro, "NorthLat =   50.62x0\r\n", "VMR03N18.inf: NorthLat value \"  50.62x0\" is not a number"},
    };
    for (const auto& c : cases) {
        fs::remove("VMR03N18.gro");
        if (c.layerFile) bmtest::writeFile("VMR03N18.gro", *c.layerFile);
        bmtest::writeFile("VMR03N18.inf", c.controlFile);
        try {
            read();
            ADD_FAILURE() << c.message << ": no error";
        } catch (const bm::Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// With no control file the caller's edges (1.0) stay, the square size is still set, no check
// fails, and the file is created empty.
TEST_F(TileFiles, MissingControlFileKeepsTheChosenEdgesAndIsCreatedEmpty) {
    bm::WRITEBIN(p);
    fs::remove("VMR03N18.inf");
    const auto contents = read();
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->frame.north, 1.0f);
    EXPECT_EQ(contents->frame.west, 1.0f);
    EXPECT_EQ(contents->frame.squareHeight, 0.0110295f);
    EXPECT_EQ(contents->consistencyFailures, 0);
    EXPECT_EQ(fs::file_size("VMR03N18.inf"), 0u);
}

TEST_F(TileFiles, NamesThatAreNotRegularFilesAreNotRead) {
    bm::WRITEBIN(p);
    fs::remove("VMR03N18.rpl");
    // /dev/zero is not a regular file, so the reader refuses it with an error rather than reading
    // a line that never ends.
    fs::create_symlink("/dev/zero", "VMR03N18.rpl");   // a first line that never ends
    try {
        read();
        ADD_FAILURE() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_STREQ(e.what(), "VMR03N18.rpl: not a regular file, not read");
    }
}

}  // namespace
