// Files saved whole or not at all, so that a full disk or a failing write never leaves a file
// cut short or mixed from two versions.
#pragma once

#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>

namespace bm {

// What is written to stream() becomes the file `target` only at commit(). prepare() writes it to
// a temporary file beside the target (same directory, so the rename stays on one file system),
// syncs, closes and checks it; commit() renames it over the target. The target keeps its old bytes
// until that rename; a SaveFile that fails, or is dropped before its commit, removes its temporary.
// A target that is a symbolic link is saved where the link points, as writing through it would.
class SaveFile {
public:
    explicit SaveFile(std::string target);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    std::ostream& stream() { return content_; }
    const std::string& target() const { return target_; }

    // Writes the temporary file (once). Throws bm::Error naming the target and the reason; a
    // target that is a directory or write-protected fails here, before anything is renamed.
    void prepare();
    // prepare(), then the rename. Throws bm::Error naming the target and the reason.
    void commit();

private:
    // Removes the temporary and throws the error naming the target.
    [[noreturn]] void fail(int error);
    [[noreturn]] void fail(const std::string& reason);

    std::string target_;
    std::string path_;   // the file the rename replaces
    std::string temp_;   // the prepared temporary; empty when there is none
    std::ostringstream content_;
};

// Saves several files together: all are prepared before the first is renamed, so a failed write
// leaves every target as it was.
void commitAll(std::initializer_list<SaveFile*> files);

// Saves one file whole: `write` fills the stream.
template <class Write>
void saveFile(const std::string& path, Write&& write) {
    SaveFile file(path);
    write(file.stream());
    file.commit();
}

}  // namespace bm
