#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/qt/qt_dialogs.h"
#include "platform/qt/window_fit.h"
#include "resources/dialog_templates.h"
#include "tile/class_catalogue.h"

using platform::ControlValues;
using platform::TemplateDialog;
using resources::ControlKind;

namespace {

const resources::DialogTemplate& dialog(int id) { return *resources::findDialog(id); }

ControlValues defaults(int id, ControlValues values = {}) {
    resources::fillDefaults(id, values);
    return values;
}

bool hasKind(QWidget* w, ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton: return qobject_cast<QPushButton*>(w);
        case ControlKind::EditBox: return qobject_cast<QLineEdit*>(w);
        case ControlKind::StaticText: return qobject_cast<QLabel*>(w);
        case ControlKind::CheckBox: return qobject_cast<QCheckBox*>(w);
        case ControlKind::RadioButton: return qobject_cast<QRadioButton*>(w);
        case ControlKind::ListBox: return qobject_cast<QListWidget*>(w);
        case ControlKind::Frame: return false;
    }
    return false;
}

void press(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace

TEST(QtDialogs, EveryTemplateBuildsItsControlsInPlace) {
    for (const auto& t : resources::allDialogs()) {
        SCOPED_TRACE(t.id);
        TemplateDialog d(t, defaults(t.id));
        EXPECT_EQ(d.windowTitle().toStdString(), t.title);
        EXPECT_EQ(d.size(), d.toPixels(0, 0, t.width, t.height).size());
        for (const auto& c : t.controls) {
            if (c.id < 0) continue;
            SCOPED_TRACE(c.id);
            QWidget* w = d.control(c.id);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(hasKind(w, c.kind));
            QRect expected = d.toPixels(c.x, c.y, c.width, c.height);
            // List boxes are cut to whole lines (ListBoxesShowWholeLines).
            if (c.kind == ControlKind::ListBox) expected.setHeight(w->height());
            EXPECT_EQ(w->geometry(), expected);
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                EXPECT_EQ(b->isDefault(), bool(c.flags & resources::kDefault));
                EXPECT_EQ(b->text().toStdString(), c.label);
            }
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                // A disabled box is shown read-only and legible, and still reads as disabled.
                EXPECT_EQ(e->isReadOnly(), bool(c.flags & (resources::kReadOnly | resources::kDisabled)));
                EXPECT_TRUE(e->isEnabled());
                EXPECT_EQ(d.values()[c.id].enabled, !(c.flags & resources::kDisabled));
            }
        }
    }
}

// Labels that don't fit their control would show cut off.
TEST(QtDialogs, LabelsFitTheirControls) {
    for (const auto& t : resources::allDialogs()) {
        SCOPED_TRACE(t.id);
        TemplateDialog d(t, defaults(t.id));
        for (const QObject* child : d.children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            if (!w) continue;
            const QRect box = w->geometry();
            if (const auto* b = qobject_cast<const QPushButton*>(w)) {
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 6, box.width()) << b->text().toStdString();
            } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
                EXPECT_LE(b->sizeHint().width(), box.width()) << b->text().toStdString();
            } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
                EXPECT_LE(l->heightForWidth(box.width()), box.height()) << l->text().toStdString();
            }
        }
    }
}

