// Modal dialogs on Qt Widgets, built from the dialog templates with every control at its
// dialog-unit position. Enter presses the push button that has the focus, else the default button;
// Escape and the close box give 2. A template without a close box asks the window manager for
// none, and a close request from the window manager (which may draw one anyway) does nothing.
#pragma once

#include <map>
#include <set>

#include <QDialog>

#include "platform/dialogs.h"
#include "resources/dialog_templates.h"

namespace platform {

class TemplateDialog : public QDialog {
public:
    // `values` holds the presets, with the template's defaults already filled in.
    TemplateDialog(const resources::DialogTemplate& dialog, const ControlValues& values, QWidget* parent = nullptr);

    int templateId() const { return template_.id; }
    // Every control's present state.
    ControlValues values() const;
    // The widget of a control by id (nullptr when there is none).
    QWidget* control(int id) const;
    // Dialog units to pixels for this dialog's font and labels.
    QRect toPixels(int x, int y, int width, int height) const;

    void reject() override { done(kIdCancel); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Handles a key that reached `focus`; true when it was used.
    bool handleKey(QObject* focus, int key);
    int idOf(const QObject* widget) const;   // -1 for a widget that is no control

    const resources::DialogTemplate& template_;
    std::map<int, QWidget*> controls_;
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
