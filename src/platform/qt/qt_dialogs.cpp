#include "platform/qt/qt_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qt/choice_list.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_fit.h"

namespace platform {

using resources::ControlKind;
using resources::ControlTemplate;

namespace {

// The width a control needs for its label on one line, or for its longest list line whole (0: no
// need of its own).
int labelWidth(const ControlTemplate& c, const QWidget& w, const QFontMetrics& metrics) {
    switch (c.kind) {
        case ControlKind::PushButton:
            return metrics.horizontalAdvance(static_cast<const QPushButton&>(w).text()) + 10;
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            return w.sizeHint().width();
        case ControlKind::StaticText:
            return c.height <= 10 ? metrics.horizontalAdvance(static_cast<const QLabel&>(w).text()) + 2 : 0;
        case ControlKind::ListBox:
            return static_cast<const ChoiceList&>(w).widthForLines(c.flags & resources::kVScroll);
        case ControlKind::EditBox:
        case ControlKind::Frame:
            return 0;
    }
    return 0;
}

}  // namespace

TemplateDialog::TemplateDialog(const resources::DialogTemplate& dialog, const ControlValues& values, QWidget* parent)
    : QDialog(parent), template_(dialog), content_(new QWidget(this)) {
    setObjectName(QString("dialog%1").arg(dialog.id));
    setWindowTitle(qtString(dialog.title));
    // A title bar with no buttons: no close box where the window manager honours the hint.
    if (!dialog.closeBox) setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Dialog units: a quarter of the average width of the letters, an eighth of the line height;
    // widened later where a label would not fit this font.
    const QFontMetrics metrics(font());
    scaleX_ = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0 / 4.0;
    scaleY_ = metrics.height() / 8.0;

    std::vector<Placed> placed;
    for (const auto& c : dialog.controls) {
        const auto found = values.find(c.id);
        const ControlValue preset = found != values.end() ? found->second : ControlValue{};
        QWidget* w = addControl(c, preset);
        // Disabled list boxes stay scrollable and disabled edit boxes legible (see their own
        // functions); every other control follows its state.
        if (c.kind != ControlKind::ListBox && c.kind != ControlKind::EditBox) w->setEnabled(preset.enabled);
        w->installEventFilter(this);
        if (c.id >= 0) controls_[c.id] = w;
        placed.push_back({&c, w});
    }
    installEventFilter(this);

    widenUnits(placed, metrics);
    placeControls(placed);
    focusFirst(placed, values);
}

QWidget* TemplateDialog::addControl(const ControlTemplate& c, const ControlValue& preset) {
    switch (c.kind) {
        case ControlKind::PushButton: return addPushButton(c, preset);
        case ControlKind::EditBox: return addEditBox(c, preset);
        case ControlKind::StaticText: return addStaticText(c, preset);
        case ControlKind::CheckBox: return addCheckBox(c, preset);
        case ControlKind::RadioButton: return addRadioButton(c, preset);
        case ControlKind::ListBox: return addListBox(c, preset);
        case ControlKind::Frame: return addFrame();
    }
    return nullptr;   // every kind has its case above
}

QWidget* TemplateDialog::addPushButton(const ControlTemplate& c, const ControlValue& preset) {
    auto* b = new QPushButton(qtString(preset.text.empty() ? c.label : preset.text), content_);
    // A button with the focus is the default while it has it, drawn so and pressed by Enter
    // (handleKey); once the focus leaves the buttons, the template's default button is again.
    b->setAutoDefault(true);
    b->setDefault(c.flags & resources::kDefault);
    const int id = c.id;
    connect(b, &QPushButton::clicked, this, [this, id] { done(id); });
    return b;
}

QWidget* TemplateDialog::addEditBox(const ControlTemplate& c, const ControlValue& preset) {
    auto* e = new QLineEdit(qtString(preset.text), content_);
    e->setCursorPosition(0);
    // A box the user can't type into (read-only, or disabled as display only) stays legible
    // instead of greyed out, looks read-only and is left out of the Tab chain; a click still lets
    // its text be selected and copied.
    if ((c.flags & resources::kReadOnly) || !preset.enabled) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        QPalette palette = e->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        e->setPalette(palette);
        if (!preset.enabled) displayOnly_.insert(c.id);
    }
    return e;
}

