// Appends to a file all or none, under a lock, so that appends of several instances never
// interleave and one that fails leaves nothing of itself behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

#include "common/file_lock.h"

namespace bm {

// What one append does, decided under the lock from the file as it then is: cut the file back to
// `keep` bytes first (its whole length when nothing is to go), then add `bytes`.
struct AppendPlan {
    off_t keep = 0;
    std::string bytes;
};

// Opens `path` through the door (creating it when missing; a link is followed, as any write
// through it would), takes its lock, waiting at most `lockWait` for another instance's append,
// and asks `plan` (the open file's descriptor and length) what to do. The new bytes are synced
// while the lock is held; a failed write, sync or close cuts the file back to `keep`, so an
// append reported as failed has left nothing. Where the file system gives no locks, appends as a
// single instance would. Throws bm::Error naming the file: "Cannot lock file: X (in use by another
// process)", "Cannot write file: X (reason)", and the door's and `plan`'s errors.
void appendAllOrNone(const std::string& path, Locking& locking, std::chrono::milliseconds lockWait,
                     const std::function<AppendPlan(int fd, off_t length)>& plan);

}  // namespace bm
