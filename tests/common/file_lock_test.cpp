#include "common/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixture.h"

namespace {

using namespace std::chrono_literals;

bm::Descriptor openFile(const char* path) { return bm::Descriptor(::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644)); }

// What the wait hook was told, in order, runs of "goes on" counted as one.
std::string told(const std::vector<bm::LockWait>& stages) {
    std::string out;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        if (i > 0 && stages[i] == bm::LockWait::goesOn && stages[i - 1] == bm::LockWait::goesOn) continue;
        out += stages[i] == bm::LockWait::begins ? "begins " : stages[i] == bm::LockWait::goesOn ? "goes-on " : "ends";
    }
    return out;
}

// The wait hook is told of every wait for a lock that another open file holds, from its first
// try to its end, whether the wait ends with the lock taken or given up; a lock taken at once, or
// one that may not be waited for, is no wait.
TEST(Locking, TellsTheWaitHookWhileItWaits) {
    bmtest::TempDir dir;
    bm::Locking locking;
    std::vector<bm::LockWait> stages;
    const bm::Descriptor other = openFile("tile.frc");
    // This instance's lock on the file, let go again as soon as it is taken.
    const auto lockMine = [&](std::chrono::milliseconds wait) {
        bm::HeldFile mine(openFile("tile.frc"));
        return locking.lock(mine, "tile.frc", wait);
    };
    locking.whileWaiting([&](bm::LockWait stage) { stages.push_back(stage); });

    EXPECT_EQ(lockMine(50ms), bm::LockState::held);   // free: taken at once
    EXPECT_EQ(told(stages), "");

    ASSERT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);   // another instance holds it
    EXPECT_EQ(lockMine(0ms), bm::LockState::busy);
    EXPECT_EQ(told(stages), "") << "no wait asked for";

    EXPECT_EQ(lockMine(30ms), bm::LockState::busy);
    EXPECT_EQ(told(stages), "begins goes-on ends");
    stages.clear();

    // Released by the other instance while this one waits: taken, and the wait ends.
    locking.whileWaiting([&](bm::LockWait stage) {
        stages.push_back(stage);
        if (stages.size() == 5) ::flock(other.get(), LOCK_UN);
    });
    EXPECT_EQ(lockMine(5000ms), bm::LockState::held);
    EXPECT_EQ(told(stages), "begins goes-on ends");
}

// A name is held only as it stands once its lock is taken: when another instance puts a new file in
// its place while this one waits for the old one's lock, the name is opened again and the new file
// held; a name that names another file each time is given up after its rounds.
TEST(Locking, ANameIsHeldOnlyAsItStandsOnceLocked) {
    const struct {
        bool newFilesHeld;   // the other instance holds each new file too
        int rounds;
        bm::LockedName::Outcome outcome;
        int replaced;
    } cases[] = {
        {false, 9, bm::LockedName::Outcome::held, 1},
        {true, 3, bm::LockedName::Outcome::changing, 3},
    };
    for (const auto& c : cases) {
        bmtest::TempDir dir;
        bm::Locking locking;
        bm::Descriptor others = openFile("tile.kept");
        ASSERT_EQ(::flock(others.get(), LOCK_EX | LOCK_NB), 0);
        int replaced = 0;
        // While this instance waits, the other one renames a new file over the name and lets the
        // old one go.
        locking.whileWaiting([&](bm::LockWait stage) {
            if (stage != bm::LockWait::begins) return;
            bm::Descriptor next = openFile("tile.kept.new");
            if (c.newFilesHeld) ::flock(next.get(), LOCK_EX | LOCK_NB);
            ::rename("tile.kept.new", "tile.kept");
            others = std::move(next);
            ++replaced;
        });
        const bm::LockedName name = locking.lockName("tile.kept", {.wait = 2000ms, .rounds = c.rounds});
        EXPECT_EQ(name.outcome, c.outcome) << c.rounds;
        EXPECT_EQ(replaced, c.replaced) << c.rounds;
        if (c.outcome != bm::LockedName::Outcome::held) continue;
        EXPECT_EQ(name.state, bm::LockState::held);
        EXPECT_TRUE(bm::namesOpenFile("tile.kept", name.file.fd()));
        EXPECT_NE(::flock(others.get(), LOCK_EX | LOCK_NB), 0) << "the file the name names is not locked";
    }
}

}  // namespace
