/*
 * Drives Create new file the way a user would, and checks what each dialog shows and what each
 * answer leaves in the program. Answers are queued on env.dialogs before create() picks the File
 * menu item, and each opened dialog takes the next answer in order: position, then new file, then
 * characteristics, with the position dialog left out once a tile is chosen. NewFileEnv wraps the
 * program's draw callback to count repaints, and DialogEnv calls the new-file dialog on its own.
 * Further tests cover the replacement table, the replay of the tile's .frc edit log, rollback
 * after a failing source and generation from sample geodata.
 */
#include "generator/new_file.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "generator/elevation_tiles.h"
#include "generator/source_readers.h"
#include "mapview/startup.h"
#include "resources/dialog_templates.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/geodata_fixture.h"
#include "tile/class_catalogue.h"
#include "tile/file_menu.h"

namespace {

using platform::ControlValue;
using platform::ControlValues;
using platform::kIdCancel;
using platform::kIdOk;

// Dialog template ids, as they appear in dialogs.opened.
constexpr int kPosition = 101;
constexpr int kCharacteristics = 104;
constexpr int kNewFile = 106;
// Control ids are per dialog, so the values repeat: 1004 is Random Forest in the new-file dialog
// and the West step in the position dialog.
constexpr int kRandomForest = 1004, kRandomFields = 1005, kRandomPlains = 1006, kRandomDesert = 1007;
constexpr int kWest = 1004, kEast = 1005, kNorth = 1006, kTenWest = 1030, kTenEast = 1031;
// kUsgsll is the box for the land cover image gusgs2_0ll.img, the file the failing-source case
// expects the error to name.
constexpr int kUseGeoData = 1034, kReadForce = 1026, kUsgs = 1011, kReadText = 1009, kUsgsll = 1054;

// Finds the catalogue line whose first three characters parse as class cls. std::stoi skips
// leading spaces and stops at the first non-digit, and it throws on a line whose start does not
// parse.
std::string catalogueLine(int cls) {
    for (const auto& line : bm::kClassDescriptions)
        if (std::stoi(line.substr(0, 3)) == cls) return line;
    throw std::invalid_argument("no catalogue line for this class");
}

// The list line that starts with `prefix` ("" when there is none).
std::string lineStarting(const ControlValue& list, const std::string& prefix) {
    for (const auto& line : list.lines)
        if (line.rfind(prefix, 0) == 0) return line;
    return {};
}

struct Choices {
    // Each string is matched against the start of a list line, so "0.15" picks the line that
    // begins with it.
    std::string city, wood, height;   // leading text of the chosen entries, "" for none
    int palmRadio = 0;                // 0: leave "Palms up to 45"
    std::vector<int> boxes;
};

// A started program whose File menu and dialogs are driven as a user would.
struct NewFileEnv : bmtest::Env {
    // Counts calls of the program's draw callback; the tests read it as the number of repaints.
    int repaints = 0;

    NewFileEnv() {
        bm::startProgram(p());
        auto draw = p().draw;
        // The wrapper keeps the previous callback by value and calls it after counting, so drawing
        // still happens.
        p().draw = [this, draw] {
            ++repaints;
            draw();
        };
    }
    // Returns whether the File menu choice was taken; the answers must already be queued, because
    // the dialogs open inside this call.
    bool create() { return window.choose(bm::kFileMenu, bm::kFileNewItem); }

    void position(int button) { dialogs.answer(button); }
    void newFile(int button, const std::vector<int>& boxes = {}, const std::string& line = {}) {
        std::vector<std::pair<int, bool>> checks;
        for (int box : boxes) checks.emplace_back(box, true);
        // Passes line as the choice of list control 1008, the class list, with each listed box
        // checked.
        dialogs.answer(button, {}, checks, line, 1008);
    }
    void characteristics(int button, const Choices& c = {}) {
        // A callback answer can edit the offered control values before it returns the button. Each
        // list choice is the first offered line that starts with the given text, or "" when none
        // does.
        dialogs.answer([button, c](int id, ControlValues& v) {
            if (!c.city.empty()) v[1008].chosen = lineStarting(v[1008], c.city);
            if (!c.wood.empty()) v[1020].chosen = lineStarting(v[1020], c.wood);
            if (!c.height.empty()) v[1042].chosen = lineStarting(v[1042], c.height);
            if (c.palmRadio) resources::setChecked(id, v, c.palmRadio, true);
            for (int box : c.boxes) v[box].checked = true;
            return button;
        });
    }
    // The whole way to a generated tile filled with one class.
    void createFilledWith(int cls, const std::vector<int>& boxes = {}) {
        // The position dialog opens only while no tile is chosen; after that the command goes
        // straight to the new-file dialog.
        if (!p().frame.hasTile()) position(kIdOk);
        newFile(kIdOk, boxes, catalogueLine(cls));
        characteristics(kIdOk);
        ASSERT_TRUE(create());
    }

