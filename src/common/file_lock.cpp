#include "common/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace bm {

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool FileLock::isNamed(const std::string& path) const {
    struct stat open {}, named {};
    return fd_ >= 0 && ::fstat(fd_, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

void FileLock::release() {
    if (fd_ >= 0) ::close(fd_);   // closing the last descriptor of the open file drops the lock
    fd_ = -1;
}

int tryLockExclusive(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int lockExclusiveWithin(int fd, int maxWaitMilliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxWaitMilliseconds);
    for (;;) {
        const int error = tryLockExclusive(fd);
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return error;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FileLock tryLockRegularFile(const std::string& path, bool* busy) {
    if (busy) *busy = false;
    struct stat named {};
    // Looked up before it is opened: opening a pipe or a device may wait or have effects.
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return {};
    FileLock lock(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat open {};
    if (!lock.held() || ::fstat(lock.fd(), &open) != 0 || !S_ISREG(open.st_mode)) return {};
    if (const int error = tryLockExclusive(lock.fd()); error != 0) {
        if (busy) *busy = error == EWOULDBLOCK;
        return {};
    }
    return lock;
}

}  // namespace bm
