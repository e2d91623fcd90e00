// Brindlemoor: the program on Qt Widgets.
#include <QApplication>
#include <QMainWindow>

#include <memory>

#include "mapview/startup.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_system.h"
#include "platform/qt/qt_window.h"
#include "tile/program.h"

// The Qt application comes first, then the window, the dialogs parented to its main window, and
// the system. The program starts before the event loop takes over.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::QtWindow window;
    platform::QtDialogs dialogs(&window.mainWindow());
    platform::QtSystem system(window);
    auto program = std::make_unique<bm::Program>(window, dialogs, system);
    bm::startProgram(*program);
    return app.exec();
}
