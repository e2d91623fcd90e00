// Everything the program keeps between commands, in one object that main() owns and every
// command takes by reference. Fixed sizes throughout: nothing here grows per square.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/file_door.h"
#include "common/file_lock.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tile/new_file_choices.h"
#include "tile/random.h"

namespace bm {

inline constexpr int kGridSize = 256;
inline constexpr int kSquareCount = kGridSize * kGridSize;
inline constexpr float kNoTileNorth = 500.0f;        // north edge meaning "no tile"
inline constexpr float kSquareWidth = 0.0147059f;    // degrees of longitude per square
inline constexpr float kSquareHeight = 0.0110295f;   // degrees of latitude per square
inline constexpr std::int32_t kNotSampled = -9998;   // elevation layer: not sampled
inline constexpr std::int32_t kSeaElevation = -9999; // elevation data's value for sea

// Square (column, row), both 1..256, column fastest: the order of memory and of every file.
inline constexpr int squareIndex(int column, int row) { return (row - 1) * kGridSize + (column - 1); }
inline constexpr bool inGrid(int column, int row) {
    return column >= 1 && column <= kGridSize && row >= 1 && row <= kGridSize;
}

struct TileFrame {
    float north = kNoTileNorth;
    float west = 0.0f;
    float south = 0.0f;
    float east = 0.0f;
    float squareWidth = 0.0f;
    float squareHeight = 0.0f;
    std::int32_t column = 0;
    std::int32_t row = 0;
    bool hasTile() const { return north != kNoTileNorth; }
};

struct StartTile {
    float north = 50.625f;
    float west = 7.5f;
    std::int32_t column = 3;
    std::int32_t row = 18;
};

struct ClassGrid {
    std::array<std::uint8_t, kSquareCount> cells{};
    std::uint8_t& at(int column, int row) { return cells[static_cast<std::size_t>(squareIndex(column, row))]; }
    std::uint8_t at(int column, int row) const { return cells[static_cast<std::size_t>(squareIndex(column, row))]; }
    // Stores the low 8 bits of a class value.
    void set(int column, int row, int value) { at(column, row) = static_cast<std::uint8_t>(value & 0xFF); }
};

// Work layers 1..8.
enum LayerId : int {
    kForestLayer = 1, kCountLayer2 = 2, kCityLayer = 3, kCountLayer4 = 4,
    kLandLayer = 5, kWaterLayer = 6, kElevationLayer = 7, kVegetationLayer = 8,
};

struct WorkLayers {
    using Layer = std::array<std::int32_t, kSquareCount>;
    std::array<Layer, 8> layers{};
    Layer& layer(int id) { return layers[static_cast<std::size_t>(id - 1)]; }
    const Layer& layer(int id) const { return layers[static_cast<std::size_t>(id - 1)]; }
    std::int32_t& at(int id, int column, int row) { return layer(id)[static_cast<std::size_t>(squareIndex(column, row))]; }
    std::int32_t at(int id, int column, int row) const { return layer(id)[static_cast<std::size_t>(squareIndex(column, row))]; }
};

struct Characteristics {
    float cityConstant = 0.12f;
    float woodConstant = 0.12f;
    float palmLimit = 0.0f;
    float equivHeight = 100.0f;
    bool greatLakes = false;
    bool coastUsgsOnly = false;
    bool redRocks = false;
    bool meadowTypeGrass = false;
};

// Square size and zoom state of the map window.
struct ViewState {
    std::int32_t squareSize = 2;
    float zoom = 0.0f;   // 0 whole tile, 1..4 the NW, NE, SW, SE quarter
};

// Mouse handler state kept from one event to the next.
struct MouseState {
    bool awaitingLeftRelease = false;   // after a Shift+left corner: events ignored until the button is up
    std::string statusTail;             // vegetation and layer fields of the last square inside the grid
};

// A scenery overlay file as loaded: its line count and, block by block in file order, what the
// repaint draws. Each point is already converted to the latitude and longitude it is drawn at.
struct SceneryOverlay {
    enum class Kind : std::uint8_t { River, Road, Outline };
    struct Point {
        float latitude;    // degrees
        float longitude;
    };
    struct Block {
        Kind kind;
        double refLatitude;            // degrees: the block is drawn only when this lies inside the tile
        double refLongitude;
        std::size_t firstPoint;        // into points: a move to the first, a line to each further one,
        std::size_t pointCount;        // and an outline closed back to its first
        std::size_t unreadableLine;    // an outline vertex offset on this line (from 1) does not read: skipped, noted
    };
    std::size_t lineCount = 0;
    std::vector<Block> blocks;
    std::vector<Point> points;
};

// Preferences kept in the settings file, and the loaded scenery overlay.
struct Settings {
    std::string overlayFileName = "Sceneprobe.SCA";   // up to 120 characters
    bool overlayOn = false;
    SceneryOverlay overlay;
};

// State of the editors that lives between mouse events and commands.
struct EditState {
    std::int32_t lastPickedClass = 256;    // 256: none
    bool editLogNoTileNoted = false;       // "no tile name" said once in the Debug window
    bool editLogNotHeldNoted = false;      // "tile not held" said since the grid last held a tile
    // Rectangle corners (0 = not set).
    std::int32_t corner1Column = 0, corner1Row = 0, corner2Column = 0, corner2Row = 0;
    bool globalChangeLogsEdits = false;    // global change: "Append to frc" as last confirmed
    std::int32_t transparentHeight = 2000; // Transparent Mountains: metres, as last confirmed
};

// Header values of the elevation tile as the last loads set them.
struct ElevationHeader {
    std::int32_t nrows = 0;
    std::int32_t ncols = 0;
    float ulxmap = 0.0f;   // degrees: longitude of raster column 1, latitude of raster row 1
    float ulymap = 0.0f;
    float xdim = 0.0f;     // degrees from one column (row) to the next
    float ydim = 0.0f;
};

// The elevation raster of the last load whose header gave NCOLS 4800: 4800 x 6000 samples in
// metres, of which only the block of rows and columns that the current tile's squares sample is
// held (rows north to south, column fastest). Another block is read from the same file when a
// later tile or header needs it, as long as the file has not changed.
struct ElevationRaster {
    bool read = false;             // false: never read, every sample 0
    std::string path;
    FileStamp stamp;               // the file as it was when read
    std::int32_t firstColumn = 1, lastColumn = 0, firstRow = 1, lastRow = 0;   // the block, 1-based, inclusive
    std::vector<std::int16_t> samples;