// Enter presses the push button that has the focus (Cancel, or a step of the tile dialog, not the
// default button); with the focus elsewhere the default button, never while that is disabled.
// Escape gives 2, even in a dialog without a Cancel button.
TEST(QtDialogs, EnterAndEscape) {
    struct Case {
        int dialog;
        int focus;        // control that has the focus when the key comes
        int key;
        bool okDisabled;  // the program disabled push button 1
        int result;       // 0: the dialog stays open
    };
    const Case cases[] = {
        {118, 1000, Qt::Key_Return, false, 1}, {118, 1001, Qt::Key_Enter, false, 1},
        {118, 1000, Qt::Key_Escape, false, 2}, {111, 1022, Qt::Key_Escape, false, 2},
        {111, 1009, Qt::Key_Return, false, 1}, {113, 1004, Qt::Key_Return, false, 1004},
        {102, 1008, Qt::Key_Return, false, 1}, {108, 1004, Qt::Key_Return, true, 1004},
        {108, 1004, Qt::Key_Escape, true, 2},  {108, 1000, Qt::Key_Return, false, 1},
        {110, 2, Qt::Key_Return, false, 2},    {110, 2, Qt::Key_Enter, false, 2},
        {110, 1, Qt::Key_Return, false, 1},    {110, 1009, Qt::Key_Return, false, 1},
        {110, 1001, Qt::Key_Return, true, 0},  {110, 2, Qt::Key_Return, true, 2},
        {101, 1005, Qt::Key_Return, false, 1005}, {106, 2, Qt::Key_Return, false, 2},
        {106, 1008, Qt::Key_Return, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dialog) + " " + std::to_string(c.focus) + " " + std::to_string(c.key));
        ControlValues v;
        if (c.okDisabled) v[1].enabled = false;
        TemplateDialog d(dialog(c.dialog), defaults(c.dialog, v));
        d.show();
        d.control(c.focus)->setFocus();
        ASSERT_EQ(d.focusWidget(), d.control(c.focus));
        press(d.focusWidget(), c.key);
        EXPECT_EQ(d.isVisible(), c.result == 0);
        EXPECT_EQ(d.result(), c.result);
    }
}

// The keyboard walk of a user who changes their mind: in "Globally exchange classes", 28, Tab, 5,
// then Tab to Cancel and Enter cancels. On the way, the button with the focus is drawn as the
// default (it is what Enter presses) and OK again once the focus leaves the buttons.
TEST(QtDialogs, EnterOnCancelAfterTypingCancels) {
    TemplateDialog d(dialog(110), defaults(110));
    d.show();
    d.activateWindow();
    QApplication::processEvents();
    auto* ok = static_cast<QPushButton*>(d.control(1));
    auto* cancel = static_cast<QPushButton*>(d.control(2));
    const auto type = [&](const QString& text) {
        for (QChar ch : text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + (ch.unicode() - '0'), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(d.focusWidget(), &key);
        }
    };
    type("28");
    press(d.focusWidget(), Qt::Key_Tab);
    type("5");
    for (int id : {1009, 1, 2}) {
        press(d.focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(d.focusWidget(), d.control(id));
    }
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_FALSE(ok->isDefault());
    press(d.focusWidget(), Qt::Key_Tab);   // round to the first box
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    press(d.focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(d.focusWidget(), cancel);
    press(d.focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), 2);
    EXPECT_EQ(d.values()[1000].text, "28");
    EXPECT_EQ(d.values()[1001].text, "5");
}

// The first control takes the focus, a preset there selected: typing replaces "  0" instead of
// making "5  0" (read as 50). In a radio group the checked button has the focus.
TEST(QtDialogs, FirstControlHasTheFocusWithItsPresetSelected) {
    struct Case {
        int dialog;
        int control;
        std::string preset;
        std::string typed;    // typed into the focus widget
        std::string result;   // text of the control afterwards
    };
    const Case cases[] = {
        {110, 1000, "  0", "5", "5"},
        {119, 1000, " 2000", "500", "500"},
        {109, 1022, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        ControlValues v;
        v[c.control].text = c.preset;
        if (c.dialog == 109) v[c.control].checked = true;
        TemplateDialog d(dialog(c.dialog), defaults(c.dialog, v));
        d.show();
        QWidget* focus = d.focusWidget();
        ASSERT_EQ(focus, d.control(c.control));
        for (char ch : c.typed) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + (ch - '0'), Qt::NoModifier, QString(QChar(ch)));
            QApplication::sendEvent(focus, &key);
        }
        if (auto* e = qobject_cast<QLineEdit*>(focus)) {
            EXPECT_EQ(e->text().toStdString(), c.result);
        }
    }
}

