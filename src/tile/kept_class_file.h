// The class file kept whole beside the tile while Write & Resample has the headerless raster in
// its place for the resample tool: a kill or a crash while the tool runs loses nothing, because
// the next Read puts the class file back.
#pragma once

#include <string>

#include "common/file_lock.h"
#include "tile/program.h"

namespace bm {

// VMR03N18 gives "VMR03N18.bin.kept".
std::string keptClassFileName(const std::string& tileName);

// The kept file, saved whole and locked for as long as this object lives: a locked kept file
// tells another instance that the resample tool is using the raster.
class KeptClassFile {
public:
    // Throws bm::Error naming the kept file when it can't be saved.
    KeptClassFile(const std::string& tileName, float north, float west, const ClassGrid& grid);
    // Removes the kept file, unless the raster may stand in the class file's place.
    ~KeptClassFile();
    KeptClassFile(const KeptClassFile&) = delete;
    KeptClassFile& operator=(const KeptClassFile&) = delete;

    const std::string& name() const { return name_; }
    // The raster is in the class file's place: from now on the kept file stays when the command stops.
    void rasterIn() { rasterIn_ = true; }
    // The class file is back in its normal form: the kept file goes now.
    void classFileBack();

private:
    std::string name_;
    FileLock lock_;
    bool rasterIn_ = false;
};

// Before a Read: when the class file is in its raster form (exactly 65,536 bytes) and a whole
// kept file stands beside it, saves the kept file back as the class file, removes it and writes
// one Debug line. Throws bm::Error naming the class file, with nothing touched, when another
// running instance holds the kept file (its resample tool is running), and when the class file
// can't be saved.
void restoreKeptClassFile(Program& program, const std::string& tileName);

}  // namespace bm
