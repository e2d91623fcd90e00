// Commands whose bodies are not built yet: each says so in the Debug window. Whoever builds a
// command deletes its stub here in the same change.
#include <string>

#include "generator/new_file.h"
#include "mapview/commands.h"
#include "mapview/overlay.h"
#include "tile/export.h"
#include "tile/position_query.h"
#include "tile/read_command.h"
#include "tile/tile_files.h"

namespace bm {

namespace {
void notYet(Program& program, const char* name) { program.debugText(std::string(name) + ": not yet"); }
}  // namespace

void EXP(Program& p) { notYet(p, "Export Image"); }
void IMP(Program& p) { notYet(p, "Import Image"); }

}  // namespace bm
