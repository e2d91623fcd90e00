// Screenshots of the program under X for people reviewing its look: the main window after Create
// new file at square sizes 1, 2 and 3 and with the Debug pane beside the map (at 3), every dialog template
// with presets like the program's, the About box and an error message; with --scaled, the whole
// screen at square size 2 with a map and at 4 and 6 (run under a scale factor); with --small, the whole of a small
// screen with the characteristics and new-file dialogs open. Run by scripts/screenshots.sh.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <iostream>
#include <string>
#include <vector>

#include "platform/qt/map_canvas_widget.h"
#include "resources/dialog_templates.h"
#include "support/fixture.h"
#include "xvfb_support.h"

namespace {

bool save(const QImage& image, const QDir& out, const QString& name) {
    const QString path = out.filePath(name);
    if (!image.save(path)) {
        std::cerr << "cannot write " << path.toStdString() << std::endl;
        return false;
    }
    std::cout << path.toStdString() << " " << image.width() << " x " << image.height() << std::endl;
    return true;
}

// The next message box that opens is grabbed and closed.
void grabNextMessageBox(const QDir& out, const QString& name, bool& ok) {
    QTimer::singleShot(50, [out, name, &ok] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            grabNextMessageBox(out, name, ok);
            return;
        }
        xvfbtest::waitUntilSettled(*box);
        ok = save(xvfbtest::grabScreen(box->frameGeometry()), out, name) && ok;
        box->accept();
    });
}

}  // namespace

// The whole screen with the main window at square size 2 after Create new file, and at the
// square sizes that fill it, as it starts.
bool scaledScreens(const QDir& out) {
    bool ok = true;
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
    for (int s : {2, 4, 6}) {
        bmtest::TempDir dir;
        xvfbtest::writeSettings(s);
        xvfbtest::RunningProgram running;
        xvfbtest::waitUntilSettled(running.window.mainWindow());
        if (s == 2) {
            // With a map, the whole of it in view, and the pointer over it.
            xvfbtest::DialogDriver driver;
            if (!xvfbtest::createNewFile(running, driver)) return false;
            QCursor::setPos(running.window.mapCanvas()->mapToGlobal(QPoint(60 * s, 40 * s)));
            xvfbtest::waitUntil([&] { return running.window.statusLabel().text().startsWith("Lon:"); });
            xvfbtest::waitUntilSettled(running.window.mainWindow());
        }
        xvfbtest::serve(200);   // the window manager redraws its frame
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        ok = save(xvfbtest::grabScreen(screen), out, QString("scaled-%1-screen-size-%2.png").arg(scale).arg(s)) && ok;
    }
    return ok;
}

// The whole of a small screen with each of the two largest dialogs open, fitted to it.
bool smallScreens(const QDir& out) {
    bool ok = true;
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
    bmtest::TempDir dir;
    xvfbtest::RunningProgram running;
    xvfbtest::waitUntilSettled(running.window.mainWindow());
    for (int id : {104, 106}) {
        xvfbtest::DialogDriver driver;
        driver.answer(id, platform::kIdCancel, [&](platform::TemplateDialog& d) {
            xvfbtest::waitUntilSettled(d);
            xvfbtest::serve(200);
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            ok = save(xvfbtest::grabScreen(screen), out, QString("small-%1-dialog-%2.png").arg(scale).arg(id)) && ok;
        });
        platform::ControlValues values = xvfbtest::dialogPresets(id);
        running.dialogs.run(id, values);
    }
    return ok;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string mode = argc == 3 ? argv[1] : "";
    if (argc != 2 && mode != "--scaled" && mode != "--small") {
        std::cerr << "usage: bm_screenshots [--scaled | --small] FOLDER" << std::endl;
        return 2;
    }
    const QDir out(QDir::current().absoluteFilePath(argv[argc - 1]));
    if (!out.mkpath(".")) return 2;
    if (mode == "--scaled") return scaledScreens(out) ? 0 : 1;
    if (mode == "--small") return smallScreens(out) ? 0 : 1;
    bool ok = true;

    for (int s : {1, 2, 3}) {
        bmtest::TempDir dir;
        xvfbtest::writeSettings(s);
        xvfbtest::RunningProgram running;
        QMainWindow& main = running.window.mainWindow();
        xvfbtest::waitUntilSettled(main);
        xvfbtest::DialogDriver driver;
        if (s == 2) {
            // The whole screen while the program's own new-file dialog is open over the window.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            driver.answer(101, platform::kIdOk);
            driver.answer(106, platform::kIdCancel, [&](platform::TemplateDialog& d) {
                xvfbtest::waitUntilSettled(d);
                ok = save(xvfbtest::grabScreen(screen), out, "screen-new-file-dialog.png") && ok;
            });
            running.menuItem(1, 1).trigger();
        }
        if (!xvfbtest::createNewFile(running, driver)) {
            std::cerr << "Create new file did not go through" << std::endl;
            return 1;
        }
        // The pointer over the map fills the status bar.
        QCursor::setPos(running.window.mapCanvas()->mapToGlobal(QPoint(60 * s, 40 * s)));
        xvfbtest::waitUntil([&] { return running.window.statusLabel().text().startsWith("Lon:"); });
        running.window.debugLine(" Reading done");
        xvfbtest::waitUntilSettled(main);
        xvfbtest::serve(200);   // the window manager redraws its frame
        ok = save(xvfbtest::grabScreen(main.frameGeometry()), out, QString("main-size-%1.png").arg(s)) && ok;

        if (s != 2) continue;
        // The Debug pane dragged beside the map, and the window fitted again at the next change
        // of square size (to 3).
        main.addDockWidget(Qt::RightDockWidgetArea, &running.window.debugPane());
        if (!xvfbtest::changeSquareSize(running, driver, 1023)) {
            std::cerr << "the preferences did not go through" << std::endl;
            return 1;
        }
        running.window.debugLine(" A line written to the Debug window beside the map, longer than its width");
        xvfbtest::waitUntilSettled(main);
        xvfbtest::serve(200);
        ok = save(xvfbtest::grabScreen(main.frameGeometry()), out, "main-debug-pane-beside.png") && ok;

        for (const auto& t : resources::allDialogs()) {
            platform::TemplateDialog d(t, xvfbtest::dialogPresets(t.id), &main);
            d.show();
            xvfbtest::waitUntilSettled(d);
            ok = save(xvfbtest::grabScreen(d.frameGeometry()), out, QString("dialog-%1.png").arg(t.id)) && ok;
            d.close();
        }
        grabNextMessageBox(out, "about.png", ok);
        running.menuItem(5, 1).trigger();
        grabNextMessageBox(out, "error.png", ok);
        running.window.messageBox("Error", "Cannot write file: VMR03N18.gro");
    }
    return ok ? 0 : 1;
}
