// Text files: lines in and out, byte for byte (byte 0xB0 is the degree sign).
#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace bm {

// Columns a line reader keeps when its caller names no width: more than any of the program's
// text formats uses.
inline constexpr std::size_t kDefaultLineColumns = 1024;

// One line of a text stream: ends at LF, one CR before it is dropped, a last line without an
// ending still counts, a CR at the very end of the stream is dropped. Keeps the first `maxColumns`
// characters and passes over the rest of the line without holding it, so a line of any length
// costs bounded memory. nullopt at end of stream.
std::optional<std::string> readTextLine(std::istream& in, std::size_t maxColumns = kDefaultLineColumns);

// The one check before the program reads a file, made without opening it: true for a regular
// file (also behind a symbolic link), false when nothing has that name. Anything else is never
// read and throws bm::Error naming the file: "X: not a regular file, not read" for a directory, a
// pipe or a device (a pipe would wait for a writer, /dev/zero never ends), and "X: link to a
// missing file, not read" for a symbolic link to nothing (creating it would create the target);
// a name that can't be looked up (a loop of links, a folder without search permission) throws
// "Cannot open file: X (reason)".
bool checkForReading(const std::string& path);

// Creates `path` empty when it does not exist, as the program's files are when opened for
// reading; a name that is there, whatever it is, is left alone. Throws bm::Error naming the file
// when it can't be created, also for a symbolic link to nothing (as checkForReading).
void createIfMissing(const std::string& path);

// Opens a file for reading as the program opens its files: a missing one is first created empty
// (`created` tells). Throws bm::Error naming the file when it can't be created or opened, and
// for a name that checkForReading refuses.
std::ifstream openForReading(const std::string& path, bool* created = nullptr);

// Writes lines each ended by CR LF, saving the file whole or not at all; throws bm::Error naming
// the file on failure, the old file then unchanged.
void writeTextFileCrLf(const std::string& path, const std::vector<std::string>& lines);

// Appends lines each ended by CR LF, all of them or none: after a failed or short write the file
// is cut back to its length before the append. The append holds an exclusive advisory lock
// (flock) from reading that length to the end, so appends of several processes never interleave
// and a failed one takes out only its own lines; it waits a few seconds at most for the lock. A
// last line left without its ending is ended first, so lines are never merged; one shorter than
// `wholeLineColumns` (a CR at the very end not counted) is the rest of an append cut short and is
// cut away instead, and stays cut when the append then fails; `cutAway` is told its text. The
// file is created when missing, also when there are no lines (it is then left as it is). Throws
// bm::Error naming the file on failure.
void appendTextLinesCrLf(const std::string& path, const std::vector<std::string>& lines,
                         std::size_t wholeLineColumns = 0,
                         const std::function<void(const std::string&)>& cutAway = nullptr);

}  // namespace bm
