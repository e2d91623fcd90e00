// The replaced calls of support/syscall_shims.h, for this test program only. Each asks the next
// definition (the C library's) for the real work.
#include "support/syscall_shims.h"

#include <dlfcn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace bmtest::shims {
namespace {

struct State {
    int lockError = 0;
    std::string syncPath;
    std::string renameTo;
    std::function<void()> afterRename;
    std::string syncName;
    std::function<void()> beforeSync;
    bool interrupt = false;
    bool interruptedLast = false;   // the call just made was interrupted: the next one is not
};

State& state() {
    static State s;
    return s;
}

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool sameFile(int fd, const std::string& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// The name of the file `fd` has open, without its folder.
std::string nameOf(int fd) {
    char target[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    if (n <= 0) return {};
    const std::string path(target, static_cast<std::size_t>(n));
    return path.substr(path.rfind('/') + 1);
}

// True when this call is the interrupted one.
bool interruptNow() {
    if (!state().interrupt) return false;
    state().interruptedLast = !state().interruptedLast;
    return state().interruptedLast;
}

}  // namespace

void beforeSyncOf(const std::string& name, std::function<void()> action) {
    state().syncName = name;
    state().beforeSync = std::move(action);
}
void interruptCalls(bool on) {
    state().interrupt = on;
    state().interruptedLast = false;
}

void failLocksWith(int error) { state().lockError = error; }
void failSyncOf(const std::string& path) { state().syncPath = path; }
void afterRenameOnto(const std::string& to, std::function<void()> action) {
    state().renameTo = to;
    state().afterRename = std::move(action);
}
Reset::~Reset() { state() = State(); }

}  // namespace bmtest::shims

using bmtest::shims::state;

extern "C" int flock(int fd, int operation) noexcept {
    static const auto call = bmtest::shims::real<int (*)(int, int)>("flock");
    if (state().lockError != 0 && (operation & LOCK_UN) == 0) {
        errno = state().lockError;
        return -1;
    }
    return call(fd, operation);
}

extern "C" int fsync(int fd) {
    static const auto call = bmtest::shims::real<int (*)(int)>("fsync");
    const auto syncing = [&] {
        const std::string name = bmtest::shims::nameOf(fd);
        return name == state().syncName || name.rfind(state().syncName + ".saving-", 0) == 0;
    };
    if (state().beforeSync && syncing()) {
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
    return call(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto call = bmtest::shims::real<int (*)(const char*, const char*)>("rename");
    const int result = call(from, to);
    if (result == 0 && state().afterRename && state().renameTo == to) {
        const auto action = std::move(state().afterRename);   // once
        state().afterRename = nullptr;
        action();
    }
    return result;
}

extern "C" ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    static const auto call = bmtest::shims::real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    if (state().interrupt) {
        if (bmtest::shims::interruptNow()) {
            errno = EINTR;
            return -1;
        }
        if (size > 1) size = 1;
    }
    return call(fd, buffer, size, offset);
}
