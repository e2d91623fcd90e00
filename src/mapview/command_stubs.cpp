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
void MOUS(Program& p) { notYet(p, "More US like cities"); }
void LESSUS(Program& p) { notYet(p, "Europe cities"); }
void DRYER(Program& p) { notYet(p, "Dryer plains"); }
void WETER(Program& p) { notYet(p, "Greener plains"); }
void NOPALM(Program& p) { notYet(p, "No palms"); }
void TRANSSEA(Program& p) { notYet(p, "Transparent Sea"); }
void TRANSMOUNT(Program& p) { notYet(p, "Transparent Mountains"); }

}  // namespace bm
