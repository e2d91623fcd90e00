// The window layer on Qt Widgets: a main window with a menu bar, the map window (MapView, the
// canvas in a scroll area) in the middle, the Debug window (DebugPane) below it and a status bar
// holding the status text and, at its right, the map window's title (status_bar.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QSize>

#include "platform/qt/image_canvas.h"
#include "platform/qt/input_blocker.h"
#include "platform/window.h"

class QAction;
class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QScrollArea;

namespace platform {

class DebugPane;
class MapCanvasWidget;
class ScreenFit;

class QtWindow : public Window {
public:
    QtWindow();
    ~QtWindow() override;
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    QMainWindow& mainWindow() { return *main_; }
    // The map window: its title is the map title; it shows the canvas while it is open.
    QScrollArea& mapView() { return *mapView_; }
    MapCanvasWidget* mapCanvas() const { return mapCanvas_; }
    QDockWidget& debugPane();
    QPlainTextEdit& debugText();
    QLabel& statusLabel() { return *status_; }
    QLabel& titleLabel() { return *titleLabel_; }

    void addMenu(const std::string& title) override;
    bool addMenuItem(int menu, const std::string& text, std::function<void()> action) override;
    bool addExitItem(int menu, const std::string& text) override;
    bool addAboutItem(int menu, const std::string& text) override;
    void setMenuItemText(int menu, int item, const std::string& text) override;
    void setMenuItemEnabled(int menu, int item, bool enabled) override;
    void setAboutText(const std::string& text) override { aboutText_ = text; }
    void setMainWindowSize(int width, int height) override;
    void openDebugWindow() override;
    void closeDebugWindow() override;
    void openMapWindow(int canvasWidth, int canvasHeight, const std::string& title) override;
    void closeMapWindow() override;
    bool mapWindowOpen() const override { return mapCanvas_ != nullptr; }
    void debugLine(const std::string& text) override;
    void mapLine(const std::string&) override {}
    void outputLine(const std::string& text) override;
    void setMapTitle(const std::string& title) override;
    std::string mapTitle() const override { return mapTitle_; }
    Canvas& canvas() override { return canvas_; }
    void setStatusText(const std::string& text) override;
    void setMouseHandler(std::function<void(int, int, int)> handler) override { mouseHandler_ = std::move(handler); }
    void messageBox(const std::string& title, const std::string& text) override;
    void quit() override;
    void beginBusy() override { busy_.begin(); }
    void endBusy() override { busy_.end(); }
    void keepPainted() override;

    // The size the main window's content asks for: the whole canvas, the Debug pane while it is
    // docked (below or beside the map), menu bar and status bar, and at least the size the
    // program asked for.
    QSize contentSize() const;

private:
    QAction* item(int menu, int item) const;
    QAction* appendItem(int menu, const std::string& text, std::function<void()> action);
    // Runs program code from a Qt event: no exception may cross back into Qt.
    void guarded(const std::function<void()>& action);
    // Sizes the main window to its content, within the screen.
    void fitToContent();
    // The Debug pane is docked beside the map (at the left or right).
    bool debugBeside() const;

    std::unique_ptr<QMainWindow> main_;
    QScrollArea* mapView_ = nullptr;
    MapCanvasWidget* mapCanvas_ = nullptr;   // nullptr while the map window is closed
    DebugPane* debugPane_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    ScreenFit* screenFit_ = nullptr;   // keeps the main window within the screen
    std::vector<QMenu*> menus_;
    ImageCanvas canvas_;
    QSize requested_;
    std::string aboutText_, mapTitle_;
    std::function<void(int, int, int)> mouseHandler_;
    InputBlocker busy_;
};

}  // namespace platform
