#include "platform/qt/status_bar.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "platform/qt/qt_text.h"

namespace platform {

namespace {

// One line of fixed-column text that never wraps: its fields stay in their columns as the
// numbers change, and its height never changes. It holds the width of the whole status text
// while the title beside it gives way; in a window narrower still, the bar's layout takes the
// room from it, the widest, and the text is cut at the right. (The bar's own least width is set
// apart, so that this does not keep the window from being made narrow.)
class StatusLabel : public QLabel {
public:
    // The mouse loop's status text is 108 columns wide.
    static constexpr int kColumns = 108;

    explicit StatusLabel(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setWordWrap(false);
        setFont(fixedPitchFont());
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFixedHeight(fontMetrics().height() + 2 * margin());
    }
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(QString(kColumns, '0')) + 2 * margin(), height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// The map title at the right of the status bar: room for a title with a tile name from the start,
// so that the status text keeps its place when Create new file or Read names the tile; the first
// to give way when the window is narrow.
class TitleLabel : public QLabel {
public:
    // A map title with a tile name is 25 columns wide.
    static constexpr int kColumns = 25;

    explicit TitleLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }
    QSize sizeHint() const override {
        return QLabel::sizeHint().expandedTo({fontMetrics().horizontalAdvance(QString(kColumns, '0')), 0});
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
};

}  // namespace

StatusLabels addStatusLabels(QMainWindow& window) {
    auto* status = new StatusLabel(&window);
    window.statusBar()->addWidget(status, 1);
    auto* title = new TitleLabel(&window);
    title->setFixedHeight(status->height());
    window.statusBar()->addPermanentWidget(title);
    // The bar asks for no more least width than the title's room, so that the window can still
    // be made narrower than the whole status text.
    window.statusBar()->setMinimumWidth(title->sizeHint().width());
    return {status, title};
}

}  // namespace platform
