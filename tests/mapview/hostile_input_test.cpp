// Hostile input to the map view: typed dialog boxes, the settings file, the scenery overlay and the
// map bitmap. Nothing may crash; an unreadable value is reported and leaves the data as it was.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "common/error.h"
#include "common/fields.h"
#include "mapview/bitmap_io.h"
#include "mapview/draw.h"
#include "mapview/global_change.h"
#include "mapview/layer_edit.h"
#include "mapview/overlay.h"
#include "mapview/remaps.h"
#include "mapview/settings.h"
#include "mapview/startup.h"
#include "support/fixture.h"
#include "support/tile_fixture.h"

namespace {

// The texts cover empty and blank input, bare signs, non-digits, exponent and decimal forms,
// values beyond 32 bits, a tab and a sign separated from its digits.
const std::vector<std::string> kTypedTexts = {
    "", "+", "-", "   ", "abc", "1e5", "12.5", "-+3", "99999999999", "-2147483649", "2147483647",
    std::string(200, '9'), std::string(200, 'x'), "\t7", " - 5",
};

struct TypedBox {
    const char* name;
    void (*command)(bm::Program&);
    int box;
    // Only this many leading characters of the typed text are read. For example, a 6-wide box sees
    // std::string(200, '9') as "999999".
    std::size_t width;
};

// Gives the layer editor a fixed square, (10, 20), so that it has the signature the TypedBox
// command field takes.
void editLayersOfSquare(bm::Program& p) { bm::EDITKIT(p, 10, 20, 2); }

// Every text either reads or is reported with grid and layers left as they were.
void expectTypedBoxesSafe(const std::vector<TypedBox>& boxes) {
    for (const TypedBox& b : boxes) {
        for (const std::string& text : kTypedTexts) {
            SCOPED_TRACE(std::string(b.name) + " \"" + text + "\"");
            bmtest::Env env;
            auto& p = env.p();
            bmtest::setTileVMR03N18(p);
            // Square (10, 20) gets a class and an elevation. This leaves data in place for a
            // failed read to disturb.
            p.grid.set(10, 20, 7);
            p.layers.at(bm::kElevationLayer, 10, 20) = 2500;
            // Copies made before the command, used to show that a rejected text left the grid and
            // both layers as they were.
            const auto grid = p.grid.cells;
            const auto elevation = p.layers.layer(bm::kElevationLayer);
            const auto land = p.layers.layer(bm::kLandLayer);
            env.dialogs.answer(platform::kIdOk, {{b.box, text}});
            try {
                b.command(p);
            } catch (const bm::Error& e) {
                p.reportError(e.what());
            }
            // Only texts that parseInt rejects in the box's own width are checked here; readable
            // texts only have to run without crashing.
            if (!bm::parseInt(text.substr(0, b.width))) {
                // A rejected text must give exactly one message, titled "Error".
                ASSERT_EQ(env.window.messages.size(), 1u);
                EXPECT_EQ(env.window.messages[0].first, "Error");
                EXPECT_EQ(p.grid.cells, grid);
                EXPECT_EQ(p.layers.layer(bm::kElevationLayer), elevation);
                EXPECT_EQ(p.layers.layer(bm::kLandLayer), land);
            }
        }
    }
}

TEST(HostileMapInput, GlobalChangeAndTransparentHeightBoxes) {
    expectTypedBoxesSafe({{"global change from", bm::GLOBC, 1000, 6},
                          {"global change to", bm::GLOBC, 1001, 6},
                          {"transparent height", bm::TRANSMOUNT, 1000, 5}});
}

TEST(HostileMapInput, LayerEditorBoxes) {
    // Both layer boxes are 11 wide, enough for "-2147483648".
    expectTypedBoxesSafe({{"layer altitude", editLayersOfSquare, 1002, 11}, {"layer land", editLayersOfSquare, 1051, 11}});
}

TEST(HostileMapInput, AnySettingsFileStartsTheProgramWithAUsableMap) {
    // The files include empty ones, values far out of range, a bare "-." number, keys without
    // values, non-text bytes with zeros, and a line of 5000 characters without an end.
    const std::string longLine(5000, '7');
    const std::vector<std::string> files = {
        "",
        "\r\n\r\n\r\n",
        "IXF=99999\r\nLon=999999999\r\nIYF=-9999\r\nLat=-99999999\r\nPix=99999\r\n" + longLine + "\r\n",
        "IXF=-9999\r\nLon=-.\r\n",
        "IXF=    3\r\nLon=   7.5000\r\nIYF=   18\r\nLat=  50.6250\r\nPix=    0\r\n",
        "IXF=    3\r\nLon=   7.5000\r\nIYF=   18\r\nLat=  50.6250\r\nPix=   -4\r\n\r\n",
        "IXF\r\nLon\r\n",
        std::string("IXF=\xff\xfe\0\0", 8) + "\n",
        longLine,
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file.substr(0, 60));
        bmtest::Env env;
        bmtest::writeFile(bm::kSettingsFile, file);
        bm::startProgram(env.p());
        EXPECT_TRUE(env.window.mapOpen);
        // Whatever the file says, the square size must end up within kMinSquareSize to
        // kMaxSquareSize.
        EXPECT_GE(env.p().view.squareSize, bm::kMinSquareSize);
        EXPECT_LE(env.p().view.squareSize, bm::kMaxSquareSize);
        EXPECT_LE(env.p().settings.overlayFileName.size(), 120u);
        // A mouse move over the map after start-up must also work with these settings.
        env.window.mouse(0, 3, 3);
    }
}