QWidget* TemplateDialog::addStaticText(const ControlTemplate& c, const ControlValue& preset) {
    auto* l = new QLabel(qtString(preset.text.empty() ? c.label : preset.text), content_);
    l->setWordWrap(true);
    l->setAlignment((c.flags & resources::kCentred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    return l;
}

QWidget* TemplateDialog::addCheckBox(const ControlTemplate& c, const ControlValue& preset) {
    auto* b = new QCheckBox(qtString(c.label), content_);
    b->setChecked(preset.checked);
    return b;
}

QWidget* TemplateDialog::addRadioButton(const ControlTemplate& c, const ControlValue& preset) {
    auto* b = new QRadioButton(qtString(c.label), content_);
    // Exclusive within its own group only, not among all radio buttons of the dialog.
    b->setAutoExclusive(false);
    QButtonGroup*& group = radioGroups_[resources::radioGroup(template_, c.id).front()];
    if (!group) {
        group = new QButtonGroup(this);
        group->setExclusive(true);
    }
    group->addButton(b);
    b->setChecked(preset.checked);
    return b;
}

QWidget* TemplateDialog::addListBox(const ControlTemplate& c, const ControlValue& preset) {
    auto* l = new ChoiceList(content_);
    // The lines are fixed-column texts (class numbers, counts): they line up only in a fixed-pitch
    // font.
    l->setFont(fixedPitchFont());
    for (const auto& line : preset.lines) l->addItem(qtString(line));
    l->setVerticalScrollBarPolicy(c.flags & resources::kVScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Lines carry trailing blanks up to their fixed width: a line wider than the box is cut at its
    // edge, with neither a horizontal bar nor an ellipsis.
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setTextElideMode(Qt::ElideNone);
    if (c.flags & resources::kDisabled) {
        // Display only, but it can still be scrolled to read every line, with the keyboard too: it
        // takes the focus, and its keys scroll it (see handleKey).
        l->setSelectionMode(QAbstractItemView::NoSelection);
        displayOnly_.insert(c.id);
    } else {
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        const auto matches = l->findItems(qtString(preset.chosen), Qt::MatchExactly);
        if (!preset.chosen.empty() && !matches.isEmpty()) l->setCurrentItem(matches.front());
    }
    return l;
}

QWidget* TemplateDialog::addFrame() {
    auto* f = new QFrame(content_);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    return f;
}

void TemplateDialog::widenUnits(const std::vector<Placed>& placed, const QFontMetrics& metrics) {
    // Every label on one line within its control, every list line whole within its box and the
    // title whole in the title bar; the layout kept in proportion.
    for (const auto& [c, w] : placed) {
        const int needed = labelWidth(*c, *w, metrics);
        if (c->width > 0) scaleX_ = std::max(scaleX_, double(needed) / c->width);
    }
    if (template_.width > 0) scaleX_ = std::max(scaleX_, double(titleBarWidth(windowTitle())) / template_.width);
}

void TemplateDialog::placeControls(const std::vector<Placed>& placed) {
    for (const auto& [c, w] : placed) {
        QRect rect = toPixels(c->x, c->y, c->width, c->height);
        if (c->kind == ControlKind::ListBox)
            rect.setHeight(static_cast<ChoiceList*>(w)->wholeLinesHeight(rect.height()));
        w->setGeometry(rect);
        if (c->kind == ControlKind::Frame) w->lower();
    }
    content_->setFixedSize(toPixels(0, 0, template_.width, template_.height).size());
    setFixedSize(content_->size());
}

void TemplateDialog::focusFirst(const std::vector<Placed>& placed, const ControlValues& values) {
    // The control the program asks for has the focus, else the first control that takes it (in a
    // radio group, the checked button); an edit box there has its text selected, so that typing
    // replaces a preset such as "  0" instead of running into it.
    const auto takesFocus = [this](const Placed& control) {
        const auto& [c, w] = control;
        return w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !displayOnly_.count(c->id);
    };
    auto start = std::find_if(placed.begin(), placed.end(), [&](const Placed& control) {
        const auto found = values.find(control.control->id);
        return found != values.end() && found->second.focused && takesFocus(control);
    });
    if (start == placed.end()) start = std::find_if(placed.begin(), placed.end(), takesFocus);
    if (start == placed.end()) return;
    QWidget* first = start->widget;
    if (auto* r = qobject_cast<QRadioButton*>(first); r && r->group() && r->group()->checkedButton())
        first = r->group()->checkedButton();
    first->setFocus(Qt::TabFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(first)) e->selectAll();
}

void TemplateDialog::fitWithin(QSize room) {
    const QSize whole = content_->size();
    if (!room.isValid() || scrolled_ || (whole.width() <= room.width() && whole.height() <= room.height())) return;
    // The whole content at its own size in a scroll area as large as the room allows; a scroll
    // bar takes room from the other direction, which may then need one too.
    scrolled_ = new QScrollArea(this);
    scrolled_->setFrameShape(QFrame::NoFrame);
    scrolled_->setFocusPolicy(Qt::NoFocus);   // the controls keep their Tab chain
    scrolled_->setBackgroundRole(QPalette::Window);
    scrolled_->setWidget(content_);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrolled_);
    bool down = whole.height() > room.height(), across = whole.width() > room.width();
    if (down && !across) across = whole.width() + bar > room.width();
    if (across && !down) down = whole.height() + bar > room.height();
    const QSize shown(std::min(whole.width() + (down ? bar : 0), room.width()),
                      std::min(whole.height() + (across ? bar : 0), room.height()));
    scrolled_->setGeometry(QRect(QPoint(0, 0), shown));
    setFixedSize(shown);
    if (QWidget* focus = focusWidget()) scrolled_->ensureWidgetVisible(focus);
}

QRect TemplateDialog::toPixels(int x, int y, int width, int height) const {
    // Edges rounded, not sizes, so that controls that meet in dialog units meet in pixels.
    const int left = int(std::lround(x * scaleX_)), top = int(std::lround(y * scaleY_));
    return QRect(left, top, int(std::lround((x + width) * scaleX_)) - left,
                 int(std::lround((y + height) * scaleY_)) - top);
}

QWidget* TemplateDialog::control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

int TemplateDialog::idOf(const QObject* widget) const {
    for (const auto& [id, w] : controls_)
        if (w == widget) return id;
    return -1;
}

bool TemplateDialog::handleKey(QObject* focus, int key) {
    if (key == Qt::Key_Escape) {
        done(kIdCancel);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter presses the push button that has the focus; elsewhere the default button, and
        // nothing while that button is disabled.
        const int id = qobject_cast<QPushButton*>(focus) ? idOf(focus) : resources::defaultButton(template_);
        QWidget* button = control(id);
        if (button && button->isEnabled()) done(id);
        return true;
    }
    // A display-only list has no line to move to: its keys scroll it, as in a page of text.
    auto* list = qobject_cast<QListWidget*>(focus);
    if (!list || !displayOnly_.count(idOf(focus))) return false;
    static const std::pair<int, QAbstractSlider::SliderAction> scrolls[] = {
        {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},  {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub}, {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Home, QAbstractSlider::SliderToMinimum},     {Qt::Key_End, QAbstractSlider::SliderToMaximum},
    };
    for (const auto& [scrollKey, action] : scrolls) {
        if (key != scrollKey) continue;
        list->verticalScrollBar()->triggerAction(action);
        return true;
    }
    return false;
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
    // Key events reach the widget that has the focus first.
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent*>(event)->key())) return true;
    // A control that takes the focus (by Tab, an arrow key in a radio group, a mnemonic) is
    // scrolled into view where the dialog is larger than the screen.
    if (event->type() == QEvent::FocusIn && scrolled_ && watched != this)
        if (auto* control = qobject_cast<QWidget*>(watched)) scrolled_->ensureWidgetVisible(control);
    // Tab enters a radio group at its checked button, as the arrow keys then move from there.
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        auto* radio = qobject_cast<QRadioButton*>(watched);
        if (radio && !radio->isChecked() && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            radio->group() && radio->group()->checkedButton())
            radio->group()->checkedButton()->setFocus(reason);
    }
    return QDialog::eventFilter(watched, event);
}

