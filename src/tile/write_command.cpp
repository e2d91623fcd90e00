#include "tile/write_command.h"

#include "common/save_file.h"
#include "tile/kept_class_file.h"
#include "tile/tile_files.h"

namespace bm {

bool requireGridTile(Program& program, const std::string& command, const std::string& outcome) {
    if (program.gridHoldsTile()) return true;
    if (program.tileName.empty())
        program.reportError(command + ": no tile has been read or filled, " + outcome);
    else
        program.reportError(command + ": tile " + program.tileName + " has not been read or filled, " + outcome);
    return false;
}

void WRITEBIN(Program& program) {
    if (!requireGridTile(program, "Write", "nothing written")) return;
    const std::string& name = program.tileName;
    // Held from before the first file is written until the last rename: another instance's Write or
    // Write & Resample can't put its files among ours, nor we ours among its.
    const KeptClassFile sign(program, name, "Write");
    SaveFile classFile(classFileName(name), program.locking), layerFile(layerFileName(name), program.locking),
        controlFile(controlFileName(name), program.locking);
    writeClassFile(classFile.stream(), program.frame.north, program.frame.west, program.grid);
    writeLayerFile(layerFile.stream(), program.layers);
    writeControlFile(controlFile.stream(), program.frame, name);
    commitAll({&classFile, &layerFile, &controlFile});
}

}  // namespace bm
