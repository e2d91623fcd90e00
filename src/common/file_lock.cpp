/*
 * Takes advisory flock locks on descriptors the door opened and ties each lock to the HeldFile
 * that holds it. lock polls a non-blocking flock every millisecond until its deadline, telling the
 * wait hook each stage, and names the first file the file system will not lock through say, once
 * per Locking. lockName opens a name with openToLock, locks it, then checks with namesOpenFile
 * that the name still names the locked file, reopening for up to rules.rounds rounds.
 */
#include "common/file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace bm {

// Unlocks only what lock took, then closes; a second call does nothing more, as locked_ is false
// and the descriptor already closed.
void HeldFile::release() {
    if (locked_) ::flock(fd_.get(), LOCK_UN);
    locked_ = false;
    fd_.close();
}

LockState Locking::lock(HeldFile& file, const std::string& path, std::chrono::milliseconds wait, LockMode mode) {
    // With the default wait of zero the deadline is now: a lock held elsewhere is tried once and
    // reported busy with no pause and no hook call.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    LockState result = LockState::held;
    // The wait, once there is one, ends however the loop is left.
    struct Waiting {
        const WhileWaiting& hook;
        bool begun = false;
        void pause() {
            // std::exchange makes the first pause report begins and every later one goesOn.
            if (hook) hook(std::exchange(begun, true) ? LockWait::goesOn : LockWait::begins);
        }
        ~Waiting() {
            if (begun && hook) hook(LockWait::ends);
        }
    } waiting{whileWaiting_};
    for (;;) {
        if (::flock(file.fd_.get(), (mode == LockMode::shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) break;
        const int error = errno;
        // An interrupted try is tried again at once, before the deadline is checked.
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
    if (result == LockState::held) file.locked_ = true;
    return result;
}

LockedName Locking::lockName(const std::string& path, const NameLockRules& rules) {
    LockedName name;
    for (int round = 0; round < rules.rounds; ++round) {
        OwnFile own = openToLock(path, rules.create);
        if (own.kind != OwnFile::Kind::regular) {
            name.outcome = own.kind == OwnFile::Kind::absent ? LockedName::Outcome::absent
                           : own.kind == OwnFile::Kind::link ? LockedName::Outcome::link
                                                             : LockedName::Outcome::other;
            name.error = own.error;
            return name;
        }
        name.file = HeldFile(std::move(own.file.fd));
        name.status = own.file.status;
        name.created = own.file.created;
        // An unavailable lock is not busy: it goes on to the name check, so the outcome can be
        // held while state says unavailable.
        name.state = lock(name.file, path, rules.wait);
        if (name.state == LockState::busy) {
            name.outcome = LockedName::Outcome::busy;
            return name;
        }
        // Locked: unless another instance replaced the name meanwhile, no other instance can now.
        if (namesOpenFile(path, name.file.fd())) {
            name.outcome = LockedName::Outcome::held;
            return name;
        }
        // With rounds at zero or below the loop never runs and the outcome is changing.
        name.file.release();
    }
    name.outcome = LockedName::Outcome::changing;
    return name;
}

}  // namespace bm
