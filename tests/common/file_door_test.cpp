#include "common/file_door.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/save_file.h"
#include "common/text_file.h"
#include "support/child_process.h"
#include "support/fixture.h"
#include "support/syscall_shims.h"

namespace {

namespace fs = std::filesystem;
using bmtest::errorOf;

bool nonBlocking(const bm::Descriptor& fd) { return (::fcntl(fd.get(), F_GETFL) & O_NONBLOCK) != 0; }

// The door opens without blocking, but a file it found regular is read, appended to and locked as
// any: some file systems give up at once (EAGAIN) on reads of a descriptor left non-blocking.
TEST(FileDoor, RegularFilesAreLeftBlocking) {
    bmtest::TempDir dir;
    bmtest::writeFile("there", "bytes");
    const std::function<bm::Descriptor()> opens[] = {
        [] { return std::move(bm::openForReadingOnce("there", bm::IfMissing::absent)->fd); },
        [] { return std::move(bm::openForReadingOnce("made", bm::IfMissing::createEmpty)->fd); },
        [] { return std::move(bm::openForAppending("there").fd); },
        [] { return std::move(bm::openToLock("there").file.fd); },
        [] { return std::move(bm::openToLock("new", true).file.fd); },
    };
    for (const auto& open : opens) {
        const bm::Descriptor fd = open();
        ASSERT_TRUE(fd.valid());
        EXPECT_FALSE(nonBlocking(fd));
    }
}

// A name that is no regular file is refused in the door's own words, whatever the open itself
// said of it (a socket: "No such device or address"; a directory opened to append: "Is a
// directory").
TEST(FileDoor, NamesThatAreNoRegularFileAreSaidToBeNone) {
    bmtest::TempDir dir;
    fs::create_directory("folder");
    ASSERT_TRUE(bmtest::makeSocket("socket"));
    for (const char* name : {"folder", "socket"}) {
        EXPECT_EQ(errorOf([&] { bm::openForAppending(name); }), std::string(name) + ": not a regular file, nothing appended");
        EXPECT_EQ(errorOf([&] { bm::openForReadingOnce(name, bm::IfMissing::createEmpty); }),
                  std::string(name) + ": not a regular file, not read");
    }
}

// An open or a sync that a signal interrupts is made again (a network file system's calls can be):
// the read and the save go through.
TEST(FileDoor, InterruptedOpensAndSyncsAreMadeAgain) {
    bmtest::TempDir dir;
    const bmtest::shims::Reset reset;
    bmtest::writeFile("data", "bytes");
    bmtest::shims::interruptOpenAndSyncOf("data");
    EXPECT_EQ(errorOf([] { bm::openForReadingOnce("data", bm::IfMissing::absent); }), "");

    bm::Locking locking;
    bmtest::shims::interruptOpenAndSyncOf("saved");
    EXPECT_EQ(errorOf([&] { bm::saveFile("saved", locking, [](std::ostream& out) { out << "new"; }); }), "");
    EXPECT_EQ(bmtest::readFile("saved"), "new");
}

// A write that writes nothing and says no error is an error: tried again it would never end.
TEST(FileDoor, AWriteThatWritesNothingFails) {
    bmtest::TempDir dir;
    const int code = bmtest::runInChild([] {
        ::alarm(10);
        bmtest::shims::writeNothingTo("out");
        const bm::OpenedFile file = bm::openForAppending("out");
        errno = 0;
        if (bm::writeAll(file.fd.get(), "bytes") || errno != EIO) return 1;
        bm::Locking locking;
        const std::string error = errorOf([&] { bm::saveFile("out", locking, [](std::ostream& out) { out << "new"; }); });
        return error == "Cannot write file: out (Input/output error)" ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