    std::vector<int> openedIds() const {
        std::vector<int> ids;
        for (const auto& [id, values] : dialogs.opened) ids.push_back(id);
        return ids;
    }
    // Searches backwards from the newest opened dialog, so it returns the latest values of that
    // template.
    const ControlValues& lastOpened(int templateId) const {
        for (auto it = dialogs.opened.rbegin(); it != dialogs.opened.rend(); ++it)
            if (it->first == templateId) return it->second;
        throw std::logic_error("dialog not opened");
    }
    // First item of the first menu: its text changes from "&Create new file" to "New fill" once a
    // tile is chosen, and the second item is then disabled.
    const std::string& fileItemText() const { return window.menus[0].items[0].text; }
    bool readEnabled() const { return window.menus[0].items[1].enabled; }
    bool allSquares(int cls) const {
        const auto& cells = program->grid.cells;
        return std::all_of(cells.begin(), cells.end(), [cls](std::uint8_t c) { return c == cls; });
    }
};

// ---- Position dialog ---------------------------------------------------------------------------

TEST(PositionDialog, ShowsTheStartTileWithFixedWidthEdges) {
    // The tile spans 50.625 down to 47.8125 north (2.8125 degrees) and 7.5 to 11.25 east (3.75
    // degrees). Each edge is shown right-aligned in nine characters with four decimals, and all
    // five fields are read-only.
    NewFileEnv env;
    env.position(kIdOk);
    env.newFile(kIdCancel);
    ASSERT_TRUE(env.create());

    ASSERT_EQ(env.openedIds(), (std::vector<int>{kPosition, kNewFile}));
    const ControlValues& v = env.lastOpened(kPosition);
    EXPECT_EQ(v.at(1000).text, "  50.6250");
    EXPECT_EQ(v.at(1001).text, "  47.8125");
    EXPECT_EQ(v.at(1002).text, "   7.5000");
    EXPECT_EQ(v.at(1003).text, "  11.2500");
    EXPECT_EQ(v.at(1027).text, "VMR03N18");
    for (int id : {1000, 1001, 1002, 1003, 1027}) EXPECT_FALSE(v.at(id).enabled) << id;
    EXPECT_TRUE(env.p().frame.hasTile());
    EXPECT_EQ(env.p().tileName, "VMR03N18");
    EXPECT_EQ(env.p().frame.squareWidth, bm::kSquareWidth);
    EXPECT_EQ(env.p().frame.squareHeight, bm::kSquareHeight);
}

// Worked wraps: a start of 183.75 shows as 183.75 - 360 = -176.25; ten steps east from 157.5 reach
// 157.5 + 37.5 = 195, shown as -165; ten steps west from -176.25 reach -213.75, shown as 146.25;
// exactly 180 and -180 are kept as they are.
TEST(PositionDialog, BringsTheWestEdgeIntoRangeEachTimeItShowsATile) {
    struct Case {
        const char* name;
        float startWest;
        std::vector<int> steps;
        std::vector<std::string> shownWest;
    };
    const Case cases[] = {
        {"start beyond 180", 183.75f, {}, {"-176.2500"}},
        {"east to 180 stays 180", 172.5f, {kEast, kEast}, {" 172.5000", " 176.2500", " 180.0000"}},
        {"past 180 wraps", 176.25f, {kEast, kEast}, {" 176.2500", " 180.0000", "-176.2500"}},
        {"ten east", 157.5f, {kTenEast}, {" 157.5000", "-165.0000"}},
        {"ten west past -180", -176.25f, {kTenWest}, {"-176.2500", " 146.2500"}},
        {"west to -180 stays", -176.25f, {kWest}, {"-176.2500", "-180.0000"}},
    };
    for (const Case& c : cases) {
        NewFileEnv env;
        env.p().startTile.west = c.startWest;
        for (int step : c.steps) env.position(step);
        env.position(kIdCancel);
        ASSERT_TRUE(env.create());
        std::vector<std::string> shown;
        // Every answer here is a position step or Cancel, so each opened dialog is a position
        // dialog, and its west field is recorded.
        for (const auto& [id, values] : env.dialogs.opened) shown.push_back(values.at(1002).text);
        EXPECT_EQ(shown, c.shownWest) << c.name;
    }
}

TEST(PositionDialog, StepsLikeTheTileSelectionDialog) {
    NewFileEnv env;
    env.position(kNorth);
    env.position(kWest);
    env.position(kIdOk);
    env.newFile(kIdCancel);
    ASSERT_TRUE(env.create());
    // One step north adds the tile height, 50.625 + 2.8125 = 53.4375; one step west subtracts the
    // width, 7.5 - 3.75 = 3.75.
    EXPECT_EQ(env.p().frame.north, 53.4375f);
    EXPECT_EQ(env.p().frame.south, 50.625f);
    EXPECT_EQ(env.p().frame.west, 3.75f);
    EXPECT_EQ(env.p().frame.east, 7.5f);
    EXPECT_EQ(env.p().tileName, "VMR02N19");
}

// ---- New-file dialog ---------------------------------------------------------------------------

struct DialogEnv : bmtest::Env {
    // The flags are passed by reference and hold what the dialog writes back into them.
    bool readText = true, readEnc = true, usgs = true, readForce = false;
    void run() { bm::NEWFILEDLG(p(), p().generator.fillMode, readText, readEnc, usgs, readForce); }
};

// For both values of useGeoData, the class list offers the whole catalogue in any order with
// nothing chosen. Of the 24 check boxes only Use geodata starts checked, and only when useGeoData
// is set.
TEST(NewFileDialog, OffersTheCatalogueAndEveryBoxOffButUseGeoData) {
    for (bool geoData : {false, true}) {
        DialogEnv env;
        env.p().useGeoData = geoData;
        env.dialogs.answer(kIdCancel);
        env.run();
        const ControlValues& v = env.dialogs.opened.at(0).second;
        EXPECT_EQ(env.dialogs.opened.at(0).first, kNewFile);
        std::vector<std::string> offered = v.at(1008).lines, catalogue(bm::kClassDescriptions.begin(), bm::kClassDescriptions.end());
        std::sort(offered.begin(), offered.end());
        std::sort(catalogue.begin(), catalogue.end());
        EXPECT_EQ(offered, catalogue);
        EXPECT_EQ(v.at(1008).chosen, "");
        int checkBoxes = 0;
        for (const auto& control : resources::findDialog(kNewFile)->controls) {
            if (control.kind != resources::ControlKind::CheckBox) continue;
            ++checkBoxes;
            EXPECT_EQ(v.at(control.id).checked, control.id == kUseGeoData && geoData) << control.id;
        }
        EXPECT_EQ(checkBoxes, 24);
    }
}

TEST(NewFileDialog, FillModeByButton) {
    struct Case {
        const char* name;
        int button;
        int chosenClass;          // -1: no entry chosen
        bm::FillMode incoming;
        bm::FillMode expected;
    };
    using bm::FillMode;
    using bm::RandomFill;
    // Random buttons set their fill whatever entry is chosen. OK with an entry fills that one
    // class, and OK without an entry keeps the incoming mode, the cancelled mode included. Cancel
    // gives the cancelled mode.
    const Case cases[] = {
        {"Random Forest", kRandomForest, -1, FillMode::oneClass(0), FillMode::random(RandomFill::Forest)},
        {"Random Fields ignores the entry", kRandomFields, 13, FillMode::oneClass(7),
         FillMode::random(RandomFill::Fields)},
        {"Random Plains", kRandomPlains, -1, FillMode::oneClass(0), FillMode::random(RandomFill::Plains)},
        {"Random desert", kRandomDesert, -1, FillMode::oneClass(0), FillMode::random(RandomFill::Desert)},
        {"Only class", kIdOk, 13, FillMode::random(RandomFill::Plains), FillMode::oneClass(13)},
        {"Only class, no entry: as before", kIdOk, -1, FillMode::random(RandomFill::Plains),
         FillMode::random(RandomFill::Plains)},
        {"Only class, no entry after a Cancel", kIdOk, -1, FillMode::cancelled(), FillMode::cancelled()},
        {"Cancel", kIdCancel, 13, FillMode::oneClass(5), FillMode::cancelled()},
    };
    for (const Case& c : cases) {
        DialogEnv env;
        env.p().generator.fillMode = c.incoming;
        env.dialogs.answer(c.button, {}, {}, c.chosenClass < 0 ? "" : catalogueLine(c.chosenClass), 1008);
        env.run();
        EXPECT_EQ(env.p().generator.fillMode, c.expected) << c.name;
    }
}

// Confirming copies every box into the source selection and into the by-reference flags; kReadText
// is the one left unchecked here.
TEST(NewFileDialog, ConfirmStoresAllBoxesCancelOnlyClearsThreeOfThem) {
    DialogEnv env;
    env.dialogs.answer(kRandomDesert, {},
                       {{1054, true}, {1037, true}, {1012, true}, {1047, true}, {kReadForce, true}, {kUsgs, true},
                        {1010, true}, {kUseGeoData, true}});
    env.run();
    bm::SourceSelection& sources = env.p().generator.sources;
    for (const bm::SourceFile& source : bm::kSourceFiles) {
        const int id = source.controlId;
        // Each source file is tied to one check box through controlId; only the five boxes checked
        // above are expected on.
        const bool on = id == 1054 || id == 1037 || id == 1012 || id == 1047 || id == 1010;
        EXPECT_EQ(sources.*source.selected, on) << id;
    }
    EXPECT_TRUE(sources.usgs);
    EXPECT_TRUE(sources.readForce);
    EXPECT_TRUE(env.p().useGeoData);
    EXPECT_TRUE(env.readEnc && env.usgs && env.readForce);
    EXPECT_FALSE(env.readText);

    // Member pointers let one loop set every selection flag and then check it.
    std::vector<bool bm::SourceSelection::*> choices = {&bm::SourceSelection::usgs, &bm::SourceSelection::readForce};
    for (const bm::SourceFile& source : bm::kSourceFiles) choices.push_back(source.selected);
    for (auto choice : choices) sources.*choice = true;
    env.dialogs.answer(kIdCancel, {}, {{kUseGeoData, false}});
    env.run();
    using S = bm::SourceSelection;
    // After Cancel only readEnc, readText and usgs are cleared. All other flags keep their values,
    // and so does useGeoData, even though the cancelled dialog had Use geodata unchecked.
    for (auto choice : choices)
        EXPECT_EQ(sources.*choice, choice != &S::readEnc && choice != &S::readText && choice != &S::usgs);
    EXPECT_TRUE(env.p().useGeoData);
    EXPECT_FALSE(env.usgs || env.readText || env.readEnc);
}

TEST(NewFileDialog, UnreadableClassEntryStoresNothing) {
    // A line that starts with no class number (a negative one would read as a code of its own).
    for (const char* line : {"1x3 - odd line", " -2 - odd line"}) {
        DialogEnv env;
        const bm::FillMode before = bm::FillMode::random(bm::RandomFill::Fields);
        env.p().generator.fillMode = before;
        // Use geodata and the land cover box are checked, so an error that stored anything would
        // show in the flags checked below.
        env.dialogs.answer(kIdOk, {}, {{kUseGeoData, true}, {1054, true}}, line, 1008);
        try {
            env.run();
            ADD_FAILURE() << "no error: " << line;
        } catch (const bm::Error& e) {
            EXPECT_NE(std::string(e.what()).find("Select texture"), std::string::npos) << e.what();
        }
        // Fill mode, useGeoData and the land cover flag keep their earlier values; nothing from
        // the confirmed dialog is stored.
        EXPECT_EQ(env.p().generator.fillMode, before) << line;
        EXPECT_FALSE(env.p().useGeoData) << line;
        EXPECT_FALSE(env.p().generator.sources.landCover) << line;
    }
}

// ---- Characteristics dialog --------------------------------------------------------------------

TEST(CharacteristicsDialog, OffersTheEntriesWithPalms45On) {
    NewFileEnv env;
    env.position(kIdOk);
    env.newFile(kIdOk, {}, catalogueLine(2));
    env.characteristics(kIdCancel);
    ASSERT_TRUE(env.create());
    const ControlValues& v = env.lastOpened(kCharacteristics);
    // The city and wood lists offer the same nine density lines, 0.08 to 0.16, and the height list
    // offers six lines from 100.0 m to 200.0 m; each line is padded to a fixed width.
    ASSERT_EQ(v.at(1008).lines.size(), 9u);
    EXPECT_EQ(v.at(1008).lines, v.at(1020).lines);
    EXPECT_EQ(v.at(1008).lines.front(), "0.08 extremely dense          ");
    EXPECT_EQ(v.at(1008).lines.back(), "0.16 extremely sparse         ");
    ASSERT_EQ(v.at(1042).lines.size(), 6u);
    EXPECT_EQ(v.at(1042).lines.front(), "100.0 m                       ");
    EXPECT_EQ(v.at(1042).lines.back(), "200.0 m                       ");
    for (int list : {1008, 1020, 1042}) EXPECT_EQ(v.at(list).chosen, "") << list;
    for (const auto& control : resources::findDialog(kCharacteristics)->controls) {
        if (control.kind == resources::ControlKind::RadioButton) {
            // Of the radio buttons only 1023, Palms up to 45, starts checked; every check box
            // starts off.
            EXPECT_EQ(v.at(control.id).checked, control.id == 1023) << control.id;
        } else if (control.kind == resources::ControlKind::CheckBox) {
            EXPECT_FALSE(v.at(control.id).checked) << control.id;
        }
    }
}

TEST(CharacteristicsDialog, ConfirmedValues) {
    struct Case {
        const char* name;
        Choices choices;
        bm::Characteristics expected;
    };
    // Field order: city constant, wood constant, palm limit, equivalent height, then great lakes,
    // coast from USGS only, red rocks and meadow-type grass, as compared below.
    bm::Characteristics all{0.08f, 0.16f, 37.0f, 200.0f, true, true, true, true};
    bm::Characteristics none{0.0f, 0.0f, 45.0f, 140.0f, false, false, false, false};
    bm::Characteristics some{0.12f, 0.1f, 51.0f, 120.0f, false, true, false, true};
    // Radio 1033 gives a palm limit of 37 and 1056 gives 51, and boxes 1009 to 1012 set the four
    // flags in field order. With nothing chosen the constants read 0 and the preset equivalent
    // height of 140 stays.
    const Case cases[] = {
        {"every choice", {"0.08", "0.16", "200.0", 1033, {1009, 1010, 1011, 1012}}, all},
        {"nothing chosen: Equiv. height stays", {}, none},
        {"some", {"0.12", "0.10", "120.0", 1056, {1010, 1012}}, some},
    };
    for (const Case& c : cases) {
        NewFileEnv env;
        env.p().characteristics.equivHeight = 140.0f;
        env.position(kIdOk);
        env.newFile(kIdOk, {}, catalogueLine(2));
        env.characteristics(kIdOk, c.choices);
        ASSERT_TRUE(env.create());
        const bm::Characteristics& ch = env.p().characteristics;
        const bm::Characteristics& e = c.expected;
        EXPECT_EQ(ch.cityConstant, e.cityConstant) << c.name;
        EXPECT_EQ(ch.woodConstant, e.woodConstant) << c.name;
        EXPECT_EQ(ch.palmLimit, e.palmLimit) << c.name;
        EXPECT_EQ(ch.equivHeight, e.equivHeight) << c.name;
        EXPECT_EQ(ch.greatLakes, e.greatLakes) << c.name;
        EXPECT_EQ(ch.coastUsgsOnly, e.coastUsgsOnly) << c.name;
        EXPECT_EQ(ch.redRocks, e.redRocks) << c.name;
        EXPECT_EQ(ch.meadowTypeGrass, e.meadowTypeGrass) << c.name;
        EXPECT_TRUE(env.allSquares(2)) << c.name;
    }
}

TEST(CharacteristicsDialog, UnreadableEntryIsReportedAndNothingChanges) {
    NewFileEnv env;
    env.p().grid.cells.fill(77);
    env.position(kIdOk);
    env.newFile(kIdOk, {}, catalogueLine(2));
    // The city entry reads as 0.10 but the wood entry "0,1 bad" does not; the city constant stays
    // at 0.12, so no value is stored unless all of them read.
    env.dialogs.answer([](int, ControlValues& v) {
        v[1008].chosen = "0.10 dense";
        v[1020].chosen = "0,1 bad";
        return kIdOk;
    });
    ASSERT_TRUE(env.create());
    ASSERT_EQ(env.window.messages.size(), 1u);
    EXPECT_EQ(env.window.messages[0].first, "Error");
    EXPECT_NE(env.window.messages[0].second.find("Wood constant"), std::string::npos);
    EXPECT_EQ(env.p().characteristics.cityConstant, 0.12f);
    // Neither the grid nor the screen changes: the command ends at the message.
    EXPECT_TRUE(env.allSquares(77));
    EXPECT_EQ(env.repaints, 0);
}

// ---- Ways out of the command -------------------------------------------------------------------

TEST(CreateNewFile, WhatEachWayOutLeavesBehind) {
    // The four ways out, in order of how far the command gets; static_cast<int>(out) tags each
    // failed expectation.
    enum class Out { PositionCancel, NewFileCancel, CharacteristicsCancel, Completed };
    for (Out out : {Out::PositionCancel, Out::NewFileCancel, Out::CharacteristicsCancel, Out::Completed}) {
        NewFileEnv env;
        bm::Program& p = env.p();
        p.grid.cells.fill(77);
        p.layers.at(bm::kForestLayer, 5, 5) = 3;
        p.generator.fillMode = bm::FillMode::random(bm::RandomFill::Plains);
        p.generator.sources.textNord = true;
        p.generator.sources.readEnc = true;
        const std::string titleBefore = env.window.title;

        // Cancel after one East step: the frame and the tile name already show the moved tile
        // (west 11.25, VMR04N18), although no tile counts as chosen.
        if (out == Out::PositionCancel) {
            env.position(kEast);
            env.position(kIdCancel);
        } else {
            env.position(kIdOk);
            env.newFile(out == Out::NewFileCancel ? kIdCancel : kIdOk, {kUseGeoData}, catalogueLine(9));
            if (out != Out::NewFileCancel) env.characteristics(out == Out::Completed ? kIdOk : kIdCancel, Choices{"0.15", {}, {}, 0, {}});
        }
        ASSERT_TRUE(env.create());
        // Every queued answer was used, so no dialog was skipped or added.
        EXPECT_TRUE(env.dialogs.answers.empty());

        const bool tileChosen = out != Out::PositionCancel;
        const bool confirmed = out == Out::CharacteristicsCancel || out == Out::Completed;
        const bool done = out == Out::Completed;
        const int n = static_cast<int>(out);
        EXPECT_EQ(p.frame.hasTile(), tileChosen) << n;
        EXPECT_EQ(p.tileName, tileChosen ? "VMR03N18" : "VMR04N18") << n;
        EXPECT_EQ(p.frame.west, tileChosen ? 7.5f : 11.25f) << n;
        EXPECT_EQ(p.frame.squareWidth, bm::kSquareWidth) << n;
        EXPECT_EQ(env.fileItemText(), tileChosen ? "New fill" : "&Create new file") << n;
        EXPECT_EQ(env.readEnabled(), !tileChosen) << n;
        EXPECT_EQ(env.window.title, tileChosen ? " Land Class VMR03N18 Map " : titleBefore) << n;
        // Fill mode: untouched when the position dialog is cancelled, the cancelled mode when the
        // new-file dialog is cancelled, and class 9 once the new-file dialog is confirmed, even if
        // characteristics is then cancelled.
        EXPECT_EQ(p.generator.fillMode, !tileChosen  ? bm::FillMode::random(bm::RandomFill::Plains)
                                        : confirmed ? bm::FillMode::oneClass(9)
                                                    : bm::FillMode::cancelled()) << n;
        EXPECT_EQ(p.useGeoData, confirmed) << n;
        // textNord is unchecked in the confirmed dialog and so cleared; readEnc is cleared by
        // either answer to the new-file dialog.
        EXPECT_EQ(p.generator.sources.textNord, !confirmed) << n;
        EXPECT_EQ(p.generator.sources.readEnc, !tileChosen) << n;
        EXPECT_EQ(p.characteristics.cityConstant, done ? 0.15f : 0.12f) << n;
        EXPECT_EQ(p.grid.at(1, 1) == 77, !done) << n;
        // A class fill without geodata leaves the work layers as they were, even on completion.
        EXPECT_EQ(p.layers.at(bm::kForestLayer, 5, 5), 3) << n;
        EXPECT_EQ(env.repaints, done ? 1 : 0) << n;
        EXPECT_TRUE(env.window.messages.empty()) << n;
    }
}

TEST(CreateNewFile, NewFillKeepsTheTileAndSkipsThePositionDialog) {
    NewFileEnv env;
    env.position(kIdOk);
    env.newFile(kIdCancel);
    ASSERT_TRUE(env.create());

    // The fill mode is still -999: "Only class" without an entry ends the command all the same,
    // but the boxes are stored.
    env.newFile(kIdOk, {kUseGeoData});
    ASSERT_TRUE(env.create());
    // The second create opens only the new-file dialog, because the tile is kept.
    EXPECT_EQ(env.openedIds(), (std::vector<int>{kPosition, kNewFile, kNewFile}));
    EXPECT_TRUE(env.p().useGeoData);
    EXPECT_EQ(env.p().generator.fillMode, bm::FillMode::cancelled());

    // This answer unchecks Use geodata; the check after create reads the values the dialog opened
    // with, not this answer.
    env.dialogs.answer(kIdOk, {}, {{kUseGeoData, false}}, catalogueLine(5), 1008);
    env.characteristics(kIdOk);
    ASSERT_TRUE(env.create());
    EXPECT_EQ(env.openedIds().back(), kCharacteristics);
    EXPECT_TRUE(env.lastOpened(kNewFile).at(kUseGeoData).checked);   // the option as stored
    EXPECT_EQ(env.p().tileName, "VMR03N18");
    EXPECT_TRUE(env.allSquares(5));
    EXPECT_EQ(env.repaints, 1);
}

TEST(CreateNewFile, FirstUseWithoutEntryFillsWaterAndARandomFillRepeats) {
    NewFileEnv env;
    env.position(kIdOk);
    env.newFile(kIdOk);
    env.characteristics(kIdOk);
    ASSERT_TRUE(env.create());
    // With no entry on first use, every square gets class 0.
    EXPECT_TRUE(env.allSquares(0));

    env.newFile(kRandomFields);
    env.characteristics(kIdOk);
    ASSERT_TRUE(env.create());
    const auto fields = env.p().grid.cells;
    // Random Fields gives more than one class, so the grid is not uniform.
    EXPECT_FALSE(env.allSquares(fields[0]));

    env.newFile(kIdOk);
    env.characteristics(kIdOk);
    ASSERT_TRUE(env.create());
    // OK without an entry repeats the stored Random Fields mode; the random stream has moved on,
    // so the grid differs from the first random fill.
    EXPECT_EQ(env.p().generator.fillMode, bm::FillMode::random(bm::RandomFill::Fields));
    EXPECT_NE(env.p().grid.cells, fields);   // the stream moved on: a fresh random fill
    EXPECT_EQ(env.repaints, 3);
}

// ---- Replacement table and edit-log replay -----------------------------------------------------

TEST(ReplacementTable, ReplacesEachClassOnceAndNeverWater) {
    bmtest::Env env;
    bm::Program& p = env.p();
    p.grid.set(1, 1, 0);
    p.grid.set(2, 1, 5);
    p.grid.set(3, 1, 6);
    p.grid.set(4, 1, 30);
    p.grid.set(256, 256, 255);
    // Class 0 has an entry but water is never replaced. 5→30 and 30→7 are not chained, so 5 ends
    // as 30 in a single pass, and 256 + 9 keeps only its low byte, 9.
    p.replacement[0] = 3;
    p.replacement[5] = 30;
    p.replacement[30] = 7;
    p.replacement[6] = 256 + 9;
    p.replacement[255] = 1;
    bm::applyReplacementTable(p);
    EXPECT_EQ(p.grid.at(1, 1), 0);
    // A square of class 0 that was never set is left at 0 as well.
    EXPECT_EQ(p.grid.at(1, 2), 0);
    EXPECT_EQ(p.grid.at(2, 1), 30);
    EXPECT_EQ(p.grid.at(3, 1), 9);
    EXPECT_EQ(p.grid.at(4, 1), 7);
    EXPECT_EQ(p.grid.at(256, 256), 1);
}

TEST(EditLogReplay, ReplaysAfterTheReplacementUpToTheFirstBadLine) {
    NewFileEnv env;
    // Each record holds two grid coordinates and a class in fields four characters wide, ended by
    // CR LF, in the same order as grid.at.
    const std::string log =
        "   5  17 101\r\n"
        "   0   3  50\r\n"     // outside the grid: skipped
        " 300   3  50\r\n"
        "   6   6 300\r\n"     // low 8 bits: 44
        "   7   7 x12\r\n"     // reading stops here
        "   8   8  60\r\n";
    bmtest::writeFile("VMR03N18.frc", log);
    env.p().replacement[101] = 55;
    env.p().replacement[2] = 3;
    // The class 2 fill is replaced with 3 first, then the log is replayed on top, so 101 is kept
    // even though replacement[101] = 55.
    env.createFilledWith(2, {kReadForce});
    EXPECT_EQ(env.p().grid.at(5, 17), 101);
    EXPECT_EQ(env.p().grid.at(6, 6), 44);
    // Square (8,8) keeps the replaced fill 3, because reading stopped at the x12 line before its
    // record.
    EXPECT_EQ(env.p().grid.at(8, 8), 3);
    EXPECT_EQ(env.p().grid.at(1, 3), 3);
    // Replay only reads the log; its bytes are unchanged.
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), log);
}