// Lines padded with blanks to their width show neither a horizontal bar nor an ellipsis.
TEST(QtDialogs, PaddedListLinesAreCutAtTheEdge) {
    ControlValues v;
    for (const char* line : {"0.08 extremely dense", "0.16 extremely sparse"})
        v[1008].lines.push_back(std::string(line) + std::string(30 - std::string(line).size(), ' '));
    TemplateDialog d(dialog(104), defaults(104, v));
    d.show();
    QApplication::processEvents();
    auto* list = static_cast<QListWidget*>(d.control(1008));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
}

// The ids a user reaches with Tab, in template order: every control that takes input, a radio
// group once (at its checked button, else its first), no static text or frame, and no box that
// can't be typed into.
std::vector<int> expectedTabStops(const resources::DialogTemplate& t, const ControlValues& values) {
    std::vector<int> stops;
    for (const auto& c : t.controls) {
        // A display-only list is a stop: it is read by scrolling.
        if (c.id < 0 || (!values.at(c.id).enabled && c.kind != ControlKind::ListBox)) continue;
        switch (c.kind) {
            case ControlKind::StaticText:
            case ControlKind::Frame: continue;
            case ControlKind::EditBox:
                if (c.flags & resources::kReadOnly) continue;
                break;
            case ControlKind::RadioButton: {
                const std::vector<int> group = resources::radioGroup(t, c.id);
                int stop = group.front();
                for (int id : group)
                    if (values.at(id).checked) stop = id;
                if (c.id != stop) continue;
                break;
            }
            default: break;
        }
        stops.push_back(c.id);
    }
    // The focus starts at the first stop that is not a display-only list.
    const auto first = std::find_if(stops.begin(), stops.end(), [&](int id) { return values.at(id).enabled; });
    std::rotate(stops.begin(), first, stops.end());
    return stops;
}

// The focus starts on the first control a user can work with (in the layer editor the altitude,
// not the read-only position; in the statistics OK, not the list) and Tab goes on in template
// order past read-only and disabled boxes, in every dialog.
TEST(QtDialogs, FocusAndTabOrder) {
    for (const auto& t : resources::allDialogs()) {
        SCOPED_TRACE(t.id);
        ControlValues presets;
        if (t.id == 104) presets[1023].checked = true;   // as the program opens it
        const ControlValues values = defaults(t.id, presets);
        TemplateDialog d(t, values);
        d.show();
        QApplication::processEvents();
        std::vector<int> chain;
        QWidget* first = d.focusWidget();
        ASSERT_NE(first, nullptr);
        for (QWidget* w = first; chain.size() < t.controls.size();) {
            int id = -1;
            for (const auto& c : t.controls)
                if (c.id >= 0 && d.control(c.id) == w) id = c.id;
            chain.push_back(id);
            press(w, Qt::Key_Tab);
            w = d.focusWidget();
            if (w == first) break;
        }
        EXPECT_EQ(chain, expectedTabStops(t, values));
    }
}

// Boxes that can't be typed into (read-only, or disabled by the template) read like text: not
// greyed out, on the window's background.
TEST(QtDialogs, ReadOnlyBoxesAreLegible) {
    for (const auto& [dialogId, id] : {std::pair{108, 1027}, std::pair{101, 1000}, std::pair{114, 1000},
                                       std::pair{102, 1000}}) {
        SCOPED_TRACE(std::to_string(dialogId) + " " + std::to_string(id));
        ControlValues v;
        v[id].text = "VMR03N18";
        TemplateDialog d(dialog(dialogId), defaults(dialogId, v));
        auto* box = static_cast<QLineEdit*>(d.control(id));
        EXPECT_TRUE(box->isEnabled());
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_EQ(box->palette().color(QPalette::Text), d.palette().color(QPalette::Active, QPalette::Text));
        EXPECT_EQ(box->palette().color(QPalette::Base), d.palette().color(QPalette::Window));
        EXPECT_EQ(box->text(), "VMR03N18");
    }
}

