// Modal dialogs on Qt Widgets, built from the dialog templates with every control at its
// dialog-unit position. Enter presses the push button that has the focus, else the default button;
// Escape and the close box give 2. A template without a close box asks the window manager for
// none, and a close request from the window manager (which may draw one anyway) does nothing.
#pragma once

#include <map>
#include <set>
#include <vector>

#include <QDialog>

#include "platform/dialogs.h"
#include "resources/dialog_templates.h"

class QButtonGroup;
class QFontMetrics;
class QScrollArea;

namespace platform {

class TemplateDialog : public QDialog {
public:
    // `values` holds the presets, with the template's defaults already filled in.
    TemplateDialog(const resources::DialogTemplate& dialog, const ControlValues& values, QWidget* parent = nullptr);

    int templateId() const { return template_.id; }
    // Every control's present state.
    ControlValues values() const;
    // The widget of a control by id (nullptr when there is none), and the id of a control's
    // widget (-1 for a widget that is no control).
    QWidget* control(int id) const;
    int idOf(const QObject* widget) const;
    // Dialog units to pixels for this dialog's font and labels.
    QRect toPixels(int x, int y, int width, int height) const;
    // A dialog larger than `room` (an invalid size: no limit) shows its content, laid out as
    // always, in a scroll area of that size at most, and scrolls a control that takes the focus
    // into view; one that fits stays as it is.
    void fitWithin(QSize room);

    void reject() override { done(kIdCancel); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Placed {
        const resources::ControlTemplate* control;
        QWidget* widget;
    };

    // A control's widget in the content, set up from its template and preset: one function a kind.
    QWidget* addControl(const resources::ControlTemplate& c, const ControlValue& preset);
    QWidget* addPushButton(const resources::ControlTemplate& c, const ControlValue& preset);
    QWidget* addEditBox(const resources::ControlTemplate& c, const ControlValue& preset);
    QWidget* addStaticText(const resources::ControlTemplate& c, const ControlValue& preset);
    QWidget* addCheckBox(const resources::ControlTemplate& c, const ControlValue& preset);
    QWidget* addRadioButton(const resources::ControlTemplate& c, const ControlValue& preset);
    QWidget* addListBox(const resources::ControlTemplate& c, const ControlValue& preset);
    QWidget* addFrame();
    // Widens the dialog unit where a label, a list line or the title would not fit in this font.
    void widenUnits(const std::vector<Placed>& placed, const QFontMetrics& metrics);
    // Every control at its template position, and the dialog at its template size.
    void placeControls(const std::vector<Placed>& placed);
    // Gives the focus to the control the program names, else to the first that takes it.
    void focusFirst(const std::vector<Placed>& placed, const ControlValues& values);
    // Handles a key that reached `focus`; true when it was used.
    bool handleKey(QObject* focus, int key);

    const resources::DialogTemplate& template_;
    QWidget* content_;   // the controls, at their template positions
    QScrollArea* scrolled_ = nullptr;   // holds the content where the dialog is larger than the screen
    std::map<int, QWidget*> controls_;
    std::map<int, QButtonGroup*> radioGroups_;   // by the id of the group's first button
    std::set<int> displayOnly_;   // disabled edit and list boxes: legible, read-only, still scrollable
    double scaleX_ = 1.0, scaleY_ = 1.0;   // pixels per dialog unit
};

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    int run(int templateId, ControlValues& values) override;

private:
    QWidget* parent_;
};

}  // namespace platform
