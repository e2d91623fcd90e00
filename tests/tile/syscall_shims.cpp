// The replaced calls of support/syscall_shims.h, for this test program only. Each asks the next
// definition (the C library's) for the real work.
#include "support/syscall_shims.h"

#include <dlfcn.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace bmtest::shims {
namespace {

struct State {
    int lockError = 0;
    std::string syncPath;
    std::string renameTo;
    std::function<void()> afterRename;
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

}  // namespace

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
