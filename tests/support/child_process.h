// Test support: run a piece of a test in a forked child, to limit it or measure it without
// touching the test process.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdint>
#include <string>

#include "common/error.h"

namespace bmtest {

// Runs `action` (returning an exit code 0..255) in a child process and returns that code, or -1
// when the child did not end normally.
template <class Action>
int runInChild(Action&& action) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(action());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Limits the files this process writes to `maxFileBytes` (false when it can't). A write past it
// fails (EFBIG) while SIGXFSZ is ignored; otherwise the signal ends the process there, as a crash.
inline bool limitFileSize(rlim_t maxFileBytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = maxFileBytes;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Limits this process's address space to what it takes now and `moreBytes`: an allocation past it
// fails (std::bad_alloc), as on a machine whose memory is used up. False when it can't. For a
// child process: the limit stays.
inline bool limitMemoryGrowth(std::size_t moreBytes) {
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const rlimit limit{static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + moreBytes,
                       RLIM_INFINITY};
    return pages > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// The same with files limited to `maxFileBytes`: a write past it fails (EFBIG) as on a full disk.
template <class Action>
int runWithFileSizeLimit(rlim_t maxFileBytes, Action&& action) {
    return runInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        if (!limitFileSize(maxFileBytes)) return 255;
        return action();
    });
}

// Runs `action` with files limited to `maxFileBytes` and tells how it ended: 0 when it threw
// bm::Error with exactly `expected`, 1 when it threw nothing, 2 on another message.
template <class Action>
int failsUnderFileSizeLimit(rlim_t maxFileBytes, const std::string& expected, Action&& action) {
    return runWithFileSizeLimit(maxFileBytes, [&] {
        try {
            action();
            return 1;
        } catch (const bm::Error& e) {
            return e.what() == expected ? 0 : 2;
        }
    });
}

// What runOnSmallDisk returns when this machine can't make a small disk (no mount namespace or
// no tmpfs for this user): the test then skips.
inline constexpr int kNoSmallDisk = 254;

// Runs `action` in a child process whose working directory is a fresh, empty tmpfs of
// `diskBytes` bytes, as a nearly full disk: writes past it fail with ENOSPC. The tmpfs lives in
// the child's own mount namespace and goes with it. Returns the action's exit code, kNoSmallDisk,
// or -1 when the child did not end normally.
template <class Action>
int runOnSmallDisk(std::size_t diskBytes, Action&& action) {
    return runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0) return kNoSmallDisk;
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kNoSmallDisk;
        char dir[] = "/tmp/bm-small-disk-XXXXXX";
        if (!::mkdtemp(dir)) return kNoSmallDisk;
        const std::string options = "size=" + std::to_string(diskBytes);
        const bool mounted = ::mount("tmpfs", dir, "tmpfs", 0, options.c_str()) == 0;
        int code = kNoSmallDisk;
        if (mounted && ::chdir(dir) == 0) code = action();
        if (::chdir("/") == 0 && mounted) ::umount2(dir, MNT_DETACH);   // files may still be open
        ::rmdir(dir);
        return code;
    });
}

// How far the peak resident memory grows while `action` runs, in KiB, measured in a child
// process; -1 when the child failed.
template <class Action>
long peakMemoryGrowthKiB(Action&& action) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const int code = runInChild([&] {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        action();
        ::getrusage(RUSAGE_SELF, &after);
        const long growth = after.ru_maxrss - before.ru_maxrss;
        return ::write(fds[1], &growth, sizeof growth) == sizeof growth ? 0 : 1;
    });
    long growth = -1;
    if (code != 0 || ::read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    ::close(fds[0]);
    ::close(fds[1]);
    return growth;
}

}  // namespace bmtest
