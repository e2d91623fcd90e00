// Advisory locks (flock) that tell a file a running instance is using from one a crash left
// behind: the lock lives with the open file, so a process that was killed holds none. Where the
// file system gives no locks, the program goes on as a single instance would and says so once.
// A lock is held with its open file (HeldFile); a name is locked one way (Locking::lockName).
#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "common/file_door.h"

namespace bm {

// An open file and, once it is taken, the lock on it: both are held here together, so the lock
// goes before the descriptor closes on every path, a throw included.
class HeldFile {
public:
    HeldFile() = default;
    explicit HeldFile(Descriptor fd) : fd_(std::move(fd)) {}
    ~HeldFile() { release(); }
    HeldFile(HeldFile&& other) noexcept : fd_(std::move(other.fd_)), locked_(std::exchange(other.locked_, false)) {}
    HeldFile& operator=(HeldFile&& other) noexcept {
        if (this != &other) {
            release();
            fd_ = std::move(other.fd_);
            locked_ = std::exchange(other.locked_, false);
        }
        return *this;
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    const Descriptor& fd() const { return fd_; }
    // Lets go of the lock, then closes the file.
    void release();

private:
    friend class Locking;
    Descriptor fd_;
    bool locked_ = false;
};

enum class LockState { held, busy, unavailable };

// Exclusive: one holder at a time (writers). Shared: any number of holders, none while an exclusive
// one is held (readers that must not see a writer's work half done).
enum class LockMode { exclusive, shared };

// The stages of a wait for a lock that another open file holds, as `Locking` tells them to
// whoever shows the program busy meanwhile: once as it begins, between tries, once as it ends.
enum class LockWait { begins, goesOn, ends };

// How Locking::lockName goes about a name.
struct NameLockRules {
    bool create = false;                 // a missing name is created, exclusively, and locked
    std::chrono::milliseconds wait{0};   // each round, how long another open file's lock is waited for
    int rounds = 1;                      // opens and locks in all, while the name turns out to name another file
};

// What a name held when Locking::lockName locked it.
struct LockedName {
    enum class Outcome {
        held,       // `file` is open and what the name names; locked unless locks are unavailable (`state`)
        absent,     // nothing has the name
        link,       // a symbolic link, not followed
        other,      // no regular file, or it could not be opened (`error`)
        busy,       // another open file holds the lock: another running instance uses it (`file` stays open)
        changing,   // in every round the name named another file once the lock was taken
    };
    Outcome outcome = Outcome::absent;
    LockState state = LockState::held;
    HeldFile file;
    struct stat status {};   // the file when it was opened
    bool created = false;    // created by this call
    int error = 0;           // the open's error, for a name that is no regular file
};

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

    // Takes the lock on `file` (the file `path`), exclusive unless `mode` says shared, waiting at
    // most `wait` while another open file holds it; `file` then holds it until it is released.
    // Returns held, or why it is not held.
    LockState lock(HeldFile& file, const std::string& path,
                   std::chrono::milliseconds wait = std::chrono::milliseconds(0), LockMode mode = LockMode::exclusive);

    // A name the program keeps to itself (a kept file, a temporary), locked as it stands: opens the
    // name (a symbolic link is not followed), takes the lock and checks that the name still names
    // the file locked, for another instance may have replaced or removed it meanwhile; else opens
    // it again, for `rules.rounds` rounds in all. Stops at the first name that is no regular file
    // and at a lock another open file holds.
    LockedName lockName(const std::string& path, const NameLockRules& rules = {});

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
