// File > Write & Resample: hands the tile to the terrain kit's three tools.
#include "tile/write_resample_command.h"

#include <cstdint>
#include <string>

#include "common/error.h"
#include "common/save_file.h"
#include "resources/dialog_ids.h"
#include "tile/kept_class_file.h"
#include "tile/tile_files.h"
#include "tile/write_command.h"

namespace bm {

namespace {

namespace coast = resources::dlg::coast;

constexpr std::uint8_t kWater = 0;
constexpr std::uint8_t kTransparent = 254;

struct CoastChoice {
    int bandWidth = 0;   // 0: no band
    bool transparentIsSea = false;
};

CoastChoice askCoastBand(Program& program) {
    platform::ControlValues values;
    values[coast::kBand0].checked = true;
    values[coast::kBand1].checked = false;
    values[coast::kBand2].checked = false;
    values[coast::kTransparentCoasts].checked = false;
    // The dialog has no Cancel: however it was closed, its controls decide.
    program.dialogs.run(coast::kId, values);
    CoastChoice choice;
    if (values[coast::kBand1].checked) choice.bandWidth = 1;
    else if (values[coast::kBand2].checked) choice.bandWidth = 2;
    choice.transparentIsSea = values[coast::kTransparentCoasts].checked;
    return choice;
}

ClassGrid withCoastBand(const ClassGrid& grid, int bandWidth, bool transparentIsSea, std::uint8_t coastClass) {
    ClassGrid banded = grid;
    const int b = bandWidth;
    auto isSea = [&](int column, int row) {
        const std::uint8_t c = grid.at(column, row);
        return c == kWater || (transparentIsSea && c == kTransparent);
    };
    // Every test reads the unchanged grid, so the band never feeds on itself; the outer b columns
    // and rows stay as they are and nothing outside the tile is looked at.
    for (int row = b + 1; row <= kGridSize - b; ++row) {
        for (int column = b + 1; column <= kGridSize - b; ++column) {
            if (!isSea(column, row)) continue;
            bool landNear = false;
            for (int j = row - b; j <= row + b && !landNear; ++j)
                for (int i = column - b; i <= column + b && !landNear; ++i) landNear = !isSea(i, j);
            if (landNear) banded.at(column, row) = coastClass;
        }
    }
    return banded;
}

}  // namespace

void WRITERES(Program& program) {
    if (!requireGridTile(program, "Write & Resample", "nothing written")) return;
    const CoastChoice choice = askCoastBand(program);
    const std::string& name = program.tileName;
    // The kept file's lock is taken before anything is written and held until the last tool has
    // ended: while another instance writes the tile, this one stops here with every file as it was.
    KeptClassFile kept(program, name, "Write & Resample");

    SaveFile raster(classFileName(name), program.locking), layerFile(layerFileName(name), program.locking),
        controlFile(controlFileName(name), program.locking);
    // The band lives only in the raster the resample tool reads; the grid itself never holds it.
    if (choice.bandWidth > 0) {
        const std::uint8_t coastClass = program.coastClassSelector ? 28 : 2;
        writeRawClassRaster(raster.stream(),
                            withCoastBand(program.grid, choice.bandWidth, choice.transparentIsSea, coastClass));
    } else {
        writeRawClassRaster(raster.stream(), program.grid);
    }
    writeLayerFile(layerFile.stream(), program.layers);
    writeControlFile(controlFile.stream(), program.frame, name);
    SaveFile classFile(classFileName(name), program.locking);
    writeClassFile(classFile.stream(), program.frame.north, program.frame.west, program.grid);
    for (SaveFile* file : {&raster, &layerFile, &controlFile, &classFile}) file->prepare();
    // The class file is kept whole before the raster takes its place: after a kill while resample
    // runs, the next Read puts it back. Nothing is renamed before it is saved.
    kept.save(program.frame.north, program.frame.west, program.grid);
    // The raster goes in last: a failure before it leaves the old class file in place.
    commitAll({&layerFile, &controlFile, &raster});
    kept.rasterIn();

    program.system.runTool({"resample", controlFileName(name)});
    try {
        classFile.commit();
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + "; " + keptClassFileAdvice(name));
    }
    kept.classFileBack();
    program.system.runTool({"tmfcompress", name + ".tmf", name + ".tmc"});
    program.system.runTool({"tmf2bgl", name + ".tmc", name + ".bgl"});
}

}  // namespace bm
