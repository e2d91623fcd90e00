// Advisory locks (flock) that tell a file a running instance is using from one a crash left
// behind: the lock lives with the open file, so a process that was killed holds none. Where the
// file system gives no locks, the program goes on as a single instance would and says so once.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "common/file_door.h"

namespace bm {

// The lock on an open file. Made only once the lock is taken, released when it goes;
// it does not own the descriptor, whose owner lives beside it (HeldFile), at least as long.
class FileLock {
public:
    ~FileLock() { release(); }
    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void release();

private:
    friend class Locking;
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// An open file of the program's own (a temporary, a kept file) and, where the file system gives
// locks, the lock on it; the lock goes before the descriptor closes.
struct HeldFile {
    Descriptor fd;
    std::optional<FileLock> lock;

    HeldFile() = default;
    HeldFile(HeldFile&&) noexcept = default;
    HeldFile& operator=(HeldFile&& other) noexcept {
        if (this != &other) {
            release();
            fd = std::move(other.fd);
            lock = std::move(other.lock);
        }
        return *this;
    }
    ~HeldFile() { release(); }
    void release() {
        lock.reset();
        fd.close();
    }
};

enum class LockState { held, busy, unavailable };

// Exclusive: one holder at a time (writers). Shared: any number of holders, none while an exclusive
// one is held (readers that must not see a writer's work half done).
enum class LockMode { exclusive, shared };

// The stages of a wait for a lock that another open file holds, as `Locking` tells them to
// whoever shows the program busy meanwhile: once as it begins, between tries, once as it ends.
enum class LockWait { begins, goesOn, ends };

// The one lock policy. A lock another open file holds is "busy"; one the file system does not
// give (no locks at all, or not on such a descriptor) is "unavailable": every caller then goes on
// as a single instance would, and the first such file of the run is named once in `say`.
class Locking {
public:
    using Say = std::function<void(const std::string&)>;
    explicit Locking(Say say = nullptr) : say_(std::move(say)) {}

    // Called through every wait for a busy lock (not for a lock taken at once): the program shows
    // itself busy meanwhile and keeps its window painted.
    using WhileWaiting = std::function<void(LockWait)>;
    void whileWaiting(WhileWaiting hook) { whileWaiting_ = std::move(hook); }

    // The lock on `fd` (the file `path`), exclusive unless `mode` says shared, waiting at most
    // `wait` while another open file holds it; nullopt when it is not held, `state` telling why.
    std::optional<FileLock> lock(const Descriptor& fd, const std::string& path, LockState* state = nullptr,
                                 std::chrono::milliseconds wait = std::chrono::milliseconds(0),
                                 LockMode mode = LockMode::exclusive);

    // Where locks are unavailable, the files this instance holds as its own (its temporaries)
    // are known only here: a cleanup must not take them for what a killed instance left.
    void claim(const struct stat& file) { claimed_.insert({file.st_dev, file.st_ino}); }
    void unclaim(const struct stat& file) { claimed_.erase({file.st_dev, file.st_ino}); }
    bool claimed(const struct stat& file) const { return claimed_.count({file.st_dev, file.st_ino}) != 0; }

private:
    Say say_;
    WhileWaiting whileWaiting_;
    bool said_ = false;
    std::set<std::pair<dev_t, ino_t>> claimed_;
};

}  // namespace bm
