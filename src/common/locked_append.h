// Appends to a file all or none, under a lock, so that appends of several instances never
// interleave and one that fails, or is killed part-way, leaves nothing of itself behind.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "common/file_lock.h"

namespace bm {

// What one append does, decided under the lock from the file as it then is: cut the file back to
// `keep` bytes first (its whole length when nothing is to go), then add `bytes`.
struct AppendPlan {
    off_t keep = 0;
    std::string bytes;
    // The bytes are several pieces of which a kill part-way could leave some whole (several
    // records): until all of them are in and synced, a mark beside the file says where they begin,
    // and nothing beyond it counts as part of the file.
    bool marked = false;
    // Called once the file has been cut back (synced), and only then.
    std::function<void()> onCut;
};

// Opens `path` through the door (creating it when missing; a link is followed, as any write
// through it would, but a link to nothing is refused), takes its lock, waiting at most `lockWait`
// for another instance's append, and asks `plan` what to do, given the open file's descriptor, the
// length it has without what an unfinished append left (`length`), and its whole length (`end`).
// An unfinished append's bytes are cut away first. The new bytes are synced while the lock is
// held; a failed write, sync or close cuts the file back to `keep`, so an append reported as failed
// has left nothing. Where the file system gives no locks, appends as a single instance would.
// Throws bm::Error naming the file: "Cannot lock file: X (in use by another process)", "Cannot
// write file: X (reason)", and the door's and `plan`'s errors.
void appendAllOrNone(const std::string& path, Locking& locking, std::chrono::milliseconds lockWait,
                     const std::function<AppendPlan(int fd, off_t length, off_t end)>& plan);

// The mark of an unfinished append to `path`: `path` + ".appending".
std::string appendMarkName(const std::string& path);

// Where an append to `path` (the open file `fd`, `file` its status) began that has not ended, a
// running one or one that was killed part-way: the bytes from there on are not yet part of the
// file. nullopt when there is none. Asked while holding the file's lock (a shared one will do), so
// that no append begins or ends meanwhile. Throws "Cannot read file: X.appending (reason)" when a
// mark is there but can't be read.
std::optional<off_t> unfinishedAppendStart(const std::string& path, int fd, const struct stat& file);

}  // namespace bm
