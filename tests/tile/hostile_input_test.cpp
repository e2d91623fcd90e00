// Hostile tile files, edit logs and typed positions: read, reported or ignored, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "support/fixture.h"
#include "support/tile_fixture.h"
#include "tile/edit_log.h"
#include "tile/position_query.h"
#include "tile/read_command.h"
#include "tile/tile_files.h"

namespace {

// 8 × 65,536 × 4 = 2,097,152 bytes, the full layer-file length most cases use; the first case's
// 100 bytes is reported as short.
constexpr std::size_t kLayerFileBytes = 8 * 65536 * 4;

// One hostile case: the contents of the four files written under the tile's name before it is
// read.
struct TileFiles {
    const char* name;
    std::string bin, gro, inf, rpl;
    bool reported;   // an Error is thrown
};

// 8 + 65,536 = 65,544 bytes, all 0x05, so every case shares the same class file and only the other
// files vary.
std::string validBin() { return std::string(8 + 65536, '\x05'); }

TEST(HostileTileInput, TileFilesAreReadOrReportedWithTheModelIntact) {
    // A latitude with too many digits for its field and a longitude that is only "-.".
    const std::string hugeNumbers = "NorthLat = 99999999999999999999\r\nWestLong = -.\r\n";
    const TileFiles cases[] = {
        {"short layer file", validBin(), std::string(100, '\xff'), "", "", true},
        {"unreadable edge", validBin(), std::string(kLayerFileBytes, '\xff'), "SouthLat = 1e5\r\n", "", true},
        {"edge too long for its field", validBin(), std::string(kLayerFileBytes, '\xff'), hugeNumbers, "", true},
        {"odd replacement", validBin(), std::string(kLayerFileBytes, '\x80'),
         "NorthLat\r\n" + std::string(5000, '\t') + "\r\n", "-999999999999", false},
        {"replacement out of range", validBin(), std::string(kLayerFileBytes, '\0'), "", " 9999999", false},
        {"replacement of class 0", validBin(), std::string(kLayerFileBytes, '\0'), "", "   0  12", false},
    };
    for (const TileFiles& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh environment for each case, so no file or program state carries over from the one
        // before.
        bmtest::Env env;
        auto& p = env.p();
        bmtest::setTileVMR03N18(p);
        bmtest::writeFile("VMR03N18.bin", c.bin);
        bmtest::writeFile("VMR03N18.gro", c.gro);
        bmtest::writeFile("VMR03N18.inf", c.inf);
        bmtest::writeFile("VMR03N18.rpl", c.rpl);
        if (c.reported) {
            // The whole read must end in a thrown Error rather than a crash.
            EXPECT_THROW(bm::readTileFiles("VMR03N18", p.frame), bm::Error);
        } else {
            const auto contents = bm::readTileFiles("VMR03N18", p.frame);
            ASSERT_TRUE(contents);
            // Only contents that were read successfully are taken into the program, and afterwards
            // replacement entries 0 and 256 must both be 0.
            bm::takeTileFiles(p, *contents);
            EXPECT_EQ(p.replacement[0], 0);
            EXPECT_EQ(p.replacement[256], 0);
        }
    }
}

TEST(HostileTileInput, EditLogKeepsOnlyRecordsInsideTheGridAndStopsAtAnUnreadableOne) {
    bmtest::TempDir dir;
    // Reading stops at the tab-only line, so "2 2 9" and the trailing run of 7s never become
    // records.
    const std::string log = "   1   1  12\r\n"
                            "9999-999 999\r\n"   // outside the grid: skipped
                            "   0   0   5\r\n"
                            " 256 256-999\r\n"   // low 8 bits of the class
                            "\t\t\t\r\n"
                            "   2   2   9\r\n";
    bmtest::writeFile("x.frc", log + std::string(100000, '7'));
    const auto records = bm::readEditLog("x.frc").records;
    ASSERT_EQ(records.size(), 4u);
    bm::ClassGrid grid{};
    bm::applyEditLog(grid, records);
    EXPECT_EQ(grid.at(1, 1), 12);
    // -999 & 0xFF = 25, because -999 = -1024 + 25.
    EXPECT_EQ(grid.at(256, 256), static_cast<std::uint8_t>(-999 & 0xFF));
    // Square 2,2 stays 0, which shows the record after the unreadable line was never applied.
    EXPECT_EQ(grid.at(2, 2), 0);
}

TEST(HostileTileInput, TypedPositionsGiveATileOrSayTheyCannotBeRead) {
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"", ""},
        {"-", "-"},
        {" 999:99:9999999", "-999:99:99.9999"},
        {"N999\xB0 99' 99.9999\"", "W999\xB0 99' 99.9999\""},
        {"S   \xB0    '        \"", "E   \xB0    '        \""},
        {std::string(200, '9'), std::string(200, ' ')},
        {" 1e9:00:00.0000", " nan:00:00.0000"},
        {"\t", "x"},
    };
    for (const auto& [latitude, longitude] : typed) {
        SCOPED_TRACE(latitude + " / " + longitude);
        bmtest::Env env;
        // The first dialog gets the typed latitude in control 1000 and longitude in control 1001;
        // the second answer covers the dialog that follows.
        env.dialogs.answer(platform::kIdOk, {{1000, latitude}, {1001, longitude}});
        env.dialogs.answer(platform::kIdOk);
        bm::GOCO(env.p());
        // Two opened dialogs means the position gave a tile; its control 1000 must then hold an
        // 8-character name such as VMR03N18.
        const bool located = env.dialogs.opened.size() == 2;
        if (located) {
            EXPECT_EQ(env.dialogs.opened[1].second.at(1000).text.size(), 8u);
        } else {
            // Otherwise the last Debug line must say the position cannot be read.
            ASSERT_FALSE(env.window.debugLines.empty());
            EXPECT_NE(env.window.debugLines.back().find("cannot be read"), std::string::npos);
        }
    }
}

}  // namespace
