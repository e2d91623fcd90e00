#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error.h"
#include "mapview/bitmap_check.h"
#include "mapview/bitmap_io.h"
#include "mapview/draw.h"
#include "mapview/settings.h"
#include "mapview/startup.h"
#include "platform/qt/image_canvas.h"
#include "resources/dialog_ids.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/syscall_shims.h"
#include "support/tile_fixture.h"
#include "tile/class_catalogue.h"
#include "tile/edit_log.h"

namespace {

namespace fs = std::filesystem;
namespace dlg = resources::dlg;

class BitmapIo : public ::testing::Test {
protected:
    void SetUp() override {
        auto& p = env.p();
        bmtest::setTileVMR03N18(p);
        p.view.squareSize = 1;
        p.view.zoom = 0.0f;
        env.window.imageCanvas.resize(276, 256);
        p.draw = [this] {
            ++repaints;
            bm::DRAW(env.p());
        };
    }
    void import(bool storeInHistory) {
        env.dialogs.answer(platform::kIdOk, {}, {{1009, storeInHistory}});
        bm::IMP(env.p());
    }
    std::vector<bm::EditRecord> editLog() { return bm::readEditLog("VMR03N18.frc").records; }
    std::vector<int> openedDialogs() {
        std::vector<int> ids;
        for (const auto& [id, values] : env.dialogs.opened) ids.push_back(id);
        return ids;
    }

    bmtest::Env env;
    int repaints = 0;
};

TEST_F(BitmapIo, ExportThenImportKeepsClassesUpToSharedColours) {
    auto& grid = env.p().grid;
    // class -> class after the round trip: colours shared with a lower class 0..149 take that class.
    const std::vector<std::pair<int, int>> classes = {
        {0, 0}, {5, 5}, {22, 22}, {27, 22}, {12, 12}, {14, 12}, {142, 142}, {149, 12}, {150, 150}, {200, 12}, {252, 252}, {254, 254},
    };
    for (std::size_t i = 0; i < classes.size(); ++i) grid.set(static_cast<int>(i) + 1, 7, classes[i].first);
    env.p().repaint();
    bm::EXP(env.p());

    // A 276 x 256 bitmap file.
    const std::string bmp = bmtest::readFile("VMR03N18.BMP");
    ASSERT_GE(bmp.size(), 26u);
    std::int32_t width = 0, height = 0;
    std::memcpy(&width, bmp.data() + 18, 4);
    std::memcpy(&height, bmp.data() + 22, 4);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(width, 276);
    EXPECT_EQ(std::abs(height), 256);

    import(true);
    std::vector<bm::EditRecord> changed;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        EXPECT_EQ(grid.at(column, 7), classes[i].second) << "class " << classes[i].first;
        if (classes[i].first != classes[i].second) changed.push_back({column, 7, classes[i].second});
    }
    EXPECT_EQ(editLog(), changed);
    EXPECT_EQ(repaints, 2);
}

TEST_F(BitmapIo, PaintedPixelsBecomeTheirClassAndOnlyChangesAreLogged) {
    auto& grid = env.p().grid;
    grid.set(6, 10, 3);
    grid.set(7, 10, 5);
    env.p().repaint();
    auto& canvas = env.window.imageCanvas;
    canvas.fillRect(4, 9, 4, 9, bm::kColourTable[5]);     // square (5, 10): water painted as class 5
    canvas.fillRect(5, 9, 5, 9, 0x123456);                // square (6, 10): a colour no class has
    canvas.fillRect(6, 9, 6, 9, bm::kColourTable[5]);     // square (7, 10): already class 5
    canvas.fillRect(256, 0, 275, 255, bm::kColourTable[5]);   // legend: ignored
    bm::EXP(env.p());
    env.p().repaint();

    import(true);
    EXPECT_EQ(grid.at(5, 10), 5);
    EXPECT_EQ(grid.at(6, 10), 3);
    EXPECT_EQ(grid.at(7, 10), 5);
    EXPECT_EQ(editLog(), (std::vector<bm::EditRecord>{{5, 10, 5}}));
    EXPECT_EQ(canvas.pixel(5, 9), bm::kColourTable[3]);   // the repaint replaced the loaded picture
}

