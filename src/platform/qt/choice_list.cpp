#include "platform/qt/choice_list.h"

#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace platform {

namespace {

// Draws a list line as chosen only while it is chosen: Qt also marks the current line of a list
// that has the focus, chosen or not (after Ctrl+Space took the choice away, say).
class ChosenLinesOnly : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected)) option->state &= ~QStyle::State_HasFocus;
    }
};

}  // namespace

ChoiceList::ChoiceList(QWidget* parent) : QListWidget(parent) { setItemDelegate(new ChosenLinesOnly(this)); }

int ChoiceList::widthForLines(bool scrollBar) const {
    int longest = 0;
    for (int i = 0; i < count(); ++i)
        longest = std::max(longest, fontMetrics().horizontalAdvance(item(i)->text().trimmed()));
    if (longest == 0) return 0;
    const int itemMargins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 2);
    const int bar = scrollBar ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    return longest + itemMargins + 2 * frameWidth() + bar;
}

int ChoiceList::wholeLinesHeight(int height) {
    const bool probe = count() == 0;   // an empty list still has the line height of its font
    if (probe) addItem("0");
    const int line = sizeHintForRow(0);
    if (probe) delete takeItem(0);
    if (line <= 0) return height;
    const int frame = 2 * frameWidth();
    return frame + line * std::max(1, (height - frame) / line);
}

void ChoiceList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    if (selectedItems().isEmpty()) selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

}  // namespace platform
