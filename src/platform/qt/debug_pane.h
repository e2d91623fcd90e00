// The Debug window: a pane of the main window holding the program's messages in fixed-pitch
// text, the newest line in view.
#pragma once

#include <string>
#include <vector>

#include <QDockWidget>

class QPlainTextEdit;

namespace platform {

// Docked below the map at first; it can be moved beside the map and floated, but not closed, as
// its lines are the program's messages. The window manager may still ask a floating pane to close
// (a close box of its own, Alt+F4): the pane goes back to its place in the main window instead.
class DebugPane : public QDockWidget {
public:
    explicit DebugPane(QWidget* parent);

    QPlainTextEdit& text() { return *text_; }

    // The program opened the Debug window: the pane shows, with the lines written while it was
    // closed. Closed, it is hidden and empty.
    bool isOpen() const { return open_; }
    void openWindow();
    void closeWindow();
    // A line at the end, in view from its start; kept for the next opening while closed.
    void addLine(const std::string& line);
    // Open and taking room in the main window (not floating on its own).
    bool docked() const { return open_ && !isFloating(); }

    // The width at which the title bar shows the whole title beside its button.
    int titleWidth() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showNewestLine();

    QPlainTextEdit* text_;
    bool open_ = false;
    std::vector<std::string> pending_;   // lines written while the window was closed
};

}  // namespace platform
