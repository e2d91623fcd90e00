// Coordinates > Where am I?: the tile file and square that hold a typed position.
#include "tile/position_query.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "common/fields.h"
#include "resources/dialog_ids.h"
#include "tile/angle_text.h"
#include "tile/tile_model.h"

namespace bm {

namespace {

namespace coordinates = resources::dlg::coordinates;
namespace location = resources::dlg::location;

constexpr double kTileWidth = 3.75;
constexpr double kTileHeight = 2.8125;

// Angle text of a typed latitude or longitude: a position text starting with one of the two
// hemisphere letters, or an angle text starting with a blank or "-".
std::optional<std::string> angleTextOf(const std::string& typed, char positive, char negative) {
    const std::string text = fitWidth(typed, 18);
    if (text[0] == positive || text[0] == negative) {
        std::string angle;
        bool error = true;
        FS215(text, angle, error);
        if (error) return std::nullopt;
        return angle;
    }
    if (text[0] == ' ' || text[0] == '-') return text.substr(0, 15);
    return std::nullopt;
}

double degreesOf(std::string angle) {
    double radians = 0.0;
    ANGTODEG(angle, radians);
    return radians * static_cast<double>(57.29578f);
}

// Squares are counted from 1 at the tile's west and north edge to 256. A tile holds the edge
// farther from 0 degrees, so west of 0 (and north of 0 for rows) the count rounds up instead of down.
// `fraction` is the coordinate in tile units less its truncation: in [0, 1) east of 0 degrees and
// north of the equator, in (-1, 0] west and south of them.
std::int32_t squareFromWestEdge(double fraction, bool east) {
    const double parts = 256.0 * fraction;
    return east ? truncToInt(parts) + 1 : 256 + truncToInt(std::ceil(parts));
}

std::int32_t squareFromNorthEdge(double fraction, bool north) {
    const double parts = 256.0 * fraction;
    return north ? 256 - truncToInt(parts) : 1 - truncToInt(parts);
}

std::string squareText(std::int32_t square) { return formatInt(square, 4) + "    "; }

}  // namespace

void GOCO(Program& program) {
    platform::ControlValues query;
    query[coordinates::kLatitude].text = "";
    query[coordinates::kLongitude].text = "";
    if (program.dialogs.run(coordinates::kId, query) == platform::kIdCancel) return;

    const auto latitudeText = angleTextOf(query[coordinates::kLatitude].text, 'N', 'S');
    if (!latitudeText) {
        program.debugText("Latitude coordinates cannot be read");
        program.window.mapLine("");
        return;
    }
    const auto longitudeText = angleTextOf(query[coordinates::kLongitude].text, 'E', 'W');
    if (!longitudeText) {
        program.debugText("Longitude coordinates cannot be read");
        program.window.mapLine("");
        return;
    }
    const double latitude = degreesOf(*latitudeText);
    const double longitude = degreesOf(*longitudeText);

    // Truncation toward zero: a position on a tile boundary belongs to the tile farther from 0.
    const std::int32_t t = truncToInt(latitude / kTileHeight);
    const std::int32_t v = truncToInt(longitude / kTileWidth);
    const bool north = latitude >= 0.0;
    const std::int32_t tileRow = north ? t + 1 : t;
    const bool east = longitude >= 0.0;
    std::int32_t tileColumn = east ? v + 1 : v + 96;
    if (tileColumn == 96) tileColumn = 0;

    std::string name = tileNameFor(tileColumn, tileRow);
    if (tileRow > 99 || tileRow < -99) name.replace(6, 2, "**");   // only for positions far off the globe

    platform::ControlValues shown;
    shown[location::kFileName].text = name;
    shown[location::kColumn].text = squareText(squareFromWestEdge(longitude / kTileWidth - v, east));
    shown[location::kRow].text = squareText(squareFromNorthEdge(latitude / kTileHeight - t, north));
    program.dialogs.run(location::kId, shown);
}

}  // namespace bm
