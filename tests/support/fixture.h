// Test support: a fresh Program on the scripted platform, run in a temporary working directory.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scripted/scripted_platform.h"
#include "tile/program.h"

namespace bmtest {

// Makes a new empty directory and makes it the working directory; restores and removes it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// A Program with scripted window, dialogs and system, in its own temporary working directory.
struct Env {
    TempDir dir;
    platform::ScriptedWindow window;
    platform::ScriptedDialogs dialogs;
    platform::ScriptedSystem system;
    std::unique_ptr<bm::Program> program;
    Env();
    bm::Program& p() { return *program; }
};

// Names of the entries of a directory (hidden ones too), sorted: shows that no temporary was left.
std::vector<std::string> fileNames(const std::filesystem::path& dir = ".");

// Whole file as bytes ("" when missing).
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// True while another open file holds the lock on `path` (a running instance uses it).
bool isLockedElsewhere(const std::string& path);

// Binds a socket to `name` and closes it: the name stays, a socket file that no open can open
// (ENXIO). False when it can't be made.
bool makeSocket(const std::string& name);

// A name of exactly the form of `file`'s save temporaries, with these 8 hexadecimal digits.
std::string temporaryFormOf(const std::string& file, const std::string& random8);

// The message of the bm::Error that `action` throws; "" when it throws none.
std::string errorOf(const std::function<void()>& action);

}  // namespace bmtest
