// The window layer on Qt Widgets: a main window with a menu bar, a status bar and an MDI area
// holding the Debug window (read-only text) and the map window (a canvas in a scroll area).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/image_canvas.h"
#include "platform/window.h"

class QAction;
class QLabel;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;

namespace platform {

class MapCanvasWidget;
class ScreenFit;

class QtWindow : public Window {
public:
    QtWindow();
    ~QtWindow() override;
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    QMainWindow& mainWindow() { return *main_; }
    QMdiArea& mdiArea() { return *mdi_; }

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
    bool mapWindowOpen() const override { return mapWindow_ != nullptr; }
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

private:
    QAction* item(int menu, int item) const;
    QAction* appendItem(int menu, const std::string& text, std::function<void()> action);
    // Runs program code from a Qt event: no exception may cross back into Qt.
    void guarded(const std::function<void()>& action);
    void showStatus();

    std::unique_ptr<QMainWindow> main_;
    QMdiArea* mdi_ = nullptr;
    QLabel* status_ = nullptr;
    ScreenFit* screenFit_ = nullptr;   // keeps the main window within the screen
    std::vector<QMenu*> menus_;
    QMdiSubWindow* debugWindow_ = nullptr;
    QPlainTextEdit* debugText_ = nullptr;
    QMdiSubWindow* mapWindow_ = nullptr;
    MapCanvasWidget* mapCanvas_ = nullptr;
    std::vector<std::string> pendingDebug_;   // lines written before the Debug window opened
    ImageCanvas canvas_;
    std::string aboutText_, mapTitle_, statusText_;
    std::function<void(int, int, int)> mouseHandler_;
};

}  // namespace platform
