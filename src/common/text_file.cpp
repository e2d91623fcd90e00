#include "common/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "common/error.h"
#include "common/save_file.h"

namespace bm {

namespace {

std::string withReason(const std::string& path, int error) { return path + " (" + std::strerror(error) + ")"; }

}  // namespace

std::optional<std::string> readTextLine(std::istream& in, std::size_t maxColumns) {
    const std::istream::sentry ok(in, true);
    if (!ok) return std::nullopt;
    std::streambuf& buffer = *in.rdbuf();
    using Traits = std::istream::traits_type;
    std::string line;
    bool any = false;
    bool pendingCr = false;   // a CR is kept only when something other than the line's end follows
    for (;;) {
        const Traits::int_type c = buffer.sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
            return any ? std::optional<std::string>(std::move(line)) : std::nullopt;
        }
        any = true;
        const char ch = Traits::to_char_type(c);
        if (ch == '\n') return line;
        if (pendingCr) {
            line += '\r';
            pendingCr = false;
        }
        if (line.size() >= maxColumns) break;
        if (ch == '\r') pendingCr = true;
        else line += ch;
    }
    // The kept columns are full: pass over the rest of the line.
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    if (in.eof()) in.clear(std::ios::eofbit);
    return line;
}

namespace {

enum class NameKind { missing, regularFile, other };

// What a name is, looked up without opening it. A symbolic link to nothing is refused here:
// creating it would create the link's target.
NameKind lookUp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? NameKind::regularFile : NameKind::other;
    const int error = errno;
    if (error != ENOENT) throw fileError("Cannot open file", withReason(path, error));
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        throw fileProblem(path, "link to a missing file, not read");
    return NameKind::missing;
}

}  // namespace

bool checkForReading(const std::string& path) {
    const NameKind kind = lookUp(path);
    if (kind == NameKind::other) throw fileProblem(path, "not a regular file, not read");
    return kind == NameKind::regularFile;
}

void createIfMissing(const std::string& path) {
    // Only looked up, not opened: opening a pipe would wait for a writer.
    if (lookUp(path) != NameKind::missing) return;
    // Exclusive, so that a link put in its place meanwhile is not followed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST && lookUp(path) != NameKind::missing) return;   // made meanwhile
        throw fileError("Cannot open file", withReason(path, error));
    }
    ::close(fd);
}

std::ifstream openForReading(const std::string& path, bool* created) {
    const bool exists = checkForReading(path);
    if (!exists) createIfMissing(path);
    if (created) *created = !exists;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw fileError("Cannot open file", path);
    return in;
}

void writeTextFileCrLf(const std::string& path, const std::vector<std::string>& lines) {
    saveFile(path, [&](std::ostream& out) {
        for (const auto& line : lines) out << line << "\r\n";
    });
}

void appendTextLinesCrLf(const std::string& path, const std::vector<std::string>& lines) {
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw fileError("Cannot open file for appending", withReason(path, errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw fileProblem(path, "not a regular file, nothing appended");
    }
    std::string bytes;
    if (!lines.empty() && st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') bytes = "\r\n";
    }
    for (const auto& line : lines) bytes += line + "\r\n";

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) {
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    if (error != 0) {
        // All lines or none: what went in of this append comes out again.
        const bool cutBack = ::ftruncate(fd, st.st_size) == 0;
        ::close(fd);
        throw fileError("Cannot write file", withReason(path, error) + (cutBack ? "" : ", partly appended"));
    }
    if (::close(fd) != 0) throw fileError("Cannot write file", withReason(path, errno));
}

}  // namespace bm
