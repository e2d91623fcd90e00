// Text files: lines in and out, byte for byte (byte 0xB0 is the degree sign). Lines are read from
// what the file door opened, never from a second open by name.
#pragma once

#include <cstddef>
#include <istream>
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

// One line of a text stream: ends at LF, one CR before it is dropped, a last line without an
// ending still counts, a CR at the very end of the stream is dropped. Keeps the first `maxColumns`
// characters and passes over the rest of the line without holding it, so a line of any length
// costs bounded memory. nullopt at end of stream.
std::optional<std::string> readTextLine(std::istream& in, std::size_t maxColumns = kDefaultLineColumns);

// A file the door opened, read as a stream from its descriptor.
class FileStream : public std::istream {
public:
    explicit FileStream(OpenedFile file);
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // The file did not exist and was created empty.
    bool created() const { return buffer_.file.created; }

private:
    struct Buffer : std::streambuf {
        explicit Buffer(OpenedFile f) : file(std::move(f)) {}
        int_type underflow() override;
        OpenedFile file;
        char bytes[1 << 16];
    };
    Buffer buffer_;
};

// Opens a file for reading as the program opens its files (the door, openForReadingOnce): a
// missing one is first created empty (`created` tells). Throws bm::Error naming the file, with
// the door's texts.
FileStream openForReading(const std::string& path, bool* created = nullptr);

// Writes lines each ended by CR LF, saving the file whole or not at all; throws bm::Error naming
// the file on failure, the old file then unchanged.
void writeTextFileCrLf(const std::string& path, const std::vector<std::string>& lines, Locking& locking);

}  // namespace bm
