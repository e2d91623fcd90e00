// Files saved whole or not at all, so that a full disk or a failing write never leaves a file
// cut short or mixed from two versions.
#pragma once

#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>

#include "common/file_lock.h"

namespace bm {

// What is written to stream() becomes the file `target` only at commit(). prepare() writes it to
// a temporary file beside the target (same directory, so the rename stays on one file system),
// syncs and checks it; commit() renames it over the target. The target keeps its old bytes
// until that rename; a SaveFile that fails, or is dropped before its commit, removes its temporary.
// A target that is a symbolic link is saved where the link points, as writing through it would; a
// link to nothing is refused ("X: link to a missing file, nothing written"), and nothing is created.
//
// The temporary is named `<file>.saving-` and 12 hexadecimal digits, the last four a check of the
// file's name and the first eight, a form no name a person gives a copy has by chance; it stays
// locked from its creation until its rename or removal. So prepare() can first remove the
// temporaries of the same file that a killed or crashed save left behind: those whose lock no one
// holds. A locked one belongs to a save that is still running and is left alone.
class SaveFile {
public:
    SaveFile(std::string target, Locking& locking);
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
    // commit(), keeping the saved file open and locked: it now guards the saved file, for as long
    // as the HeldFile lives.
    HeldFile commitHeld();

private:
    // Removes the temporary and throws the error naming the target.
    [[noreturn]] void fail(int error);
    [[noreturn]] void fail(const std::string& reason);
    void dropTemporary();

    std::string target_;
    Locking& locking_;
    std::string path_;   // the file the rename replaces
    std::string temp_;   // the prepared temporary; empty when there is none
    HeldFile tempFile_;  // open, and locked where locks are given, while the temporary exists
    std::ostringstream content_;
};

// Saves several files together: all are prepared before the first is renamed, so a failed write
// leaves every target as it was.
void commitAll(std::initializer_list<SaveFile*> files);

// Saves one file whole: `write` fills the stream.
template <class Write>
void saveFile(const std::string& path, Locking& locking, Write&& write) {
    SaveFile file(path, locking);
    write(file.stream());
    file.commit();
}

// Makes the creation, rename or removal of `path` in its directory survive a crash; a directory
// that can't be synced only loses that.
void syncDirectory(const std::string& path);

// True for a name of exactly the form of `fileName`'s temporaries.
bool isTemporaryOf(const std::string& name, const std::string& fileName);

}  // namespace bm
