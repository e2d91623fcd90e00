// Text files: lines in and out, byte for byte (byte 0xB0 is the degree sign).
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace bm {

// One line of a text stream: ends at LF, one CR before it is dropped, a last line without an
// ending still counts, a CR at the very end of the stream is dropped. nullopt at end of stream.
std::optional<std::string> readTextLine(std::istream& in);

// Every line of a text file; nullopt if the file cannot be opened.
std::optional<std::vector<std::string>> readTextFile(const std::string& path);

// Opens `path` for reading; a missing file is first created empty, as the program's files are.
// Throws bm::Error naming the file when it can neither be opened nor created.
void createIfMissing(const std::string& path);

// Writes lines each ended by CR LF, replacing the file; throws bm::Error naming the file on failure.
void writeTextFileCrLf(const std::string& path, const std::vector<std::string>& lines);

// Appends one CR LF line; throws bm::Error naming the file on failure.
void appendTextLineCrLf(const std::string& path, const std::string& line);

}  // namespace bm
