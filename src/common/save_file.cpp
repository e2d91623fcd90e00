#include "common/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "common/error.h"

namespace bm {

namespace {

namespace fs = std::filesystem;

// A temporary is the file's name, this mark, kRandomDigits random hexadecimal digits and
// kCheckDigits more that check the name and the random ones.
constexpr char kTemporaryMark[] = ".saving-";
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::size_t kRandomDigits = 8;
constexpr std::size_t kCheckDigits = 4;

std::uint32_t checkOf(const std::string& fileName, std::string_view random) {
    std::uint32_t h = 2166136261u;   // FNV-1a
    const auto mix = [&](char c) { h = (h ^ static_cast<unsigned char>(c)) * 16777619u; };
    for (char c : fileName) mix(c);
    mix('/');
    for (char c : random) mix(c);
    return h & 0xFFFFu;
}

std::string hex(std::uint64_t n, std::size_t digits) {
    std::string text(digits, '0');
    for (std::size_t i = digits; i-- > 0; n >>= 4) text[i] = kHexDigits[n & 0xF];
    return text;
}

// A name for the temporary beside `path` that nothing else uses: pid, a counter and the clock.
std::string temporaryName(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const auto n = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   (static_cast<std::uint64_t>(::getpid()) << 20) ^ (counter++ * 0x9E3779B97F4A7C15ull) ^ attempt;
    const std::string random = hex(n ^ (n >> 32), kRandomDigits);
    return path + kTemporaryMark + random + hex(checkOf(fs::path(path).filename().string(), random), kCheckDigits);
}

// Removes the temporaries of `path` that earlier saves left when they were killed: those whose
// lock can be taken (or, where locks are unavailable, those this instance does not hold).
// Removed while locked, so a save that is just starting never loses its own.
void removeLeftoverTemporaries(const std::string& path, Locking& locking) {
    const fs::path target(path);
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string fileName = target.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isTemporaryOf(it->path().filename().string(), fileName)) continue;
        const std::string leftover = it->path().string();
        // Never a link, a pipe or a device, nor one a running save holds.
        const LockedName found = locking.lockName(leftover);
        if (found.outcome != LockedName::Outcome::held) continue;
        if (found.state == LockState::unavailable && locking.claimed(found.status)) continue;
        ::unlink(leftover.c_str());
    }
}

// Creates a new temporary beside `path`, open for writing and locked where locks are given.
// Not open, with errno set, when no name could be created.
HeldFile createTemporary(const std::string& path, std::string& name, Locking& locking) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(path, attempt);
        HeldFile file(Descriptor(openRetrying(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)));
        if (!file.fd().valid()) {
            if (errno != EEXIST) return file;
            continue;
        }
        const LockState state = locking.lock(file, name);
        // Another instance's cleaner took the new file for a leftover before it was locked; it
        // removes it.
        if (state == LockState::busy) continue;
        struct stat st {};
        if (::fstat(file.fd().get(), &st) == 0 && st.st_nlink == 0) continue;
        if (state == LockState::unavailable) locking.claim(st);
        return file;
    }
    errno = EEXIST;
    return {};
}

// The file a save of `path` replaces: where a symbolic link at that name leads, through any chain
// of links, each read relative to its own folder, so that no full path is needed (the system can't
// give one for a folder deeper than its path limit); `path` itself for any other name. Throws
// bm::Error naming `path` for a link to nothing: saving through it would create a file elsewhere.
std::string whereSaved(const std::string& path) {
    constexpr int kMaxLinks = 40;   // as the system follows them
    fs::path at(path);
    for (int link = 0; link <= kMaxLinks; ++link) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (link == 0) return path;   // a new file, or an error the save itself reports
            if (errno == ENOENT) throw fileProblem(path, "link to a missing file, nothing written");
            throw fileError("Cannot write file", withReason(path, errno));
        }
        if (!S_ISLNK(st.st_mode)) return at.string();
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = 0;
        while ((n = ::readlink(at.c_str(), to.data(), to.size())) == static_cast<ssize_t>(to.size()))
            to.resize(to.size() * 2);
        if (n < 0) throw fileError("Cannot write file", withReason(path, errno));
        to.resize(static_cast<std::size_t>(n));
        // Not normalised: "dir/../x" must go through what dir is.
        at = fs::path(to).is_absolute() ? fs::path(to) : at.parent_path() / to;
    }
    throw fileError("Cannot write file", withReason(path, ELOOP));
}

}  // namespace

