#include "resources/dialog_templates.h"

namespace resources {

namespace {

// The templates of all dialogs, by id.
const std::vector<DialogTemplate> kDialogs = {
};

}  // namespace

const std::vector<DialogTemplate>& allDialogs() { return kDialogs; }

const DialogTemplate* findDialog(int id) {
    for (const auto& d : kDialogs)
        if (d.id == id) return &d;
    return nullptr;
}

void fillDefaults(int templateId, platform::ControlValues& values) {
    const DialogTemplate* d = findDialog(templateId);
    if (!d) return;
    for (const auto& c : d->controls) {
        if (c.id < 0 || values.count(c.id)) continue;
        platform::ControlValue v;
        v.enabled = !(c.flags & kDisabled);
        if (c.kind == ControlKind::PushButton || c.kind == ControlKind::StaticText) v.text = c.label;
        values.emplace(c.id, v);
    }
}

void setChecked(int templateId, platform::ControlValues& values, int controlId, bool checked) {
    values[controlId].checked = checked;
    const DialogTemplate* d = findDialog(templateId);
    if (!d || !checked) return;
    // Find the group of the radio button and clear the others.
    int groupBegin = -1;
    std::size_t n = d->controls.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& c = d->controls[i];
        if (c.kind != ControlKind::RadioButton) continue;
        if ((c.flags & kGroupStart) || groupBegin < 0) groupBegin = static_cast<int>(i);
        if (c.id != controlId) continue;
        for (std::size_t j = static_cast<std::size_t>(groupBegin); j < n; ++j) {
            const auto& o = d->controls[j];
            if (j > i && (o.kind != ControlKind::RadioButton || (o.flags & kGroupStart))) break;
            if (o.kind == ControlKind::RadioButton && o.id != controlId) values[o.id].checked = false;
        }
        return;
    }
}

}  // namespace resources
