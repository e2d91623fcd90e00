// The one error type of the program. A command that meets it stops before it changes anything
// more; the menu dispatcher reports it in an "Error" message and the Debug window, and the program
// goes on with its data intact.
#pragma once

#include <stdexcept>
#include <string>

namespace bm {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed file operation: the message names the error and the file ("Cannot write file: X").
inline Error fileError(const std::string& what, const std::string& file) {
    return Error(what + ": " + file);
}

// A file that is there but not as it must be: "X: what is wrong".
inline Error fileProblem(const std::string& file, const std::string& what) {
    return Error(file + ": " + what);
}

// A file whose contents did not fit in the memory left. The menu command that was reading it puts
// its own name in front: "Import Image: not enough memory to read VMR03N18.BMP".
class NoMemoryError : public Error {
public:
    using Error::Error;
};

inline NoMemoryError noMemoryToRead(const std::string& file) {
    return NoMemoryError("not enough memory to read " + file);
}

}  // namespace bm
