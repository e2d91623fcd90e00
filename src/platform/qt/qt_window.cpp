#include "platform/qt/qt_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>
#include <exception>
#include <iostream>

#include "platform/qt/debug_pane.h"
#include "platform/qt/letter_menu.h"
#include "platform/qt/map_canvas_widget.h"
#include "platform/qt/map_view.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/screen_fit.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/window_fit.h"

namespace platform {

QtWindow::QtWindow() : main_(std::make_unique<QMainWindow>()) {
    main_->setWindowTitle("Brindlemoor");
    mapView_ = new MapView;
    main_->setCentralWidget(mapView_);

    debugPane_ = new DebugPane(main_.get());
    main_->addDockWidget(Qt::BottomDockWidgetArea, debugPane_);
    debugPane_->hide();

    const StatusLabels labels = addStatusLabels(*main_);
    status_ = labels.status;
    titleLabel_ = labels.title;
    screenFit_ = new ScreenFit(main_.get());
}

QtWindow::~QtWindow() = default;

void QtWindow::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        messageBox("Error", e.what());
    }
}

void QtWindow::addMenu(const std::string& title) {
    auto* menu = new LetterMenu(menuText(title), main_->menuBar());
    main_->menuBar()->addMenu(menu);
    menus_.push_back(menu);
}

QAction* QtWindow::appendItem(int menu, const std::string& text, std::function<void()> action) {
    if (menu < 1 || menu > static_cast<int>(menus_.size())) return nullptr;
    QAction* a = menus_[static_cast<std::size_t>(menu - 1)]->addAction(menuText(text));
    QObject::connect(a, &QAction::triggered, main_.get(), [this, action = std::move(action)] { guarded(action); });
    return a;
}

bool QtWindow::addMenuItem(int menu, const std::string& text, std::function<void()> action) {
    return appendItem(menu, text, std::move(action)) != nullptr;
}

bool QtWindow::addExitItem(int menu, const std::string& text) {
    return appendItem(menu, text, [this] { quit(); }) != nullptr;
}

bool QtWindow::addAboutItem(int menu, const std::string& text) {
    return appendItem(menu, text, [this] { messageBox(latin1String(main_->windowTitle()), aboutText_); }) != nullptr;
}

QAction* QtWindow::item(int menu, int item) const {
    if (menu < 1 || menu > static_cast<int>(menus_.size())) return nullptr;
    const auto actions = menus_[static_cast<std::size_t>(menu - 1)]->actions();
    if (item < 1 || item > actions.size()) return nullptr;
    return actions[item - 1];
}

void QtWindow::setMenuItemText(int menu, int item, const std::string& text) {
    if (QAction* a = this->item(menu, item)) a->setText(menuText(text));
}

void QtWindow::setMenuItemEnabled(int menu, int item, bool enabled) {
    if (QAction* a = this->item(menu, item)) a->setEnabled(enabled);
}

void QtWindow::setMainWindowSize(int width, int height) {
    requested_ = QSize(width, height);
    // Placed before it is first shown, so that the window manager puts the frame, not the
    // content, at the top left corner. A maximised window stays as it is (moving it would end
    // that state).
    const QRect room = roomOnScreen(*main_);
    if (room.isValid() && !maximised(*main_)) main_->move(room.topLeft());
    fitToContent();
    if (!main_->isVisible()) main_->show();
}

QSize QtWindow::contentSize() const {
    // The program asks for the room its canvas needs; the menu bar, the status bar and the Debug
    // pane come on top of that, and the status text wants its whole width.
    const QSize map = mapView_->sizeHint();
    // The title label may just have changed: the bar's layout takes it in first.
    QCoreApplication::sendPostedEvents(main_->statusBar(), QEvent::LayoutRequest);
    const QSize status = main_->statusBar()->sizeHint();
    const int separator = main_->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, main_.get());
    int width = std::max({requested_.width(), map.width(), status.width()});
    int height = map.height() + status.height();
    if (debugBeside()) {
        // The user docked the pane at a side: it stands beside the map, at the width it asks for.
        const QSize pane = debugPane_->sizeHint();
        width = std::max(width, map.width() + separator + pane.width());
        height = std::max(map.height(), debugPane_->minimumSizeHint().height()) + status.height();
    } else if (debugPane_->docked()) {
        height += debugPane_->sizeHint().height() + separator;
        width = std::max(width, debugPane_->minimumSizeHint().width());
    }
    height += main_->menuBar()->heightForWidth(width) > 0 ? main_->menuBar()->heightForWidth(width)
                                                          : main_->menuBar()->sizeHint().height();
    return QSize(width, std::max(height, requested_.height()));
}

void QtWindow::fitToContent() {
    if (!requested_.isValid()) return;
    screenFit_->apply(contentSize());
    // The map takes what the pane leaves: give the pane back its own height, or beside the map
    // its own width.
    if (debugBeside())
        main_->resizeDocks({debugPane_}, {debugPane_->sizeHint().width()}, Qt::Horizontal);
    else if (debugPane_->docked())
        main_->resizeDocks({debugPane_}, {debugPane_->sizeHint().height()}, Qt::Vertical);
}

QDockWidget& QtWindow::debugPane() { return *debugPane_; }

QPlainTextEdit& QtWindow::debugText() { return debugPane_->text(); }

bool QtWindow::debugBeside() const {
    return debugPane_->docked() &&
           (main_->dockWidgetArea(debugPane_) & (Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea));
}

void QtWindow::openDebugWindow() {
    debugPane_->openWindow();
    fitToContent();
}

void QtWindow::closeDebugWindow() { debugPane_->closeWindow(); }

void QtWindow::openMapWindow(int canvasWidth, int canvasHeight, const std::string& title) {
    closeMapWindow();
    canvas_.resize(canvasWidth, canvasHeight);
    mapCanvas_ = new MapCanvasWidget(canvas_);
    mapCanvas_->setMouseCallback([this](int keys, int x, int y) {
        if (mouseHandler_) guarded([&] { mouseHandler_(keys, x, y); });
    });
    mapView_->setWidget(mapCanvas_);
    canvas_.setOnPresent([this] {
        if (mapCanvas_) mapCanvas_->update();
    });
    setMapTitle(title);
    fitToContent();
}

void QtWindow::closeMapWindow() {
    if (!mapCanvas_) return;
    canvas_.setOnPresent({});
    delete mapView_->takeWidget();
    mapCanvas_ = nullptr;
}

void QtWindow::debugLine(const std::string& text) { debugPane_->addLine(text); }

void QtWindow::outputLine(const std::string& text) { std::cout << text << std::endl; }

void QtWindow::setMapTitle(const std::string& title) {
    mapTitle_ = title;
    mapView_->setWindowTitle(qtString(title));
    titleLabel_->setText(qtString(title));
}

void QtWindow::setStatusText(const std::string& text) { status_->setText(qtString(text)); }

void QtWindow::messageBox(const std::string& title, const std::string& text) {
    QMessageBox box(title == "Error" ? QMessageBox::Warning : QMessageBox::Information, qtString(title),
                    qtString(text), QMessageBox::Ok, main_.get());
    fitTitle(box);
    box.exec();
}

void QtWindow::keepPainted() {
    // Events are served as in the tools' wait: repaints happen, input is dropped while busy.
    if (busy_.active()) QCoreApplication::processEvents();
}

void QtWindow::quit() {
    main_->close();
    QCoreApplication::quit();
}

}  // namespace platform
