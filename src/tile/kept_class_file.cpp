#include "tile/kept_class_file.h"

#include <unistd.h>

#include <chrono>

#include "common/error.h"
#include "common/fields.h"
#include "common/save_file.h"
#include "tile/tile_files.h"

namespace bm {

namespace {

// A Read putting the class file back holds the kept file's lock for milliseconds: so long is
// waited for it before another instance's work on the tile is reported.
constexpr std::chrono::milliseconds kKeptLockWait{2000};

// What the class file's name holds.
enum class ClassForm { missing, notRegular, raster, normal };

struct ClassFileNow {
    ClassForm form = ClassForm::missing;
    HeldFile file;   // open (and locked where it could be) for a regular file
};

// Looks at the class file through its descriptor, following a link as every reader does; locks it
// when `lock`, so that another instance can tell a Read putting it back from a Write & Resample.
ClassFileNow classFileNow(Program& program, const std::string& path, bool lock) {
    ClassFileNow now;
    OwnFile own = openToLock(path, false, true);
    if (own.kind == OwnFile::Kind::absent) return now;
    if (own.kind != OwnFile::Kind::regular) {
        now.form = ClassForm::notRegular;
        return now;
    }
    now.form = own.file.status.st_size == kRawClassRasterBytes ? ClassForm::raster : ClassForm::normal;
    now.file = HeldFile(std::move(own.file.fd));
    if (lock) program.locking.lock(now.file, path);
    return now;
}

bool classFileIsLocked(Program& program, const std::string& path) {
    OwnFile own = openToLock(path, false, true);
    if (own.kind != OwnFile::Kind::regular) return false;
    HeldFile file(std::move(own.file.fd));
    return program.locking.lock(file, path) == LockState::busy;
}

// Said before the Read goes on: the kept file stays for the user.
void keptFileLeft(Program& program, const std::string& kept, const std::string& classFile, const std::string& why) {
    program.debugText(kept + " was not put back as " + classFile + ": " + why + ". It is left as it is; if it holds " +
                      "the tile's class file, rename it to " + classFile);
}

std::string keptSizeProblem(std::int64_t size) {
    if (size == 0) return "it is empty";
    return "it is " + countOf(static_cast<std::uint64_t>(size), "byte") + ", not the " +
           withThousands(kClassFileBytes) + " of a whole class file";
}

Error heldByAnotherInstance(const std::string& command, const std::string& tileName, const std::string& kept) {
    return Error(command + ": tile " + tileName + " is being written by Write or Write & Resample in another running " +
                 "instance (" + kept + " is locked), nothing written");
}

bool isEmpty(const HeldFile& file) {
    struct stat st {};
    return file.fd().valid() && ::fstat(file.fd().get(), &st) == 0 && st.st_size == 0;
}

}  // namespace

std::string keptClassFileName(const std::string& tileName) { return classFileName(tileName) + ".kept"; }

KeptClassFile::KeptClassFile(Program& program, const std::string& tileName, const std::string& command)
    : program_(program), name_(keptClassFileName(tileName)) {
    // Only ever a regular file of ours: a link of that name would be saved where it points, and
    // the next Read would not take it back.
    LockedName kept = program.locking.lockName(name_, {.create = true, .wait = kKeptLockWait, .rounds = 9});
    switch (kept.outcome) {
        case LockedName::Outcome::held:
            found_ = std::move(kept.file);
            madeFound_ = kept.created;
            return;
        case LockedName::Outcome::link:
            throw fileError("Cannot write file", name_ + " (a symbolic link, not followed)");
        case LockedName::Outcome::busy: throw heldByAnotherInstance(command, tileName, name_);
        case LockedName::Outcome::changing: throw fileError("Cannot write file", name_ + " (it keeps changing)");
        case LockedName::Outcome::absent:
        case LockedName::Outcome::other:
            break;
    }
    throw fileError("Cannot write file",
                    kept.error != 0 ? withReason(name_, kept.error) : name_ + " (not a regular file)");
}

void KeptClassFile::save(float north, float west, const ClassGrid& grid) {
    SaveFile file(name_, program_.locking);
    writeClassFile(file.stream(), north, west, grid);
    // Locked from the temporary's creation on, so the name is never unlocked while it stands.
    saved_ = file.commitHeld();
    madeFound_ = false;   // replaced by the saved one
    found_.release();
}

KeptClassFile::~KeptClassFile() {
    if (!rasterIn_) letGo();
}

void KeptClassFile::classFileBack() {
    rasterIn_ = false;
    // The same bytes as the class file now, and the next Read would remove them as such; emptied,
    // they go also when a later Write puts another grid in the class file first.
    if (saved_.fd().valid()) (void)::ftruncate(saved_.fd().get(), 0);
}

void KeptClassFile::letGo() {
    // Only this command's own file, or one that holds nothing, removed while it is still locked and
    // only while its name still names it.
    const bool found = found_.fd().valid() && (madeFound_ || isEmpty(found_)) && namesOpenFile(name_, found_.fd());
    if (namesOpenFile(name_, saved_.fd()) || found) ::unlink(name_.c_str());
    saved_.release();
    found_.release();
}

std::string keptClassFileAdvice(const std::string& tileName) {
    const std::string classFile = classFileName(tileName), kept = keptClassFileName(tileName);
    OwnFile own = openToLock(classFile, false, true);
    if (own.kind == OwnFile::Kind::regular && own.file.status.st_size == kRawClassRasterBytes)
        return "it was left in its raster form, the class file is kept whole in " + kept + " and the next Read puts it back";
    return "the class file is kept whole in " + kept + ": rename it to " + classFile;
}

void restoreKeptClassFile(Program& program, const std::string& tileName) {
    const std::string classFile = classFileName(tileName), kept = keptClassFileName(tileName);
    // Looked at under the lock only while the name still names it: the command that kept it may
    // have ended meanwhile.
    LockedName found = program.locking.lockName(kept, {.wait = kKeptLockWait, .rounds = 8});
    switch (found.outcome) {
        case LockedName::Outcome::held: break;
        case LockedName::Outcome::absent:
        case LockedName::Outcome::changing:
            return;
        case LockedName::Outcome::link:
        case LockedName::Outcome::other:
            // Never read: only said where the class file is in its raster form and needs it.
            if (classFileNow(program, classFile, false).form == ClassForm::raster)
                keptFileLeft(program, kept, classFile,
                             found.outcome == LockedName::Outcome::link ? "it is a symbolic link"
                                                                        : "it is not a regular file");
            return;
        case LockedName::Outcome::busy: {
            if (classFileIsLocked(program, classFile))
                throw fileProblem(classFile, "being put back from " + kept +
                                                 " by a Read in another running instance, nothing read");
            const bool raster = classFileNow(program, classFile, false).form == ClassForm::raster;
            throw fileProblem(classFile, std::string(raster ? "held in its raster form by Write & Resample"
                                                            : "being written by Write or Write & Resample") +
                                             " in another running instance (" + kept + " is locked), nothing read");
        }
    }
    const HeldFile& keptFile = found.file;
    struct stat st {};
    if (::fstat(keptFile.fd().get(), &st) != 0) return;
    const bool whole = st.st_size == kClassFileBytes;
    ClassFileNow now = classFileNow(program, classFile, true);
    switch (now.form) {
        case ClassForm::missing:
            if (whole) keptFileLeft(program, kept, classFile, classFile + " is missing");
            return;
        case ClassForm::notRegular:
            if (whole) keptFileLeft(program, kept, classFile, classFile + " is not a regular file");
            return;
        case ClassForm::raster:
            break;
        case ClassForm::normal: {
            // A kill in the moments around the renames: the same bytes go, other bytes (the grid of
            // a Write & Resample stopped before its raster went in) are the user's to judge. A
            // file larger than a class file is none of ours and is not read.
            const auto size = static_cast<std::size_t>(st.st_size);
            struct stat cst {};
            const bool same = st.st_size <= kClassFileBytes && ::fstat(now.file.fd().get(), &cst) == 0 &&
                              cst.st_size == st.st_size &&
                              readBytes(now.file.fd(), classFile, size) == readBytes(keptFile.fd(), kept, size);
            if (same || st.st_size == 0) {
                if (namesOpenFile(kept, keptFile.fd())) ::unlink(kept.c_str());
            } else {
                keptFileLeft(program, kept, classFile, classFile + " is in its normal form and differs from it");
            }
            return;
        }
    }
    if (!whole) {
        keptFileLeft(program, kept, classFile, keptSizeProblem(st.st_size));
        return;
    }
    const std::string bytes = readBytes(keptFile.fd(), kept, static_cast<std::size_t>(kClassFileBytes));
    // Saved as a copy rather than renamed, so the class file keeps its permissions and a link
    // keeps pointing at it, as after any save; held locked until the kept file is gone.
    HeldFile restored;
    try {
        SaveFile file(classFile, program.locking);
        file.stream() << bytes;
        restored = file.commitHeld();
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + "; it could not be restored from " + kept + ", nothing read");
    }
    // Only the file restored from: another instance's new kept file is never removed.
    if (namesOpenFile(kept, keptFile.fd())) ::unlink(kept.c_str());
    program.debugText(classFile + " was in its raster form and has been restored from " + kept);
}

}  // namespace bm
