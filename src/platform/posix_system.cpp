#include "platform/posix_system.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/file_door.h"

extern char** environ;

namespace platform {

bool PosixSystem::fileExists(const std::string& name) {
    struct stat st {};
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && bm::isRegularFile(st);
}

void PosixSystem::runTool(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return;
    // A tool in the working directory wins over one on PATH; no shell sees the arguments.
    std::string program = argv[0];
    bool local = program.find('/') == std::string::npos && ::access(program.c_str(), X_OK) == 0;
    if (local) program = "./" + program;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    args.push_back(program.data());
    std::vector<std::string> rest(argv.begin() + 1, argv.end());
    for (auto& a : rest) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) return;
    waitForTool(pid);
}

void PosixSystem::waitForTool(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

bool PosixSystem::toolEnded(pid_t pid) {
    int status = 0;
    pid_t r = 0;
    while ((r = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    return r != 0;
}

}  // namespace platform