// A replay that passes over records says where, once, in the Debug window; it replays what it
// always did and leaves the log as it was.
TEST(EditLogReplay, SaysWhichLineStoppedItAndHowManyLinesAreNotReplayed) {
    const std::string nul12(12, '\0');
    struct Case { std::string log; int class11; std::vector<std::string> said; };
    // A line of NUL bytes stops replay with one line left. Lines starting with a tab fail from the
    // first line. A broken last line skips only itself, and CR-only endings replay just the first
    // record. A final record without CR LF, the tail of an unfinished append, is skipped with
    // nothing said, leaving 6 from the line before it.
    const Case cases[] = {
        {"  11   1   5\r\n" + nul12 + "\r\n  11   1   6\r\n", 5,
         {" VMR03N18.frc: line 2 cannot be read; it and the 1 line after it are not replayed"}},
        {"\t  11   1   5\r\n\t  11   1   6\r\n\t  11   1   7\r\n", 2,
         {" VMR03N18.frc: line 1 cannot be read; it and the 2 lines after it are not replayed"}},
        {"  11   1   5\r\n  11   1****\r\n", 5, {" VMR03N18.frc: line 2 cannot be read; it is not replayed"}},
        {"  11   1   5\r  11   1   6\r  11   1   7\r", 5,
         {" VMR03N18.frc: line 1 holds lines ended by CR alone; only its first record is replayed"}},
        {"  11   1   5\r\n  11   1   6\r\n  11   1  7", 6, {}},   // the rest of an interrupted append
    };
    for (const Case& c : cases) {
        NewFileEnv env;
        bmtest::writeFile("VMR03N18.frc", c.log);
        env.createFilledWith(2, {kReadForce});
        EXPECT_EQ(env.p().grid.at(11, 1), c.class11) << c.log;
        std::vector<std::string> said;
        for (const auto& line : env.window.debugLines)
            if (line.find(".frc") != std::string::npos) said.push_back(line);
        EXPECT_EQ(said, c.said) << c.log;
        EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), c.log);
    }
}

