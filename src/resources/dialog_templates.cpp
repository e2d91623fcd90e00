#include "resources/dialog_templates.h"

#include <algorithm>

namespace resources {

namespace {

using K = ControlKind;

ControlTemplate push(int id, const char* label, int x, int y, int w, int h, unsigned flags = 0) {
    return {K::PushButton, id, label, x, y, w, h, flags};
}
ControlTemplate edit(int id, int x, int y, int w, int h, unsigned flags = 0) {
    return {K::EditBox, id, "", x, y, w, h, flags};
}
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
ControlTemplate frame(int x, int y, int w, int h) { return {K::Frame, -1, "", x, y, w, h, 0}; }

// The tile selection dialog and the position dialog: the edges around the accept button like a
// compass, the one-tile steps outside them, the ten-tile steps outermost, the name at the bottom.
DialogTemplate tileDialog(int id, const char* title, const char* accept, const char* cancel) {
    return {id, title, 302, 164, {
        edit(1000, 126, 44, 50, 14, kDisabled),
        edit(1001, 126, 88, 50, 14, kDisabled),
        edit(1002, 74, 66, 50, 14, kDisabled),
        edit(1003, 179, 66, 50, 14, kDisabled),
        edit(1027, 104, 135, 96, 14, kDisabled),
        push(1, accept, 126, 66, 50, 14, kDefault),
        push(2, cancel, 245, 7, 50, 14),
        push(1004, "West", 41, 66, 30, 14),
        push(1005, "East", 232, 66, 30, 14),
        push(1006, "North", 126, 27, 50, 14),
        push(1007, "South", 126, 104, 50, 14),
        push(1030, "<<", 9, 66, 30, 14),
        push(1031, ">>", 263, 66, 30, 14),
        push(1032, "10 North", 126, 11, 50, 14, kCentred),
        push(1033, "10 South", 126, 119, 50, 14),
    }};
}

DialogTemplate characteristicsDialog() {
    DialogTemplate d{104, "Characteristics ", 377, 210, {}};
    auto& c = d.controls;
    // Three lists side by side, each under its two captions.
    const std::pair<int, const char*> lists[] = {{1008, "City constant"}, {1020, "Wood constant"},
                                                 {1042, "Equiv. height"}};
    int x = 10;
    for (const auto& [id, caption] : lists) {
        c.push_back(text("Please select", x, 8, 85, 8));
        c.push_back(text(caption, x, 18, 85, 8));
        c.push_back(list(id, x, 30, 85, 88, kSorted | kVScroll));
        x += 92;
    }
    c.push_back(check(1011, "Red rocks", 10, 128, 100, 10));
    c.push_back(check(1009, "Great Lakes", 10, 142, 100, 10));
    c.push_back(check(1010, "Coast USGS only", 10, 156, 100, 10));
    c.push_back(check(1012, "Meadow type grass", 10, 170, 100, 10));
    // The palm limits from 51 down to 37, one group.
    const int palmIds[] = {1056, 1055, 1021, 1026, 1022, 1027, 1023, 1028, 1024, 1029, 1025, 1030, 1031, 1032, 1033};
    static const char* const palmLabels[] = {
        "Palms up to 51", "Palms up to 50", "Palms up to 49", "Palms up to 48", "Palms up to 47",
        "Palms up to 46", "Palms up to 45", "Palms up to 44", "Palms up to 43", "Palms up to 42",
        "Palms up to 41", "Palms up to 40", "Palms up to 39", "Palms up to 38", "Palms up to 37"};
    for (int i = 0; i < 15; ++i)
        c.push_back(radio(palmIds[i], palmLabels[i], 292, 10 + 11 * i, 70, 10, i == 0 ? kGroupStart : 0u));
    c.push_back(push(1, "OK", 194, 128, 50, 14, kDefault));
    c.push_back(push(2, "Cancel", 194, 146, 50, 14));
    return d;
}

DialogTemplate newFileDialog() {
    DialogTemplate d{106, "Tessary panel", 397, 292, {}};
    auto& c = d.controls;
    c.push_back(text("Select texture", 10, 8, 100, 8));
    c.push_back(list(1008, 10, 20, 262, 156, kSorted | kVScroll));
    c.push_back(push(1, "Only class", 290, 20, 90, 14, kDefault));
    c.push_back(push(2, "Cancel", 290, 38, 90, 14));
    c.push_back(push(1004, "Random Forest", 290, 70, 90, 14));
    c.push_back(push(1005, "Random Fields", 290, 88, 90, 14));
    c.push_back(push(1006, "Random Plains", 290, 106, 90, 14));
    c.push_back(push(1007, "Random desert", 290, 124, 90, 14));
    // The general sources in the first column, the 17 regional tables in the next two.
    struct Box { int id; const char* label; };
    const Box boxes[] = {
        {1011, "USGS"}, {1009, "Read Text.dat"}, {1010, "Readenc"}, {1054, "usgsll"}, {1034, "Use GeoData"},
        {1037, "Veg.txt"}, {1026, "Read Force"},
        {1012, "TextBW"}, {1013, "TextBayS"}, {1014, "TextBayW"}, {1015, "TextNord"}, {1016, "TextNRWs"},
        {1028, "TextSH"}, {1029, "TextOst"}, {1035, "TextIber"}, {1036, "TextFrance"},
        {1038, "TextGB"}, {1039, "TextIt"}, {1040, "TextAfr"}, {1043, "TextME"}, {1044, "TextEurO"},
        {1045, "TextUSAe"}, {1046, "TextUSAc"}, {1047, "TextUSAw"}};
    for (int i = 0; i < 24; ++i) {
        const int column = i < 7 ? 0 : i < 16 ? 1 : 2;
        const int row = i < 7 ? i : i < 16 ? i - 7 : i - 16;
        c.push_back(check(boxes[i].id, boxes[i].label, 10 + 100 * column, 184 + 11 * row, 90, 10));
    }
    return d;
}

DialogTemplate layerDialog() {
    DialogTemplate d{114, "Dialog", 175, 158, {}};
    const std::pair<int, const char*> rows[] = {{1000, "X - Position"}, {1001, "Y-Position"}, {1002, "Altitude"},
                                                {1003, "Vegetation"},   {1027, "Forest"},     {1049, "City"},
                                                {1050, "Water"},        {1051, "Land"}};
    int y = 10;
    for (const auto& [id, label] : rows) {
        d.controls.push_back(text(label, 10, y + 3, 48, 8));
        d.controls.push_back(edit(id, 62, y, 40, 14, id < 1002 ? kReadOnly : 0u));
        y += 18;
    }
    d.controls.push_back(push(1, "OK", 115, 10, 50, 28, kDefault));
    d.controls.push_back(push(2, "Cancel", 115, 42, 50, 14));
    return d;
}

std::vector<DialogTemplate> makeDialogs() {
    std::vector<DialogTemplate> all;
    all.push_back(tileDialog(101, "Position of new class file", "Create", "Cancel"));
    all.push_back({102, "Modify individual square", 324, 200, {
        text("Current Landclass", 10, 11, 70, 8),
        edit(1000, 85, 8, 30, 14, kDisabled),
        text("Select Landclass", 10, 30, 70, 8),
        list(1008, 10, 42, 250, 150, kSorted | kVScroll),
        push(1, "OK", 266, 8, 50, 14, kDefault),
        push(2, "Cancel", 266, 26, 50, 14),
    }});
    all.push_back(characteristicsDialog());
    all.push_back(newFileDialog());
    all.push_back({107, "Error", 220, 64, {
        text("Sorry!", 10, 8, 200, 8),
        text("You tried to read a file that does not exist.", 10, 20, 200, 8),
        push(1, "OK", 85, 42, 50, 14, kDefault),
    }});
    all.push_back(tileDialog(108, "Select file to read", "Read", "STOP"));
    all.push_back({109, "Preferences", 199, 119, {
        frame(10, 9, 45, 96),
        text("Square size", 13, 11, 38, 8),
        radio(1021, "1 Pixel", 14, 23, 37, 10, kGroupStart),
        radio(1022, "2 Pixel", 14, 34, 37, 10),
        radio(1023, "3 Pixel", 14, 45, 37, 10),
        radio(1024, "4 Pixel", 14, 56, 37, 10),
        radio(1025, "6 Pixel", 14, 67, 37, 10),
        radio(1026, "Satellite", 14, 90, 39, 10),
        check(1009, "Make current tile startup default", 65, 43, 115, 10),
        frame(59, 57, 92, 34),
        check(1010, "Overlay .sca file", 65, 59, 66, 10),
        edit(1000, 65, 72, 79, 14, kHScroll),
        push(1, "SET", 142, 7, 50, 14, kDefault),
        push(2, "Cancel", 142, 24, 50, 14),
    }});
    all.push_back({110, "Globally exchange classes ", 170, 72, {
        text("Change from:", 10, 12, 50, 8),
        edit(1000, 62, 10, 30, 14),
        text("To Class:", 10, 32, 50, 8),
        edit(1001, 62, 30, 30, 14),
        check(1009, "Append to frc", 10, 52, 80, 10),
        push(1, "OK", 110, 10, 50, 14, kDefault),
        push(2, "Cancel", 110, 28, 50, 14),
    }});
    all.push_back({111, "Coast Integrity", 181, 127, {
        radio(1021, "Coastline band 0", 24, 27, 69, 10, kGroupStart),
        radio(1022, "Coastline band 1", 24, 41, 69, 10),
        radio(1023, "Coastline band 2", 24, 55, 69, 10),
        check(1009, "Also repair transparent coasts", 24, 84, 109, 10),
        push(1, "OK", 124, 7, 50, 14, kDefault),
    }, false});
    all.push_back({112, "Statistics of LandClass Usage", 180, 170, {
        list(1008, 10, 10, 100, 150, kSorted | kDisabled | kVScroll),
        push(1, "OK", 120, 10, 50, 14, kDefault),
    }});
    all.push_back({113, "Dialog", 170, 156, {
        push(1, "Change all squares", 10, 8, 80, 14, kDefault),
        push(2, "Cancel", 100, 8, 50, 14),
        push(1004, "Only change from:", 10, 30, 80, 14),
        edit(1000, 100, 30, 30, 14),
        frame(10, 52, 150, 94),
        text("Change all to:", 18, 62, 60, 8),
        push(1008, "Random Forest", 90, 60, 60, 14),
        push(1005, "Random Fields", 90, 80, 60, 14),
        push(1006, "Random Plains", 90, 100, 60, 14),
        push(1007, "Random desert", 90, 120, 60, 14),
    }});
    all.push_back(layerDialog());
    all.push_back({115, "Apply changes from bitmap", 180, 48, {
        check(1009, "Store changes in history", 10, 12, 100, 10),
        push(1, "Apply", 120, 8, 50, 14, kDefault),
        push(2, "Cancel", 120, 26, 50, 14),
    }});
    all.push_back({116, "Please adjust settings", 260, 106, {
        text("The import and export of bitmaps only makes sense with the following settings:", 10, 8, 240, 16),
        text("1 pixel per square", 24, 28, 226, 8),
        text("No zooming (State View All Map)", 24, 40, 226, 8),
        text("Please adjust your current settings. Remember you should be in true color mode (24 or 32 bit)",
             10, 54, 240, 24),
        push(1, "OK", 105, 84, 50, 14, kDefault),
    }});
    all.push_back({118, "Enter coordinates", 186, 70, {
        text("Latitude", 8, 18, 26, 8),
        edit(1000, 45, 15, 90, 14),
        text("Longitude", 8, 41, 32, 8),
        edit(1001, 45, 39, 90, 14),
        push(1, "OK", 143, 7, 36, 28, kDefault),
        push(2, "Cancel", 153, 35, 26, 20),
    }});
    all.push_back({119, "Select transparent height", 140, 48, {
        edit(1000, 10, 10, 40, 14),
        text("m", 54, 13, 12, 8, 0, 65535),
        push(1, "OK", 80, 8, 50, 14, kDefault),
        push(2, "Cancel", 80, 26, 50, 14),
    }});
    all.push_back({120, "You are here", 233, 126, {
        edit(1000, 19, 27, 65, 14),
        text("Filename", 102, 30, 29, 8),
        edit(1001, 19, 50, 51, 14),
        text("ix - Coordinate", 102, 54, 46, 8),
        edit(1002, 19, 73, 51, 14),
        text("iy - Coordinate", 102, 74, 46, 8),
        push(1, "OK", 176, 7, 50, 14, kDefault),
    }});
    return all;
}

}  // namespace

const std::vector<DialogTemplate>& allDialogs() {
    static const std::vector<DialogTemplate> dialogs = makeDialogs();
    return dialogs;
}

const DialogTemplate* findDialog(int id) {
    for (const auto& d : allDialogs())
        if (d.id == id) return &d;
    return nullptr;
}

const ControlTemplate* findControl(const DialogTemplate& dialog, int controlId) {
    for (const auto& c : dialog.controls)
        if (c.id == controlId && c.id >= 0) return &c;
    return nullptr;
}

int defaultButton(const DialogTemplate& dialog) {
    for (const auto& c : dialog.controls)
        if (c.kind == ControlKind::PushButton && (c.flags & kDefault)) return c.id;
    return 0;
}

std::vector<int> radioGroup(const DialogTemplate& dialog, int controlId) {
    std::vector<int> group;
    bool found = false;
    for (const auto& c : dialog.controls) {
        const bool radioButton = c.kind == ControlKind::RadioButton;
        // A group ends at any other control and at the start of the next group.
        if (!radioButton || (c.flags & kGroupStart)) {
            if (found) break;
            group.clear();
        }
        if (!radioButton) continue;
        group.push_back(c.id);
        if (c.id == controlId) found = true;
    }
    if (!found) group.clear();
    return group;
}

void fillDefaults(int templateId, platform::ControlValues& values) {
    const DialogTemplate* d = findDialog(templateId);
    if (!d) return;
    for (const auto& c : d->controls) {
        if (c.id < 0) continue;
        platform::ControlValue& v = values[c.id];
        // A button or label keeps its template text unless the caller gave it another one.
        const bool labelled = c.kind == ControlKind::PushButton || c.kind == ControlKind::StaticText;
        if (labelled && v.text.empty()) v.text = c.label;
        // Display-only controls stay disabled whatever the caller preset; others keep the caller's state.
        if (c.flags & kDisabled) v.enabled = false;
        if (c.kind == ControlKind::ListBox && (c.flags & kSorted)) std::stable_sort(v.lines.begin(), v.lines.end());
    }
}

void setChecked(int templateId, platform::ControlValues& values, int controlId, bool checked) {
    values[controlId].checked = checked;
    const DialogTemplate* d = findDialog(templateId);
    if (!d || !checked) return;
    for (int other : radioGroup(*d, controlId))
        if (other != controlId) values[other].checked = false;
}

}  // namespace resources