void syncDirectory(const std::string& path) {
    const fs::path dir = fs::path(path).parent_path();
    const Descriptor fd(openRetrying(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) syncRetrying(fd.get());
}

bool isTemporaryOf(const std::string& name, const std::string& fileName) {
    const std::string prefix = fileName + kTemporaryMark;
    if (name.size() != prefix.size() + kRandomDigits + kCheckDigits || name.compare(0, prefix.size(), prefix) != 0 ||
        name.find_first_not_of(kHexDigits, prefix.size()) != std::string::npos)
        return false;
    const std::string_view random = std::string_view(name).substr(prefix.size(), kRandomDigits);
    return name.compare(prefix.size() + kRandomDigits, kCheckDigits, hex(checkOf(fileName, random), kCheckDigits)) == 0;
}

SaveFile::SaveFile(std::string target, Locking& locking)
    : target_(std::move(target)), locking_(locking), path_(target_) {}

SaveFile::~SaveFile() { dropTemporary(); }

void SaveFile::dropTemporary() {
    if (!temp_.empty()) ::unlink(temp_.c_str());   // before the lock goes
    temp_.clear();
    struct stat st {};
    if (tempFile_.fd().valid() && ::fstat(tempFile_.fd().get(), &st) == 0) locking_.unclaim(st);
    tempFile_.release();
}

void SaveFile::fail(int error) { fail(std::string(std::strerror(error))); }

void SaveFile::fail(const std::string& reason) {
    dropTemporary();
    throw fileError("Cannot write file", target_ + " (" + reason + ")");
}

void SaveFile::prepare() {
    if (!temp_.empty()) return;
    if (target_.empty()) fail(ENOENT);
    // The content is held in memory, and a stream in memory fails only when memory runs out.
    if (!content_) throw NoMemoryError("not enough memory to write " + target_);

    path_ = whereSaved(target_);
    struct stat old {};
    const bool exists = ::stat(path_.c_str(), &old) == 0;
    // Checked now, so that a file that can't be replaced stops a save of several files before any
    // of them is renamed.
    if (exists && S_ISDIR(old.st_mode)) fail(EISDIR);
    if (exists && !isRegularFile(old)) fail("not a regular file");
    if (exists && ::access(path_.c_str(), W_OK) != 0) fail(errno);

    removeLeftoverTemporaries(path_, locking_);
    std::string name;
    tempFile_ = createTemporary(path_, name, locking_);
    if (!tempFile_.fd().valid()) fail(errno);
    temp_ = name;
    const int fd = tempFile_.fd().get();
    if (exists) ::fchmod(fd, old.st_mode & 07777);   // the saved file keeps the old one's permissions

    // Stays open until the rename, to keep the lock; once synced, nothing is lost at its close.
    if (!writeAll(fd, content_.str()) || syncRetrying(fd) != 0) fail(errno);
}

void SaveFile::commit() { commitHeld(); }

HeldFile SaveFile::commitHeld() {
    prepare();
    if (::rename(temp_.c_str(), path_.c_str()) != 0) fail(errno);
    temp_.clear();
    struct stat st {};
    if (::fstat(tempFile_.fd().get(), &st) == 0) locking_.unclaim(st);
    syncDirectory(path_);
    return std::move(tempFile_);
}

void commitAll(std::initializer_list<SaveFile*> files) {
    for (SaveFile* file : files) file->prepare();
    for (SaveFile* file : files) file->commit();
}

}  // namespace bm
