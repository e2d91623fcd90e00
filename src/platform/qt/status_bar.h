// The main window's status bar: the status text in fixed columns at its left, the map title at
// its right.
#pragma once

class QLabel;
class QMainWindow;

namespace platform {

struct StatusLabels {
    QLabel* status;
    QLabel* title;
};

// Puts the two labels into the window's status bar. The bar keeps its height and the status text
// its columns whatever the texts; a narrow window cuts the title first, then the status text.
StatusLabels addStatusLabels(QMainWindow& window);

}  // namespace platform
