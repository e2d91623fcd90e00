// The class file kept whole beside the tile while Write & Resample has the headerless raster in
// its place for the resample tool: a kill or a crash while the tool runs loses nothing, because
// the next Read puts the class file back. The kept file's lock tells every other instance that
// the tile's files are being written (by Write or Write & Resample, until its last tool has
// ended) or put back, and must be left alone.
#pragma once

#include <string>

#include "common/file_lock.h"
#include "tile/program.h"

namespace bm {

// VMR03N18 gives "VMR03N18.bin.kept".
std::string keptClassFileName(const std::string& tileName);

// The kept file of one Write or Write & Resample: locked before the command writes anything and
// held until it ends; Write & Resample saves it whole before the raster goes in and empties it once
// the class file is back. What the command made, and a kept file that holds nothing, goes at its end.
class KeptClassFile {
public:
    // Takes the kept file's lock (creating the name when there is none), waiting a little for
    // another instance's. Throws bm::Error, with nothing written, when another running instance
    // holds it, and when the name is a link or no regular file; `command` names the command in
    // the first text.
    KeptClassFile(Program& program, const std::string& tileName, const std::string& command);
    // Removes the kept file this command made, or one that holds nothing, unless the raster may
    // stand in the class file's place.
    ~KeptClassFile();
    KeptClassFile(const KeptClassFile&) = delete;
    KeptClassFile& operator=(const KeptClassFile&) = delete;

    const std::string& name() const { return name_; }
    // Saves the class file in its normal form whole as the kept file, locked from its creation on.
    // Throws bm::Error naming the kept file.
    void save(float north, float west, const ClassGrid& grid);
    // The raster is in the class file's place: from now on the kept file stays when the command stops.
    void rasterIn() { rasterIn_ = true; }
    // The class file is back in its normal form: the kept file holds nothing more, but stays
    // locked until the command ends (its tools still read what it wrote).
    void classFileBack();

private:
    void letGo();

    Program& program_;
    std::string name_;
    HeldFile found_;   // what the name held when the command began, locked
    bool madeFound_ = false;
    HeldFile saved_;   // the kept file this command saved
    bool rasterIn_ = false;
};

// Before a Read, settles a kept file beside the class file. The class file in its raster form
// (exactly 65,536 bytes) with a whole kept file: the kept file is saved back as the class file and
// removed, with one Debug line. A kept file with the same bytes as the class file is removed. A
// kept file that can't be put back stays, and one Debug line says why and what to do. Throws
// bm::Error naming the class file, with nothing touched, while another running instance writes
// it or puts it back, and when the class file can't be saved.
void restoreKeptClassFile(Program& program, const std::string& tileName);

// The text for a class file left in the raster's place or elsewhere after a failed final rename:
// what the next Read does with it, or what the user can do.
std::string keptClassFileAdvice(const std::string& tileName);

}  // namespace bm
