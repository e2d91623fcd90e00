#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "support/fixture.h"
#include "tile/tile_files.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLayerBytes = 262144;

std::string le32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
std::string leFloat(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return le32(u);
}
std::int32_t readLe32(const std::string& bytes, std::size_t offset) {
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(u);
}

std::int32_t layerValue(int id, int column, int row) { return (id * 1000003 + column * 257 - row * 65599) ^ (id << 28); }

class TileFiles : public ::testing::Test {
protected:
    bmtest::Env env;
    bm::Program& p = env.p();

    void SetUp() override {
        p.tileName = "VMR03N18";
        p.frame.north = 50.625f;
        p.frame.south = 47.8125f;
        p.frame.west = 7.5f;
        p.frame.east = 11.25f;
        p.frame.column = 3;
        p.frame.row = 18;
        fillTile(p);
    }

    static void fillTile(bm::Program& program) {
        for (int r = 1; r <= 256; ++r)
            for (int c = 1; c <= 256; ++c) {
                program.grid.set(c, r, c * 7 + r * 3);
                for (int id = 1; id <= 8; ++id) program.layers.at(id, c, r) = layerValue(id, c, r);
            }
    }

    // Clears what a Read replaces, so a read has something to prove.
    void forgetTile() {
        p.grid.cells.fill(0);
        for (auto& layer : p.layers.layers) layer.fill(0);
        p.frame.north = p.frame.south = p.frame.west = p.frame.east = 1.0f;
        p.frame.squareWidth = p.frame.squareHeight = 0.0f;
        p.elevationLoaded = p.useGeoData = false;
        p.replacement[5] = 9;
    }

    // Everything a failed read must leave alone.
    struct Snapshot {
        bm::ClassGrid grid;
        bm::WorkLayers layers;
        bm::TileFrame frame;
        std::array<std::int32_t, 257> replacement{};
        bool elevationLoaded = false, useGeoData = false, coast = false;
    };
    std::unique_ptr<Snapshot> snapshot() const {
        auto s = std::make_unique<Snapshot>();
        s->grid.cells = p.grid.cells;
        s->layers.layers = p.layers.layers;
        s->frame = p.frame;
        s->replacement = p.replacement;
        s->elevationLoaded = p.elevationLoaded;
        s->useGeoData = p.useGeoData;
        s->coast = p.coastClassSelector;
        return s;
    }
    void expectUnchanged(const Snapshot& s) const {
        EXPECT_TRUE(p.grid.cells == s.grid.cells);
        EXPECT_TRUE(p.layers.layers == s.layers.layers);
        EXPECT_EQ(p.frame.north, s.frame.north);
        EXPECT_EQ(p.frame.south, s.frame.south);
        EXPECT_EQ(p.frame.west, s.frame.west);
        EXPECT_EQ(p.frame.east, s.frame.east);
        EXPECT_EQ(p.frame.squareWidth, s.frame.squareWidth);
        EXPECT_TRUE(p.replacement == s.replacement);
        EXPECT_EQ(p.elevationLoaded, s.elevationLoaded);
        EXPECT_EQ(p.useGeoData, s.useGeoData);
        EXPECT_EQ(p.coastClassSelector, s.coast);
    }
};

