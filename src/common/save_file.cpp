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

// A temporary is the file's name, this mark and kSuffixLength characters of kSuffixDigits.
constexpr char kTemporaryMark[] = ".saving-";
constexpr char kSuffixDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kSuffixLength = 6;

// A name for the temporary beside `path` that nothing else uses: pid, a counter and the clock.
std::string temporaryName(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    auto n = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             (static_cast<unsigned long long>(::getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull) ^ attempt;
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i, n /= 36) suffix += kSuffixDigits[n % 36];
    return path + kTemporaryMark + suffix;
}

bool isTemporaryOf(const std::string& name, const std::string& fileName) {
    const std::string prefix = fileName + kTemporaryMark;
    return name.size() == prefix.size() + kSuffixLength && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find_first_not_of(kSuffixDigits, prefix.size()) == std::string::npos;
}

// Removes the temporaries of `path` that earlier saves left when they were killed: those whose
// lock can be taken. Removed while locked, so a save that is just starting never loses its own.
void removeLeftoverTemporaries(const std::string& path) {
    const fs::path target(path);
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string fileName = target.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isTemporaryOf(it->path().filename().string(), fileName)) continue;
        const std::string leftover = it->path().string();
        const FileLock lock = tryLockRegularFile(leftover);
        if (lock.held() && lock.isNamed(leftover)) ::unlink(leftover.c_str());
    }
}

// Creates and locks a new temporary beside `path`; the lock's descriptor is open for writing.
// Not held, with errno set, when no name could be created.
FileLock createTemporary(const std::string& path, std::string& name) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(path, attempt);
        FileLock file(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.held()) {
            if (errno != EEXIST) return file;
            continue;
        }
        // Another instance's cleaner took the new file for a leftover before it was locked; it
        // removes it. A file system without locks saves as before, with no cleaning up.
        if (tryLockExclusive(file.fd()) == EWOULDBLOCK) continue;
        struct stat st {};
        if (::fstat(file.fd(), &st) == 0 && st.st_nlink == 0) continue;
        return file;
    }
    errno = EEXIST;
    return {};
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
    if (!temp_.empty()) ::unlink(temp_.c_str());   // before the lock goes with tempLock_
}

void SaveFile::fail(int error) { fail(std::string(std::strerror(error))); }

void SaveFile::fail(const std::string& reason) {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    tempLock_.release();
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

    removeLeftoverTemporaries(path_);
    std::string name;
    FileLock temp = createTemporary(path_, name);
    if (!temp.held()) fail(errno);
    temp_ = name;
    tempLock_ = std::move(temp);
    const int fd = tempLock_.fd();
    if (exists) ::fchmod(fd, old.st_mode & 07777);   // the saved file keeps the old one's permissions

    // Stays open until the rename, to keep the lock; once synced, nothing is lost at its close.
    const std::string bytes = content_.str();
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) fail(errno);
}

void SaveFile::commit() { commitLocked(); }

FileLock SaveFile::commitLocked() {
    prepare();
    if (::rename(temp_.c_str(), path_.c_str()) != 0) fail(errno);
    temp_.clear();
    FileLock lock = std::move(tempLock_);
    syncDirectory(path_);
    return lock;
}

void commitAll(std::initializer_list<SaveFile*> files) {
    for (SaveFile* file : files) file->prepare();
    for (SaveFile* file : files) file->commit();
}

}  // namespace bm