TEST_F(BitmapIo, WithoutTheCheckBoxNoEditLogIsCreated) {
    env.p().repaint();
    env.window.imageCanvas.fillRect(0, 0, 9, 9, bm::kColourTable[41]);
    bm::EXP(env.p());
    import(false);
    EXPECT_EQ(env.p().grid.at(10, 10), 41);
    EXPECT_FALSE(fs::exists("VMR03N18.frc"));
}

TEST_F(BitmapIo, WrongSquareSizeOrZoomShowsTheNoticeOnly) {
    for (auto [size, zoom] : {std::pair{2, 0.0f}, {1, 1.0f}, {1, 4.0f}}) {
        env.dialogs.opened.clear();
        env.p().view.squareSize = size;
        env.p().view.zoom = zoom;
        env.p().grid.set(1, 1, 0);
        bm::EXP(env.p());
        EXPECT_FALSE(fs::exists("VMR03N18.BMP"));
        env.window.imageCanvas.fillRect(0, 0, 0, 0, bm::kColourTable[5]);
        import(true);
        EXPECT_EQ(env.p().grid.at(1, 1), 0);
        EXPECT_EQ(openedDialogs(), (std::vector<int>{116, 116}));
        env.dialogs.answers.clear();
    }
    EXPECT_EQ(repaints, 0);
}

TEST_F(BitmapIo, CancelOrAnUnloadableBitmapChangesNothing) {
    env.p().repaint();
    env.window.imageCanvas.fillRect(0, 0, 255, 255, bm::kColourTable[5]);
    bm::EXP(env.p());
    repaints = 0;

    env.dialogs.answer(platform::kIdCancel, {}, {{1009, true}});
    bm::IMP(env.p());
    EXPECT_EQ(env.p().grid.at(1, 1), 0);
    EXPECT_EQ(repaints, 0);

    bmtest::writeFile("VMR03N18.BMP", "not a bitmap");
    try {
        import(true);
        ADD_FAILURE() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_NE(std::string(e.what()).find("VMR03N18.BMP"), std::string::npos);
    }
    fs::remove("VMR03N18.BMP");
    EXPECT_THROW(import(true), bm::Error);
    EXPECT_EQ(env.p().grid.at(1, 1), 0);
    EXPECT_EQ(repaints, 0);
    EXPECT_FALSE(fs::exists("VMR03N18.frc"));
}

