#include "common/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <chrono>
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
    const bm::Descriptor mine = openFile("tile.frc"), other = openFile("tile.frc");
    locking.whileWaiting([&](bm::LockWait stage) { stages.push_back(stage); });
    bm::LockState state;

    EXPECT_TRUE(locking.lock(mine, "tile.frc", &state, 50ms));   // free: taken at once
    EXPECT_EQ(told(stages), "");

    ASSERT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);   // another instance holds it
    EXPECT_FALSE(locking.lock(mine, "tile.frc", &state, 0ms));
    EXPECT_EQ(state, bm::LockState::busy);
    EXPECT_EQ(told(stages), "") << "no wait asked for";

    EXPECT_FALSE(locking.lock(mine, "tile.frc", &state, 30ms));
    EXPECT_EQ(state, bm::LockState::busy);
    EXPECT_EQ(told(stages), "begins goes-on ends");
    stages.clear();

    // Released by the other instance while this one waits: taken, and the wait ends.
    locking.whileWaiting([&](bm::LockWait stage) {
        stages.push_back(stage);
        if (stages.size() == 5) ::flock(other.get(), LOCK_UN);
    });
    EXPECT_TRUE(locking.lock(mine, "tile.frc", &state, 5000ms));
    EXPECT_EQ(state, bm::LockState::held);
    EXPECT_EQ(told(stages), "begins goes-on ends");
}

}  // namespace
