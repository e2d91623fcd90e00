// Modal dialogs run from the templates in src/resources (see resources/dialog_templates.h).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

// What the program sets into and gets back from one control.
struct ControlValue {
    std::string text;                 // edit box or static text
    bool checked = false;             // check box, radio button
    bool enabled = true;              // any control
    std::vector<std::string> lines;   // list box lines (a sorted list shows them in text order)
    std::string chosen;               // list box: text of the chosen line, blank when none is chosen
    bool focused = false;             // has the focus when the dialog opens (where none is asked
                                      // for, the first control that takes it)
};

using ControlValues = std::map<int, ControlValue>;

// Button ids shared by all dialogs.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Runs dialog `templateId` modally with the given presets (controls not given keep the
    // template's defaults) and returns the id of the push button that closed it (2 for Escape,
    // the default button for Enter). On return `values` holds every control's final state.
    virtual int run(int templateId, ControlValues& values) = 0;
};

}  // namespace platform
