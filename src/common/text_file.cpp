#include "common/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "common/error.h"
#include "common/file_lock.h"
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

namespace {

// An append waits this long for another process's append to the same file, then gives up
// rather than hang the program on a lock that is never released.
constexpr int kAppendLockWaitMilliseconds = 5000;

// The file's last line when it has no line end. Only as much of it is read as tells whether it
// is shorter than `columns` as the lines' reader counts them (a CR at the very end not counted).
struct OpenLastLine {
    bool present = false;   // the file ends without a line end
    bool known = false;     // it is short enough to have been read whole: `start` and `text` hold
    off_t start = 0;
    std::string text;       // without a CR at the very end
};

std::optional<OpenLastLine> openLastLine(int fd, off_t size, std::size_t columns) {
    const off_t want = std::min<off_t>(size, static_cast<off_t>(columns) + 2);
    std::string tail(static_cast<std::size_t>(want), '\0');
    if (want > 0) {
        const ssize_t n = ::pread(fd, tail.data(), tail.size(), size - want);
        if (n != want) {
            if (n >= 0) errno = EIO;   // the file shrank under us
            return std::nullopt;
        }
    }
    OpenLastLine last;
    if (tail.empty() || tail.back() == '\n') return last;
    last.present = true;
    const std::size_t lf = tail.rfind('\n');
    if (lf == std::string::npos && want < size) return last;   // longer than what was read
    const std::size_t from = lf == std::string::npos ? 0 : lf + 1;
    last.known = true;
    last.start = size - want + static_cast<off_t>(from);
    last.text = tail.substr(from);
    if (last.text.back() == '\r') last.text.pop_back();
    return last;
}

}  // namespace

void appendTextLinesCrLf(const std::string& path, const std::vector<std::string>& lines,
                         std::size_t wholeLineColumns, const std::function<void(const std::string&)>& cutAway) {
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw fileError("Cannot open file for appending", withReason(path, errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw fileProblem(path, "not a regular file, nothing appended");
    }
    if (lines.empty()) {
        ::close(fd);
        return;
    }
    std::optional<std::string> cut;
    // Closing also releases the lock; a line cut away is told of also when the append then fails.
    auto closeAndTell = [&] {
        const int error = ::close(fd) != 0 ? errno : 0;
        if (cut && cutAway) cutAway(*cut);
        return error;
    };
    auto failure = [&](const std::string& what, int error, const std::string& more = "") {
        closeAndTell();
        return fileError(what, withReason(path, error) + more);
    };
    // Held from reading the length until the lines are in or cut back again: another process's
    // append can neither land among ours nor be cut away by our cut-back.
    if (const int error = lockExclusiveWithin(fd, kAppendLockWaitMilliseconds); error != 0) {
        if (error != EWOULDBLOCK) throw failure("Cannot lock file", error);
        closeAndTell();
        throw fileError("Cannot lock file", path + " (in use by another process)");
    }
    if (::fstat(fd, &st) != 0) throw failure("Cannot read file", errno);
    const auto last = openLastLine(fd, st.st_size, wholeLineColumns);
    if (!last) throw failure("Cannot read file", errno);

    off_t base = st.st_size;   // what a failed append cuts back to
    std::string bytes;
    if (last->known && last->text.size() < wholeLineColumns) {
        // The rest of an append cut short: it never was a whole line, so it goes.
        if (::ftruncate(fd, last->start) != 0) throw failure("Cannot write file", errno);
        base = last->start;
        cut = last->text;
    } else if (last->present) {
        bytes = "\r\n";   // a line left without its ending keeps its own line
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
        const bool cutBack = ::ftruncate(fd, base) == 0;
        throw failure("Cannot write file", error, cutBack ? "" : ", partly appended");
    }
    if (const int closeError = closeAndTell(); closeError != 0)
        throw fileError("Cannot write file", withReason(path, closeError));
}

}  // namespace bm
