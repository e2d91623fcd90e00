#include "generator/new_file.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/fields.h"
#include "common/text_file.h"
#include "generator/base_fill.h"
#include "generator/classification_pass.h"
#include "generator/source_readers.h"
#include "tile/class_catalogue.h"
#include "tile/edit_log.h"
#include "tile/file_menu.h"
#include "tile/read_command.h"
#include "tile/tile_model.h"

namespace bm {

namespace {

using platform::ControlValues;

constexpr int kPositionDialog = 101;
constexpr int kCharacteristicsDialog = 104;
constexpr int kNewFileDialog = 106;

// ---- Position dialog -------------------------------------------------------------------------

// Shows the tile of the frame until Create or Cancel; the stepping buttons move it first.
bool runPositionDialog(Program& program) {
    TileFrame& frame = program.frame;
    frameFromStartTile(program);
    for (;;) {
        // Unlike the tile selection dialog, this one keeps the west edge within -180..180.
        if (frame.west < -180.0f) frame.west += 360.0f;
        if (frame.west > 180.0f) frame.west -= 360.0f;
        frame.south = frame.north - 2.8125f;
        frame.east = frame.west + 3.75f;
        program.tileName = tileNameFor(frame.column, frame.row);

        ControlValues values;
        const std::pair<int, float> edges[] = {
            {1000, frame.north}, {1001, frame.south}, {1002, frame.west}, {1003, frame.east}};
        for (const auto& [id, edge] : edges) values[id] = {formatDecimal(edge, 9, 4), false, false, {}, {}};
        values[1027] = {program.tileName, false, false, {}, {}};

        const int button = program.dialogs.run(kPositionDialog, values);
        if (button == platform::kIdOk) return true;
        if (button == platform::kIdCancel) {
            frame.north = kNoTileNorth;
            return false;
        }
        stepTile(frame, button);
    }
}

// ---- New-file dialog -------------------------------------------------------------------------

constexpr int kClassList = 1008;
constexpr int kUsgsBox = 1011;
constexpr int kUseGeoDataBox = 1034;
constexpr int kReadForceBox = 1026;

// The four random fill buttons.
constexpr int kRandomForestButton = 1004, kRandomFieldsButton = 1005, kRandomPlainsButton = 1006,
              kRandomDesertButton = 1007;

std::optional<FillMode> randomFillMode(int button) {
    switch (button) {
    case kRandomForestButton: return FillMode::random(RandomFill::Forest);
    case kRandomFieldsButton: return FillMode::random(RandomFill::Fields);
    case kRandomPlainsButton: return FillMode::random(RandomFill::Plains);
    case kRandomDesertButton: return FillMode::random(RandomFill::Desert);
    default: return std::nullopt;
    }
}

// ---- Characteristics dialog ------------------------------------------------------------------

constexpr int kCityList = 1008;
constexpr int kWoodList = 1020;
constexpr int kHeightList = 1042;

constexpr std::array<const char*, 9> kConstantEntries = {
    "0.08 extremely dense", "0.09 very dense", "0.10 dense",       "0.11 bit dense",        "0.12 normal",
    "0.13 bit sparse",      "0.14 sparse",     "0.15 very sparse", "0.16 extremely sparse",
};
constexpr std::array<const char*, 6> kHeightEntries = {"100.0 m", "120.0 m", "140.0 m",
                                                       "160.0 m", "180.0 m", "200.0 m"};

struct PalmRadio {
    int id;
    float limit;
};
// From top to bottom as the dialog shows them.
constexpr std::array<PalmRadio, 15> kPalmRadios = {{
    {1056, 51.0f}, {1055, 50.0f}, {1021, 49.0f}, {1026, 48.0f}, {1022, 47.0f}, {1027, 46.0f}, {1023, 45.0f},
    {1028, 44.0f}, {1024, 43.0f}, {1029, 42.0f}, {1025, 41.0f}, {1030, 40.0f}, {1031, 39.0f}, {1032, 38.0f},
    {1033, 37.0f},
}};
constexpr int kDefaultPalmRadio = 1023;

template <std::size_t N>
std::vector<std::string> listLines(const std::array<const char*, N>& entries) {
    std::vector<std::string> lines;
    for (const char* e : entries) lines.push_back(fitWidth(e, 30));
    return lines;
}

// The leading number of a chosen list line; blank reads 0.
float listNumber(const ControlValues& values, int listId, std::size_t width, const char* field) {
    const std::string text = fitWidth(values.at(listId).chosen, width);
    const auto value = parseFloat(text);
    if (!value) throw Error("Not a number in \"" + std::string(field) + "\": " + trimRight(text));
    return *value;
}

// Runs the dialog; false on Cancel. Nothing is stored unless every number reads.
bool runCharacteristicsDialog(Program& program) {
    ControlValues values;
    values[kCityList].lines = listLines(kConstantEntries);
    values[kWoodList].lines = listLines(kConstantEntries);
    values[kHeightList].lines = listLines(kHeightEntries);
    for (const PalmRadio& radio : kPalmRadios) values[radio.id].checked = radio.id == kDefaultPalmRadio;
    for (int box : {1009, 1010, 1011, 1012}) values[box].checked = false;

    if (program.dialogs.run(kCharacteristicsDialog, values) != platform::kIdOk) return false;

    const float city = listNumber(values, kCityList, 4, "City constant");
    const float wood = listNumber(values, kWoodList, 4, "Wood constant");
    const float height = listNumber(values, kHeightList, 6, "Equiv. height");
    Characteristics& ch = program.characteristics;
    ch.cityConstant = city;
    ch.woodConstant = wood;
    // The climate latitude divides by it: without a usable choice the value stays.
    if (height > 0.0f) ch.equivHeight = height;
    ch.palmLimit = 45.0f;
    for (const PalmRadio& radio : kPalmRadios)
        if (values[radio.id].checked) {
            ch.palmLimit = radio.limit;
            break;
        }
    ch.greatLakes = values[1009].checked;
    ch.coastUsgsOnly = values[1010].checked;
    ch.redRocks = values[1011].checked;
    ch.meadowTypeGrass = values[1012].checked;
    return true;
}

// ---- Generation ------------------------------------------------------------------------------

// What the generation may change, kept so that a failed generation leaves it as it was.
struct GenerationState {
    ClassGrid grid;
    WorkLayers layers;
    bool elevationLoaded = false;
    bool coastClassSelector = false;
    float forestMaximum = 0.0f;
    float workingElevation = 0.0f;
    std::int32_t ruleResult = 0;
    Ranmar random;

