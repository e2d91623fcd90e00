#include "common/file_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/error.h"
#include "common/fields.h"

namespace bm {

FileStream::FileStream(OpenedFile file, std::string path, const ReadLimits& limits)
    : FileStream(HeldFile(std::move(file.fd)), file.status, std::move(path), limits) {
    buffer_.created = file.created;
}

FileStream::FileStream(HeldFile file, const struct stat& status, std::string path, const ReadLimits& limits)
    : std::istream(nullptr), buffer_(std::move(file), status, std::move(path), limits) {
    rdbuf(&buffer_);
    // The buffer's own errors reach the reader's caller through every read of the stream.
    exceptions(std::ios::badbit);
}

FileStream::Buffer::Buffer(HeldFile f, const struct stat& status, std::string p, const ReadLimits& l)
    : file(std::move(f)), path(std::move(p)), limits(l) {
    if (limits.wholeFile && status.st_size > 0 && static_cast<std::uint64_t>(status.st_size) > limits.bytes)
        fail(path + ": longer than " + countOf(limits.bytes, "byte") + ", not read");
}

void FileStream::Buffer::fail(const std::string& message) {
    failed = true;
    throw Error(message);
}

FileStream::Buffer::int_type FileStream::Buffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const bool lines = limits.lineCharacters != ReadLimits::kNone;
    // The reader has taken the whole get area.
    if (const auto taken = static_cast<std::uint64_t>(egptr() - eback()); taken > 0) {
        handedOut += taken;
        if (lines && egptr()[-1] == '\n') {
            lineSoFar = 0;
            endsInCr = false;
            ++line;
        } else {
            lineSoFar += taken;
            endsInCr = egptr()[-1] == '\r';
        }
        setg(nullptr, nullptr, nullptr);
    }
    const auto lineTooLong = [&] {
        fail(path + ": line " + withThousands(line) + " is longer than " +
             countOf(limits.lineCharacters, "character") + ", not read");
    };
    // A CR right before the LF ends the line (as the line reader takes it): it is no character of it.
    if (lines && lineSoFar > limits.lineCharacters && !(lineSoFar == limits.lineCharacters + 1 && endsInCr))
        lineTooLong();
    if (next == end) {
        ssize_t n = 0;
        do n = ::read(file.fd().get(), bytes, sizeof bytes);
        while (n < 0 && errno == EINTR);
        if (n < 0) fail("Cannot read file: " + withReason(path, errno));
        if (n == 0) return traits_type::eof();
        next = bytes;
        end = bytes + n;
    }
    auto size = static_cast<std::uint64_t>(end - next);
    if (handedOut + size > limits.bytes) {
        size = limits.bytes - handedOut;
        if (size == 0) fail(path + ": longer than " + countOf(limits.bytes, "byte") + ", not read");
    }
    if (lines) {
        // Up to the line's end, or two characters past what a line may hold (a CR and one more):
        // the reader is stopped before it reads further into a line that is too long.
        const std::uint64_t room = std::min(size, limits.lineCharacters + 2 - lineSoFar);
        const auto* lf = static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(room)));
        if (lf) {
            const bool crBefore = lf > next ? lf[-1] == '\r' : endsInCr;
            if (lineSoFar + static_cast<std::uint64_t>(lf - next) - (crBefore ? 1 : 0) > limits.lineCharacters)
                lineTooLong();
        }
        size = lf ? static_cast<std::uint64_t>(lf - next) + 1 : room;
    }
    setg(next, next, next + size);
    next += size;
    return traits_type::to_int_type(*gptr());
}

FileStream openForReading(const std::string& path, bool* created) { return openForReading(path, ReadLimits{}, created); }

FileStream openForReading(const std::string& path, const ReadLimits& limits, bool* created) {
    auto file = openForReadingOnce(path, IfMissing::createEmpty);
    if (created) *created = file->created;
    return FileStream(std::move(*file), path, limits);
}

}  // namespace bm
