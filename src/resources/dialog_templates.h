// Dialog templates as data: every dialog the program shows, with its controls at their
// dialog-unit positions. The Qt platform builds widgets from them; the scripted platform uses
// them for defaults and radio groups.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace resources {

enum class ControlKind { PushButton, EditBox, StaticText, CheckBox, RadioButton, ListBox, Frame };

enum ControlFlags : unsigned {
    kDefault = 1u << 0,     // default push button (Enter)
    kDisabled = 1u << 1,    // disabled when the dialog opens
    kSorted = 1u << 2,      // list box keeps its lines in text order
    kReadOnly = 1u << 3,    // edit box that can't be typed into
    kGroupStart = 1u << 4,  // first radio button of a group (a group is a run of radio buttons)
    kCentred = 1u << 5,     // centred text
    kHScroll = 1u << 6,     // edit box scrolls horizontally
    kVScroll = 1u << 7,     // list box with a vertical scroll bar
};

struct ControlTemplate {
    ControlKind kind;
    int id;                 // -1 for controls without an id
    std::string label;
    int x, y, width, height;    // dialog units
    unsigned flags = 0;
};

struct DialogTemplate {
    int id;
    std::string title;
    int width, height;      // dialog units
    std::vector<ControlTemplate> controls;   // in tab order
    bool closeBox = true;   // false: the title bar offers no close box
};

// nullptr for an unknown id.
const DialogTemplate* findDialog(int id);
const std::vector<DialogTemplate>& allDialogs();
// The control of a dialog by id; nullptr when there is none.
const ControlTemplate* findControl(const DialogTemplate& dialog, int controlId);
// Id of the default push button, 0 when the dialog has none.
int defaultButton(const DialogTemplate& dialog);
// Ids of the radio buttons in the group of `controlId` (empty when it is no radio button).
std::vector<int> radioGroup(const DialogTemplate& dialog, int controlId);

// Adds every control of the template that `values` does not hold yet, with its template state,
// disables the template's disabled controls and puts the lines of sorted list boxes in text order
// (as the dialog shows them).
void fillDefaults(int templateId, platform::ControlValues& values);
// Sets a check box or radio button; checking a radio button clears the others of its group.
void setChecked(int templateId, platform::ControlValues& values, int controlId, bool checked);

}  // namespace resources
