// Test support: brindlemoor-script as a process of its own that a test can kill -9 at any moment,
// as a user's machine would (a window manager's "force quit", a crash).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/fixture.h"

extern char** environ;

namespace bmtest {

// Polls `done` every few milliseconds for at most `seconds`; true once it holds.
template <class Condition>
bool waitUntil(double seconds, Condition&& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// brindlemoor-script playing `script` in `dir`, in a process group of its own that also holds the
// tools it starts. The script and the transcript are kept beside `dir`, not in it. Whatever still
// runs of the group is killed at the end.
class ScriptRun {
public:
    ScriptRun(const std::filesystem::path& dir, const std::string& script)
        : script_(dir.string() + ".script-" + std::to_string(++runs())),
          transcript_(dir.string() + ".transcript-" + std::to_string(runs())),
          errors_(dir.string() + ".errors-" + std::to_string(runs())) {
        writeFile(script_, script);
        std::filesystem::remove(transcript_);
        std::string tool = BM_SCRIPT_TOOL, c = "-C", where = dir.string(), o = "-o", to = transcript_;
        char* argv[] = {tool.data(), c.data(), where.data(), o.data(), to.data(), script_.data(), nullptr};
        // Its own messages (Qt's) go beside the transcript, not into the test's output.
        posix_spawn_file_actions_t files;
        ::posix_spawn_file_actions_init(&files);
        ::posix_spawn_file_actions_addopen(&files, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attr;
        ::posix_spawnattr_init(&attr);
        ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        ::posix_spawnattr_setpgroup(&attr, 0);
        if (::posix_spawn(&pid_, tool.c_str(), &files, &attr, argv, environ) != 0) pid_ = -1;
        ::posix_spawnattr_destroy(&attr);
        ::posix_spawn_file_actions_destroy(&files);
    }
    ~ScriptRun() {
        killAll();
        std::error_code ec;
        std::filesystem::remove(script_, ec);
        std::filesystem::remove(transcript_, ec);
        std::filesystem::remove(errors_, ec);
    }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    bool started() const { return pid_ > 0; }
    // True once the program has ended (it is not reaped before killAll, so its process group id
    // can't be taken by another process meanwhile).
    bool ended() const {
        siginfo_t info{};
        return pid_ <= 0 || (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                             info.si_pid == pid_);
    }
    // Waits at most `seconds` for the program to end by itself.
    bool finish(double seconds) { return waitUntil(seconds, [&] { return ended(); }); }
    // kill -9 (or another signal: SIGTERM, SIGHUP at logout) of the program alone: the tools it
    // started run on, as they would.
    void kill(int signal = SIGKILL) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        finish(10);
    }
    // kill -9 of everything the run started; then the program is reaped.
    void killAll() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    std::string transcript() const { return readFile(transcript_); }

private:
    static int& runs() {
        static int count = 0;   // several runs may play in one directory at once
        return count;
    }
    std::string script_, transcript_, errors_;
    pid_t pid_ = -1;
};

}  // namespace bmtest
