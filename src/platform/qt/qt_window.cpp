#include "platform/qt/qt_window.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>

#include <exception>
#include <iostream>

#include "platform/qt/map_canvas_widget.h"

namespace platform {

namespace {

QString qs(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// An '&' before a blank or at the end is a plain ampersand ("&Write & Resample"); Qt would take
// it for a mnemonic mark, hide it and underline the blank, so it is doubled.
QString menuText(const std::string& text) {
    QString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            out += "&&";
            ++i;
        } else if (text[i] == '&' && (i + 1 == text.size() || text[i + 1] == ' ')) {
            out += "&&";
        } else {
            out += QChar(static_cast<unsigned char>(text[i]));
        }
    }
    return out;
}

// The status text and the map title together are wider than a narrow main window (640 pixels
// at the smaller square sizes): the label wraps onto further lines instead of cutting the title
// off, asks the status bar for the height its lines need at its present width, and never widens
// the window.
class StatusLabel : public QLabel {
public:
    explicit StatusLabel(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {0, heightForWidth(width())}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The status bar sizes itself from the hint alone; a height-for-width label would make it
    // ask for the height of the text wrapped at its narrowest.
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        if (event->size().width() != event->oldSize().width()) updateGeometry();
    }
};

}  // namespace

// Keeps the main window within the screen: large square sizes ask for more than it holds, and
// the status bar and the map's scroll bars must stay in reach. The window manager's frame is
// known only some time after the window is shown, so the size is fitted again when it changes.
class ScreenFit : public QObject {
public:
    explicit ScreenFit(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    void apply(QSize requested) {
        requested_ = requested;
        fit();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && frame() != frame_) fit();
        return false;
    }

private:
    QSize frame() const { return window_->frameGeometry().size() - window_->geometry().size(); }
    void fit() {
        frame_ = frame();
        QSize size = requested_;
        if (const QScreen* screen = window_->screen()) size = size.boundedTo(screen->availableGeometry().size() - frame_);
        window_->resize(size);
    }

    QWidget* window_;
    QSize requested_, frame_;
};

QtWindow::QtWindow() : main_(std::make_unique<QMainWindow>()) {
    main_->setWindowTitle("Brindlemoor");
    mdi_ = new QMdiArea(main_.get());
    // Tabs let the user switch between the maximised map and the Debug window.
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setDocumentMode(true);
    main_->setCentralWidget(mdi_);
    status_ = new StatusLabel(main_.get());
    main_->statusBar()->addWidget(status_, 1);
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

void QtWindow::addMenu(const std::string& title) { menus_.push_back(main_->menuBar()->addMenu(menuText(title))); }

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
    return appendItem(menu, text, [this] {
        QMessageBox::information(main_.get(), main_->windowTitle(), qs(aboutText_));
    }) != nullptr;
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
    // Placed before it is first shown, so that the window manager puts the frame, not the
    // content, at the top left corner.
    if (const QScreen* screen = main_->screen()) main_->move(screen->availableGeometry().topLeft());
    screenFit_->apply(QSize(width, height));
    if (!main_->isVisible()) main_->show();
}

void QtWindow::openDebugWindow() {
    closeDebugWindow();
    debugText_ = new QPlainTextEdit;
    debugText_->setReadOnly(true);
    debugText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    debugText_->setFont(QFont("Monospace"));
    debugWindow_ = mdi_->addSubWindow(debugText_);
    debugWindow_->setWindowTitle("Debug window");
    debugWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    debugWindow_->show();
    for (const auto& line : pendingDebug_) debugText_->appendPlainText(qs(line));
    pendingDebug_.clear();
}

void QtWindow::closeDebugWindow() {
    if (!debugWindow_) return;
    mdi_->removeSubWindow(debugWindow_);
    debugWindow_->deleteLater();
    debugWindow_ = nullptr;
    debugText_ = nullptr;
}

void QtWindow::openMapWindow(int canvasWidth, int canvasHeight, const std::string& title) {
    closeMapWindow();
    canvas_.resize(canvasWidth, canvasHeight);
    auto* scroll = new QScrollArea;
    scroll->setBackgroundRole(QPalette::Dark);
    mapCanvas_ = new MapCanvasWidget(canvas_);
    mapCanvas_->setMouseCallback([this](int keys, int x, int y) {
        if (mouseHandler_) guarded([&] { mouseHandler_(keys, x, y); });
    });
    scroll->setWidget(mapCanvas_);
    // A repaint brings the map to the front, also when the Debug window was in front of it.
    canvas_.setOnPresent([this] {
        if (mapWindow_ && mdi_->activeSubWindow() != mapWindow_) mdi_->setActiveSubWindow(mapWindow_);
        if (mapCanvas_) mapCanvas_->update();
    });
    mapWindow_ = mdi_->addSubWindow(scroll);
    mapWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    mapWindow_->showMaximized();
    mdi_->setActiveSubWindow(mapWindow_);
    setMapTitle(title);
}

void QtWindow::closeMapWindow() {
    if (!mapWindow_) return;
    canvas_.setOnPresent({});
    mdi_->removeSubWindow(mapWindow_);
    mapWindow_->deleteLater();
    mapWindow_ = nullptr;
    mapCanvas_ = nullptr;
}

void QtWindow::debugLine(const std::string& text) {
    if (debugText_)
        debugText_->appendPlainText(qs(text));
    else
        pendingDebug_.push_back(text);
}

void QtWindow::outputLine(const std::string& text) { std::cout << text << std::endl; }

void QtWindow::setMapTitle(const std::string& title) {
    mapTitle_ = title;
    if (mapWindow_) mapWindow_->setWindowTitle(qs(title));
    showStatus();
}

void QtWindow::setStatusText(const std::string& text) {
    statusText_ = text;
    showStatus();
}

void QtWindow::showStatus() { status_->setText(qs(statusText_ + mapTitle_)); }

void QtWindow::messageBox(const std::string& title, const std::string& text) {
    QMessageBox box(title == "Error" ? QMessageBox::Warning : QMessageBox::Information, qs(title), qs(text),
                    QMessageBox::Ok, main_.get());
    box.exec();
}

void QtWindow::quit() {
    main_->close();
    QCoreApplication::quit();
}

}  // namespace platform