    bool holds(std::int32_t column, std::int32_t row) const {
        return column >= firstColumn && column <= lastColumn && row >= firstRow && row <= lastRow;
    }
    std::int16_t at(std::int32_t column, std::int32_t row) const {
        const auto width = static_cast<std::size_t>(lastColumn - firstColumn + 1);
        return samples[static_cast<std::size_t>(row - firstRow) * width + static_cast<std::size_t>(column - firstColumn)];
    }
};

// The loaded elevation tile.
struct ElevationTile {
    ElevationHeader header;
    ElevationRaster raster;
};

// State the generator keeps from one use to the next.
struct GeneratorState {
    FillMode fillMode;                         // new-file dialog's fill mode
    SourceSelection sources;                   // new-file dialog's source selection
    float workingElevation = 0.0f;             // metres; carried from square to square and between generations
    std::int32_t ruleResult = 0;               // class argument of the rule calls; carried likewise
    float forestMaximum = 0.0f;                // set by each classification pass
    std::string elevationDir;                  // elevation tile directory ("" = working directory)
    bool elevationDirRead = false;             // BRINDLEMOOR_ELEVATION_DIR looked at (once per run)
    ElevationTile elevation;
};

struct Program {
    Program(platform::Window& w, platform::Dialogs& d, platform::System& s) : window(w), dialogs(d), system(s) {
        locking.whileWaiting([this](LockWait stage) { showLockWait(stage); });
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    platform::Window& window;
    platform::Dialogs& dialogs;
    platform::System& system;

    TileFrame frame;
    std::string tileName;                      // empty until a tile was read or created
    // The tile whose squares the grid holds: set by a completed Read or fill, cleared by Close. A
    // tile chosen but not filled (a cancelled or failed Create new file) leaves it alone, so the
    // grid is never written over that tile's files.
    std::string gridTileName;
    StartTile startTile;
    ClassGrid grid;
    WorkLayers layers;
    bool elevationLoaded = false;
    bool useGeoData = false;
    bool coastClassSelector = false;
    std::array<std::int32_t, 257> replacement{};   // entries 1..255 used
    Ranmar random;
    Characteristics characteristics;
    ViewState view;
    MouseState mouse;
    Settings settings;
    EditState edit;
    GeneratorState generator;
    // This run's file locks: where a folder gives none, the first file met is named once.
    Locking locking{[this](const std::string& text) { debugText(text); }};

    bool gridHoldsTile() const { return frame.hasTile() && !tileName.empty() && gridTileName == tileName; }
    // A completed Read or fill: the grid now holds the current tile.
    void holdTile() {
        gridTileName = tileName;
        edit.editLogNotHeldNoted = false;
    }

    // Repaint of the map window, set by the map view at start-up (tile/ and generator/ reach it here).
    std::function<void()> draw;
    void repaint() { if (draw) draw(); }

    // A free-text line to the Debug window: one blank, then the text.
    void debugText(const std::string& text) { window.debugLine(" " + text); }
    // A wait for another instance's lock is busy, as other long work is: a wait cursor, the
    // window painted, the user's input dropped.
    void showLockWait(LockWait stage) {
        if (stage == LockWait::begins) window.beginBusy();
        if (stage == LockWait::ends)
            window.endBusy();
        else
            window.keepPainted();
    }
    // The mended orderly stop: an "Error" message naming the error, the same line in the Debug window.
    void reportError(const std::string& message) {
        debugText(message);
        window.messageBox("Error", message);
    }
};

}  // namespace bm
