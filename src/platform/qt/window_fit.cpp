#include "platform/qt/window_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace platform {

int titleBarWidth(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Window managers draw the title in a bold face beside an icon and three buttons, each about
    // a line high, with some padding between.
    return metrics.horizontalAdvance(title) + 6 * metrics.height();
}

void fitTitle(QMessageBox& box) {
    // The box sizes itself from its layout's minimum width; a spacer of the title's width across
    // the bottom row raises that minimum.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace platform