TEST_F(TileFiles, WriteProducesTheThreeFilesByteForByte) {
    bm::WRITEBIN(p);

    const std::string bin = bmtest::readFile("VMR03N18.bin");
    ASSERT_EQ(bin.size(), 65544u);
    EXPECT_EQ(bin.substr(0, 8), leFloat(50.625f) + leFloat(7.5f));
    for (auto [c, r] : {std::pair{1, 1}, {256, 1}, {1, 2}, {200, 37}, {256, 256}})
        EXPECT_EQ(static_cast<unsigned char>(bin[8 + static_cast<std::size_t>((r - 1) * 256 + (c - 1))]), p.grid.at(c, r));

    const std::string gro = bmtest::readFile("VMR03N18.gro");
    ASSERT_EQ(gro.size(), 2097152u);
    for (int id = 1; id <= 8; ++id)
        for (auto [c, r] : {std::pair{1, 1}, {256, 1}, {17, 200}, {256, 256}})
            EXPECT_EQ(readLe32(gro, (id - 1) * kLayerBytes + 4 * static_cast<std::size_t>((r - 1) * 256 + (c - 1))),
                      layerValue(id, c, r));

    EXPECT_EQ(bmtest::readFile("VMR03N18.inf"),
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
    EXPECT_TRUE(env.window.debugLines.empty());
}

TEST_F(TileFiles, ControlFileWritesNegativeAndTooWideEdges) {
    p.frame.west = -78.75f;
    p.frame.east = -75.0f;
    p.frame.south = -87.1875f;
    p.frame.north = 123456.0f;   // no real tile; shows the field's limit
    bm::writeControlFile(p);
    const std::string inf = bmtest::readFile("VMR03N18.inf");
    for (const char* line : {"\r\nWestLong =  -78.7500\r\n", "\r\nEastLong =  -75.0000\r\n",
                             "\r\nSouthLat =  -87.1875\r\n", "\r\nNorthLat = *********\r\n", "\r\nLat = *********\r\n"})
        EXPECT_NE(inf.find(line), std::string::npos) << line;
}

TEST_F(TileFiles, WriteWithoutATileWritesNothingAndSaysSo) {
    // Never a tile: no name yet; or a name left by a position dialog that was cancelled, which
    // must not overwrite that tile's files with an empty grid.
    for (const char* name : {"", "VMR03N18"}) {
        p.tileName = name;
        p.frame.north = bm::kNoTileNorth;
        env.window.debugLines.clear();
        bm::WRITEBIN(p);
        EXPECT_TRUE(fs::is_empty(env.dir.path())) << name;
        ASSERT_EQ(env.window.debugLines.size(), 1u) << name;
        EXPECT_EQ(env.window.debugLines[0].substr(0, 7), " Write:") << name;
    }
}

TEST_F(TileFiles, WriteFailureNamesTheFile) {
    fs::create_directory("VMR03N18.gro");
    try {
        bm::WRITEBIN(p);
        FAIL() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_NE(std::string(e.what()).find("VMR03N18.gro"), std::string::npos) << e.what();
    }
}

TEST_F(TileFiles, ReadTakesBackWhatWriteWrote) {
    bm::WRITEBIN(p);
    const auto written = snapshot();
    forgetTile();

    EXPECT_EQ(bm::readTileFiles(p), bm::TileReadResult::Read);

    EXPECT_TRUE(p.grid.cells == written->grid.cells);
    EXPECT_TRUE(p.layers.layers == written->layers.layers);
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
    EXPECT_TRUE(fs::exists("VMR03N18.rpl"));
    EXPECT_EQ(fs::file_size("VMR03N18.rpl"), 0u);
    EXPECT_TRUE(env.window.debugLines.empty());
    EXPECT_TRUE(env.dialogs.opened.empty());
}

TEST_F(TileFiles, ExtraBytesAfterClassAndLayerFilesAreIgnored) {
    bm::WRITEBIN(p);
    const auto written = snapshot();
    bmtest::writeFile("VMR03N18.bin", bmtest::readFile("VMR03N18.bin") + "xyz");
    bmtest::writeFile("VMR03N18.gro", bmtest::readFile("VMR03N18.gro") + "abcdefgh");
    forgetTile();
    EXPECT_EQ(bm::readTileFiles(p), bm::TileReadResult::Read);
    EXPECT_TRUE(p.grid.cells == written->grid.cells);
    EXPECT_TRUE(p.layers.layers == written->layers.layers);
}

TEST_F(TileFiles, UnreadableClassFileShowsTheReadErrorDialogAndReadsNothingElse) {
    bm::WRITEBIN(p);
    const std::string fullClassFile = bmtest::readFile("VMR03N18.bin");
    fs::remove("VMR03N18.inf");
    struct Case {
        const char* what;
        std::optional<std::string> classFile;   // nullopt: missing
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"header only", fullClassFile.substr(0, 8)},
        {"one byte short", fullClassFile.substr(0, 65543)},
    };
    for (const auto& c : cases) {
        fs::remove("VMR03N18.bin");
        if (c.classFile) bmtest::writeFile("VMR03N18.bin", *c.classFile);
        forgetTile();
        const auto before = snapshot();
        env.dialogs.opened.clear();
        env.dialogs.answer(platform::kIdOk);

        EXPECT_EQ(bm::readTileFiles(p), bm::TileReadResult::ClassFileUnreadable) << c.what;

        ASSERT_EQ(env.dialogs.opened.size(), 1u) << c.what;
        EXPECT_EQ(env.dialogs.opened[0].first, 107);
        expectUnchanged(*before);
        EXPECT_TRUE(fs::exists("VMR03N18.bin")) << c.what;   // a missing one is created empty
        EXPECT_FALSE(fs::exists("VMR03N18.inf")) << c.what;  // no further file was opened
        EXPECT_FALSE(fs::exists("VMR03N18.rpl")) << c.what;
    }
}

TEST_F(TileFiles, LayerFileWithSixLayersKeepsElevationAndVegetation) {
    bm::WRITEBIN(p);
    const std::string gro = bmtest::readFile("VMR03N18.gro");
    for (std::size_t size : {6 * kLayerBytes, 7 * kLayerBytes + 100, 8 * kLayerBytes - 1}) {
        bmtest::writeFile("VMR03N18.gro", gro.substr(0, size));
        forgetTile();
        p.layers.at(7, 10, 10) = -9998;
        p.layers.at(8, 10, 10) = 4;
        EXPECT_EQ(bm::readTileFiles(p), bm::TileReadResult::Read) << size;
        EXPECT_EQ(p.layers.at(6, 256, 256), layerValue(6, 256, 256)) << size;
        EXPECT_EQ(p.layers.at(7, 10, 10), -9998) << size;
        EXPECT_EQ(p.layers.at(7, 1, 1), 0) << size;
        EXPECT_EQ(p.layers.at(8, 10, 10), 4) << size;
        EXPECT_FALSE(p.elevationLoaded) << size;
        EXPECT_TRUE(env.window.debugLines.empty());
    }
}