void TemplateDialog::closeEvent(QCloseEvent* event) {
    // A dialog without a close box is answered by its buttons (or Escape) only: a close box that
    // the window manager draws all the same must not pass for one of them.
    if (!template_.closeBox && event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

ControlValues TemplateDialog::values() const {
    ControlValues out;
    for (const auto& c : template_.controls) {
        QWidget* w = control(c.id);
        if (!w) continue;
        ControlValue v;
        v.enabled = w->isEnabled() && !displayOnly_.count(c.id);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            v.checked = b->isChecked();
            if (c.kind == ControlKind::PushButton) v.text = latin1String(b->text());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            v.text = latin1String(e->text());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            v.text = latin1String(l->text());
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) v.lines.push_back(latin1String(list->item(i)->text()));
            const auto selected = list->selectedItems();
            if (!selected.isEmpty()) v.chosen = latin1String(selected.front()->text());
        }
        out[c.id] = v;
    }
    return out;
}

int QtDialogs::run(int templateId, ControlValues& values) {
    const resources::DialogTemplate* dialog = resources::findDialog(templateId);
    if (!dialog) return kIdCancel;
    resources::fillDefaults(templateId, values);
    TemplateDialog window(*dialog, values, parent_);
    window.fitWithin(dialogRoom(window));
    centreOnParent(window);
    const int button = window.exec();
    values = window.values();
    return button;
}

}  // namespace platform
