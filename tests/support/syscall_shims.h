// Test support: a few system calls replaced for the tests of the test programs that compile
// tests/tile/syscall_shims.cpp (tests/CMakeLists.txt), so a test can make them fail or run
// something at the very moment they happen, as another instance, a network file system or a slow
// disk would. Unset, they behave exactly as the real calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace bmtest::shims {

// flock (taking a lock) fails with this error while it is not 0: a file system without locks
// (ENOLCK, EOPNOTSUPP) or an NFS lock on a descriptor not open for writing (EBADF).
void failLocksWith(int error);
// fsync of the file named `path` fails with EIO while it is set ("" unsets it).
void failSyncOf(const std::string& path);
// Runs `action` right after a rename onto `to` succeeded (an empty action unsets it).
void afterRenameOnto(const std::string& to, std::function<void()> action);
// Runs `action` once, right before the first fsync of the file `name` or of a save's temporary
// for it (`name`.saving-...): a slow disk, or a kill at that moment.
void beforeSyncOf(const std::string& name, std::function<void()> action);
// While set, every fsync and pread is first interrupted by a signal (EINTR) and each pread then
// reads a single byte, as on a network file system.
void interruptCalls(bool on);

// Reads (read, pread) of the file named `path` give its first `goodBytes` bytes, then fail with
// EIO, as a disk that fails part-way ("" unsets it).
void failReadsOf(const std::string& path, std::uint64_t goodBytes = 0);
// Reads of the file named `path` never end: they give `bytes` over and over, at any offset, as a
// kernel file that reports size 0 does ("" unsets it).
void endlessReadsOf(const std::string& path, std::string bytes = "x");
// The next open and the next fsync of a file whose name starts with `prefix` (a file and its save's
// temporaries) are each interrupted once by a signal (EINTR) before the real call can run, as on a
// network file system.
void interruptOpenAndSyncOf(const std::string& prefix);
// Writes to a file whose name starts with `prefix` write nothing and report 0.
void writeNothingTo(const std::string& prefix);

// Unsets them all at the end of a test.
struct Reset {
    ~Reset();
};

}  // namespace bmtest::shims
