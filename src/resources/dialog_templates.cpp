/*
 * Builds the fixed table of dialog layouts from the control ids in dialog_ids.h, and looks things
 * up in it: a dialog by id, a control by id, the default push button, and the radio group a button
 * belongs to. fillDefaults and setChecked bring a ControlValues map in line with a template:
 * labels, the disabled state and sorted lists before a dialog shows, and one button on per radio
 * group when a check changes. The table is a function-local static, built on first use. Pointers
 * the lookups return point into it and stay valid for the rest of the program.
 */
#include "resources/dialog_templates.h"

#include <algorithm>

#include "resources/dialog_ids.h"

namespace resources {

namespace {

using K = ControlKind;
using platform::kIdCancel;
using platform::kIdOk;

// Each helper fills one ControlTemplate in field order: kind, id, label, position, size, flags.
// Edit and list boxes get an empty label.
ControlTemplate push(int id, const char* label, int x, int y, int w, int h, unsigned flags = 0) {
    return {K::PushButton, id, label, x, y, w, h, flags};
}
ControlTemplate edit(int id, int x, int y, int w, int h, unsigned flags = 0) {
    return {K::EditBox, id, "", x, y, w, h, flags};
}
// A static text gets id -1 unless one is given, and findControl and fillDefaults skip -1. The unit
// label of the transparent height dialog is the only text here that takes an id.
ControlTemplate text(const char* label, int x, int y, int w, int h, unsigned flags = 0, int id = -1) {
    return {K::StaticText, id, label, x, y, w, h, flags};
}
ControlTemplate check(int id, const char* label, int x, int y, int w, int h) {
    return {K::CheckBox, id, label, x, y, w, h, 0};
}
ControlTemplate radio(int id, const char* label, int x, int y, int w, int h, unsigned flags = 0) {
    return {K::RadioButton, id, label, x, y, w, h, flags};
}
ControlTemplate list(int id, int x, int y, int w, int h, unsigned flags) {
    return {K::ListBox, id, "", x, y, w, h, flags};
}
// Frames always have id -1, so no lookup or fill ever reaches them.
ControlTemplate frame(int x, int y, int w, int h) { return {K::Frame, -1, "", x, y, w, h, 0}; }

// The tile selection dialog and the position dialog: the edges around the accept button like a
// compass, the one-tile steps outside them, the ten-tile steps outermost, the name at the bottom.
DialogTemplate tileDialog(int id, const char* title, const char* accept, const char* cancel) {
    using namespace dlg::tileDialog;
    // Both tile dialogs share this 302 by 164 layout and differ only in id, title and the two
    // button labels. The edges and the name carry kDisabled, so fillDefaults turns them off
    // whatever the caller preset.
    return {id, title, 302, 164, {
        edit(kNorthEdge, 126, 44, 50, 14, kDisabled),
        edit(kSouthEdge, 126, 88, 50, 14, kDisabled),
        edit(kWestEdge, 74, 66, 50, 14, kDisabled),
        edit(kEastEdge, 179, 66, 50, 14, kDisabled),
        edit(kTileName, 104, 135, 96, 14, kDisabled),
        push(kIdOk, accept, 126, 66, 50, 14, kDefault),
        push(kIdCancel, cancel, 245, 7, 50, 14),
        push(kWest, "West", 41, 66, 30, 14),
        push(kEast, "East", 232, 66, 30, 14),
        push(kNorth, "North", 126, 27, 50, 14),
        push(kSouth, "South", 126, 104, 50, 14),
        push(kTenWest, "<<", 9, 66, 30, 14),
        push(kTenEast, ">>", 263, 66, 30, 14),
        push(kTenNorth, "10 North", 126, 11, 50, 14, kCentred),
        push(kTenSouth, "10 South", 126, 119, 50, 14),
    }};
}

DialogTemplate characteristicsDialog() {
    using namespace dlg::characteristics;
    DialogTemplate d{kId, "Characteristics ", 377, 210, {}};
    auto& c = d.controls;
    // Three lists side by side, each under its two captions.
    const std::pair<int, const char*> lists[] = {{kCityList, "City constant"}, {kWoodList, "Wood constant"},
                                                 {kHeightList, "Equiv. height"}};
    // Each list is 85 wide and x moves by 92, so the three columns start at 10, 102 and 194.
    int x = 10;
    for (const auto& [id, caption] : lists) {
        c.push_back(text("Please select", x, 8, 85, 8));
        c.push_back(text(caption, x, 18, 85, 8));
        c.push_back(list(id, x, 30, 85, 88, kSorted | kVScroll));
        x += 92;
    }
    c.push_back(check(kRedRocks, "Red rocks", 10, 128, 100, 10));
    c.push_back(check(kGreatLakes, "Great Lakes", 10, 142, 100, 10));
    c.push_back(check(kCoastUsgsOnly, "Coast USGS only", 10, 156, 100, 10));
    c.push_back(check(kMeadowTypeGrass, "Meadow type grass", 10, 170, 100, 10));
    // The palm limits from 51 down to 37, one group.
    const int palmIds[] = {kPalmsUpTo51, kPalmsUpTo50, kPalmsUpTo49, kPalmsUpTo48, kPalmsUpTo47,
                           kPalmsUpTo46, kPalmsUpTo45, kPalmsUpTo44, kPalmsUpTo43, kPalmsUpTo42,
                           kPalmsUpTo41, kPalmsUpTo40, kPalmsUpTo39, kPalmsUpTo38, kPalmsUpTo37};
    // palmIds is not in numeric order, so ids and labels are paired only by index i, and the two
    // arrays must stay in the same order.
    static const char* const palmLabels[] = {
        "Palms up to 51", "Palms up to 50", "Palms up to 49", "Palms up to 48", "Palms up to 47",
        "Palms up to 46", "Palms up to 45", "Palms up to 44", "Palms up to 43", "Palms up to 42",
        "Palms up to 41", "Palms up to 40", "Palms up to 39", "Palms up to 38", "Palms up to 37"};
    // Only i == 0 carries kGroupStart, so radioGroup treats all 15 buttons as one group. Their y
    // runs from 10 to 10 + 11 * 14 = 164.
    for (int i = 0; i < 15; ++i)
        c.push_back(radio(palmIds[i], palmLabels[i], 292, 10 + 11 * i, 70, 10, i == 0 ? kGroupStart : 0u));
    c.push_back(push(kIdOk, "OK", 194, 128, 50, 14, kDefault));
    c.push_back(push(kIdCancel, "Cancel", 194, 146, 50, 14));
    return d;
}

DialogTemplate newFileDialog() {
    using namespace dlg::newFile;
    DialogTemplate d{kId, "Tessary panel", 397, 292, {}};
    auto& c = d.controls;
    c.push_back(text("Select texture", 10, 8, 100, 8));
    c.push_back(list(kClassList, 10, 20, 262, 156, kSorted | kVScroll));
    c.push_back(push(kOnlyClass, "Only class", 290, 20, 90, 14, kDefault));
    c.push_back(push(kIdCancel, "Cancel", 290, 38, 90, 14));
    c.push_back(push(kRandomForest, "Random Forest", 290, 70, 90, 14));
    c.push_back(push(kRandomFields, "Random Fields", 290, 88, 90, 14));
    c.push_back(push(kRandomPlains, "Random Plains", 290, 106, 90, 14));
    c.push_back(push(kRandomDesert, "Random desert", 290, 124, 90, 14));
    // The general sources in the first column, the 17 regional tables in the next two.
    struct Box { int id; const char* label; };
    const Box boxes[] = {
        {kUsgs, "USGS"}, {kReadText, "Read Text.dat"}, {kReadenc, "Readenc"}, {kUsgsll, "usgsll"},
        {kUseGeoData, "Use GeoData"}, {kVegTxt, "Veg.txt"}, {kReadForce, "Read Force"},
        {kTextBw, "TextBW"}, {kTextBayS, "TextBayS"}, {kTextBayW, "TextBayW"}, {kTextNord, "TextNord"},
        {kTextNrws, "TextNRWs"}, {kTextSh, "TextSH"}, {kTextOst, "TextOst"}, {kTextIber, "TextIber"},
        {kTextFrance, "TextFrance"},
        {kTextGb, "TextGB"}, {kTextIt, "TextIt"}, {kTextAfr, "TextAfr"}, {kTextMe, "TextME"},
        {kTextEurO, "TextEurO"}, {kTextUsaE, "TextUSAe"}, {kTextUsaC, "TextUSAc"}, {kTextUsaW, "TextUSAw"}};
    // The loop bound must match the 24 entries of boxes. Entries 0 to 6 go to column 0, 7 to 15 to
    // column 1 and 16 to 23 to column 2. For example, i = 16 (TextGB) lands at row 0 of column 2,
    // x 210, y 184.
    for (int i = 0; i < 24; ++i) {
        const int column = i < 7 ? 0 : i < 16 ? 1 : 2;
        const int row = i < 7 ? i : i < 16 ? i - 7 : i - 16;
        c.push_back(check(boxes[i].id, boxes[i].label, 10 + 100 * column, 184 + 11 * row, 90, 10));
    }
    return d;
}

DialogTemplate layerDialog() {
    using namespace dlg::layers;
    DialogTemplate d{kId, "Dialog", 175, 158, {}};
    const std::pair<int, const char*> rows[] = {{kColumn, "X - Position"}, {kRow, "Y-Position"},
                                                {kAltitude, "Altitude"},   {kVegetation, "Vegetation"},
                                                {kForest, "Forest"},       {kCity, "City"},
                                                {kWater, "Water"},         {kLand, "Land"}};
    // Rows are 18 apart, from y 10 to 136. Each label sits 3 lower than its edit box so the two
    // line up.
    int y = 10;
    for (const auto& [id, label] : rows) {
        d.controls.push_back(text(label, 10, y + 3, 48, 8));
        // Only the square's column and row are read-only; the six layer values stay editable.
        d.controls.push_back(edit(id, 62, y, 40, 14, id == kColumn || id == kRow ? kReadOnly : 0u));
        y += 18;
    }
    d.controls.push_back(push(kIdOk, "OK", 115, 10, 50, 28, kDefault));
    d.controls.push_back(push(kIdCancel, "Cancel", 115, 42, 50, 14));
    return d;
}

// Templates are stored in push order, and findDialog returns the first with a given id.
std::vector<DialogTemplate> makeDialogs() {
    using namespace dlg;
    std::vector<DialogTemplate> all;
    all.push_back(tileDialog(position::kId, "Position of new class file", "Create", "Cancel"));
    all.push_back({classPick::kId, "Modify individual square", 324, 200, {
        text("Current Landclass", 10, 11, 70, 8),
        edit(classPick::kCurrentClass, 85, 8, 30, 14, kDisabled),
        text("Select Landclass", 10, 30, 70, 8),
        list(classPick::kClassList, 10, 42, 250, 150, kSorted | kVScroll),
        push(kIdOk, "OK", 266, 8, 50, 14, kDefault),
        push(kIdCancel, "Cancel", 266, 26, 50, 14),
    }});
    all.push_back(characteristicsDialog());
    all.push_back(newFileDialog());
    all.push_back({readError::kId, "Error", 220, 64, {
        text("Sorry!", 10, 8, 200, 8),
        text("You tried to read a file that does not exist.", 10, 20, 200, 8),
        push(kIdOk, "OK", 85, 42, 50, 14, kDefault),
    }});
    all.push_back(tileDialog(selectTile::kId, "Select file to read", "Read", "STOP"));
    all.push_back({preferences::kId, "Preferences", 199, 119, {
        frame(10, 9, 45, 96),
        text("Square size", 13, 11, 38, 8),
        radio(preferences::kSize1, "1 Pixel", 14, 23, 37, 10, kGroupStart),
        radio(preferences::kSize2, "2 Pixel", 14, 34, 37, 10),
        radio(preferences::kSize3, "3 Pixel", 14, 45, 37, 10),
        radio(preferences::kSize4, "4 Pixel", 14, 56, 37, 10),
        radio(preferences::kSize6, "6 Pixel", 14, 67, 37, 10),
        radio(preferences::kSatellite, "Satellite", 14, 90, 39, 10),
        check(preferences::kMakeStartDefault, "Make current tile startup default", 65, 43, 115, 10),
        frame(59, 57, 92, 34),
        check(preferences::kOverlayOn, "Overlay .sca file", 65, 59, 66, 10),
        edit(preferences::kOverlayName, 65, 72, 79, 14, kHScroll),
        push(preferences::kSet, "SET", 142, 7, 50, 14, kDefault),
        push(kIdCancel, "Cancel", 142, 24, 50, 14),
    }});
    all.push_back({globalChange::kId, "Globally exchange classes ", 170, 72, {
        text("Change from:", 10, 12, 50, 8),
        edit(globalChange::kFrom, 62, 10, 30, 14),
        text("To Class:", 10, 32, 50, 8),
        edit(globalChange::kTo, 62, 30, 30, 14),
        check(globalChange::kAppendToFrc, "Append to frc", 10, 52, 80, 10),
        push(kIdOk, "OK", 110, 10, 50, 14, kDefault),
        push(kIdCancel, "Cancel", 110, 28, 50, 14),
    }});
    // The trailing false sets the template's fourth field, which no other entry in this table
    // sets.
    all.push_back({coast::kId, "Coast Integrity", 181, 127, {
        radio(coast::kBand0, "Coastline band 0", 24, 27, 69, 10, kGroupStart),
        radio(coast::kBand1, "Coastline band 1", 24, 41, 69, 10),
        radio(coast::kBand2, "Coastline band 2", 24, 55, 69, 10),
        check(coast::kTransparentCoasts, "Also repair transparent coasts", 24, 84, 109, 10),
        push(kIdOk, "OK", 124, 7, 50, 14, kDefault),
    }, false});
    // The list carries kDisabled, so fillDefaults always turns it off while its lines can still be
    // shown.
    all.push_back({statistics::kId, "Statistics of LandClass Usage", 180, 170, {
        list(statistics::kList, 10, 10, 100, 150, kSorted | kDisabled | kVScroll),
        push(kIdOk, "OK", 120, 10, 50, 14, kDefault),
    }});
    all.push_back({rectangle::kId, "Dialog", 170, 156, {
        push(rectangle::kChangeAll, "Change all squares", 10, 8, 80, 14, kDefault),
        push(kIdCancel, "Cancel", 100, 8, 50, 14),
        push(rectangle::kOnlyChangeFrom, "Only change from:", 10, 30, 80, 14),
        edit(rectangle::kFromClass, 100, 30, 30, 14),
        frame(10, 52, 150, 94),
        text("Change all to:", 18, 62, 60, 8),
        push(rectangle::kRandomForest, "Random Forest", 90, 60, 60, 14),
        push(rectangle::kRandomFields, "Random Fields", 90, 80, 60, 14),
        push(rectangle::kRandomPlains, "Random Plains", 90, 100, 60, 14),
        push(rectangle::kRandomDesert, "Random desert", 90, 120, 60, 14),
    }});
    all.push_back(layerDialog());
    all.push_back({importBitmap::kId, "Apply changes from bitmap", 180, 48, {
        check(importBitmap::kStoreInHistory, "Store changes in history", 10, 12, 100, 10),
        push(importBitmap::kApply, "Apply", 120, 8, 50, 14, kDefault),
        push(kIdCancel, "Cancel", 120, 26, 50, 14),
    }});
    all.push_back({bitmapSettings::kId, "Please adjust settings", 260, 106, {
        text("The import and export of bitmaps only makes sense with the following settings:", 10, 8, 240, 16),
        text("1 pixel per square", 24, 28, 226, 8),
        text("No zooming (State View All Map)", 24, 40, 226, 8),
        text("Please adjust your current settings. Remember you should be in true color mode (24 or 32 bit)",
             10, 54, 240, 24),
        push(kIdOk, "OK", 105, 84, 50, 14, kDefault),
    }});
    all.push_back({coordinates::kId, "Enter coordinates", 186, 70, {
        text("Latitude", 8, 18, 26, 8),
        edit(coordinates::kLatitude, 45, 15, 90, 14),
        text("Longitude", 8, 41, 32, 8),
        edit(coordinates::kLongitude, 45, 39, 90, 14),
        push(kIdOk, "OK", 143, 7, 36, 28, kDefault),
        push(kIdCancel, "Cancel", 153, 35, 26, 20),
    }});
    // Giving the "m" text an id lets fillDefaults copy its label into the values like any button
    // text.
    all.push_back({transparentHeight::kId, "Select transparent height", 140, 48, {
        edit(transparentHeight::kHeight, 10, 10, 40, 14),
        text("m", 54, 13, 12, 8, 0, transparentHeight::kUnit),
        push(kIdOk, "OK", 80, 8, 50, 14, kDefault),
        push(kIdCancel, "Cancel", 80, 26, 50, 14),
    }});
    all.push_back({location::kId, "You are here", 233, 126, {
        edit(location::kFileName, 19, 27, 65, 14),
        text("Filename", 102, 30, 29, 8),
        edit(location::kColumn, 19, 50, 51, 14),
        text("ix - Coordinate", 102, 54, 46, 8),
        edit(location::kRow, 19, 73, 51, 14),
        text("iy - Coordinate", 102, 74, 46, 8),
        push(kIdOk, "OK", 176, 7, 50, 14, kDefault),
    }});
    return all;
}

}  // namespace

// The vector is built on the first call, and C++ static initialisation runs it once. The returned
// reference lives until the program ends.
const std::vector<DialogTemplate>& allDialogs() {
    static const std::vector<DialogTemplate> dialogs = makeDialogs();
    return dialogs;
}

// Linear search; an unknown id gives null, which fillDefaults and setChecked treat as nothing to
// do.
const DialogTemplate* findDialog(int id) {
    for (const auto& d : allDialogs())
        if (d.id == id) return &d;
    return nullptr;
}

// The id >= 0 test keeps a request for -1 from matching an unnamed text or frame.
const ControlTemplate* findControl(const DialogTemplate& dialog, int controlId) {
    for (const auto& c : dialog.controls)
        if (c.id == controlId && c.id >= 0) return &c;
    return nullptr;
}

// The first push button with kDefault wins. Every template in this table marks one, so 0 comes
// only from a template without such a button.
int defaultButton(const DialogTemplate& dialog) {
    for (const auto& c : dialog.controls)
        if (c.kind == ControlKind::PushButton && (c.flags & kDefault)) return c.id;
    return 0;
}

// Walks the controls in order, collecting runs of adjacent radio buttons. A run starts over at any
// other control and at kGroupStart, and the walk stops at the first such break after the wanted id
// was seen. In Preferences, kSatellite directly follows the size buttons without kGroupStart, so
// the group of kSize2 is all six ids, 1021 to 1026.
std::vector<int> radioGroup(const DialogTemplate& dialog, int controlId) {
    std::vector<int> group;
    bool found = false;
    for (const auto& c : dialog.controls) {
        const bool radioButton = c.kind == ControlKind::RadioButton;
        // A group ends at any other control and at the start of the next group.
        if (!radioButton || (c.flags & kGroupStart)) {
            // Breaking before the clear keeps the run that holds controlId.
            if (found) break;
            group.clear();
        }
        if (!radioButton) continue;
        group.push_back(c.id);
        if (c.id == controlId) found = true;
    }
    // An id that is not a radio button of this dialog yields an empty group, so setChecked changes
    // no other control.
    if (!found) group.clear();
    return group;
}

// An unknown template leaves values untouched. Otherwise operator[] creates an entry for every
// control with an id of zero or more, so after the call each of them is present in values.
void fillDefaults(int templateId, platform::ControlValues& values) {
    const DialogTemplate* d = findDialog(templateId);
    if (!d) return;
    for (const auto& c : d->controls) {
        if (c.id < 0) continue;
        platform::ControlValue& v = values[c.id];
        // A button or label keeps its template text unless the caller gave it another one.
        const bool labelled = c.kind == ControlKind::PushButton || c.kind == ControlKind::StaticText;
        // A preset text wins; a button or label with empty text gets the template label, e.g.
        // "STOP" for Cancel in the read dialog.
        if (labelled && v.text.empty()) v.text = c.label;
        // Display-only controls stay disabled whatever the caller preset; others keep the caller's state.
        if (c.flags & kDisabled) v.enabled = false;
        // Lines the caller preset are put in ascending std::string order, so "Z" comes before "a",
        // and equal lines keep their order.
        if (c.kind == ControlKind::ListBox && (c.flags & kSorted)) std::stable_sort(v.lines.begin(), v.lines.end());
    }
}

// The control itself is always set, even for an unknown template. Switching one off never touches
// others, and switching one on clears the other buttons of its radio group; a check box has no
// group and changes alone.
void setChecked(int templateId, platform::ControlValues& values, int controlId, bool checked) {
    values[controlId].checked = checked;
    const DialogTemplate* d = findDialog(templateId);
    if (!d || !checked) return;
    for (int other : radioGroup(*d, controlId))
        if (other != controlId) values[other].checked = false;
}

}  // namespace resources
