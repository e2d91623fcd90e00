// The replaced calls of support/syscall_shims.h, for this test program only. Each asks the next
// definition (the C library's) for the real work.
#include "support/syscall_shims.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace bmtest::shims {
namespace {

// One shared record of every injected failure and action; each setter below writes into it, and
// each stays in force until a Reset is destroyed, which puts back the defaults (nothing injected,
// all calls passed through).
struct State {
    int lockError = 0;
    std::string syncPath;
    std::string renameTo;
    std::function<void()> afterRename;
    std::string failReadPath;
    std::uint64_t goodBytes = 0;
    std::uint64_t readSoFar = 0;
    std::string endlessPath;
    std::string endlessBytes;
    std::string interruptPath;
    bool openInterrupted = false, syncInterrupted = false;
    std::string writeNothingPath;
    std::string syncName;
    std::function<void()> beforeSync;
    bool interrupt = false;
    bool interruptedLast = false;   // the call just made was interrupted: the next one is not
    // Only read and pread consult this: when none of the three paths is set they go straight to
    // the C library, skipping the fstat and stat that each path check costs.
    bool any() const { return !failReadPath.empty() || !endlessPath.empty() || !writeNothingPath.empty(); }
};

// A function-local static, so it is built on first use by any replaced call, even one made before
// the tests start.
State& state() {
    static State s;
    return s;
}

// RTLD_NEXT looks the name up in the objects loaded after this one, which finds the C library's
// definition rather than the replacement in this file.
template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Matches by device and inode, so a file is found under any name or link. It is false when either
// stat fails, for example while the named path does not exist yet.
bool sameFile(int fd, const std::string& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace

// The name of the file `fd` has open, without its folder.
std::string nameOf(int fd) {
    // readlink writes no terminating zero, so the string is built from its length n. For
    // "/tmp/t/VMR03N18.bin" the result is "VMR03N18.bin". With no '/', rfind gives npos, and npos
    // + 1 wraps to 0, keeping the whole string.
    char target[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    if (n <= 0) return {};
    const std::string path(target, static_cast<std::size_t>(n));
    return path.substr(path.rfind('/') + 1);
}

// True when this call is the interrupted one.
bool interruptNow() {
    // Flips the flag each time, so while interrupts are on the calls go interrupted, through,
    // interrupted, and so on. The first call after interruptCalls(true) is interrupted, because
    // that setter clears the flag.
    if (!state().interrupt) return false;
    state().interruptedLast = !state().interruptedLast;
    return state().interruptedLast;
}

// True when the file open on `fd` has a name that starts with `prefix` (a save's temporary starts
// with its target's name).
bool nameStartsWith(int fd, const std::string& prefix) {
    // One byte of target is kept free for the terminating zero written below. Only prefix.size()
    // characters are compared, so a longer name still matches.
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    const char* name = std::strrchr(target, '/');
    return std::strncmp(name ? name + 1 : target, prefix.c_str(), prefix.size()) == 0;
}

// The same prefix test, applied to the path given to open; only its last component is compared.
bool startsWith(const char* path, const std::string& prefix) {
    const char* name = std::strrchr(path, '/');
    return std::strncmp(name ? name + 1 : path, prefix.c_str(), prefix.size()) == 0;
}

// Fills `into` with the endless bytes as they stand from `offset` on.
void endless(void* into, std::size_t count, std::uint64_t offset) {
    // The byte at file position k is pattern[k % size]. With pattern "ab", offset 3 and count 3,
    // positions 3, 4 and 5 give "bab". A one-byte pattern needs no position, so it is written with
    // memset.
    const std::string& pattern = state().endlessBytes;
    auto* out = static_cast<char*>(into);
    if (pattern.size() == 1) {
        std::memset(out, pattern[0], count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = pattern[(offset + i) % pattern.size()];
}

// The action runs once, before the first fsync of a file named `name` or whose name starts with
// name + ".saving-".
void beforeSyncOf(const std::string& name, std::function<void()> action) {
    state().syncName = name;
    state().beforeSync = std::move(action);
}
void interruptCalls(bool on) {
    state().interrupt = on;
    state().interruptedLast = false;
}

// Zero, the default, lets every flock through.
void failLocksWith(int error) { state().lockError = error; }
void failSyncOf(const std::string& path) { state().syncPath = path; }
void afterRenameOnto(const std::string& to, std::function<void()> action) {
    state().renameTo = to;
    state().afterRename = std::move(action);
}
// readSoFar restarts at zero, so goodBytes counts from the next read of this file.
void failReadsOf(const std::string& path, std::uint64_t goodBytes) {
    state().failReadPath = path;
    state().goodBytes = goodBytes;
    state().readSoFar = 0;
}
void endlessReadsOf(const std::string& path, std::string bytes) {
    state().endlessPath = path;
    // An empty pattern becomes "x", so endless() never takes a remainder by zero size.
    state().endlessBytes = bytes.empty() ? std::string("x") : std::move(bytes);
}
// Both flags start false, so the first open and the first fsync of a matching name are each
// interrupted once, and later ones go through.
void interruptOpenAndSyncOf(const std::string& path) {
    state().interruptPath = path;
    state().openInterrupted = state().syncInterrupted = false;
}
void writeNothingTo(const std::string& path) { state().writeNothingPath = path; }
Reset::~Reset() { state() = State(); }

}  // namespace bmtest::shims

using bmtest::shims::state;

extern "C" int flock(int fd, int operation) noexcept {
    static const auto call = bmtest::shims::real<int (*)(int, int)>("flock");
    // Unlock requests always go through, so a lock taken before failures were injected can still
    // be released.
    if (state().lockError != 0 && (operation & LOCK_UN) == 0) {
        errno = state().lockError;
        return -1;
    }
    return call(fd, operation);
}

// Checks run in a fixed order: the one-time action, then the alternating interrupt, then EIO for
// the failing file, then the single EINTR for interruptPath, and only then the real fsync.
extern "C" int fsync(int fd) {
    static const auto call = bmtest::shims::real<int (*)(int)>("fsync");
    const auto syncing = [&] {
        const std::string name = bmtest::shims::nameOf(fd);
        // rfind(..., 0) == 0 is a prefix test: it finds the string only at position 0.
        return name == state().syncName || name.rfind(state().syncName + ".saving-", 0) == 0;
    };
    if (state().beforeSync && syncing()) {
        // The action is moved out and cleared before it runs, so an fsync made inside the action
        // does not run it again.
        const auto action = std::move(state().beforeSync);   // once
        state().beforeSync = nullptr;
        action();
    }
    if (bmtest::shims::interruptNow()) {
        errno = EINTR;
        return -1;
    }
    if (!state().syncPath.empty() && bmtest::shims::sameFile(fd, state().syncPath)) {
        errno = EIO;
        return -1;
    }
    if (!state().interruptPath.empty() && !state().syncInterrupted &&
        bmtest::shims::nameStartsWith(fd, state().interruptPath)) {
        state().syncInterrupted = true;
        errno = EINTR;
        return -1;
    }
    return call(fd);
}

extern "C" int open(const char* path, int flags, ...) {
    static const auto call = bmtest::shims::real<int (*)(const char*, int, ...)>("open");
    mode_t mode = 0;
    // The mode is taken from the variable arguments only when the flags say a caller passes one.
    // O_TMPFILE is compared whole because its value shares bits with other flags.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    if (!state().interruptPath.empty() && !state().openInterrupted &&
        bmtest::shims::startsWith(path, state().interruptPath)) {
        state().openInterrupted = true;
        errno = EINTR;
        return -1;
    }
    // The real open always gets a third argument, 0 when the caller gave none.
    return call(path, flags, mode);
}

extern "C" ssize_t read(int fd, void* into, size_t count) {
    static const auto call = bmtest::shims::real<ssize_t (*)(int, void*, size_t)>("read");
    if (!state().any()) return call(fd, into, count);
    // The endless file never ends. Each read returns the full count from the current offset and
    // then moves the offset forward by count, as a real read would.
    if (!state().endlessPath.empty() && bmtest::shims::sameFile(fd, state().endlessPath)) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        bmtest::shims::endless(into, count, at < 0 ? 0 : static_cast<std::uint64_t>(at));
        if (at >= 0) ::lseek(fd, static_cast<off_t>(count), SEEK_CUR);
        return static_cast<ssize_t>(count);
    }
    if (!state().failReadPath.empty() && bmtest::shims::sameFile(fd, state().failReadPath)) {
        // With goodBytes 10 and readSoFar 6, left is 4. A read of 8 is cut to 4, and the next read
        // finds left 0 and fails with EIO. The min keeps the subtraction from going below zero.
        const std::uint64_t left = state().goodBytes - std::min(state().goodBytes, state().readSoFar);
        if (left == 0) {
            errno = EIO;
            return -1;
        }
        const ssize_t n = call(fd, into, std::min<std::uint64_t>(count, left));
        if (n > 0) state().readSoFar += static_cast<std::uint64_t>(n);
        return n;
    }
    return call(fd, into, count);
}

extern "C" ssize_t pread(int fd, void* into, size_t count, off_t offset) {
    static const auto call = bmtest::shims::real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    // While interrupts are on, every other call fails with EINTR. The calls that succeed return at
    // most one byte, so a caller must loop over both kinds of short result.
    if (state().interrupt) {
        if (bmtest::shims::interruptNow()) {
            errno = EINTR;
            return -1;
        }
        if (count > 1) count = 1;
    }
    if (!state().any()) return call(fd, into, count, offset);
    if (!state().endlessPath.empty() && bmtest::shims::sameFile(fd, state().endlessPath)) {
        bmtest::shims::endless(into, count, static_cast<std::uint64_t>(offset));
        return static_cast<ssize_t>(count);
    }
    // Unlike read, this goes by offset rather than by a running count. With goodBytes 100, offset
    // 96 and count 10, 4 bytes are returned; any offset of 100 or more fails.
    if (!state().failReadPath.empty() && bmtest::shims::sameFile(fd, state().failReadPath)) {
        const auto from = static_cast<std::uint64_t>(offset);
        if (from >= state().goodBytes) {
            errno = EIO;
            return -1;
        }
        return call(fd, into, std::min<std::uint64_t>(count, state().goodBytes - from), offset);
    }
    return call(fd, into, count, offset);
}

extern "C" ssize_t write(int fd, const void* from, size_t count) {
    static const auto call = bmtest::shims::real<ssize_t (*)(int, const void*, size_t)>("write");
    // Zero bytes written, without an error, for every file whose name starts with
    // writeNothingPath.
    if (!state().writeNothingPath.empty() && bmtest::shims::nameStartsWith(fd, state().writeNothingPath)) return 0;
    return call(fd, from, count);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto call = bmtest::shims::real<int (*)(const char*, const char*)>("rename");
    const int result = call(from, to);
    // The action runs only after a successful rename, and only when `to` equals renameTo as a
    // string, not by file identity. It is moved out first so it runs once.
    if (result == 0 && state().afterRename && state().renameTo == to) {
        const auto action = std::move(state().afterRename);   // once
        state().afterRename = nullptr;
        action();
    }
    return result;
}
