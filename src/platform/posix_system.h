// System services on POSIX, shared by the Qt and the scripted platform.
#pragma once

#include <sys/types.h>

#include "platform/system.h"

namespace platform {

class PosixSystem : public System {
public:
    bool fileExists(const std::string& name) override;
    void runTool(const std::vector<std::string>& argv) override;

protected:
    // Waits until the started tool `pid` has ended. Here the caller simply blocks; a platform with
    // a window keeps it painted meanwhile.
    virtual void waitForTool(pid_t pid);
    // Collects the tool's end without blocking: true once it has ended (or cannot be waited for).
    static bool toolEnded(pid_t pid);
};

}  // namespace platform
