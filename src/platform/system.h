// Operating-system services: file existence and running the terrain kit's tools.
#pragma once

#include <string>
#include <vector>

namespace platform {

class System {
public:
    virtual ~System() = default;
    // True when a file of this name is found in the working directory.
    virtual bool fileExists(const std::string& name) = 0;
    // Starts a program without a shell: argv[0] is looked up in the working directory, then on
    // PATH; the call waits until it ends. A missing program or a failure is not reported.
    virtual void runTool(const std::vector<std::string>& argv) = 0;
};

}  // namespace platform
