// The busy state of the Qt window layer: a wait cursor, and the user's input dropped.
#pragma once

#include <QObject>

namespace platform {

// While the program works or waits for a tool, the window system keeps queueing the user's
// clicks and keys; delivered afterwards they would reach the editors as if given then (a click
// opening "Modify individual square"). While active, every input event of the application is
// dropped; at the end the queue is emptied once more before input is let through again.
class InputBlocker : public QObject {
public:
    InputBlocker() = default;
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

    // Calls nest; the outermost pair switches the state.
    void begin();
    void end();
    bool active() const { return depth_ > 0; }

    // True for the events that a user gives: mouse, keys, wheel, touch, tablet, shortcuts.
    static bool isUserInput(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int depth_ = 0;
};

}  // namespace platform
