// Text files: lines in and out, byte for byte (byte 0xB0 is the degree sign). Lines are read from
// any stream; a file's from the stream over what the door opened (common/file_stream.h), never
// from a second open by name.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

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

// Writes lines each ended by CR LF, saving the file whole or not at all; throws bm::Error naming
// the file on failure, the old file then unchanged.
void writeTextFileCrLf(const std::string& path, const std::vector<std::string>& lines, Locking& locking);

}  // namespace bm
