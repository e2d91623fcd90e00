#include "tile/kept_class_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/save_file.h"
#include "tile/tile_files.h"

namespace bm {

std::string keptClassFileName(const std::string& tileName) { return classFileName(tileName) + ".kept"; }

KeptClassFile::KeptClassFile(const std::string& tileName, float north, float west, const ClassGrid& grid)
    : name_(keptClassFileName(tileName)) {
    // Only ever a regular file of ours: a link of that name would be saved where it points, and
    // the next Read would not take it back.
    struct stat st {};
    if (::lstat(name_.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        throw fileError("Cannot write file", name_ + " (a symbolic link, not followed)");
    SaveFile file(name_);
    writeClassFile(file.stream(), north, west, grid);
    // Locked from the temporary's creation on, so the name is never unlocked while it stands.
    lock_ = file.commitLocked();
}

KeptClassFile::~KeptClassFile() {
    if (!rasterIn_) classFileBack();
}

void KeptClassFile::classFileBack() {
    rasterIn_ = false;
    // Only this command's own file, removed while it is still locked.
    if (lock_.isNamed(name_)) ::unlink(name_.c_str());
    lock_.release();
}

void restoreKeptClassFile(Program& program, const std::string& tileName) {
    const std::string classFile = classFileName(tileName), kept = keptClassFileName(tileName);
    const auto inRasterForm = [&] {
        struct stat st {};
        return ::stat(classFile.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kRawClassRasterBytes;
    };
    if (!inRasterForm()) return;
    bool busy = false;
    FileLock lock = tryLockRegularFile(kept, &busy);
    if (busy)
        throw fileProblem(classFile, "held in its raster form by Write & Resample in another running instance (" +
                                         kept + " is locked), nothing read");
    // Looked at again under the lock: the command that kept it may have ended meanwhile.
    if (!lock.held() || !lock.isNamed(kept) || !inRasterForm()) return;
    struct stat st {};
    if (::fstat(lock.fd(), &st) != 0 || st.st_size != kClassFileBytes) return;
    std::string bytes(static_cast<std::size_t>(kClassFileBytes), '\0');
    if (::pread(lock.fd(), bytes.data(), bytes.size(), 0) != kClassFileBytes) return;

    // Saved as a copy rather than renamed, so the class file keeps its permissions and a link
    // keeps pointing at it, as after any save.
    try {
        saveFile(classFile, [&](std::ostream& out) { out << bytes; });
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + "; it could not be restored from " + kept + ", nothing read");
    }
    ::unlink(kept.c_str());
    program.debugText(classFile + " was in its raster form and has been restored from " + kept);
}

}  // namespace bm
