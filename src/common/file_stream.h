// A stream over a file the door opened (common/file_door.h), text and binary alike: read from the
// descriptor the door judged, a failed read an error, and no more of the file taken than its
// reader's limits allow.
#pragma once

#include <cstdint>
#include <istream>
#include <limits>
#include <streambuf>
#include <string>

#include "common/file_door.h"
#include "common/file_lock.h"

namespace bm {

// How much of a file a reader takes, so that a file far larger than its kind can be, or one that
// never ends (a kernel file that reports size 0), is refused instead of read without bound.
struct ReadLimits {
    static constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
    // The most bytes the reader takes; a file that holds more is refused once the reader asks for
    // them. With `wholeFile` (the reader reads to the end) a file whose size already says more is
    // refused before anything is read.
    std::uint64_t bytes = kNone;
    bool wholeFile = false;
    // The most characters of one line (before its LF, and a CR right before it) the reader reads or
    // passes over.
    std::uint64_t lineCharacters = kNone;
};

// A file the door opened, read as a stream from its descriptor. A failed read is an error, not
// the end of the file: the stream throws bm::Error "Cannot read file: X (reason)", and likewise
// "X: longer than N bytes, not read" or "X: line N is longer than M characters, not read" when a
// limit is passed; every read the reader makes then throws it on to the reader's caller.
class FileStream : public std::istream {
public:
    FileStream(OpenedFile file, std::string path, const ReadLimits& limits = {});
    // A file the door opened (`status` what it was then) that `file` holds locked while it is read:
    // the lock goes before the file closes. created() is false.
    FileStream(HeldFile file, const struct stat& status, std::string path, const ReadLimits& limits = {});
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // The file did not exist and was created empty.
    bool created() const { return buffer_.created; }
    // True once the stream has thrown its own error: that error names the file and the reason.
    bool failed() const { return buffer_.failed; }

private:
    struct Buffer : std::streambuf {
        Buffer(HeldFile f, const struct stat& status, std::string p, const ReadLimits& l);
        int_type underflow() override;
        [[noreturn]] void fail(const std::string& message);
        HeldFile file;
        bool created = false;
        std::string path;
        ReadLimits limits;
        std::uint64_t handedOut = 0;   // bytes given to the reader before the current get area
        std::uint64_t lineSoFar = 0;   // characters of the current line before the current get area
        std::uint64_t line = 1;
        bool endsInCr = false;         // the current line's last character so far is a CR
        char* next = bytes;            // read from the file, not yet given to the reader
        char* end = bytes;
        bool failed = false;
        char bytes[1 << 16];
    };
    Buffer buffer_;
};

// Opens a file for reading as the program opens its files (the door, openForReadingOnce): a
// missing one is first created empty (`created` tells). Throws bm::Error naming the file, with
// the door's texts, and the stream's when the file's size passes a whole-file limit.
FileStream openForReading(const std::string& path, bool* created = nullptr);
FileStream openForReading(const std::string& path, const ReadLimits& limits, bool* created = nullptr);

}  // namespace bm
