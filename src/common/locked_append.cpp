#include "common/locked_append.h"

#include <unistd.h>

#include <cerrno>

#include "common/error.h"

namespace bm {

void appendAllOrNone(const std::string& path, Locking& locking, std::chrono::milliseconds lockWait,
                     const std::function<AppendPlan(int fd, off_t length)>& plan) {
    HeldFile log;
    log.fd = std::move(openForAppending(path).fd);
    const int fd = log.fd.get();
    LockState state = LockState::held;
    // Held from reading the length until the bytes are in, synced, or cut back again: another
    // instance's append can neither land among ours nor be cut away by our cut-back.
    log.lock = locking.lock(log.fd, path, &state, lockWait);
    if (state == LockState::busy) throw fileError("Cannot lock file", path + " (in use by another process)");

    struct stat st {};
    if (::fstat(fd, &st) != 0) throw fileError("Cannot read file", withReason(path, errno));
    const AppendPlan what = plan(fd, st.st_size);
    if (what.keep < st.st_size && ::ftruncate(fd, what.keep) != 0)
        throw fileError("Cannot write file", withReason(path, errno));

    int error = 0;
    if (!writeAll(fd, what.bytes) || ::fsync(fd) != 0) error = errno;
    // A network file system may report a write that failed only when the file is closed: a close
    // of a second descriptor reports it while the lock is still held on the first.
    if (error == 0) {
        Descriptor probe(::dup(fd));
        if (!probe.valid()) error = errno;
        else error = probe.close();
    }
    if (error != 0) {
        // All bytes or none: what went in of this append comes out again.
        const bool cutBack = ::ftruncate(fd, what.keep) == 0;
        if (cutBack) ::fsync(fd);
        throw fileError("Cannot write file", withReason(path, error) + (cutBack ? "" : ", partly appended"));
    }
    // Everything is synced and flushed: the last close only drops the lock.
}

}  // namespace bm
