#include "mapview/settings.h"

#include <optional>
#include <vector>

#include "common/error.h"
#include "common/fields.h"
#include "common/file_stream.h"
#include "common/save_file.h"
#include "common/text_file.h"
#include "mapview/overlay.h"

namespace bm {

namespace {

constexpr std::size_t kSettingsRecords = 6;
constexpr std::size_t kOverlayLineWidth = 80;
// Bytes read at most for what is used: six records of a few columns, the name 120; 399,999 overlay
// lines of 80 columns take 33 MB with their ends. A file whose lines run on past these is refused,
// not read to the end of a line that never ends.
constexpr ReadLimits kSettingsLimits{.bytes = 1 << 16};
constexpr ReadLimits kOverlayLimits{.bytes = 64u << 20};

// Columns 5-9 (integers) or 5-13 (decimals) of a record; the first four are not checked.
std::string valueField(const std::string& record, std::size_t width) {
    return fitWidth(record.size() > 4 ? std::string_view(record).substr(4) : std::string_view(), width);
}

// Settings as read, record by record, until the first that does not read.
void applySettingsLines(Program& program, const std::vector<std::string>& lines) {
    std::size_t next = 0;
    const auto field = [&](std::size_t width) -> std::optional<std::string> {
        if (next >= lines.size()) return std::nullopt;
        return valueField(lines[next++], width);
    };
    const auto intRecord = [&]() -> std::optional<std::int32_t> {
        const auto f = field(5);
        return f ? parseInt(*f) : std::nullopt;
    };
    const auto decimalRecord = [&]() -> std::optional<float> {
        const auto f = field(9);
        return f ? parseFloat(*f, 4) : std::nullopt;
    };

    StartTile& start = program.startTile;
    const auto column = intRecord();
    if (!column) return;
    start.column = *column;
    const auto west = decimalRecord();
    if (!west) return;
    start.west = *west;
    const auto row = intRecord();
    if (!row) return;
    start.row = *row;
    const auto north = decimalRecord();
    if (!north) return;
    start.north = *north;
    const auto size = intRecord();
    if (!size) return;
    // The map cannot be built with other sizes: keep the default rather than fail later.
    if (*size >= kMinSquareSize && *size <= kMaxSquareSize) program.view.squareSize = *size;
    if (next >= lines.size()) return;
    program.settings.overlayFileName = trimRight(fitWidth(lines[next], kOverlayNameWidth));
}

}  // namespace

void readSettings(Program& program) {
    try {
        FileStream in = openForReading(kSettingsFile, kSettingsLimits);
        std::vector<std::string> lines;
        while (lines.size() < kSettingsRecords) {
            // The name is the widest record.
            auto line = readTextLine(in, kOverlayNameWidth);
            if (!line) break;
            lines.push_back(std::move(*line));
        }
        applySettingsLines(program, lines);
    } catch (const Error& e) {
        program.reportError(e.what());
    }
}

void writeSettings(Program& program, bool currentTileAsStart, std::int32_t squareSize,
                   const std::string& overlayFileName) {
    StartTile tile = program.startTile;
    if (currentTileAsStart)
        tile = StartTile{program.frame.north, program.frame.west, program.frame.column, program.frame.row};
    saveFile(kSettingsFile, program.locking, [&](std::ostream& out) {
        out << "IXF=" << formatInt(tile.column, 5) << "\r\n"
            << "Lon=" << formatDecimal(tile.west, 9, 4) << "\r\n"
            << "IYF=" << formatInt(tile.row, 5) << "\r\n"
            << "Lat=" << formatDecimal(tile.north, 9, 4) << "\r\n"
            << "Pix=" << formatInt(squareSize, 5) << "\r\n"
            << trimRight(overlayFileName) << "\r\n";
    });
    program.startTile = tile;
}

void loadOverlayFile(Program& program) {
    const std::string name = trimRight(program.settings.overlayFileName);
    if (name.empty()) throw Error("No scenery overlay file name given");
    FileStream in = openForReading(name, kOverlayLimits);
    std::vector<std::string> lines;
    while (static_cast<int>(lines.size()) < kMaxOverlayLines) {
        auto line = readTextLine(in, kOverlayLineWidth);
        if (!line) break;
        lines.push_back(fitWidth(*line, kOverlayLineWidth));
    }
    program.settings.overlay = parseOverlay(lines);
    program.debugText(formatInt(static_cast<std::int64_t>(program.settings.overlay.lineCount), 12) +
                      "  lines SCA read");
}

}  // namespace bm