// Only a grid that holds the tile replaces its bitmap; a failed save leaves the old one whole.
TEST_F(BitmapIo, ExportKeepsTheOldBitmapUnlessANewOneIsSavedWhole) {
    auto& p = env.p();
    p.grid.set(1, 1, 5);
    p.repaint();
    bm::EXP(p);
    const std::string old = bmtest::readFile("VMR03N18.BMP");
    ASSERT_GT(old.size(), 200'000u);
    p.grid.set(1, 1, 6);
    p.repaint();

    p.gridTileName.clear();   // VMR03N18 chosen again, not filled
    bm::EXP(p);
    ASSERT_EQ(env.window.messages.size(), 1u);
    EXPECT_EQ(env.window.messages[0].second, "Export Image: tile VMR03N18 has not been read or filled, nothing written");
    EXPECT_TRUE(bmtest::readFile("VMR03N18.BMP") == old);   // no dump of 200 kB on failure

    p.gridTileName = "VMR03N18";
    const int code = bmtest::failsUnderFileSizeLimit(100'000, "Cannot write file: VMR03N18.BMP (File too large)", [&] {
        bm::EXP(p);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(bmtest::readFile("VMR03N18.BMP") == old);   // no dump of 200 kB on failure
    EXPECT_EQ(bmtest::fileNames(), std::vector<std::string>{"VMR03N18.BMP"});
}

// A log that cannot take every record (here a file size limit, as a full disk) gets none, and no
// square changes: the map shows the grid as it was, not the loaded picture.
TEST_F(BitmapIo, AnImportWhoseRecordsCannotBeLoggedChangesNoSquare) {
    auto& p = env.p();
    p.repaint();
    env.window.imageCanvas.fillRect(0, 0, 9, 9, bm::kColourTable[5]);   // 100 squares to change
    bm::EXP(p);
    p.repaint();
    const std::string old = "   1   1   9\r\n";
    bmtest::writeFile("VMR03N18.frc", old);
    const bm::ClassGrid before = p.grid;
    const int code = bmtest::runWithFileSizeLimit(old.size() + 3 * 14, [&] {
        try {
            import(true);
            return 1;
        } catch (const bm::Error& e) {
            if (std::string(e.what()) != "Cannot write file: VMR03N18.frc (File too large)") return 2;
        }
        if (p.grid.cells != before.cells) return 3;
        if (env.window.imageCanvas.pixel(0, 0) != bm::kColourTable[0]) return 4;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), old);
}

// The tile's bitmap may be imported onto a grid that does not hold the tile, but its changes are
// then not written to the tile's edit log.
TEST_F(BitmapIo, ImportOntoAGridThatDoesNotHoldTheTileIsNotLogged) {
    auto& p = env.p();
    p.repaint();
    env.window.imageCanvas.fillRect(0, 0, 9, 9, bm::kColourTable[5]);
    bm::EXP(p);
    p.gridTileName.clear();   // Create new file of this tile cancelled
    import(true);
    EXPECT_EQ(p.grid.at(10, 10), 5);
    EXPECT_FALSE(fs::exists("VMR03N18.frc"));
    EXPECT_EQ(env.window.debugLines,
              std::vector<std::string>{" Tile VMR03N18 has not been read or filled: edits are not written to its edit log"});
}

// A failed export says why, as every writer does, and leaves no temporary.
TEST_F(BitmapIo, AFailedExportGivesTheReason) {
    auto& p = env.p();
    p.repaint();
    fs::create_directory("VMR03N18.BMP");
    try {
        bm::EXP(p);
        ADD_FAILURE() << "no error";
    } catch (const bm::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write file: VMR03N18.BMP (Is a directory)");
    }
    EXPECT_TRUE(fs::is_directory("VMR03N18.BMP"));
    EXPECT_EQ(bmtest::fileNames(), std::vector<std::string>{"VMR03N18.BMP"});

    const int code = bmtest::runOnSmallDisk(100'000, [&] {
        try {
            bm::EXP(p);
            return 1;
        } catch (const bm::Error& e) {
            if (std::string(e.what()) != "Cannot write file: VMR03N18.BMP (No space left on device)") return 2;
            return bmtest::fileNames().empty() ? 0 : 3;
        }
    });
    if (code == bmtest::kNoSmallDisk) GTEST_SKIP() << "no small disk on this machine";
    EXPECT_EQ(code, 0);
}

// ---- Damaged map bitmaps --------------------------------------------------------------------

std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(std::int64_t v) { return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>((v >> 16) & 0xFFFF)); }
std::string with16(std::string bytes, std::size_t at, int v) { return bytes.replace(at, 2, le16(v)); }
std::string with32(std::string bytes, std::size_t at, std::int64_t v) { return bytes.replace(at, 4, le32(v)); }

// A bitmap file around an info header, a colour table and the pixel rows, the pixels right after
// the table.
std::string bitmapFile(const std::string& info, const std::string& colours, const std::string& pixels) {
    const auto offset = static_cast<std::int64_t>(14 + info.size() + colours.size());
    return "BM" + le32(offset + static_cast<std::int64_t>(pixels.size())) + le32(0) + le32(offset) + info + colours + pixels;
}
std::string infoHeader(std::int32_t width, std::int32_t height, int bits, int compression, int colours = 0) {
    return le32(40) + le32(width) + le32(height) + le16(1) + le16(bits) + le32(compression) + le32(0) + le32(2835) +
           le32(2835) + le32(colours) + le32(0);
}