TEST_F(TileFiles, ShortLayerFileOrBadControlNumberStopsTheReadAndChangesNothing) {
    bm::WRITEBIN(p);
    const std::string gro = bmtest::readFile("VMR03N18.gro");
    const std::string inf = bmtest::readFile("VMR03N18.inf");
    struct Case {
        const char* what;
        std::optional<std::string> layerFile;   // nullopt: missing
        std::string controlFile;
        const char* namedFile;
    };
    const Case cases[] = {
        {"missing layer file", std::nullopt, inf, "VMR03N18.gro"},
        {"five layers", gro.substr(0, 5 * kLayerBytes), inf, "VMR03N18.gro"},
        {"one byte short of six", gro.substr(0, 6 * kLayerBytes - 1), inf, "VMR03N18.gro"},
        {"NorthLat not a number", gro, "NorthLat =   50.62x0\r\n", "VMR03N18.inf"},
        {"EastLong exponent", gro, "WestLong =    7.5000\r\nEastLong =    1.1e1\r\n", "VMR03N18.inf"},
        {"SouthLat lone sign", gro, "SouthLat =        -\r\n", "VMR03N18.inf"},
        {"NorthLatitude counts as NorthLat", gro, "NorthLatitude = 50.6250\r\n", "VMR03N18.inf"},
    };
    for (const auto& c : cases) {
        fs::remove("VMR03N18.gro");
        if (c.layerFile) bmtest::writeFile("VMR03N18.gro", *c.layerFile);
        bmtest::writeFile("VMR03N18.inf", c.controlFile);
        forgetTile();
        const auto before = snapshot();
        try {
            bm::readTileFiles(p);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const bm::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.namedFile), std::string::npos) << c.what << ": " << e.what();
        }
        expectUnchanged(*before);
        EXPECT_TRUE(env.dialogs.opened.empty());
    }
}

TEST_F(TileFiles, ControlFileEdgesWinAndDisagreeingHeaderIsNoted) {
    bm::WRITEBIN(p);
    struct Case {
        const char* what;
        std::string text;
        float north, south, west, east;
        int consistencyLines;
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
    };
    for (const auto& c : cases) {
        bmtest::writeFile("VMR03N18.inf", c.text);
        forgetTile();
        env.window.debugLines.clear();
        EXPECT_EQ(bm::readTileFiles(p), bm::TileReadResult::Read) << c.what;
        EXPECT_EQ(p.frame.north, c.north) << c.what;
        EXPECT_EQ(p.frame.south, c.south) << c.what;
        EXPECT_EQ(p.frame.west, c.west) << c.what;
        EXPECT_EQ(p.frame.east, c.east) << c.what;
        EXPECT_EQ(p.frame.squareWidth, 0.0147059f) << c.what;
        EXPECT_EQ(env.window.debugLines, std::vector<std::string>(static_cast<std::size_t>(c.consistencyLines),
                                                                  " Read consistency check failed"))
            << c.what;
    }
}

TEST_F(TileFiles, MissingControlFileKeepsTheDialogEdgesAndIsCreatedEmpty) {
    bm::WRITEBIN(p);
    fs::remove("VMR03N18.inf");
    p.frame.north = 12.0f;
    p.frame.west = 13.0f;
    EXPECT_EQ(bm::readTileFiles(p), bm::TileReadResult::Read);
    EXPECT_EQ(p.frame.north, 12.0f);
    EXPECT_EQ(p.frame.west, 13.0f);
    EXPECT_EQ(p.frame.squareHeight, 0.0110295f);
    EXPECT_TRUE(fs::exists("VMR03N18.inf"));
    EXPECT_EQ(fs::file_size("VMR03N18.inf"), 0u);
    EXPECT_TRUE(env.window.debugLines.empty());
}

TEST_F(TileFiles, ReplacementFileFirstRecordOnly) {
    bm::WRITEBIN(p);
    struct Case {
        std::string file;
        int entry;        // entry to look at
        std::int32_t value;
    };
    const Case cases[] = {
        {"  28   2\r\n", 28, 2},
        {"  28   2 and more text\r\n", 28, 2},
        {"2 8  2 \r\n", 28, 2},
        {" 255-300\r\n", 255, -300},
        {"   1 999", 1, 999},
        {"  28\r\n", 28, 0},
        {"   0   5\r\n", 5, 0},
        {" 256   5\r\n", 5, 0},
        {"  2x   5\r\n", 5, 0},
        {"\r\n   5   7\r\n", 5, 0},   // a second line is never read
        {"", 5, 0},
    };
    for (const auto& c : cases) {
        bmtest::writeFile("VMR03N18.rpl", c.file);
        forgetTile();
        EXPECT_EQ(bm::readTileFiles(p), bm::TileReadResult::Read) << c.file;
        EXPECT_EQ(p.replacement[static_cast<std::size_t>(c.entry)], c.value) << c.file;
        int nonZero = 0;
        for (int k = 1; k <= 255; ++k) nonZero += p.replacement[static_cast<std::size_t>(k)] != 0;
        EXPECT_EQ(nonZero, c.value != 0 ? 1 : 0) << c.file;
    }
}

}  // namespace