// Titles show whole in the title bar: every dialog is at least as wide as its title needs.
TEST(QtDialogs, EveryTitleFits) {
    for (const auto& t : resources::allDialogs()) {
        SCOPED_TRACE(t.id);
        TemplateDialog d(t, defaults(t.id));
        EXPECT_GE(d.width(), platform::titleBarWidth(QString::fromStdString(t.title)));
    }
}

// The fixed-column lists (statistics, class lists) use a fixed-pitch font, and a box is wide
// enough for its longest line.
TEST(QtDialogs, ListsAreFixedPitchAndShowWholeLines) {
    std::vector<std::string> classes(bm::kClassDescriptions.begin(), bm::kClassDescriptions.end());
    const std::pair<int, std::vector<std::string>> cases[] = {
        {102, classes},
        {106, classes},
        {112, {"    1 x class:   7", "  120 x class:  99", "65415 x class:   0"}},
        {104, {"0.08 extremely dense          ", "0.16 extremely sparse         "}},
    };
    for (const auto& [id, lines] : cases) {
        SCOPED_TRACE(id);
        ControlValues v;
        v[1008].lines = lines;
        TemplateDialog d(dialog(id), defaults(id, v));
        d.show();
        QApplication::processEvents();
        auto* list = static_cast<QListWidget*>(d.control(1008));
        const QFontMetrics m(list->font());
        EXPECT_EQ(m.horizontalAdvance(QString(10, 'i')), m.horizontalAdvance(QString(10, 'W')));
        for (int i = 0; i < list->count(); ++i) {
            // The text starts a few pixels into its line.
            const int textRight = list->visualItemRect(list->item(i)).left() + 4 +
                                  m.horizontalAdvance(list->item(i)->text().trimmed());
            EXPECT_LE(textRight, list->viewport()->width()) << list->item(i)->text().toStdString();
        }
    }
}

// A list box shows whole lines: its inside is a whole number of lines high, within a line of the
// template's height, so no line is cut in half at the bottom edge.
TEST(QtDialogs, ListBoxesShowWholeLines) {
    for (const auto& t : resources::allDialogs()) {
        for (const auto& c : t.controls) {
            if (c.kind != ControlKind::ListBox) continue;
            SCOPED_TRACE(std::to_string(t.id) + " " + std::to_string(c.id));
            ControlValues v;
            for (int i = 0; i < 300; ++i) v[c.id].lines.push_back(std::to_string(10000 + i) + " x class: 1");
            TemplateDialog d(t, defaults(t.id, v));
            d.show();
            QApplication::processEvents();
            auto* list = static_cast<QListWidget*>(d.control(c.id));
            const int line = list->visualItemRect(list->item(0)).height();
            ASSERT_GT(line, 0);
            const int inside = list->viewport()->height();
            EXPECT_EQ(inside % line, 0) << inside << " for lines of " << line;
            EXPECT_EQ(list->indexAt(QPoint(2, inside - 1)).row(), inside / line - 1);
            const int height = d.toPixels(c.x, c.y, c.width, c.height).height();
            EXPECT_LE(list->height(), height);
            EXPECT_GT(list->height(), height - line);
        }
    }
}

