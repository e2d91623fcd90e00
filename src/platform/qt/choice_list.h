// A dialog's list box: fixed-column lines of which at most one is chosen, the line OK applies.
#pragma once

#include <QListWidget>

namespace platform {

// Its only marked line is the chosen one. Qt makes the first line current when a list without one
// takes the focus from the keyboard, drawn as if chosen though nothing is, and Down would then
// skip it. Here a list with no chosen line is given no current line, and the first arrow key
// chooses the first line.
class ChoiceList : public QListWidget {
public:
    explicit ChoiceList(QWidget* parent);

    // Width the box needs to show its longest line whole (the blanks that pad lines to their
    // fixed width left out), with its frame and, where it has one, its scroll bar.
    int widthForLines(bool scrollBar) const;
    // The height, at most `height`, at which the box shows a whole number of lines (one at the
    // least): a line cut at the bottom edge reads as another value.
    int wholeLinesHeight(int height);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace platform