    explicit GenerationState(const Program& p)
        : grid(p.grid), layers(p.layers), elevationLoaded(p.elevationLoaded),
          coastClassSelector(p.coastClassSelector), forestMaximum(p.generator.forestMaximum),
          workingElevation(p.generator.workingElevation), ruleResult(p.generator.ruleResult), random(p.random) {}

    void restore(Program& p) const {
        p.grid = grid;
        p.layers = layers;
        p.elevationLoaded = elevationLoaded;
        p.coastClassSelector = coastClassSelector;
        p.generator.forestMaximum = forestMaximum;
        p.generator.workingElevation = workingElevation;
        p.generator.ruleResult = ruleResult;
        p.random = random;
    }
};

void generate(Program& program, bool readForce) {
    loadElevationTile(program);
    sampleElevations(program);
    baseFill(program, program.random);
    readSources(program, program.random);
    if (program.useGeoData)
        classificationPass({program.grid, program.layers, program.frame.north, program.characteristics,
                            program.generator, program.coastClassSelector},
                           program.random);
    applyReplacementTable(program);
    if (readForce) replayEditLog(program);
}

}  // namespace

void NEWFILEDLG(Program& program, FillMode& fillMode, bool& readText, bool& readEnc, bool& usgs, bool& readForce) {
    const FillMode incoming = fillMode;
    SourceSelection& sources = program.generator.sources;
    readText = readEnc = usgs = false;
    sources.readText = sources.readEnc = sources.usgs = false;

    ControlValues values;
    values[kClassList].lines.assign(kClassDescriptions.begin(), kClassDescriptions.end());
    for (const SourceFile& source : kSourceFiles) values[source.controlId].checked = false;
    values[kUsgsBox].checked = false;
    values[kReadForceBox].checked = false;
    values[kUseGeoDataBox].checked = program.useGeoData;

    const int button = program.dialogs.run(kNewFileDialog, values);
    if (button == platform::kIdCancel) {
        fillMode = FillMode::cancelled();
        return;
    }

    // Read the class line before anything is stored, so that a bad line changes nothing.
    std::optional<FillMode> mode = randomFillMode(button);
    if (button == platform::kIdOk) {
        const std::string code = fitWidth(values[kClassList].chosen, 3);
        if (code.find_first_not_of(' ') == std::string::npos) {
            mode = incoming;
        } else {
            const auto cls = parseInt(code);
            if (!cls || *cls < 0)
                throw Error("Not a class number in \"Select texture\": " + trimRight(values[kClassList].chosen));
            mode = FillMode::oneClass(*cls);
        }
    }

    for (const SourceFile& source : kSourceFiles) sources.*source.selected = values[source.controlId].checked;
    sources.usgs = values[kUsgsBox].checked;
    sources.readForce = values[kReadForceBox].checked;
    program.useGeoData = values[kUseGeoDataBox].checked;
    readEnc = sources.readEnc;
    readText = sources.readText;
    usgs = sources.usgs;
    readForce = sources.readForce;
    if (mode) fillMode = *mode;
}

void applyReplacementTable(Program& program) {
    for (int i = 1; i <= kGridSize; ++i)
        for (int j = 1; j <= kGridSize; ++j) {
            const int cls = program.grid.at(i, j);
            if (cls != 0 && program.replacement[static_cast<std::size_t>(cls)] != 0)
                program.grid.set(i, j, program.replacement[static_cast<std::size_t>(cls)]);
        }
}

void replayEditLog(Program& program) {
    const std::string path = editLogName(program);
    createIfMissing(path);
    applyEditLog(program.grid, readEditLog(path));
}

void NEWBIN(Program& program) {
    program.frame.squareWidth = kSquareWidth;
    program.frame.squareHeight = kSquareHeight;
    if (!program.frame.hasTile() && !runPositionDialog(program)) return;

    setFileMenuTileState(program);
    setMapTitleForTile(program);

    bool readText = false, readEnc = false, usgs = false, readForce = false;
    NEWFILEDLG(program, program.generator.fillMode, readText, readEnc, usgs, readForce);
    if (program.generator.fillMode.isCancelled()) return;
    if (!runCharacteristicsDialog(program)) return;

    const platform::BusyScope busy(program.window);
    const auto before = std::make_unique<GenerationState>(program);
    try {
        generate(program, readForce);
    } catch (...) {
        before->restore(program);
        throw;
    }
    program.gridTileName = program.tileName;
    program.repaint();
}

}  // namespace bm
