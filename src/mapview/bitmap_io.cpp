#include "mapview/bitmap_io.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "common/error.h"
#include "common/file_door.h"
#include "common/save_file.h"
#include "mapview/bitmap_check.h"
#include "resources/dialog_ids.h"
#include "tile/class_catalogue.h"
#include "tile/edit_log.h"
#include "tile/write_command.h"

namespace bm {

namespace {

namespace dlg = resources::dlg;
constexpr int kImportableClasses = 150;

// Pixel (column - 1, row - 1) shows square (column, row) only at one pixel per square on the
// whole map; otherwise the user is asked to change the view.
bool mapIsOnePixelPerSquare(Program& program) {
    if (program.view.squareSize == 1 && program.view.zoom == 0.0f) return true;
    platform::ControlValues values;
    program.dialogs.run(dlg::bitmapSettings::kId, values);
    return false;
}

bool noTileName(Program& program, const char* command, const char* nothing) {
    if (!program.tileName.empty()) return false;
    program.debugText(std::string(command) + ": no tile has been read or created, " + nothing);
    return true;
}

// The bitmap as checked: its headers, then the bytes they promise.
BitmapFile readMapBitmap(const std::string& name) {
    // Opened once and judged on what was opened: a pipe of that name would stall the loader.
    const auto file = openForReadingOnce(name, IfMissing::absent);
    if (!file) throw fileError("The map bitmap could not be loaded", name);
    return readBitmapFile(file->fd, name);
}

}  // namespace

std::string mapBitmapName(const Program& program) { return program.tileName + ".BMP"; }

std::optional<int> classOfColour(platform::Rgb colour) {
    for (int c = 0; c < kImportableClasses; ++c)
        if (kColourTable[static_cast<std::size_t>(c)] == colour) return c;
    return std::nullopt;
}

void EXP(Program& program) {
    if (!mapIsOnePixelPerSquare(program)) return;
    // Only a grid that holds the tile may replace the tile's bitmap.
    if (!requireGridTile(program, "Export Image", "nothing written")) return;
    // The canvas as it stands, overlay included: no repaint first.
    const std::string name = mapBitmapName(program);
    const std::string bytes = program.window.canvas().bitmapBytes(0, 0, kMapBitmapWidth - 1, kMapBitmapHeight - 1);
    if (bytes.empty()) throw fileError("Cannot write file", name + " (the map could not be made into a bitmap)");
    saveFile(name, program.locking, [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
}

void IMP(Program& program) {
    if (!mapIsOnePixelPerSquare(program)) return;
    if (noTileName(program, "Import Image", "nothing changed")) return;
    platform::ControlValues values;
    values[dlg::importBitmap::kStoreInHistory].checked = false;
    if (program.dialogs.run(dlg::importBitmap::kId, values) != dlg::importBitmap::kApply) return;
    const bool storeInHistory = values[dlg::importBitmap::kStoreInHistory].checked;

    platform::Canvas& canvas = program.window.canvas();
    const std::string name = mapBitmapName(program);
    // The loader draws the rows it finds and says nothing of the rest: a damaged file is refused
    // before it draws, and it is given the very bytes that were checked.
    const BitmapFile bitmap = readMapBitmap(name);
    if (!canvas.loadBitmapBytes(bitmap.bytes, 0, 0)) throw fileError("The map bitmap could not be loaded", name);

    // Every change is known and logged, all records or none, before the first square changes: a
    // log that cannot be written leaves the grid as it was. Only squares under the picture are
    // read: beyond it the canvas shows the map as drawn, overlay and all, not the file.
    const int columns = static_cast<int>(std::min<std::uint64_t>(bitmap.width, kGridSize));
    const int rows = static_cast<int>(std::min<std::uint64_t>(bitmap.height, kGridSize));
    std::vector<EditRecord> changes;
    for (int column = 1; column <= columns; ++column) {
        for (int row = 1; row <= rows; ++row) {
            const auto k = classOfColour(canvas.pixel(column - 1, row - 1));
            if (k && *k != program.grid.at(column, row)) changes.push_back({column, row, *k});
        }
    }
    if (storeInHistory && !changes.empty()) {
        try {
            appendEditRecords(program, changes);
        } catch (...) {
            program.repaint();   // show the grid as it is, not the loaded picture
            throw;
        }
    }
    for (const auto& change : changes) program.grid.set(change.column, change.row, change.cls);
    program.repaint();
}

}  // namespace bm
