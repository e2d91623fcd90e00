// System services for the program on Qt: the window stays painted while a tool runs.
#pragma once

#include "platform/posix_system.h"
#include "platform/window.h"

namespace platform {

class QtSystem : public PosixSystem {
public:
    explicit QtSystem(Window& window) : window_(window) {}

protected:
    // The command still waits for the tool, but the window is repainted meanwhile and shows it is
    // busy; what the user clicks or types during the wait is dropped (Window::beginBusy). Closing
    // the window does not cut the wait short.
    void waitForTool(pid_t pid) override;

private:
    Window& window_;
};

}  // namespace platform
