// System services on POSIX, shared by the Qt and the scripted platform.
#pragma once

#include "platform/system.h"

namespace platform {

class PosixSystem : public System {
public:
    bool fileExists(const std::string& name) override;
    void runTool(const std::vector<std::string>& argv) override;
};

}  // namespace platform
