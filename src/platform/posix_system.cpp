#include "platform/posix_system.h"

#include <fcntl.h>
#include <signal.h>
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

namespace {

// A program of that name in the working directory: an executable regular file (a link followed),
// never a directory or a pipe that happens to carry execute bits.
bool isLocalTool(const std::string& name) {
    struct stat st {};
    return name.find('/') == std::string::npos && ::stat(name.c_str(), &st) == 0 && bm::isRegularFile(st) &&
           ::access(name.c_str(), X_OK) == 0;
}

}  // namespace

void PosixSystem::runTool(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return;
    // A tool in the working directory wins over one on PATH; no shell sees the arguments.
    std::string program = argv[0];
    if (isLocalTool(program)) program = "./" + program;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    args.push_back(program.data());
    std::vector<std::string> rest(argv.begin() + 1, argv.end());
    for (auto& a : rest) args.push_back(a.data());
    args.push_back(nullptr);
    // The tool starts as from a shell: every signal at its default (the program ignores SIGXFSZ,
    // which a tool must not inherit), none blocked, and nothing to read on its standard input
    // (which may be the terminal the program was started from).
    posix_spawnattr_t attr;
    ::posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attr, &all);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int started = ::posix_spawnp(&pid, program.c_str(), &files, &attr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&files);
    ::posix_spawnattr_destroy(&attr);
    if (started != 0) return;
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
