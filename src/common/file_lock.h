// Advisory locks (flock) that tell a file a running instance is using from one a crash left
// behind: the lock lives with the open file, so a process that was killed holds none.
#pragma once

#include <string>

namespace bm {

// A lock held on an open file for as long as this object lives (or until release()).
class FileLock {
public:
    FileLock() = default;
    // Takes over `fd`, on which the caller holds the lock.
    explicit FileLock(int fd) : fd_(fd) {}
    ~FileLock() { release(); }
    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // True while `path` names the locked file itself (a name can be replaced or removed while
    // the file stays open).
    bool isNamed(const std::string& path) const;
    void release();

private:
    int fd_ = -1;
};

// Takes the exclusive lock on the open file `fd` without waiting: 0, or the error (EWOULDBLOCK
// while another open file holds it).
int tryLockExclusive(int fd);
// The same, trying again for at most `maxWaitMilliseconds` while another open file holds it.
int lockExclusiveWithin(int fd, int maxWaitMilliseconds);

// Opens `path` when it is a regular file (a symbolic link, a pipe or a device is never opened)
// and takes its lock without waiting. The lock is not held when there is no such file or when
// another open file holds it; `busy` tells the latter.
FileLock tryLockRegularFile(const std::string& path, bool* busy = nullptr);

}  // namespace bm
