// The real program window under an X server (run through xvfb-run): menus, child windows,
// status bar and the trace file after start-up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStatusBar>

#include <memory>

#include "mapview/startup.h"
#include "platform/posix_system.h"
#include "platform/qt/map_canvas_widget.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_window.h"
#include "support/fixture.h"

namespace {

QString subWindowTitle(QMdiArea& area, int index) { return area.subWindowList().value(index)->windowTitle(); }

}  // namespace

TEST(MainWindow, StartsWithMenusWindowsAndTraceFile) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs a real X display";
    bmtest::TempDir dir;
    platform::QtWindow window;
    platform::QtDialogs dialogs(&window.mainWindow());
    platform::PosixSystem system;
    auto program = std::make_unique<bm::Program>(window, dialogs, system);
    bm::startProgram(*program);
    QApplication::processEvents();

    QMainWindow& main = window.mainWindow();
    EXPECT_TRUE(main.isVisible());
    QStringList menus;
    for (QAction* a : main.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Zoom State", "&Action", "C&oordinates", "&Help"}));
    EXPECT_EQ(main.menuBar()->actions().at(0)->menu()->actions().size(), 6);

    QMdiArea& area = window.mdiArea();
    ASSERT_EQ(area.subWindowList().size(), 2);
    EXPECT_EQ(subWindowTitle(area, 0), "Debug window");
    EXPECT_EQ(subWindowTitle(area, 1), " Land Class Map ");
    QMdiSubWindow* map = area.subWindowList().at(1);
    EXPECT_EQ(area.activeSubWindow(), map);
    EXPECT_TRUE(map->isMaximized());

    // The canvas of square size 2 (no settings file): 532 x 512 pixels inside a scroll area.
    auto* scroll = qobject_cast<QScrollArea*>(map->widget());
    ASSERT_NE(scroll, nullptr);
    QWidget* canvas = scroll->widget();
    EXPECT_EQ(canvas->size(), QSize(532, 512));

    EXPECT_EQ(bmtest::readFile("ini.txt"), "  Entered Initialsettings\r\n");

    // A move over the map reaches the program, which answers with a status text before the title.
    const QList<QLabel*> labels = main.statusBar()->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    const QString before = labels.front()->text();
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    EXPECT_NE(labels.front()->text(), before);
    EXPECT_TRUE(labels.front()->text().endsWith(" Land Class Map ")) << labels.front()->text().toStdString();
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
