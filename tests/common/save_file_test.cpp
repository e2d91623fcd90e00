#include "common/save_file.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "support/child_process.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using bmtest::errorOf;

bm::Locking& locking() {
    static bm::Locking instance;
    return instance;
}

void save(const std::string& path, const std::string& bytes) {
    bm::saveFile(path, locking(), [&](std::ostream& out) { out << bytes; });
}

TEST(SaveFile, ReplacesTheFileWholeAndKeepsItsPermissions) {
    bmtest::TempDir dir;
    bmtest::writeFile("a.txt", "old");
    fs::permissions("a.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    save("a.txt", "new content");
    EXPECT_EQ(bmtest::readFile("a.txt"), "new content");
    EXPECT_EQ(fs::status("a.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A symbolic link keeps pointing at the saved file.
    fs::create_directory("real");
    bmtest::writeFile("real/b.txt", "old");
    fs::create_symlink("real/b.txt", "b.txt");
    save("b.txt", "through the link");
    EXPECT_TRUE(fs::is_symlink("b.txt"));
    EXPECT_EQ(bmtest::readFile("real/b.txt"), "through the link");
    EXPECT_EQ(bmtest::fileNames(), (std::vector<std::string>{"a.txt", "b.txt", "real"}));
    EXPECT_EQ(bmtest::fileNames("real"), std::vector<std::string>{"b.txt"});
}

// A link to nothing is refused and stays, and nothing is created where it points; a link to a
// file, directly, through a chain of links or through "..", is saved where it points.
TEST(SaveFile, ALinkToNothingIsRefusedAndALinkToAFileIsSavedWhereItPoints) {
    bmtest::TempDir dir;
    fs::create_directories("real/sub");
    bmtest::writeFile("real/b.txt", "old");
    fs::create_symlink("real/sub/../b.txt", "up.txt");
    fs::create_symlink("up.txt", "chain.txt");
    fs::create_symlink("nowhere.txt", "missing.txt");
    fs::create_symlink("missing.txt", "chain-to-missing.txt");
    fs::create_symlink("no-such-folder/a.txt", "missing-folder.txt");
    for (const std::string link : {"missing.txt", "chain-to-missing.txt", "missing-folder.txt"}) {
        const auto names = bmtest::fileNames();
        EXPECT_EQ(errorOf([&] { save(link, "new"); }), link + ": link to a missing file, nothing written");
        EXPECT_EQ(bmtest::fileNames(), names) << link;
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    }
    for (const std::string link : {"up.txt", "chain.txt"}) {
        save(link, "through " + link);
        EXPECT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_EQ(bmtest::readFile("real/b.txt"), "through " + link);
    }
    EXPECT_EQ(bmtest::fileNames("real"), (std::vector<std::string>{"b.txt", "sub"}));
}

// In a folder whose full path is longer than the system's path limit, a link is still saved where
// it points (the link is read relative to its folder, needing no full path).
TEST(SaveFile, ALinkIsSavedWhereItPointsInAFolderDeeperThanThePathLimit) {
    bmtest::TempDir dir;
    const std::string level(200, 'd');
    int depth = 0;
    for (std::size_t length = dir.path().string().size(); length <= PATH_MAX; length += level.size() + 1, ++depth) {
        ASSERT_EQ(::mkdir(level.c_str(), 0700), 0);
        ASSERT_EQ(::chdir(level.c_str()), 0);
    }
    fs::create_directory("real");
    bmtest::writeFile("real/a.bin", "old");
    fs::create_symlink("real/a.bin", "a.bin");
    const std::string error = errorOf([] { save("a.bin", "new"); });
    const bool link = fs::is_symlink("a.bin");
    const std::string saved = bmtest::readFile("real/a.bin");
    // Back up, removing the folders on the way (a path this long can't be removed in one call).
    fs::remove("a.bin");
    fs::remove_all("real");
    for (; depth > 0; --depth) {
        ASSERT_EQ(::chdir(".."), 0);
        ASSERT_EQ(::rmdir(level.c_str()), 0);
    }
    EXPECT_EQ(error, "");
    EXPECT_TRUE(link);
    EXPECT_EQ(saved, "new");
}

TEST(SaveFile, AFailedSaveLeavesTheOldFileAndNoTemporary) {
    bmtest::TempDir dir;
    bmtest::writeFile("a.txt", "old");
    // A full disk: the file can't grow beyond 10 bytes.
    const int code = bmtest::runWithFileSizeLimit(10, [] {
        return errorOf([] { save("a.txt", std::string(100, 'x')); }) == "Cannot write file: a.txt (File too large)" ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(bmtest::readFile("a.txt"), "old");
    EXPECT_EQ(bmtest::fileNames(), std::vector<std::string>{"a.txt"});

    {
        bm::SaveFile dropped("a.txt", locking());
        dropped.stream() << "never committed";
        dropped.prepare();
        EXPECT_EQ(bmtest::fileNames().size(), 2u);   // the prepared temporary
    }
    EXPECT_EQ(bmtest::readFile("a.txt"), "old");
    EXPECT_EQ(bmtest::fileNames(), std::vector<std::string>{"a.txt"});

    EXPECT_EQ(errorOf([] { save("no-such-dir/a.txt", "x"); }),
              "Cannot write file: no-such-dir/a.txt (No such file or directory)");

    // Content that did not fit in memory (the stream failed) is said to be that, not a disk error.
    EXPECT_EQ(errorOf([] {
                  bm::SaveFile file("a.txt", locking());
                  file.stream().setstate(std::ios::badbit);
                  file.commit();
              }),
              "not enough memory to write a.txt");
    EXPECT_EQ(bmtest::fileNames(), std::vector<std::string>{"a.txt"});
}

// Files saved together: none is replaced when one of them can't be.
TEST(SaveFile, SavedTogetherAllOrNone) {
    bmtest::TempDir dir;
    bmtest::writeFile("a.txt", "old a");
    fs::create_directory("b.txt");
    EXPECT_EQ(errorOf([] {
                  bm::SaveFile a("a.txt", locking()), b("b.txt", locking());
                  a.stream() << "new a";
                  b.stream() << "new b";
                  bm::commitAll({&a, &b});
              }),
              "Cannot write file: b.txt (Is a directory)");
    EXPECT_EQ(bmtest::readFile("a.txt"), "old a");
    EXPECT_EQ(bmtest::fileNames(), (std::vector<std::string>{"a.txt", "b.txt"}));

    fs::remove("b.txt");
    bm::SaveFile c("a.txt", locking()), d("b.txt", locking());
    c.stream() << "new a";
    d.stream() << "new b";
    bm::commitAll({&c, &d});
    EXPECT_EQ(bmtest::readFile("a.txt"), "new a");
    EXPECT_EQ(bmtest::readFile("b.txt"), "new b");
    EXPECT_EQ(bmtest::fileNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A save in a child process, stopped between its prepare() and its commit().
class ChildSave {
public:
    ChildSave(const std::string& target, const std::string& content) {
        if (::pipe(prepared_) != 0 || ::pipe(go_) != 0) return;
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ != 0) return;
        try {
            bm::SaveFile file(target, locking());
            file.stream() << content;
            file.prepare();
            char c = 'p';
            if (::write(prepared_[1], &c, 1) != 1 || ::read(go_[0], &c, 1) != 1) ::_exit(2);
            file.commit();
        } catch (const bm::Error&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ~ChildSave() { kill(); }
    // True once the temporary is written, within 10 s.
    bool prepared() {
        pollfd p{prepared_[0], POLLIN, 0};
        char c = 0;
        return pid_ > 0 && ::poll(&p, 1, 10'000) == 1 && ::read(prepared_[0], &c, 1) == 1;
    }
    // kill -9 between the two.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Lets it commit; its exit code (0: saved).
    int commit() {
        char c = 'g';
        int status = 0;
        if (pid_ <= 0 || ::write(go_[1], &c, 1) != 1 || ::waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int prepared_[2] = {-1, -1}, go_[2] = {-1, -1};
};

std::string withWrongCheck(std::string name) {
    name.back() = name.back() == '0' ? '1' : '0';
    return name;
}

std::vector<std::string> temporariesOf(const std::string& file) {
    std::vector<std::string> names;
    for (const auto& name : bmtest::fileNames())
        if (name.rfind(file + ".saving-", 0) == 0) names.push_back(name);
    return names;
}

// The next save of a file removes the temporaries that killed saves of it left behind; a save
// still running, other files' temporaries and names that only look like one are left alone.
TEST(SaveFile, TheNextSaveRemovesTemporariesOfKilledSavesOnly) {
    bmtest::TempDir dir;
    bmtest::writeFile("a.txt", "old");
    // A save still running, then two killed after their temporaries were written.
    ChildSave running("a.txt", "running");
    ASSERT_TRUE(running.prepared());
    const auto runningTemporary = temporariesOf("a.txt");
    ASSERT_EQ(runningTemporary.size(), 1u);
    ChildSave killed("a.txt", std::string(100'000, 'k')), killedOther("b.txt", "other");
    ASSERT_TRUE(killed.prepared() && killedOther.prepared());
    killed.kill();
    killedOther.kill();
    auto leftOver = temporariesOf("a.txt");
    leftOver.erase(std::find(leftOver.begin(), leftOver.end(), runningTemporary[0]));
    const auto otherLeftOver = temporariesOf("b.txt");
    ASSERT_EQ(leftOver.size(), 1u);
    ASSERT_EQ(otherLeftOver.size(), 1u);

    // Names a person gives copies, the old six-character form, and twelve digits without their check.
    const std::vector<std::string> lookAlikes = {
        "a.txt.backup",         "a.txt.abc123",         "a.txt.saving-backup",       "a.txt.saving-before",
        "a.txt.saving-copy01",  "a.txt.saving-2024ok",  "a.txt.saving-abc123",       "a.txt.saving-ABC123",
        "a.txt.saving-ab.123",  "a.txt.saving-202412141530",
        withWrongCheck(bmtest::temporaryFormOf("a.txt", "0123abcd"))};
    for (const auto& name : lookAlikes) bmtest::writeFile(name, "user's");
    // Names of exactly the form that are no regular file are never touched either.
    const std::string link = bmtest::temporaryFormOf("a.txt", "11111111"), folder = bmtest::temporaryFormOf("a.txt", "22222222"),
                      pipe = bmtest::temporaryFormOf("a.txt", "33333333");
    bmtest::writeFile("victim", "user's");
    fs::create_symlink("victim", link);
    fs::create_directory(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // In a child that gives up after 10 s: a pipe among the names must not hold the save up.
    EXPECT_EQ(bmtest::runInChild([] {
                  ::alarm(10);
                  return errorOf([] { save("a.txt", "new"); }).empty() ? 0 : 1;
              }),
              0);
    EXPECT_EQ(bmtest::readFile("a.txt"), "new");
    EXPECT_FALSE(fs::exists(leftOver[0]));
    EXPECT_TRUE(fs::exists(runningTemporary[0]));
    EXPECT_TRUE(fs::exists(otherLeftOver[0]));
    for (const auto& name : lookAlikes) EXPECT_EQ(bmtest::readFile(name), "user's") << name;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(bmtest::readFile("victim"), "user's");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(pipe));

    // The running save goes on undisturbed.
    EXPECT_EQ(running.commit(), 0);
    EXPECT_EQ(bmtest::readFile("a.txt"), "running");
    EXPECT_FALSE(fs::exists(runningTemporary[0]));
}

}  // namespace