// A log whose records do not fit in the memory left stops Create new file naming the command and
// the log, the grid as it was.
TEST(EditLogReplay, NoMemoryForTheLogNamesTheCommandAndTheLog) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's heap takes no address space limit";
#endif
    NewFileEnv env;
    std::string log;
    // 1,500,000 records of 14 bytes make a log of about 21 MB, more than the 12 MiB the child may
    // grow by.
    for (int k = 0; k < 1'500'000; ++k) log += "   1   1   5\r\n";
    bmtest::writeFile("VMR03N18.frc", log);
    // Releases the 21 MB string; only the file is needed from here on.
    log.clear();
    log.shrink_to_fit();
    // The limit applies only inside the child. The exit code says which check failed: 3 means the
    // limit could not be set, 1 a wrong or extra message, and 2 a grid square that is not 0.
    const int code = bmtest::runInChild([&] {
        if (!bmtest::limitMemoryGrowth(12u << 20)) return 3;
        env.createFilledWith(2, {kReadForce});
        const auto& messages = env.window.messages;
        if (messages.size() != 1 || messages[0].second != "Create new file: not enough memory to read VMR03N18.frc")
            return 1;
        return env.allSquares(0) ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

// Without ReadForce no log is touched; with it, a missing log is created empty and the fill goes
// on.
TEST(EditLogReplay, OnlyWithReadForceAndAMissingLogIsCreatedEmpty) {
    NewFileEnv env;
    env.createFilledWith(2);
    EXPECT_FALSE(std::filesystem::exists("VMR03N18.frc"));

    env.newFile(kIdOk, {kReadForce}, catalogueLine(2));
    env.characteristics(kIdOk);
    ASSERT_TRUE(env.create());
    EXPECT_TRUE(std::filesystem::exists("VMR03N18.frc"));
    EXPECT_EQ(bmtest::readFile("VMR03N18.frc"), "");
    EXPECT_TRUE(env.allSquares(2));
}

// ---- Failed generation -------------------------------------------------------------------------

TEST(CreateNewFile, FailedSourceLeavesTheTileAsItWas) {
    struct Case {
        const char* name;
        std::vector<int> boxes;
        std::string file;   // named in the error
    };
    // value() throws if the tile has no elevation stem; 7.5, 50.625 has one.
    const std::string stem = bm::elevationTileStem(7.5f, 50.625f).value();
    const Case cases[] = {
        {"land cover image missing", {kReadText, kUsgsll, 1037}, "gusgs2_0ll.img"},
        {"elevation header unreadable", {kUsgs, kReadText}, stem + ".hdr"},
    };
    for (const Case& c : cases) {
        NewFileEnv env;
        bm::Program& p = env.p();
        p.generator.elevationDirRead = true;   // the working directory
        // "48x0" is not a number, so the elevation header cannot be read.
        bmtest::writeFile(stem + ".hdr", "NCOLS         48x0\r\n");
        // A text table record in the tile: read before the failing file, then taken back.
        double lon = 0.0, lat = 0.0;
        bmtest::squareRadians(bmtest::tileFrame(50.625f, 7.5f), 10, 10, lon, lat);
        bmtest::writeFile("Text.dat", bmtest::tableRecord(lon, lat, {5, 0, 0, 0, 0, 0}) + "\r\n");
        p.grid.cells.fill(77);
        p.layers.at(bm::kWaterLayer, 3, 3) = 4;
        // Snapshots of the layers and of the random stream, to show that the text table's
        // additions and any draws are taken back.
        const auto layersBefore = std::make_unique<bm::WorkLayers>(p.layers);
        bm::Ranmar streamBefore = p.random;

        env.position(kIdOk);
        env.newFile(kRandomForest, c.boxes);
        env.characteristics(kIdOk);
        ASSERT_TRUE(env.create());

        ASSERT_EQ(env.window.messages.size(), 1u) << c.name;
        EXPECT_EQ(env.window.messages[0].first, "Error") << c.name;
        EXPECT_NE(env.window.messages[0].second.find(c.file), std::string::npos) << env.window.messages[0].second;
        EXPECT_TRUE(env.allSquares(77)) << c.name;
        EXPECT_TRUE(p.layers.layers == layersBefore->layers) << c.name;
        EXPECT_FALSE(p.elevationLoaded) << c.name;
        // Equal next draws mean the stream is back at the state it had before the command.
        EXPECT_EQ(p.random.RNDM2(), streamBefore.RNDM2()) << c.name;
        EXPECT_EQ(env.repaints, 0) << c.name;
        // The tile is still chosen, so the File item reads New fill even though generation failed.
        EXPECT_EQ(env.fileItemText(), "New fill") << c.name;
    }
}

// ---- Generation from geodata -------------------------------------------------------------------

TEST(CreateNewFile, GeoDataRunsReadersThenClassifiesOnlyWithUseGeoData) {
    // The four sources whose readers produce the four Reading lines checked below, in that order.
    const std::vector<int> sources = {kUsgs, kReadText, kUsgsll, 1037};
    for (bool geoData : {false, true}) {
        NewFileEnv env;
        bm::Program& p = env.p();
        p.generator.elevationDirRead = true;
        bmtest::writeSampleWorkingDirectory(env.dir.path(), bmtest::tileFrame(50.625f, 7.5f), 11);
        std::vector<int> boxes = sources;
        if (geoData) boxes.push_back(kUseGeoData);
        env.createFilledWith(2, boxes);

        std::vector<std::string> reading;
        for (const auto& line : env.window.debugLines)
            if (line.rfind(" Reading", 0) == 0) reading.push_back(line);
        EXPECT_EQ(reading, (std::vector<std::string>{" Reading USGS DEM", " Reading Text", " Reading LL",
                                                     " Reading Vegetation"}));
        EXPECT_TRUE(p.elevationLoaded);
        const auto& elevation = p.layers.layer(bm::kElevationLayer);
        // Every elevation cell was sampled, so none keeps kNotSampled.
        EXPECT_EQ(std::count(elevation.begin(), elevation.end(), bm::kNotSampled), 0);
        EXPECT_GT(std::count_if(p.layers.layer(bm::kForestLayer).begin(), p.layers.layer(bm::kForestLayer).end(),
                                [](std::int32_t v) { return v != 0; }),
                  1000);
        // The readers run either way, but only Use geodata classifies the squares: without it the
        // grid keeps the class 2 fill and forestMaximum is not above 0.
        EXPECT_EQ(env.allSquares(2), !geoData);
        EXPECT_EQ(p.generator.forestMaximum > 0.0f, geoData);
        EXPECT_EQ(env.repaints, 1);
        EXPECT_TRUE(env.window.messages.empty());
    }
}

}  // namespace
