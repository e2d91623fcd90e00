// Starting the terrain kit's tools: which program is taken for a tool, and what it inherits.
#include "platform/posix_system.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;

// A folder of stand-in tools put first on PATH for as long as it lives.
class ToolsOnPath {
public:
    ToolsOnPath() : bin_(fs::current_path() / "on-path") {
        fs::create_directories(bin_);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        ::setenv("PATH", (bin_.string() + ":" + oldPath_).c_str(), 1);
    }
    ~ToolsOnPath() { ::setenv("PATH", oldPath_.c_str(), 1); }
    ToolsOnPath(const ToolsOnPath&) = delete;
    ToolsOnPath& operator=(const ToolsOnPath&) = delete;

    void add(const std::string& name, const std::string& body) {
        const fs::path p = bin_ / name;
        std::ofstream(p) << "#!/bin/sh\n" << body;
        fs::permissions(p, fs::perms::owner_all);
    }

private:
    fs::path bin_;
    std::string oldPath_;
};

// Only an executable regular file in the working folder is taken for the tool: a folder or a pipe
// of that name with execute bits, or a file without them, leaves the one on PATH to run.
TEST(PosixSystem, OnlyAnExecutableFileInTheWorkingFolderHidesTheToolOnPath) {
    bmtest::TempDir dir;
    ToolsOnPath tools;
    for (const std::string name : {"folder", "pipe", "plain", "local"})
        tools.add(name, "echo \"$0 $1\" >> tools.log\n");
    fs::create_directory("folder");
    fs::permissions("folder", fs::perms::all);
    ASSERT_EQ(::mkfifo("pipe", 0777), 0);
    ASSERT_EQ(::chmod("pipe", 0777), 0);
    bmtest::writeFile("plain", "#!/bin/sh\necho \"local $1\" >> tools.log\n");
    bmtest::writeFile("local", "#!/bin/sh\necho \"local $1\" >> tools.log\n");
    fs::permissions("local", fs::perms::owner_all);

    platform::PosixSystem system;
    for (const std::string name : {"folder", "pipe", "plain", "local"}) system.runTool({name, name});
    const std::string onPath = (fs::current_path() / "on-path").string();
    EXPECT_EQ(bmtest::readFile("tools.log"), onPath + "/folder folder\n" + onPath + "/pipe pipe\n" + onPath +
                                                 "/plain plain\nlocal local\n");
}

// A tool starts as from a shell: no signal ignored because the program ignores it (it ignores
// SIGXFSZ), and standard input from the null device, not the program's.
TEST(PosixSystem, AToolStartsWithDefaultSignalsAndNothingOnItsInput) {
    bmtest::TempDir dir;
    ToolsOnPath tools;
    tools.add("resample", "grep '^SigIgn' /proc/self/status > signals\nreadlink /proc/self/fd/0 > input\n");
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);

    // The program's own input (a terminal, say; here a file).
    bmtest::writeFile("typed", "");
    const int input = ::dup(STDIN_FILENO), typed = ::open("typed", O_RDONLY | O_CLOEXEC);
    ASSERT_TRUE(input >= 0 && typed >= 0 && ::dup2(typed, STDIN_FILENO) == STDIN_FILENO);

    platform::PosixSystem system;
    system.runTool({"resample", "VMR03N18.inf"});
    ::dup2(input, STDIN_FILENO);
    ::close(input);
    ::close(typed);
    ::sigaction(SIGXFSZ, &old, nullptr);

    // Signals 1 to 31 (above them the C library keeps its own for itself).
    std::istringstream lines(bmtest::readFile("signals"));
    std::string ignored;
    lines >> ignored >> ignored;
    ASSERT_FALSE(ignored.empty());
    EXPECT_EQ(std::stoull(ignored, nullptr, 16) & 0x7fffffffu, 0u) << ignored;
    EXPECT_EQ(bmtest::readFile("input"), "/dev/null\n");
}

}  // namespace
