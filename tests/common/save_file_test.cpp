#include "common/save_file.h"

#include <sys/stat.h>
#include <unistd.h>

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

void save(const std::string& path, const std::string& bytes) {
    bm::saveFile(path, [&](std::ostream& out) { out << bytes; });
}

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const bm::Error& e) {
        return e.what();
    }
    return "";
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
        bm::SaveFile dropped("a.txt");
        dropped.stream() << "never committed";
        dropped.prepare();
        EXPECT_EQ(bmtest::fileNames().size(), 2u);   // the prepared temporary
    }
    EXPECT_EQ(bmtest::readFile("a.txt"), "old");
    EXPECT_EQ(bmtest::fileNames(), std::vector<std::string>{"a.txt"});

    EXPECT_EQ(errorOf([] { save("no-such-dir/a.txt", "x"); }),
              "Cannot write file: no-such-dir/a.txt (No such file or directory)");
}

// Files saved together: none is replaced when one of them can't be.
TEST(SaveFile, SavedTogetherAllOrNone) {
    bmtest::TempDir dir;
    bmtest::writeFile("a.txt", "old a");
    fs::create_directory("b.txt");
    EXPECT_EQ(errorOf([] {
                  bm::SaveFile a("a.txt"), b("b.txt");
                  a.stream() << "new a";
                  b.stream() << "new b";
                  bm::commitAll({&a, &b});
              }),
              "Cannot write file: b.txt (Is a directory)");
    EXPECT_EQ(bmtest::readFile("a.txt"), "old a");
    EXPECT_EQ(bmtest::fileNames(), (std::vector<std::string>{"a.txt", "b.txt"}));

    fs::remove("b.txt");
    bm::SaveFile c("a.txt"), d("b.txt");
    c.stream() << "new a";
    d.stream() << "new b";
    bm::commitAll({&c, &d});
    EXPECT_EQ(bmtest::readFile("a.txt"), "new a");
    EXPECT_EQ(bmtest::readFile("b.txt"), "new b");
    EXPECT_EQ(bmtest::fileNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

}  // namespace
