// Screenshots of the program under X for people reviewing its look: the main window after Create
// new file at square sizes 1, 2 and 3 and with the Debug pane beside the map (at 3), every dialog template
// with presets like the program's, the About box and an error message; with --scaled, the whole
// screen at square sizes 4 and 6 (run under a scale factor). Run by scripts/screenshots.sh.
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
#include "tile/class_catalogue.h"
#include "xvfb_support.h"

namespace {

std::vector<std::string> padded(std::initializer_list<const char*> entries, std::size_t width) {
    std::vector<std::string> lines;
    for (const char* e : entries) lines.push_back(std::string(e) + std::string(width - std::string(e).size(), ' '));
    return lines;
}

// Presets like those the program opens each dialog with.
platform::ControlValues presetsFor(int id) {
    platform::ControlValues v;
    const std::vector<std::string> classes(bm::kClassDescriptions.begin(), bm::kClassDescriptions.end());
    switch (id) {
        case 101:
        case 108:
            if (id == 108) {
                // In a folder without the start tile's layer file: Read can't be pressed.
                v[1].enabled = false;
                v[1004].focused = true;
            }
            v[1000].text = "  50.6250";
            v[1001].text = "  47.8125";
            v[1002].text = "   7.5000";
            v[1003].text = "  11.2500";
            v[1027].text = "VMR03N18";
            break;
        case 102:
            v[1000].text = "  45";
            v[1008].lines = classes;
            break;
        case 104: {
            const auto constants = padded({"0.08 extremely dense", "0.09 very dense", "0.10 dense", "0.11 bit dense",
                                           "0.12 normal", "0.13 bit sparse", "0.14 sparse", "0.15 very sparse",
                                           "0.16 extremely sparse"}, 30);
            v[1008].lines = constants;
            v[1020].lines = constants;
            v[1042].lines = padded({"100.0 m", "120.0 m", "140.0 m", "160.0 m", "180.0 m", "200.0 m"}, 30);
            v[1023].checked = true;
            break;
        }
        case 106:
            v[1008].lines = classes;
            v[1034].checked = true;
            break;
        case 109:
            v[1022].checked = true;
            v[1010].checked = true;
            v[1000].text = "Sceneprobe.SCA";
            break;
        case 110:
            v[1000].text = "  0";
            v[1001].text = "  0";
            break;
        case 111: v[1021].checked = true; break;
        case 112:
            v[1008].lines = {"   12 x class:  13", "  310 x class: 101", " 4721 x class:   2", "60493 x class:   0"};
            break;
        case 113: v[1000].text = "  0"; break;
        case 114: {
            const char* values[] = {"    12", "    40", "   245", "    11", "     0", "     2", "     0", "     9"};
            const int ids[] = {1000, 1001, 1002, 1003, 1027, 1049, 1050, 1051};
            for (int i = 0; i < 8; ++i) v[ids[i]].text = values[i];
            break;
        }
        case 119: v[1000].text = " 2000"; break;
        case 120:
            v[1000].text = "VMR03N18";
            v[1001].text = "  12    ";
            v[1002].text = "  40    ";
            break;
        default: break;
    }
    resources::fillDefaults(id, v);
    return v;
}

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

// The whole screen with the main window at the square sizes that fill it, as it starts.
bool scaledScreens(const QDir& out) {
    bool ok = true;
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
    for (int s : {4, 6}) {
        bmtest::TempDir dir;
        xvfbtest::writeSettings(s);
        xvfbtest::RunningProgram running;
        xvfbtest::waitUntilSettled(running.window.mainWindow());
        xvfbtest::serve(200);   // the window manager redraws its frame
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        ok = save(xvfbtest::grabScreen(screen), out, QString("scaled-%1-screen-size-%2.png").arg(scale).arg(s)) && ok;
    }
    return ok;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool scaled = argc == 3 && std::string(argv[1]) == "--scaled";
    if (argc != 2 && !scaled) {
        std::cerr << "usage: bm_screenshots [--scaled] FOLDER" << std::endl;
        return 2;
    }
    const QDir out(QDir::current().absoluteFilePath(argv[argc - 1]));
    if (!out.mkpath(".")) return 2;
    if (scaled) return scaledScreens(out) ? 0 : 1;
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
            platform::TemplateDialog d(t, presetsFor(t.id), &main);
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
