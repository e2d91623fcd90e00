#include "platform/qt/debug_pane.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionDockWidget>
#include <QTimer>

#include <algorithm>

#include "platform/qt/qt_text.h"

namespace platform {

namespace {

// Lines of the pane in view when the window is sized to its content.
constexpr int kLinesInView = 6;
// Columns of the pane's text in view at the least while it stands beside the map.
constexpr int kColumnsBeside = 40;

// The pane's text: fixed-pitch, so that the right-aligned numbers of its lines stand in columns;
// a few lines high when the window is sized to its content; beside the map, wide enough for the
// pane's title and a useful part of a line (longer lines wrap).
class DebugText : public QPlainTextEdit {
public:
    DebugText() {
        setReadOnly(true);
        setFont(fixedPitchFont());
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
    }
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        const QMargins margins = contentsMargins();
        return {minimumSizeHint().width(), kLinesInView * fontMetrics().lineSpacing() +
                                               int(2 * document()->documentMargin()) + frame + margins.top() +
                                               margins.bottom()};
    }
    QSize minimumSizeHint() const override {
        const QMargins margins = contentsMargins();
        int width = fontMetrics().horizontalAdvance(QString(kColumnsBeside, '0')) +
                    int(2 * document()->documentMargin()) + 2 * frameWidth() + margins.left() + margins.right() +
                    style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        if (const auto* pane = dynamic_cast<const DebugPane*>(parentWidget()))
            width = std::max(width, pane->titleWidth());
        return {width, QPlainTextEdit::minimumSizeHint().height()};
    }
};

}  // namespace

DebugPane::DebugPane(QWidget* parent) : QDockWidget("Debug window", parent), text_(new DebugText) {
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setObjectName("debugWindow");
    setWidget(text_);
}

void DebugPane::openWindow() {
    closeWindow();
    open_ = true;
    show();
    for (const auto& line : pending_) text_->appendPlainText(qtString(line));
    pending_.clear();
    showNewestLine();
}

void DebugPane::closeWindow() {
    if (!open_) return;
    open_ = false;
    text_->clear();
    hide();
}

void DebugPane::addLine(const std::string& line) {
    if (!open_) {
        pending_.push_back(line);
        return;
    }
    text_->appendPlainText(qtString(line));
    showNewestLine();
}

void DebugPane::showNewestLine() {
    // The newest line in view, from its start, whatever the user scrolled to before.
    text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
    text_->horizontalScrollBar()->setValue(0);
}

int DebugPane::titleWidth() const {
    QStyleOptionDockWidget option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, 4 * fontMetrics().horizontalAdvance(windowTitle()), 2 * fontMetrics().height());
    const QRect text = style()->subElementRect(QStyle::SE_DockWidgetTitleBarText, &option, this);
    return fontMetrics().horizontalAdvance(windowTitle()) + option.rect.width() - text.width();
}

void DebugPane::closeEvent(QCloseEvent* event) {
    if (!event->spontaneous()) {
        QDockWidget::closeEvent(event);
        return;
    }
    event->ignore();
    // Docked once the close request has been dealt with: docking makes the window anew.
    if (isFloating()) QTimer::singleShot(0, this, [this] { setFloating(false); });
}

}  // namespace platform
