#include "common/file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace bm {

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FileLock::release() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
    fd_ = -1;
}

std::optional<FileLock> Locking::lock(const Descriptor& fd, const std::string& path, LockState* state,
                                      std::chrono::milliseconds wait, LockMode mode) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    LockState result = LockState::held;
    // The wait, once there is one, ends however the loop is left.
    struct Waiting {
        const WhileWaiting& hook;
        bool begun = false;
        void pause() {
            if (hook) hook(std::exchange(begun, true) ? LockWait::goesOn : LockWait::begins);
        }
        ~Waiting() {
            if (begun && hook) hook(LockWait::ends);
        }
    } waiting{whileWaiting_};
    for (;;) {
        if (::flock(fd.get(), (mode == LockMode::shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) break;
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) {
            // ENOLCK, EOPNOTSUPP, EBADF (an NFS lock on a descriptor not open for writing), ...
            result = LockState::unavailable;
            if (!said_ && say_) {
                said_ = true;
                say_(path + ": files in this folder cannot be locked (" + std::strerror(error) +
                     "), so two instances must not work on one tile at once");
            }
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            result = LockState::busy;
            break;
        }
        waiting.pause();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (state) *state = result;
    if (result != LockState::held) return std::nullopt;
    return FileLock(fd.get());
}

}  // namespace bm
