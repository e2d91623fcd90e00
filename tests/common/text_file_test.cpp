#include "common/text_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/file_stream.h"
#include "support/fixture.h"

namespace {

std::vector<std::string> linesOf(const std::string& text, std::size_t maxColumns) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    while (auto line = bm::readTextLine(in, maxColumns)) lines.push_back(*line);
    return lines;
}

TEST(TextLines, EndingsAndColumnsKept) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        std::size_t columns;
        Lines want;
    };
    const Case cases[] = {
        {"a\r\nb\nc", 80, Lines{"a", "b", "c"}},   // a last line without an ending counts
        {"a\r\n\r\n", 80, Lines{"a", ""}},
        {"", 80, Lines{}},
        {"abc\r", 80, Lines{"abc"}},                // a CR at the very end is dropped
        {"ab\r\r\n", 80, Lines{"ab\r"}},            // only one CR before the LF
        {"abcdef\r\nxy\n", 4, Lines{"abcd", "xy"}},
        {"abcd\r\nxy", 4, Lines{"abcd", "xy"}},
        {"abc\rdef\n", 4, Lines{"abc\r"}},          // a CR inside the line is a character
        {"abc" + std::string(100000, 'x'), 3, Lines{"abc"}},
        {"abc\nd", 0, Lines{"", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(linesOf(c.text, c.columns), c.want) << c.text.substr(0, 20);
}

TEST(TextFiles, MissingFilesAreCreatedEmptyAndOnlyRegularFilesAreRead) {
    bmtest::TempDir dir;
    bool created = false;
    bm::openForReading("new.txt", &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(std::filesystem::file_size("new.txt"), 0u);
    bm::openForReading("new.txt", &created);
    EXPECT_FALSE(created);

    std::filesystem::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);   // opening it for reading would wait for a writer
    std::filesystem::create_symlink("/dev/zero", "device");
    for (const char* name : {"folder", "pipe", "device"}) {
        try {
            bm::openForReading(name);
            ADD_FAILURE() << name;
        } catch (const bm::Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string(name) + ": not a regular file, not read");
        }
    }
    bm::createIfMissing("pipe");   // there already: not opened, so no wait
}

// A line limit counts the characters before the line's end: a CR right before the LF is part of
// the end, as the line reader takes it. A line past the limit is refused naming the file and line.
TEST(TextFiles, ALineLimitCountsNoCrBeforeTheLineEnd) {
    bmtest::TempDir dir;
    const std::pair<std::string, std::string> cases[] = {
        {"abcd\r\nefgh\r\n", ""},
        {"abcd\nefgh\n", ""},
        {"abcd\r", ""},
        {"ab\r\r\n", ""},
        {"abcde\n", "t.txt: line 1 is longer than 4 characters, not read"},
        {"ab\r\nabcd\rx\n", "t.txt: line 2 is longer than 4 characters, not read"},
        {"abcd\r\r\n", "t.txt: line 1 is longer than 4 characters, not read"},
    };
    for (const auto& [text, error] : cases) {
        bmtest::writeFile("t.txt", text);
        EXPECT_EQ(bmtest::errorOf([] {
                      bm::FileStream in = bm::openForReading("t.txt", bm::ReadLimits{.lineCharacters = 4});
                      while (bm::readTextLine(in)) {
                      }
                  }),
                  error)
            << text;
    }
}

TEST(TextFiles, WrittenWithCrLf) {
    bmtest::TempDir dir;
    bm::Locking locking;
    bm::writeTextFileCrLf("out.txt", {"  one", "", "two"}, locking);
    EXPECT_EQ(bmtest::readFile("out.txt"), "  one\r\n\r\ntwo\r\n");
}

}  // namespace
