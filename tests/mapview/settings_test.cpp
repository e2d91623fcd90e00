#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "common/error.h"
#include "mapview/settings.h"
#include "mapview/startup.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/syscall_shims.h"
#include "tile/class_catalogue.h"

namespace {

using bmtest::Env;

constexpr int kSet = 1, kCancel = 2;
constexpr int kName = 1000, kMakeDefault = 1009, kOverlay = 1010, kSize1 = 1021, kSize4 = 1024, kSatellite = 1026;

const std::string kDefaultFile =
    "IXF=    3\r\nLon=   7.5000\r\nIYF=   18\r\nLat=  50.6250\r\nPix=    2\r\nSceneprobe.SCA\r\n";

struct Read {
    bm::StartTile start;
    int size;
    std::string name;
};

Read readFrom(const std::string& content) {
    Env env;
    bmtest::writeFile(bm::kSettingsFile, content);
    bm::readSettings(env.p());
    EXPECT_TRUE(env.window.messages.empty());
    return {env.p().startTile, env.p().view.squareSize, env.p().settings.overlayFileName};
}

TEST(SettingsFile, MissingFileIsCreatedAndDefaultsStay) {
    Env env;
    bm::readSettings(env.p());
    EXPECT_TRUE(std::filesystem::exists(bm::kSettingsFile));
    EXPECT_EQ(bmtest::readFile(bm::kSettingsFile), "");
    EXPECT_EQ(env.p().startTile.column, 3);
    EXPECT_EQ(env.p().startTile.west, 7.5f);
    EXPECT_EQ(env.p().startTile.row, 18);
    EXPECT_EQ(env.p().startTile.north, 50.625f);
    EXPECT_EQ(env.p().view.squareSize, 2);
    EXPECT_EQ(env.p().settings.overlayFileName, "Sceneprobe.SCA");
}

TEST(SettingsFile, RecordsReadUntilTheFirstThatDoesNot) {
    const struct {
        const char* content;
        int column;
        float west;
        int row;
        float north;
        int size;
        const char* name;
    } cases[] = {
        {"IXF=   10\r\nLon=  33.7500\r\nIYF=  -12\r\nLat= -30.9375\r\nPix=    4\r\n/data/x y.SCA  \r\n", 10, 33.75f, -12,
         -30.9375f, 4, "/data/x y.SCA"},
        // Only three records: the rest keep their defaults.
        {"IXF=    5\nLon=  11.2500\nIYF=   20\n", 5, 11.25f, 20, 50.625f, 2, "Sceneprobe.SCA"},
        // Not right-aligned, and without a decimal point (four implied places); labels unchecked.
        {"IXF=7\nLon=7.5\nxxxx2 0\nLat=     75\n", 7, 7.5f, 20, 0.0075f, 2, "Sceneprobe.SCA"},
        // An unreadable number ends the reading.
        {"IXF=    4\nLon=abc\nIYF=   20\n", 4, 7.5f, 18, 50.625f, 2, "Sceneprobe.SCA"},
        // A short record reads as blank-padded: all blank is 0.
        {"IXF=\nLon\n", 0, 0.0f, 18, 50.625f, 2, "Sceneprobe.SCA"},
        // Columns after the field are not part of it.
        {"IXF=    3999\n", 3, 7.5f, 18, 50.625f, 2, "Sceneprobe.SCA"},
        // A square size the map cannot be built with keeps the default; the name is still read.
        {"IXF=    3\nLon=   7.5000\nIYF=   18\nLat=  50.6250\nPix=    0\nother.SCA\n", 3, 7.5f, 18, 50.625f, 2,
         "other.SCA"},
        {"IXF=    3\nLon=   7.5000\nIYF=   18\nLat=  50.6250\nPix=99999\n", 3, 7.5f, 18, 50.625f, 2, "Sceneprobe.SCA"},
        // An empty sixth record is an empty name.
        {"IXF=    3\nLon=   7.5000\nIYF=   18\nLat=  50.6250\nPix=   16\n\n", 3, 7.5f, 18, 50.625f, 16, ""},
    };
    for (const auto& c : cases) {
        const Read r = readFrom(c.content);
        EXPECT_EQ(r.start.column, c.column) << c.content;
        EXPECT_EQ(r.start.west, c.west) << c.content;
        EXPECT_EQ(r.start.row, c.row) << c.content;
        EXPECT_EQ(r.start.north, c.north) << c.content;
        EXPECT_EQ(r.size, c.size) << c.content;
        EXPECT_EQ(r.name, c.name) << c.content;
    }
}

TEST(SettingsFile, UnopenableFileIsReportedAndDefaultsStay) {
    Env env;
    std::filesystem::create_symlink("no-such-dir/settings", bm::kSettingsFile);   // can't be created
    bm::startProgram(env.p());
    ASSERT_EQ(env.window.messages.size(), 1u);
    EXPECT_NE(env.window.messages[0].second.find(bm::kSettingsFile), std::string::npos);
    EXPECT_EQ(env.p().view.squareSize, 2);
    EXPECT_TRUE(env.window.mapOpen);
}

TEST(OverlayFile, LoadsPaddedLinesUpToTheLimit) {
    Env env;
    env.p().settings.overlayFileName = "scenery.SCA";
    bmtest::writeFile("scenery.SCA", "short\r\n" + std::string(90, 'x') + "\nlast");
    bm::loadOverlayFile(env.p());
    EXPECT_EQ(env.p().settings.overlay.lineCount, 3u);
    EXPECT_EQ(env.window.debugLines.back(), "            3  lines SCA read");

    std::string many;
    for (int i = 0; i < 400000; ++i) many += "L\n";
    bmtest::writeFile("scenery.SCA", many);
    bm::loadOverlayFile(env.p());
    EXPECT_EQ(env.p().settings.overlay.lineCount, 399999u);

    env.p().settings.overlayFileName = "missing.SCA";
    bm::loadOverlayFile(env.p());
    EXPECT_EQ(env.p().settings.overlay.lineCount, 0u);
    EXPECT_TRUE(std::filesystem::exists("missing.SCA"));
    EXPECT_EQ(env.window.debugLines.back(), "            0  lines SCA read");
}

// Lines that run on past what an overlay can use (a sparse file: one line of 200 MB) are refused
// at 64 MiB, in bounded memory, and the overlay loaded before stays.
TEST(OverlayFile, ALineThatRunsOnIsRefusedInBoundedMemory) {
    Env env;
    env.p().settings.overlayFileName = "huge.SCA";
    bmtest::writeFile("huge.SCA", "first\nsecond\n");
    bm::loadOverlayFile(env.p());
    constexpr std::uintmax_t kLineBytes = 200'000'000;
    std::filesystem::resize_file("huge.SCA", kLineBytes);
    { std::ofstream("huge.SCA", std::ios::binary | std::ios::app) << "\nlast\n"; }

    const long growth = bmtest::peakMemoryGrowthKiB([&] {
        try {
            bm::loadOverlayFile(env.p());
        } catch (const bm::Error&) {
        }
    });
    EXPECT_GE(growth, 0);
    EXPECT_LT(growth, 100 * 1024) << "KiB";

    EXPECT_EQ(bmtest::errorOf([&] { bm::loadOverlayFile(env.p()); }), "huge.SCA: longer than 67,108,864 bytes, not read");
    EXPECT_EQ(env.p().settings.overlay.lineCount, 2u);
}

// A settings file of 20 GB without a line end (sparse) does not hold up the start: it is refused
// once its records run past 64 KiB, and every setting keeps its default.
TEST(SettingsFile, ASettingsFileWithoutLineEndsIsRefusedAtOnce) {
    Env env;
    bmtest::writeFile(bm::kSettingsFile, "IXF=   10\r\nLon=  33.7500\r\nIYF=  ");
    std::filesystem::resize_file(bm::kSettingsFile, 20ull << 30);
    // A read past its first MiB would fail, and say so.
    const bmtest::shims::Reset reset;
    bmtest::shims::failReadsOf(bm::kSettingsFile, 1 << 20);
    bm::startProgram(env.p());
    ASSERT_EQ(env.window.messages.size(), 1u);
    EXPECT_EQ(env.window.messages[0].second, "Brindlemoor.ini: longer than 65,536 bytes, not read");
    EXPECT_EQ(env.p().startTile.column, 3);
    EXPECT_EQ(env.p().startTile.west, 7.5f);
    EXPECT_TRUE(env.window.mapOpen);
}

// A started program, optionally with a tile loaded, and a settings file as given.
struct Prefs {
    Env env;
    bm::Program& p = env.p();
    explicit Prefs(bool withTile, const std::string& settings = kDefaultFile) {
        bmtest::writeFile(bm::kSettingsFile, settings);
        bm::startProgram(p);
        if (withTile) {
            p.frame = {56.25f, -11.25f, 53.4375f, -7.5f, 0.0147059f, 0.0110295f, 93, 20};
            p.tileName = "VMR93N20";
        }
        env.window.transcript.clear();
    }
    void choosePreferences() { ASSERT_TRUE(env.window.choose(5, 2)); }
    bool rebuilt() const {
        for (const auto& line : env.window.transcript)
            if (line.rfind("main window:", 0) == 0) return true;
        return false;
    }
};

TEST(Preferences, PresetsFollowTheCurrentSettings) {
    const struct { int size; int checkedId; } cases[] = {{1, kSize1}, {16, kSatellite}, {5, 0}};
    for (const auto& c : cases) {
        Prefs s(false);
        s.p.view.squareSize = c.size;
        s.p.settings.overlayOn = true;
        s.env.dialogs.answer(kCancel);
        s.choosePreferences();
        const auto& v = s.env.dialogs.opened.at(0).second;
        EXPECT_EQ(s.env.dialogs.opened[0].first, 109);
        EXPECT_TRUE(v.at(kMakeDefault).checked);
        EXPECT_TRUE(v.at(kOverlay).checked);
        EXPECT_EQ(v.at(kName).text, "Sceneprobe.SCA");
        for (int id = kSize1; id <= kSatellite; ++id) EXPECT_EQ(v.at(id).checked, id == c.checkedId) << c.size << id;
    }
}

TEST(Preferences, CancelChangesNothing) {
    Prefs s(true);
    s.env.dialogs.answer(kCancel, {{kName, "other.SCA"}}, {{kSize4, true}, {kOverlay, true}});
    s.choosePreferences();
    EXPECT_EQ(s.p.view.squareSize, 2);
    EXPECT_FALSE(s.p.settings.overlayOn);
    EXPECT_EQ(s.p.settings.overlayFileName, "Sceneprobe.SCA");
    EXPECT_EQ(bmtest::readFile(bm::kSettingsFile), kDefaultFile);
    EXPECT_FALSE(s.rebuilt());
}

TEST(Preferences, SetWithATileRewritesTheFileWithTheTileAsStart) {
    Prefs s(true, "");
    s.env.dialogs.answer(kSet);
    s.choosePreferences();
    EXPECT_EQ(bmtest::readFile(bm::kSettingsFile),
              "IXF=   93\r\nLon= -11.2500\r\nIYF=   20\r\nLat=  56.2500\r\nPix=    2\r\nSceneprobe.SCA\r\n");
    EXPECT_EQ(s.p.startTile.column, 93);
    EXPECT_EQ(s.p.startTile.west, -11.25f);
    EXPECT_EQ(s.p.startTile.row, 20);
    EXPECT_EQ(s.p.startTile.north, 56.25f);
    EXPECT_FALSE(s.rebuilt());
    EXPECT_EQ(s.env.window.imageCanvas.pixel(0, 0), 0u);   // no repaint
}

TEST(Preferences, UncheckedStartDefaultWritesTheStartTile) {
    Prefs s(true, "IXF=    9\r\nLon=  30.0000\r\nIYF=  -4\r\n");
    // The overlay name is edited while the overlay stays off: the edit is dropped.
    s.env.dialogs.answer(kSet, {{kName, "edited.SCA"}}, {{kMakeDefault, false}});
    s.choosePreferences();
    EXPECT_EQ(bmtest::readFile(bm::kSettingsFile),
              "IXF=    9\r\nLon=  30.0000\r\nIYF=   -4\r\nLat=  50.6250\r\nPix=    2\r\nSceneprobe.SCA\r\n");
    EXPECT_EQ(s.p.startTile.column, 9);
    EXPECT_EQ(s.p.settings.overlayFileName, "Sceneprobe.SCA");
}

TEST(Preferences, SizeChangeWithoutATileRebuildsButDoesNotWrite) {
    Prefs s(false);
    s.p.grid.set(1, 1, 1);
    s.env.dialogs.answer(kSet, {}, {{kSize4, true}});
    s.choosePreferences();
    EXPECT_EQ(s.p.view.squareSize, 4);
    EXPECT_TRUE(s.rebuilt());
    EXPECT_EQ(s.env.window.imageCanvas.width(), 1044);
    EXPECT_EQ(s.env.window.imageCanvas.height(), 1024);
    EXPECT_EQ(s.env.window.title, " Land Class Map ");
    EXPECT_EQ(s.env.window.imageCanvas.pixel(3, 3), bm::kColourTable[1]);
    EXPECT_EQ(s.env.window.imageCanvas.pixel(4, 0), bm::kColourTable[0]);
    EXPECT_EQ(bmtest::readFile(bm::kSettingsFile), kDefaultFile);   // the next run starts at size 2 again
    // Mouse handling goes on at the new size: pixel (5, 9) is square (2, 3).
    s.env.window.mouse(0, 5, 9);
    EXPECT_EQ(s.env.window.statusText.substr(39, 14), " ix:*** iy:***");
}

TEST(Preferences, SizeChangeWithATileResetsTheTitleAndWritesTheNewSize) {
    Prefs s(true);
    s.env.window.setMapTitle(" Land Class VMR93N20 Map ");
    s.env.dialogs.answer(kSet, {}, {{kSize1, true}});
    s.choosePreferences();
    EXPECT_EQ(s.env.window.title, " Land Class Map ");
    EXPECT_EQ(s.env.window.mainWidth, 640);
    EXPECT_NE(bmtest::readFile(bm::kSettingsFile).find("Pix=    1\r\n"), std::string::npos);
    EXPECT_TRUE(s.env.window.debugLines.empty());   // the Debug window was rebuilt
}

TEST(Preferences, OverlaySwitchedOnLoadsTheFileWithoutARepaint) {
    Prefs s(false);
    bmtest::writeFile("mine.SCA", "a\nb\n");
    s.env.dialogs.answer(kSet, {{kName, "mine.SCA"}}, {{kOverlay, true}});
    s.choosePreferences();
    EXPECT_TRUE(s.p.settings.overlayOn);
    EXPECT_EQ(s.p.settings.overlayFileName, "mine.SCA");
    EXPECT_EQ(s.p.settings.overlay.lineCount, 2u);
    EXPECT_EQ(s.env.window.debugLines.back(), "            2  lines SCA read");
    EXPECT_EQ(s.env.window.imageCanvas.pixel(0, 0), 0u);
    EXPECT_EQ(bmtest::readFile(bm::kSettingsFile), kDefaultFile);   // no tile: not written

    // Switched off again: the name stays, the buffer is not reloaded.
    s.env.dialogs.answer(kSet, {{kName, "other.SCA"}}, {{kOverlay, false}});
    s.choosePreferences();
    EXPECT_FALSE(s.p.settings.overlayOn);
    EXPECT_EQ(s.p.settings.overlayFileName, "mine.SCA");
}

// A settings file naming a device as overlay file: reported, never read (it would never end).
TEST(Preferences, OverlayNamingADeviceIsReportedNotRead) {
    Prefs s(false, "IXF=    3\r\nLon=   7.5000\r\nIYF=   18\r\nLat=  50.6250\r\nPix=    2\r\n/dev/zero\r\n");
    EXPECT_EQ(s.p.settings.overlayFileName, "/dev/zero");
    s.env.dialogs.answer(kSet, {}, {{kOverlay, true}});
    s.choosePreferences();
    ASSERT_EQ(s.env.window.messages.size(), 1u);
    EXPECT_EQ(s.env.window.messages[0].second, "/dev/zero: not a regular file, not read");
    EXPECT_EQ(s.p.settings.overlay.lineCount, 0u);
}

// The settings file is saved whole or not at all: a full disk leaves the old file, the start
// tile and the square size as they were, says so, and leaves no temporary.
TEST(Preferences, FailedSaveChangesNothing) {
    Prefs s(true);
    const int code = bmtest::runWithFileSizeLimit(40, [&] {
        s.env.dialogs.answer(kSet, {}, {{kSize4, true}});
        s.choosePreferences();
        const bool reported = s.env.window.messages.size() == 1 &&
                              s.env.window.messages[0].second == "Cannot write file: Brindlemoor.ini (File too large)";
        const bool unchanged = s.p.view.squareSize == 2 && s.p.startTile.column == 3 && !s.rebuilt();
        return reported && unchanged ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(bmtest::readFile(bm::kSettingsFile), kDefaultFile);
    EXPECT_EQ(bmtest::fileNames(), (std::vector<std::string>{bm::kSettingsFile, "ini.txt"}));
}

TEST(Preferences, UnreadableOverlayIsReportedAndTheSizeChangeStillRebuilds) {
    Prefs s(false);
    s.env.dialogs.answer(kSet, {{kName, "no-such-dir/x.SCA"}}, {{kOverlay, true}, {kSize1, true}});
    s.choosePreferences();
    ASSERT_EQ(s.env.window.messages.size(), 1u);
    EXPECT_NE(s.env.window.messages[0].second.find("no-such-dir/x.SCA"), std::string::npos);
    EXPECT_EQ(s.p.view.squareSize, 1);
    EXPECT_TRUE(s.rebuilt());
}

}  // namespace