// The statistics list is display only, yet a keyboard user reaches it with Tab and reads it with
// the arrow keys, Page Up/Down, Home and End; Enter there presses OK.
TEST(QtDialogs, DisplayOnlyListScrollsWithTheKeyboard) {
    ControlValues v;
    for (int i = 0; i < 200; ++i) v[1008].lines.push_back(std::to_string(10000 + i) + " x class:   1");
    TemplateDialog d(dialog(112), defaults(112, v));
    d.show();
    QApplication::processEvents();
    auto* list = static_cast<QListWidget*>(d.control(1008));
    QScrollBar& bar = *list->verticalScrollBar();
    ASSERT_EQ(d.focusWidget(), d.control(1));
    press(d.focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(d.focusWidget(), list);
    const struct {
        int key;
        int value;   // the first line in view afterwards
    } steps[] = {
        {Qt::Key_PageDown, bar.pageStep()}, {Qt::Key_Down, bar.pageStep() + 1}, {Qt::Key_Up, bar.pageStep()},
        {Qt::Key_End, bar.maximum()},       {Qt::Key_PageUp, bar.maximum() - bar.pageStep()},
        {Qt::Key_Home, 0},
    };
    ASSERT_GT(bar.maximum(), 2 * bar.pageStep());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        press(list, step.key);
        EXPECT_EQ(bar.value(), step.value);
    }
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(d.values()[1008].enabled);
    press(list, Qt::Key_Return);
    EXPECT_EQ(d.result(), 1);
}

TEST(QtDialogs, EveryPushButtonClosesWithItsId) {
    TemplateDialog d(dialog(108), defaults(108));
    for (int id : {1004, 1033, 2}) {
        d.show();
        static_cast<QPushButton*>(d.control(id))->click();
        EXPECT_EQ(d.result(), id);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST(QtDialogs, PresetsAndResults) {
    ControlValues v;
    v[1000].text = "  45";
    v[1008].lines = {"014 - b", "013 - a", "100 - c"};
    TemplateDialog d(dialog(102), defaults(102, v));
    auto* list = static_cast<QListWidget*>(d.control(1008));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "013 - a");
    EXPECT_EQ(d.values()[1008].chosen, "");   // no line chosen when it opens
    list->item(1)->setSelected(true);
    EXPECT_EQ(d.values()[1008].chosen, "014 - b");
    EXPECT_EQ(d.values()[1000].text, "  45");
    EXPECT_FALSE(d.values()[1000].enabled);

    // Radio buttons exclude each other within their group; check boxes stay apart.
    ControlValues p;
    p[1022].checked = true;
    p[1009].checked = true;
    TemplateDialog prefs(dialog(109), defaults(109, p));
    static_cast<QRadioButton*>(prefs.control(1026))->click();
    static_cast<QCheckBox*>(prefs.control(1010))->click();
    static_cast<QLineEdit*>(prefs.control(1000))->setText("over.sca");
    const ControlValues out = prefs.values();
    EXPECT_FALSE(out.at(1022).checked);
    EXPECT_TRUE(out.at(1026).checked);
    EXPECT_TRUE(out.at(1009).checked);
    EXPECT_TRUE(out.at(1010).checked);
    EXPECT_EQ(out.at(1000).text, "over.sca");

    // The statistics list is display only but can still be scrolled.
    ControlValues s;
    for (int i = 0; i < 200; ++i) s[1008].lines.push_back(std::to_string(1000 + i));
    TemplateDialog stats(dialog(112), defaults(112, s));
    auto* statsList = static_cast<QListWidget*>(stats.control(1008));
    EXPECT_TRUE(statsList->isEnabled());
    EXPECT_EQ(statsList->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_FALSE(stats.values()[1008].enabled);
}

TEST(QtDialogs, RunIsModalAndReturnsTheValues) {
    platform::QtDialogs dialogs;
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<TemplateDialog*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no modal dialog";
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
            return;
        }
        auto* lat = static_cast<QLineEdit*>(d->control(1000));
        lat->setText("N51 30 00");
        press(lat, Qt::Key_Return);
    });
    ControlValues v;
    EXPECT_EQ(dialogs.run(118, v), 1);
    EXPECT_EQ(v[1000].text, "N51 30 00");
    EXPECT_EQ(v[1001].text, "");
    ControlValues none;
    EXPECT_EQ(dialogs.run(103, none), platform::kIdCancel);   // no such dialog
}