const platform::Rgb kClass28 = bm::kColourTable[28];
// Colour tables of 2^bits entries, each class 28's colour.
std::string colourTable(int bits) {
    std::string table;
    for (int i = 0; i < (1 << bits); ++i) table += {char(kClass28 & 0xFF), char((kClass28 >> 8) & 0xFF), char(kClass28 >> 16), 0};
    return table;
}
// One row of 276 pixels: two runs of `colour` (255 + 21 pixels) and the row's end.
std::string runLengthRow(char colour) { return std::string{'\xff', colour, 21, colour, 0, 0}; }
// `count` such rows.
std::string runLengthRows(char colour, int count) {
    std::string rows;
    for (int row = 0; row < count; ++row) rows += runLengthRow(colour);
    return rows;
}
// 276 x 256 pixels, every row so, then the end mark.
std::string runLengthRows(char colour) { return runLengthRows(colour, 256) + std::string{0, 1}; }
// A 276 x 256 RLE8 bitmap of these runs, every colour class 28's.
std::string rle8(const std::string& runs, std::int32_t height = 256) {
    return bitmapFile(infoHeader(276, height, 8, 1), colourTable(8), runs);
}
// Colour tables of 2^bits greys, each of its own: a pixel shows which colour it was given.
std::string greys(int bits) {
    std::string table;
    for (int i = 0; i < (1 << bits); ++i) table += {char(i), char(i), char(i), 0};
    return table;
}
std::string greyRle(int bits, const std::string& runs) {
    return bitmapFile(infoHeader(276, 256, bits, bits == 8 ? 1 : 2), greys(bits), runs);
}
const std::string kEndMark{0, 1};
const std::string kRowEnd{0, 0};
std::string move(int right, int down) { return std::string{0, 2, static_cast<char>(right), static_cast<char>(down)}; }

// Run-length bitmaps whose runs leave pixels without a colour, and each such way of leaving them.
struct BareRuns {
    std::string bytes;
    const char* error;
};
std::vector<BareRuns> bareRunLengthBitmaps() {
    return {
        {greyRle(8, kEndMark), "its run-length rows leave 70,656 pixels without a colour"},
        {greyRle(8, runLengthRows(1, 10) + kEndMark), "its run-length rows leave 67,896 pixels without a colour"},
        {greyRle(8, std::string{'\xff', 1, 20, 1} + kRowEnd + runLengthRows(1, 255) + kEndMark),
         "its run-length rows leave 1 pixel without a colour"},
        {greyRle(8, std::string{'\xff', 1} + move(5, 0) + std::string{16, 1} + kRowEnd + runLengthRows(1, 255) + kEndMark),
         "its run-length rows leave 5 pixels without a colour"},
        {greyRle(8, move(0, 1) + runLengthRows(1, 255) + kEndMark), "its run-length rows leave 276 pixels without a colour"},
        {greyRle(4, kEndMark), "its run-length rows leave 70,656 pixels without a colour"},
    };
}

class DamagedBitmap : public BitmapIo {
protected:
    void SetUp() override {
        BitmapIo::SetUp();
        env.p().grid.cells.fill(28);
        env.p().repaint();
        bm::EXP(env.p());
        whole = bmtest::readFile("VMR03N18.BMP");
        env.p().grid.cells.fill(5);
        env.p().repaint();
        repaints = 0;
    }
    // The message of the import of `bytes`, "" when it imports.
    std::string importOf(const std::string& bytes) {
        bmtest::writeFile("VMR03N18.BMP", bytes);
        return bmtest::errorOf([&] { import(true); });
    }
    std::string whole;   // 276 x 256, 24 bits, class 28 everywhere
};

