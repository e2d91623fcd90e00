/*
 * Implements the "Create new file" command: NEWBIN fixes the square size, makes sure a tile is
 * current, runs the new-file dialog and then the characteristics dialog, and finally generates the
 * tile's class grid under a busy cursor. Both dialogs read their controls into a ControlValues map
 * and parse every value before storing any of it into the Program, so a parse error changes
 * nothing. Generation runs elevation loading and sampling, base fill, the selected sources, the
 * optional classification pass, the replacement table and the optional edit-log replay, in that
 * order. A GenerationState snapshot taken just before generation is written back if any step
 * throws.
 */
#include "generator/new_file.h"

#include <array>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/fields.h"
#include "common/file_door.h"
#include "generator/base_fill.h"
#include "generator/classification_pass.h"
#include "generator/source_readers.h"
#include "resources/dialog_ids.h"
#include "tile/class_catalogue.h"
#include "tile/edit_log.h"
#include "tile/file_menu.h"
#include "tile/tile_dialog.h"

namespace bm {

namespace {

using platform::ControlValues;
namespace dlg = resources::dlg;

// ---- Position dialog -------------------------------------------------------------------------

// Moves the program's own tile frame and name from the start tile until Create; Cancel leaves no
// tile current.
bool runPositionDialog(Program& program) {
    if (runTileDialog(program, kPositionDialog, program.frame, program.tileName)) return true;
    program.frame.north = kNoTileNorth;
    return false;
}

// ---- New-file dialog -------------------------------------------------------------------------

constexpr int kClassList = dlg::newFile::kClassList;
constexpr int kUsgsBox = dlg::newFile::kUsgs;
constexpr int kUseGeoDataBox = dlg::newFile::kUseGeoData;
constexpr int kReadForceBox = dlg::newFile::kReadForce;

// Only the four random-fill buttons give a mode here; every other button, OK included, gives
// nullopt, and NEWFILEDLG then decides the mode from the class list.
std::optional<FillMode> randomFillMode(int button) {
    switch (button) {
    case dlg::newFile::kRandomForest: return FillMode::random(RandomFill::Forest);
    case dlg::newFile::kRandomFields: return FillMode::random(RandomFill::Fields);
    case dlg::newFile::kRandomPlains: return FillMode::random(RandomFill::Plains);
    case dlg::newFile::kRandomDesert: return FillMode::random(RandomFill::Desert);
    default: return std::nullopt;
    }
}

// ---- Characteristics dialog ------------------------------------------------------------------

constexpr std::array<const char*, 9> kConstantEntries = {
    "0.08 extremely dense", "0.09 very dense", "0.10 dense",       "0.11 bit dense",        "0.12 normal",
    "0.13 bit sparse",      "0.14 sparse",     "0.15 very sparse", "0.16 extremely sparse",
};
constexpr std::array<const char*, 6> kHeightEntries = {"100.0 m", "120.0 m", "140.0 m",
                                                       "160.0 m", "180.0 m", "200.0 m"};

// Pairs a palm radio button with the palm limit it stores when checked.
struct PalmRadio {
    int id;
    float limit;
};
// From top to bottom as the dialog shows them.
constexpr std::array<PalmRadio, 15> kPalmRadios = {{
    {dlg::characteristics::kPalmsUpTo51, 51.0f}, {dlg::characteristics::kPalmsUpTo50, 50.0f},
    {dlg::characteristics::kPalmsUpTo49, 49.0f}, {dlg::characteristics::kPalmsUpTo48, 48.0f},
    {dlg::characteristics::kPalmsUpTo47, 47.0f}, {dlg::characteristics::kPalmsUpTo46, 46.0f},
    {dlg::characteristics::kPalmsUpTo45, 45.0f}, {dlg::characteristics::kPalmsUpTo44, 44.0f},
    {dlg::characteristics::kPalmsUpTo43, 43.0f}, {dlg::characteristics::kPalmsUpTo42, 42.0f},
    {dlg::characteristics::kPalmsUpTo41, 41.0f}, {dlg::characteristics::kPalmsUpTo40, 40.0f},
    {dlg::characteristics::kPalmsUpTo39, 39.0f}, {dlg::characteristics::kPalmsUpTo38, 38.0f},
    {dlg::characteristics::kPalmsUpTo37, 37.0f},
}};
// Matches the 45.0 fallback used when no radio reads as checked.
constexpr int kDefaultPalmRadio = dlg::characteristics::kPalmsUpTo45;

template <std::size_t N>
std::vector<std::string> listLines(const std::array<const char*, N>& entries) {
    std::vector<std::string> lines;
    // Each entry is fitted to 30 characters before it becomes a list line.
    for (const char* e : entries) lines.push_back(fitWidth(e, 30));
    return lines;
}

// The leading number of a chosen list line; blank reads 0.
float listNumber(const ControlValues& values, int listId, std::size_t width, const char* field) {
    // Only the first `width` characters are parsed, which cuts off the words after the number:
    // "0.12 normal" at width 4 reads "0.12", and "140.0 m" at width 6 reads "140.0 ".
    const std::string text = fitWidth(values.at(listId).chosen, width);
    const auto value = parseFloat(text);
    if (!value) throw Error("Not a number in \"" + std::string(field) + "\": " + trimRight(text));
    return *value;
}

// Runs the dialog; false on Cancel. Nothing is stored unless every number reads.
bool runCharacteristicsDialog(Program& program) {
    using namespace dlg::characteristics;
    ControlValues values;
    values[kCityList].lines = listLines(kConstantEntries);
    values[kWoodList].lines = listLines(kConstantEntries);
    values[kHeightList].lines = listLines(kHeightEntries);
    // The palm radio for 45 always starts checked and the four boxes always start cleared,
    // whatever the program's current characteristics hold.
    for (const PalmRadio& radio : kPalmRadios) values[radio.id].checked = radio.id == kDefaultPalmRadio;
    for (int box : {kGreatLakes, kCoastUsgsOnly, kRedRocks, kMeadowTypeGrass}) values[box].checked = false;

    // Any result other than OK counts as Cancel and stores nothing.
    if (program.dialogs.run(kId, values) != platform::kIdOk) return false;

    // All three numbers are parsed before the first assignment, so a throw from any of them leaves
    // the characteristics unchanged.
    const float city = listNumber(values, kCityList, 4, "City constant");
    const float wood = listNumber(values, kWoodList, 4, "Wood constant");
    const float height = listNumber(values, kHeightList, 6, "Equiv. height");
    Characteristics& ch = program.characteristics;
    ch.cityConstant = city;
    ch.woodConstant = wood;
    // The climate latitude divides by it: without a usable choice the value stays.
    if (height > 0.0f) ch.equivHeight = height;
    // The radios are scanned top to bottom and the first checked one wins; with none checked, the
    // limit stays 45.
    ch.palmLimit = 45.0f;
    for (const PalmRadio& radio : kPalmRadios)
        if (values[radio.id].checked) {
            ch.palmLimit = radio.limit;
            break;
        }
    ch.greatLakes = values[kGreatLakes].checked;
    ch.coastUsgsOnly = values[kCoastUsgsOnly].checked;
    ch.redRocks = values[kRedRocks].checked;
    ch.meadowTypeGrass = values[kMeadowTypeGrass].checked;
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

    // Copies every Program value that generate() can change, including the random stream, so that
    // a retry after a failure starts from the same draws.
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

// Replacement runs after every fill and source step, so it acts on the classes they produced. The
// edit log is replayed last, so its records set squares over everything generated before.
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
    // Kept so that OK with a blank class line returns the mode the caller passed in.
    const FillMode incoming = fillMode;
    SourceSelection& sources = program.generator.sources;
    // Cleared before the dialog runs, so Cancel returns these four as false.
    readText = readEnc = usgs = false;
    sources.readText = sources.readEnc = sources.usgs = false;

    ControlValues values;
    values[kClassList].lines.assign(kClassDescriptions.begin(), kClassDescriptions.end());
    for (const SourceFile& source : kSourceFiles) values[source.controlId].checked = false;
    values[kUsgsBox].checked = false;
    values[kReadForceBox].checked = false;
    // Every source box starts unchecked, while Use GeoData shows the program's current setting.
    values[kUseGeoDataBox].checked = program.useGeoData;

    const int button = program.dialogs.run(dlg::newFile::kId, values);
    // On Cancel only the flags cleared above have changed; the other source choices and Use
    // GeoData keep their old values.
    if (button == platform::kIdCancel) {
        fillMode = FillMode::cancelled();
        return;
    }

    // Read the class line before anything is stored, so that a bad line changes nothing.
    std::optional<FillMode> mode = randomFillMode(button);
    if (button == platform::kIdOk) {
        // Only the first three characters are read as the class number. An all-blank field keeps
        // the incoming mode; an unreadable or negative number throws before any source choice is
        // stored.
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

    // The member pointer of each SourceFile selects which SourceSelection flag its check box sets.
    for (const SourceFile& source : kSourceFiles) sources.*source.selected = values[source.controlId].checked;
    sources.usgs = values[kUsgsBox].checked;
    sources.readForce = values[kReadForceBox].checked;
    program.useGeoData = values[kUseGeoDataBox].checked;
    readEnc = sources.readEnc;
    readText = sources.readText;
    usgs = sources.usgs;
    readForce = sources.readForce;
    // An empty mode here means the button was neither OK nor a random fill, and fillMode is left
    // as it came in.
    if (mode) fillMode = *mode;
}

void applyReplacementTable(Program& program) {
    // Grid indices run 1..kGridSize inclusive in both directions.
    for (int i = 1; i <= kGridSize; ++i)
        for (int j = 1; j <= kGridSize; ++j) {
            const int cls = program.grid.at(i, j);
            // Class 0 is never replaced, and an entry of 0 means no replacement. Each square is
            // looked up once, so with 3→5 and 5→7 a square of class 3 becomes 5, not 7.
            if (cls != 0 && program.replacement[static_cast<std::size_t>(cls)] != 0)
                program.grid.set(i, j, program.replacement[static_cast<std::size_t>(cls)]);
        }
}

void replayEditLog(Program& program) {
    const std::string path = editLogName(program.tileName);
    EditLogContents log;
    try {
        log = readEditLog(path, IfMissing::createEmpty, &program.locking);
    } catch (const std::bad_alloc&) {
        // An allocation failure while reading is turned into an error that names the log file.
        throw noMemoryToRead(path);
    }
    // Readable records are applied before anything is reported, so the warnings below never stop
    // the replay.
    applyEditLog(program.grid, log.records);
    // Records the replay passes over are said: they would be lost without a word, and every later
    // append lands behind them.
    if (log.crOnlyLine)
        program.debugText(path + ": line " + withThousands(*log.crOnlyLine) +
                          " holds lines ended by CR alone; only its first record is replayed");
    if (const auto& stop = log.stoppedAt) {
        // For example, a stop with linesAfter 1 gives "it and the 1 line after it are not
        // replayed", and a stop with linesAfter 0 gives "it is not replayed".
        const std::string after = stop->linesAfter == 0 ? "it is not replayed"
                                  : "it and the " + withThousands(stop->linesAfter) +
                                        (stop->linesAfter == 1 ? " line" : " lines") + " after it are not replayed";
        program.debugText(path + ": line " + withThousands(stop->line) + " cannot be read; " + after);
    }
}

void NEWBIN(Program& program) {
    // Set on every run, before any dialog, even when the command is cancelled later.
    program.frame.squareWidth = kSquareWidth;
    program.frame.squareHeight = kSquareHeight;
    // The position dialog appears only when no tile is current; Cancel there ends the command.
    if (!program.frame.hasTile() && !runPositionDialog(program)) return;

    setFileMenuTileState(program);
    setMapTitleForTile(program);

    bool readText = false, readEnc = false, usgs = false, readForce = false;
    // The generator's own fillMode is passed by reference, so a Cancel stores the cancelled mode
    // into it, and that is what the next line checks.
    NEWFILEDLG(program, program.generator.fillMode, readText, readEnc, usgs, readForce);
    if (program.generator.fillMode.isCancelled()) return;
    if (!runCharacteristicsDialog(program)) return;

    // Holds the busy state for the rest of the command, including while an exception unwinds.
    const platform::BusyScope busy(program.window);
    // The snapshot is taken only after both dialogs, so their changes stay even if generation
    // fails.
    const auto before = std::make_unique<GenerationState>(program);
    try {
        generate(program, readForce);
    } catch (...) {
        before->restore(program);
        throw;
    }
    // Reached only when generation succeeded.
    program.holdTile();
    program.repaint();
}

}  // namespace bm
