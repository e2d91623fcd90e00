/*
 * Test helpers around a scripted Program. TempDir gives each test a fresh working directory and
 * restores the previous one when destroyed. Env builds a Program over the scripted window, dialogs
 * and system inside such a directory. The free functions read and write whole files, turn a thrown
 * bm::Error into its message, probe flock locks, leave socket files behind, and search for a valid
 * save-temporary name.
 */
#include "support/fixture.h"

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/error.h"
#include "common/save_file.h"

namespace bmtest {

TempDir::TempDir() {
    // The atomic counter and the process id keep names distinct, as in bm-test-4242-0 and then
    // bm-test-4242-1, even for TempDirs made on several threads.
    static std::atomic<int> counter{0};
    previous_ = std::filesystem::current_path();
    path_ = std::filesystem::temp_directory_path() /
            ("bm-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears anything left under the same name before the directory is made.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overloads keep the destructor from throwing; leaving the directory first
    // means it is no longer the working directory when it is removed.
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

// Env declares `dir` first, so its members are built inside the new working directory, and
// `program` gets references to the window, dialogs and system declared before it.
Env::Env() : program(std::make_unique<bm::Program>(window, dialogs, system)) {
    dialogs.transcript = &window.transcript;
}

std::vector<std::string> fileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    // The sort makes the list independent of the order the directory is read in.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const bm::Error& e) {
        return e.what();
    }
    return "";
}

bool isLockedElsewhere(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // A fresh open has its own lock, so any holder conflicts, this process included; only
    // EWOULDBLOCK counts as held. A lock taken here is dropped by the close.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

bool makeSocket(const std::string& name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address keeps the path NUL-terminated, and longer names are cut.
    name.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

std::string temporaryFormOf(const std::string& file, const std::string& random8) {
    static const char digits[] = "0123456789abcdef";
    for (int check = 0; check < 0x10000; ++check) {
        std::string name = file + ".saving-" + random8;
        for (int shift = 12; shift >= 0; shift -= 4) name += digits[(check >> shift) & 0xF];
        if (bm::isTemporaryOf(name, file)) return name;
    }
    return {};
}

}  // namespace bmtest