// Whatever the file's headers promise and the file does not hold is refused before any pixel is
// drawn: no square changes, nothing is logged, and the Error names the file and what is wrong.
TEST_F(DamagedBitmap, IsRefusedBeforeAnySquareChanges) {
    ASSERT_EQ(whole.size(), 212'022u);
    const std::string wholeRle8 = rle8(runLengthRows(1));
    struct Case { std::string bytes; std::string error; };
    const Case cases[] = {
        {whole.substr(0, whole.size() / 2), "cut short, 106,011 of 212,022 bytes"},
        {whole.substr(0, whole.size() - 1), "cut short, 212,021 of 212,022 bytes"},
        {whole.substr(0, 54 + 828), "cut short, 882 of 212,022 bytes"},
        {whole.substr(0, 60), "cut short, 60 of 212,022 bytes"},
        {whole.substr(0, 54), "cut short, 54 of 212,022 bytes"},   // its headers alone
        {whole.substr(0, 30), "cut short in its headers, 30 of 54 bytes"},
        {whole.substr(0, 10), "cut short in its headers, 10 of at least 26 bytes"},
        {"", "empty, not a bitmap"},
        {with32(whole, 22, 300), "cut short, 212,022 of 248,454 bytes"},   // 300 rows promised, 256 held
        {with32(whole, 22, -300), "cut short, 212,022 of 248,454 bytes"},
        {with32(whole, 10, 20), "pixel offset 20 inside its headers of 54 bytes"},
        {with32(whole, 10, 154), "cut short, 212,022 of 212,122 bytes"},
        {with32(whole, 10, 300'000), "pixel offset 300,000 beyond the end of its 212,022 bytes"},
        {with32(whole, 10, 0x80000000), "pixel offset 2,147,483,648, which cannot be read"},   // negative to the loader
        {"MB" + whole.substr(2), "not a bitmap"},
        {"GIF89a" + std::string(100, '\0'), "not a bitmap"},
        {with32(whole, 14, 52), "an info header of 52 bytes, which cannot be read"},
        {with16(whole, 28, 12), "12 bits per pixel, which cannot be read"},
        {with16(whole, 26, 2), "2 colour planes, which cannot be read"},
        {with32(whole, 30, 4), "JPEG compression at 24 bits per pixel, which cannot be read"},
        {with32(whole, 30, 1), "RLE8 compression at 24 bits per pixel, which cannot be read"},
        {with32(whole, 18, 0), "an impossible size of 0 x 256 pixels"},
        {with32(whole, 18, -276), "an impossible size of -276 x 256 pixels"},
        {with32(whole, 22, 0), "an impossible size of 276 x 0 pixels"},
        {with32(whole, 22, INT32_MIN), "an impossible size of 276 x -2147483648 pixels"},
        {with32(with32(whole, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF), "too large to load, 2,147,483,647 x 2,147,483,647 pixels"},
        {bitmapFile(infoHeader(276, 256, 8, 0, 300), colourTable(8) + std::string(176, '\0'), std::string(276 * 256, 1)),
         "a colour table of 300 colours, which cannot be read"},
        {wholeRle8.substr(0, wholeRle8.size() / 2), "cut short, its run-length rows unfinished at 1,308 bytes"},
        {wholeRle8.substr(0, wholeRle8.size() - 4), "cut short, its run-length rows unfinished at 2,612 bytes"},   // no last row end
        {with32(whole, 14, 1), "an info header of 1 byte, which cannot be read"},
        {rle8(runLengthRows(1), -256), "top-down RLE8 compression, which cannot be read"},
        {with16(wholeRle8, 28, 1), "RLE8 compression at 1 bit per pixel, which cannot be read"},
        {rle8(std::string{'\xff', 1, 22, 1} + kRowEnd + runLengthRows(1, 255) + kEndMark),
         "its run-length rows run past their width of 276 pixels"},
        // Moves that move nothing, more than any picture of this size needs.
        {rle8([] {
             std::string runs;
             for (int k = 0; k < 40'000; ++k) runs += move(0, 0);
             return runs;
         }() + runLengthRows(1)),
         "its run-length rows run on past the 141,826 bytes its pixels can take"},
    };
    auto& p = env.p();
    const bm::ClassGrid before = p.grid;
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (const BareRuns& bare : bareRunLengthBitmaps()) all.push_back({bare.bytes, bare.error});
    for (const Case& c : all) {
        SCOPED_TRACE(c.error);
        p.grid = before;
        bm::DRAW(p);
        fs::remove("VMR03N18.frc");
        EXPECT_EQ(importOf(c.bytes), "VMR03N18.BMP: " + c.error);
        EXPECT_TRUE(p.grid.cells == before.cells);
        EXPECT_EQ(env.window.imageCanvas.pixel(0, 255), bm::kColourTable[5]);   // nothing drawn, bottom row first
        EXPECT_FALSE(fs::exists("VMR03N18.frc"));
    }
    EXPECT_EQ(repaints, 0);
    EXPECT_TRUE(env.window.debugLines.empty());
}

// Whole bitmaps of every form the loader reads import as before, bytes after the rows and all.
TEST_F(DamagedBitmap, WholeBitmapsStillImport) {
    const std::string pixels = whole.substr(54);
    std::string thirtyTwoBits;
    for (std::size_t i = 0; i < pixels.size(); i += 3) thirtyTwoBits += pixels.substr(i, 3) + '\0';   // no row padding at 276 x 3
    const std::string cases[] = {
        whole,
        whole + std::string(100, '\xff'),
        bitmapFile(le32(12) + le16(276) + le16(256) + le16(1) + le16(24), "", pixels),
        bitmapFile(with32(infoHeader(276, 256, 24, 0), 0, 108) + std::string(68, '\0'), "", pixels),
        bitmapFile(with32(infoHeader(276, 256, 24, 0), 0, 124) + std::string(84, '\0'), "", pixels),
        bitmapFile(infoHeader(276, 256, 32, 3), le32(0xFF0000) + le32(0xFF00) + le32(0xFF), thirtyTwoBits),
        bitmapFile(infoHeader(276, 256, 8, 0), colourTable(8), std::string(276 * 256, 1)),
        bitmapFile(infoHeader(276, 256, 8, 1), colourTable(8), runLengthRows(1)),
        bitmapFile(infoHeader(276, 256, 4, 2), colourTable(4), runLengthRows(0x11)),
        // Rows of pixels as they are (255, padded to a whole word) and a run; a move that moves
        // nothing; the last row ended by the end mark alone; bytes after the end mark.
        rle8([] {
            std::string runs;
            for (int row = 0; row < 256; ++row) runs += std::string{0, '\xff'} + std::string(255, 1) + '\0' + std::string{21, 1} + kRowEnd;
            return runs + kEndMark;
        }()),
        rle8(std::string{'\xff', 1} + move(0, 0) + std::string{21, 1} + kRowEnd + runLengthRows(1, 255) + kEndMark),
        rle8(runLengthRows(1, 255) + std::string{'\xff', 1, 21, 1} + kEndMark),
        rle8(runLengthRows(1) + std::string(100, '\xff')),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        fs::remove("VMR03N18.frc");
        env.p().grid.cells.fill(5);
        EXPECT_EQ(importOf(bytes), "");
        EXPECT_TRUE(std::all_of(env.p().grid.cells.begin(), env.p().grid.cells.end(), [](auto c) { return c == 28; }));
        EXPECT_EQ(editLog().size(), 65'536u);
    }
}

// A picture smaller than the map changes only the squares it covers: beyond it the canvas holds
// the map as drawn, no pixel of the file (read back, class 14 would become 12, whose colour it shares).
TEST_F(BitmapIo, ASmallerPictureChangesOnlyTheSquaresItCovers) {
    auto& p = env.p();
    p.grid.cells.fill(14);
    p.repaint();
    const platform::Rgb five = bm::kColourTable[5];
    std::string rows;
    for (int k = 0; k < 100 * 50; ++k) rows += {char(five & 0xFF), char((five >> 8) & 0xFF), char(five >> 16)};
    bmtest::writeFile("VMR03N18.BMP", bitmapFile(infoHeader(100, 50, 24, 0), "", rows));
    import(true);
    EXPECT_EQ(p.grid.at(1, 1), 5);
    EXPECT_EQ(p.grid.at(100, 50), 5);
    EXPECT_EQ(p.grid.at(101, 1), 14);
    EXPECT_EQ(p.grid.at(1, 51), 14);
    EXPECT_EQ(p.grid.at(256, 256), 14);
    EXPECT_EQ(editLog().size(), 5'000u);
}

// A bitmap file far larger than its headers promise (sparse files) is read no further than they
// promise: reads past that fail here, and the memory taken stays small. 700 MB of zeros are no
// bitmap from their first two bytes; a whole bitmap with 700 MB after it imports.
TEST_F(DamagedBitmap, OnlyWhatTheHeadersPromiseIsRead) {
    const bmtest::shims::Reset reset;
    const struct {
        std::string start;
        std::uint64_t readable;
        const char* error;
    } cases[] = {
        {"", 64 << 10, "VMR03N18.BMP: not a bitmap"},
        {whole, whole.size(), ""},
        {rle8(runLengthRows(1)), rle8(runLengthRows(1)).size(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        env.p().grid.cells.fill(5);
        bmtest::writeFile("VMR03N18.BMP", c.start);
        fs::resize_file("VMR03N18.BMP", 700'000'000);
        bmtest::shims::failReadsOf("VMR03N18.BMP", c.readable);
        const long growth = bmtest::peakMemoryGrowthKiB([&] { bmtest::errorOf([&] { import(false); }); });
        EXPECT_GE(growth, 0);
        EXPECT_LT(growth, 20 * 1024) << "KiB";
        bmtest::shims::failReadsOf("VMR03N18.BMP", c.readable);
        EXPECT_EQ(bmtest::errorOf([&] { import(false); }), c.error);
        EXPECT_EQ(env.p().grid.at(1, 1), *c.error ? 5 : 28);
    }
}

// A file that reports no size (a kernel file) and holds a whole bitmap imports: it is read as far
// as the headers promise, however many reads that takes.
TEST_F(DamagedBitmap, AFileThatTellsNoSizeIsReadAsFarAsItsHeadersPromise) {
    const bmtest::shims::Reset reset;
    for (const std::string& bitmap : {whole, rle8(runLengthRows(1))}) {
        SCOPED_TRACE(bitmap.size());
        env.p().grid.cells.fill(5);
        bmtest::writeFile("VMR03N18.BMP", "");
        bmtest::shims::endlessReadsOf("VMR03N18.BMP", bitmap);
        EXPECT_EQ(bmtest::errorOf([&] { import(false); }), "");
        EXPECT_EQ(env.p().grid.at(1, 1), 28);
    }
}

// A bitmap whose headers promise more than memory holds is refused naming the command and the
// file, and nothing changes.
TEST(MapBitmap, NoMemoryForItNamesTheCommandAndTheFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's heap takes no address space limit";
#endif
    bmtest::Env env;
    auto& p = env.p();
    bmtest::writeFile(bm::kSettingsFile, "IXF=    3\r\nLon=   7.5000\r\nIYF=   18\r\nLat=  50.6250\r\nPix=    1\r\n");
    bm::startProgram(p);
    bmtest::setTileVMR03N18(p);
    p.holdTile();
    p.grid.cells.fill(5);
    // 16384 x 16384 pixels of 24 bits, the 805 MB of rows there (a sparse file).
    const std::string headers = bitmapFile(infoHeader(16384, 16384, 24, 0), "", "");
    bmtest::writeFile("VMR03N18.BMP", headers);
    fs::resize_file("VMR03N18.BMP", headers.size() + 16384ull * 16384 * 3);
    const int code = bmtest::runInChild([&] {
        if (!bmtest::limitMemoryGrowth(256u << 20)) return 3;
        env.dialogs.answer(dlg::importBitmap::kApply, {}, {{dlg::importBitmap::kStoreInHistory, true}});
        env.window.choose(3, 4);   // Action > Import Image
        if (env.window.messages.size() != 1 ||
            env.window.messages[0].second != "Import Image: not enough memory to read VMR03N18.BMP")
            return 1;
        return p.grid.at(1, 1) == 5 && !fs::exists("VMR03N18.frc") ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

// What the image loader makes of `bytes`, as a hash of the 276 x 256 pixels it draws, decoded in a
// child process whose heap gives out memory filled with `fill`'s complement: a pixel the loader
// does not set shows what memory held.
std::uint64_t decodedOnMemoryOf(const std::string& bytes, int fill) {
    int fds[2];
    if (::pipe(fds) != 0) return 0;
    const int code = bmtest::runInChild([&] {
        ::mallopt(M_PERTURB, fill);
        platform::ImageCanvas canvas;
        canvas.resize(276, 256);
        if (!canvas.loadBitmapBytes(bytes, 0, 0)) return 1;
        std::uint64_t hash = 14695981039346656037ull;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 276; ++x) hash = (hash ^ canvas.pixel(x, y)) * 1099511628211ull;
        return ::write(fds[1], &hash, sizeof hash) == sizeof hash ? 0 : 1;
    });
    std::uint64_t hash = 0;
    if (code != 0 || ::read(fds[0], &hash, sizeof hash) != sizeof hash) hash = 0;
    ::close(fds[0]);
    ::close(fds[1]);
    return hash;
}

// A run-length bitmap is accepted exactly when the loader makes the same pixels of it on any
// memory: decoded twice on differently filled memory, those refused for bare pixels come out
// different (whatever memory held), the whole ones the same.
TEST(RunLengthBitmaps, AcceptedExactlyWhenTheLoaderSetsEveryPixel) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's heap does not fill memory as asked";
#endif
    bmtest::TempDir dir;
    std::vector<std::string> bitmaps = {greyRle(8, runLengthRows(1)), greyRle(4, runLengthRows(0x11)),
                                        greyRle(8, std::string{'\xff', 1} + move(0, 0) + std::string{21, 1} + kRowEnd +
                                                       runLengthRows(1, 255) + kEndMark)};
    for (const BareRuns& bare : bareRunLengthBitmaps()) bitmaps.push_back(bare.bytes);
    for (const std::string& bytes : bitmaps) {
        SCOPED_TRACE(bytes.size());
        bmtest::writeFile("map.BMP", bytes);
        const auto file = bm::openForReadingOnce("map.BMP", bm::IfMissing::absent);
        const bool accepted = bmtest::errorOf([&] { bm::readBitmapFile(file->fd, "map.BMP"); }).empty();
        const std::uint64_t once = decodedOnMemoryOf(bytes, 0xF1);
        ASSERT_NE(once, 0u);
        EXPECT_EQ(accepted, once == decodedOnMemoryOf(bytes, 0xF2));
    }
}

TEST_F(BitmapIo, WithoutTileNameNothingIsWrittenOrRead) {
    env.p().tileName.clear();
    bm::EXP(env.p());
    env.dialogs.answer(platform::kIdOk, {}, {{1009, true}});
    bm::IMP(env.p());
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
    EXPECT_TRUE(env.dialogs.opened.empty());
    EXPECT_EQ(env.window.debugLines.size(), 2u);
}

}  // namespace
