// Text files: lines in and out, byte for byte (byte 0xB0 is the degree sign). Lines are read from
// what the file door opened, never from a second open by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "common/file_door.h"
#include "common/file_lock.h"

namespace bm {

// Columns a line reader keeps when its caller names no width: more than any of the program's
// text formats uses.
inline constexpr std::size_t kDefaultLineColumns = 1024;

// What becomes of the rest of a line beyond the columns kept.
enum class LineRest { passedOver, leftUnread };

// One line of a text stream: ends at LF, one CR before it is dropped, a last line without an
// ending still counts, a CR at the very end of the stream is dropped. Keeps the first `maxColumns`
// characters and passes over the rest of the line without holding it, so a line of any length
// costs bounded memory; with LineRest::leftUnread the rest is not even read (a reader that needs
// only the start of a file stops there). nullopt at end of stream.
std::optional<std::string> readTextLine(std::istream& in, std::size_t maxColumns = kDefaultLineColumns,
                                        LineRest rest = LineRest::passedOver);

// How much of a file a reader takes, so that a file far larger than its kind can be, or one that
// never ends (a kernel file that reports size 0), is refused instead of read without bound.
struct ReadLimits {
    static constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
    // The most bytes the reader takes; a file that holds more is refused once the reader asks for
    // them. With `wholeFile` (the reader reads to the end) a file whose size already says more is
    // refused before anything is read.
    std::uint64_t bytes = kNone;
    bool wholeFile = false;
    // The most characters of one line (before its LF) the reader reads or passes over.
    std::uint64_t lineCharacters = kNone;
};

// A file the door opened, read as a stream from its descriptor. A failed read is an error, not
// the end of the file: the stream throws bm::Error "Cannot read file: X (reason)", and likewise
// "X: longer than N bytes, not read" or "X: line N is longer than M characters, not read" when a
// limit is passed; every read the reader makes then throws it on to the reader's caller.
class FileStream : public std::istream {
public:
    FileStream(OpenedFile file, std::string path, const ReadLimits& limits = {});
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // The file did not exist and was created empty.
    bool created() const { return buffer_.file.created; }
    // True once the stream has thrown its own error: that error names the file and the reason.
    bool failed() const { return buffer_.failed; }

private:
    struct Buffer : std::streambuf {
        Buffer(OpenedFile f, std::string p, const ReadLimits& l);
        int_type underflow() override;
        [[noreturn]] void fail(const std::string& message);
        OpenedFile file;
        std::string path;
        ReadLimits limits;
        std::uint64_t handedOut = 0;   // bytes given to the reader before the current get area
        std::uint64_t lineSoFar = 0;   // characters of the current line before the current get area
        std::uint64_t line = 1;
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

// Writes lines each ended by CR LF, saving the file whole or not at all; throws bm::Error naming
// the file on failure, the old file then unchanged.
void writeTextFileCrLf(const std::string& path, const std::vector<std::string>& lines, Locking& locking);

}  // namespace bm
