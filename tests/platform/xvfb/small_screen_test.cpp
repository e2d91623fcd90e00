// Dialogs on a small screen with a window manager (tests/CMakeLists.txt: 1024 x 768 at scale 1
// and 1.5, 1366 x 768 at 1.5): every dialog template opened as the program opens it. One that
// fits is laid out as its template says; one that does not is fitted to the screen, its frame on
// it, its content whole in a scroll area, every control reachable by keyboard and by mouse.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <set>
#include <string>

#include "resources/dialog_templates.h"
#include "support/fixture.h"
#include "xvfb_support.h"

using xvfbtest::RunningProgram;

namespace {

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ", " +
           std::to_string(r.y());
}

// A control's label is whole within it (the dialog's own measure of a label's need).
bool labelWhole(QWidget& w) {
    if (auto* b = qobject_cast<QPushButton*>(&w)) return b->fontMetrics().horizontalAdvance(b->text()) + 10 <= b->width();
    if (qobject_cast<QCheckBox*>(&w) || qobject_cast<QRadioButton*>(&w)) return w.sizeHint().width() <= w.width();
    return true;
}

// The control lies wholly within the part of the dialog in view and on the screen.
bool inView(QWidget& w, const QRect& screen) {
    return w.visibleRegion().boundingRect() == w.rect() && screen.contains(xvfbtest::screenPixels(w));
}

// The scroll bar lets the mouse reach the whole content in its direction: shown, on the screen,
// wherever the content is larger than the view.
bool barReaches(QScrollBar& bar, int view, int content, const QRect& screen) {
    if (content <= view) return true;
    return bar.isVisible() && bar.maximum() + view >= content && screen.contains(xvfbtest::screenPixels(bar));
}

}  // namespace

TEST(SmallScreen, DialogsFitTheScreen) {
    if (!xvfbtest::xdotoolAvailable()) GTEST_SKIP() << "needs xdotool";
    bmtest::TempDir dir;
    RunningProgram running;
    QMainWindow& main = running.window.mainWindow();
    xvfbtest::waitUntilSettled(main);
    ASSERT_TRUE(xvfbtest::windowManagerRuns(main)) << "needs a window manager";
    const QRect screen = xvfbtest::deviceRect("-root");
    for (const auto& t : resources::allDialogs()) {
        SCOPED_TRACE("dialog " + std::to_string(t.id) + " on a screen of " + describe(screen) + ", scale " +
                     qgetenv("QT_SCALE_FACTOR").toStdString());
        xvfbtest::DialogDriver driver;
        driver.answer(t.id, platform::kIdCancel, [&](platform::TemplateDialog& d) {
            xvfbtest::waitUntilSettled(d);
            const QRect frame = xvfbtest::deviceFrame(d);
            EXPECT_TRUE(screen.contains(frame)) << "frame " << describe(frame);
            auto* area = d.findChild<QScrollArea*>();
            for (const auto& c : t.controls) {
                QWidget* w = d.control(c.id);
                if (!w) continue;
                SCOPED_TRACE("control " + std::to_string(c.id));
                EXPECT_TRUE(labelWhole(*w));
                // Laid out as the template says (a list box as many whole lines high as fit).
                QRect expected = d.toPixels(c.x, c.y, c.width, c.height);
                if (auto* list = qobject_cast<QListWidget*>(w)) expected.setHeight(list->height());
                EXPECT_EQ(QRect(w->mapTo(area ? area->widget() : static_cast<QWidget*>(&d), QPoint(0, 0)), w->size()),
                          expected);
            }
            if (!area) {
                EXPECT_EQ(d.size(), d.toPixels(0, 0, t.width, t.height).size()) << "a dialog that fits, resized";
                return;
            }
            // Fitted: the mouse reaches all of it with the scroll bars, Tab every control that
            // takes the focus, each then scrolled into view.
            const QSize content = area->widget()->size(), view = area->viewport()->size();
            EXPECT_TRUE(barReaches(*area->horizontalScrollBar(), view.width(), content.width(), screen));
            EXPECT_TRUE(barReaches(*area->verticalScrollBar(), view.height(), content.height(), screen));
            ASSERT_TRUE(xvfbtest::waitUntilActive(d));
            // Tab reaches a radio group at its checked button only (the arrow keys move on).
            std::set<QWidget*> focusable, reached;
            for (const auto& c : t.controls) {
                QWidget* w = d.control(c.id);
                auto* radio = qobject_cast<QRadioButton*>(w);
                if (w && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !(radio && !radio->isChecked()))
                    focusable.insert(w);
            }
            for (std::size_t i = 0; i < focusable.size() + 1; ++i) {
                ASSERT_TRUE(xvfbtest::pressKeys({"Tab"}));
                xvfbtest::serve(60);
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                reached.insert(focus);
                EXPECT_TRUE(inView(*focus, screen)) << "control " << d.idOf(focus) << " out of view";
            }
            EXPECT_EQ(reached, focusable) << "not every control was reached with Tab";
        });
        platform::ControlValues values = xvfbtest::dialogPresets(t.id);
        running.dialogs.run(t.id, values);
        EXPECT_TRUE(driver.finished());
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