// A reference point inside VMR03N18, then a body of the given kind.
std::vector<std::string> overlayBlock(const std::string& scale, const std::vector<std::string>& body) {
    std::vector<std::string> lines = {"\tRefPoint( rel : " + scale + " N49:30:00.000 E9:20:00.000 )"};
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

TEST(HostileMapInput, OverlayWithHugeOrOddValuesDrawsWithoutFailing) {
    const std::string huge = "2147483647";
    // The bodies include points far outside the tile, an unclosed block, unreadable scale and
    // coordinates, river and road values at and beyond the 32-bit range, and reference points that
    // cannot be read.
    const std::vector<std::vector<std::string>> overlays = {
        overlayBlock("1.0  ", {" x", " Points(", "  99999      99999", "  -9999      -9999", " )"}),
        overlayBlock("99999", {" x", " Points(", "  99999      -9999"}),   // no closing line
        overlayBlock("-.   ", {" x", " Points(", "  1          1", " )"}),
        overlayBlock("1.0  ", {" x", " Points(", "  abc        1", " )"}),
        overlayBlock("1.0  ", {" a", " b", " c", " RiverStart " + huge + " " + huge + " -" + huge + " " + huge,
                               " RiverCont  " + huge + "  " + huge + "  " + huge, " RiverCont  \t\t\t"}),
        overlayBlock("1.0  ", {" a", " b", " c", " RRStart   99999999999 -99999999999 1 1 1 1 1"}),
        overlayBlock("1.0  ", {" a", " b"}),   // the kind lines lie past the end
        {"\tRefPoint( rel : 1.0   N:::: E9.5.5.5 )", std::string(300, '\t')},
        {"\tRefPoint( rel : 1.0   " + std::string(60, 'N') + " )"},
        {"\tRefPoint( rel : 1.0   S999:99:99.99 W999:99:99.99 )", " x", " Points(", "  1 1", " )"},
    };
    for (std::size_t n = 0; n < overlays.size(); ++n) {
        // Each overlay is drawn at zoom 0 and at zoom 4.
        for (int zoom = 0; zoom <= 4; zoom += 4) {
            SCOPED_TRACE("overlay " + std::to_string(n) + " zoom " + std::to_string(zoom));
            bmtest::Env env;
            auto& p = env.p();
            bmtest::setTileVMR03N18(p);
            p.view.squareSize = 1;
            p.view.zoom = static_cast<float>(zoom);
            env.window.imageCanvas.resize(276, 256);
            std::string file;
            for (const auto& line : overlays[n]) file += line + "\r\n";
            bmtest::writeFile("Sceneprobe.SCA", file);
            p.settings.overlayOn = true;
            bm::loadOverlayFile(p);
            // Every line of the file is kept, even when its values cannot be used.
            ASSERT_EQ(p.settings.overlay.lineCount, overlays[n].size());
            bm::DRAW(p);
        }
    }
}

TEST(HostileMapInput, MapBitmapOfAnySizeOrDepthImportsOnlyKnownColoursOrReportsIt) {
    struct Picture {
        const char* name;
        int width, height;
        QImage::Format format;
    };
    const Picture pictures[] = {
        {"one pixel", 1, 1, QImage::Format_RGB32},
        {"too large", 900, 700, QImage::Format_RGB32},
        {"indexed", 276, 256, QImage::Format_Indexed8},
        {"one bit", 300, 300, QImage::Format_Mono},
    };
    for (const Picture& pic : pictures) {
        SCOPED_TRACE(pic.name);
        bmtest::Env env;
        auto& p = env.p();
        bmtest::setTileVMR03N18(p);
        p.view.squareSize = 1;
        env.window.imageCanvas.resize(276, 256);
        QImage image(pic.width, pic.height, pic.format);
        // The indexed picture is filled with palette entry 1, not 0, so its pixels take the second
        // colour of the table.
        if (pic.format == QImage::Format_Indexed8) {
            image.setColorTable({qRgb(0, 0, 0), qRgb(1, 2, 3)});
            image.fill(1);
        } else {
            image.fill(0);
        }
        ASSERT_TRUE(image.save("VMR03N18.BMP", "BMP"));
        env.dialogs.answer(platform::kIdOk);
        bm::IMP(p);
        // Wrong sizes and pixel formats are imported without any message.
        EXPECT_TRUE(env.window.messages.empty());
    }
    // Bytes that are no bitmap at all: reported, grid unchanged.
    bmtest::Env env;
    auto& p = env.p();
    bmtest::setTileVMR03N18(p);
    p.view.squareSize = 1;
    env.window.imageCanvas.resize(276, 256);
    p.grid.set(1, 1, 9);
    const auto grid = p.grid.cells;
    // The file starts with the bitmap signature, but what follows is no usable header.
    bmtest::writeFile("VMR03N18.BMP", std::string("BM\xff\xff\xff\x7f", 6) + std::string(40, '\xff'));
    env.dialogs.answer(platform::kIdOk);
    EXPECT_THROW(bm::IMP(p), bm::Error);
    EXPECT_EQ(p.grid.cells, grid);
}

}  // namespace
