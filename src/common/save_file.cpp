#include "common/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "common/error.h"

namespace bm {

namespace {

namespace fs = std::filesystem;

// A name for the temporary beside `path` that nothing else uses: pid, a counter and the clock.
std::string temporaryName(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    auto n = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             (static_cast<unsigned long long>(::getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull) ^ attempt;
    std::string suffix;
    for (int i = 0; i < 6; ++i, n /= 36) suffix += kDigits[n % 36];
    return path + "." + suffix;
}

bool writeAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself survive a crash; a directory that can't be synced only loses that.
void syncDirectory(const std::string& path) {
    const fs::path dir = fs::path(path).parent_path();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SaveFile::SaveFile(std::string target) : target_(std::move(target)), path_(target_) {}

SaveFile::~SaveFile() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void SaveFile::fail(int error) { fail(std::string(std::strerror(error))); }

void SaveFile::fail(const std::string& reason) {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    throw fileError("Cannot write file", target_ + " (" + reason + ")");
}

void SaveFile::prepare() {
    if (!temp_.empty()) return;
    if (target_.empty()) fail(ENOENT);
    if (!content_) fail(EIO);

    std::error_code ec;
    if (fs::is_symlink(target_, ec)) {
        const fs::path resolved = fs::canonical(target_, ec);
        if (!ec) path_ = resolved.string();
    }
    struct stat old {};
    const bool exists = ::stat(path_.c_str(), &old) == 0;
    // Checked now, so that a file that can't be replaced stops a save of several files before any
    // of them is renamed.
    if (exists && S_ISDIR(old.st_mode)) fail(EISDIR);
    if (exists && !S_ISREG(old.st_mode)) fail("not a regular file");
    if (exists && ::access(path_.c_str(), W_OK) != 0) fail(errno);

    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        const std::string name = temporaryName(path_, attempt);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) temp_ = name;
        else if (errno != EEXIST) fail(errno);
    }
    if (fd < 0) fail(EEXIST);
    if (exists) ::fchmod(fd, old.st_mode & 07777);   // the saved file keeps the old one's permissions

    const std::string bytes = content_.str();
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    if (::close(fd) != 0) fail(errno);
}

void SaveFile::commit() {
    prepare();
    if (::rename(temp_.c_str(), path_.c_str()) != 0) fail(errno);
    temp_.clear();
    syncDirectory(path_);
}

void commitAll(std::initializer_list<SaveFile*> files) {
    for (SaveFile* file : files) file->prepare();
    for (SaveFile* file : files) file->commit();
}

}  // namespace bm
