#include "tile/edit_log.h"

#include <filesystem>
#include <fstream>

#include "common/error.h"
#include "common/fields.h"
#include "common/text_file.h"

namespace bm {

namespace {

constexpr int kFieldWidth = 4;
constexpr std::size_t kRecordWidth = 3 * kFieldWidth;

// False when the grid does not hold the tile the name names: its edits then stay in memory, or a
// later replay would put them over the real tile. Said once, and again after the grid has held a
// tile since.
bool canLog(Program& program) {
    if (program.gridHoldsTile()) return true;
    if (program.tileName.empty()) {
        if (!program.edit.editLogNoTileNoted) {
            program.edit.editLogNoTileNoted = true;
            program.debugText("No tile created or read yet: edits are not written to an edit log");
        }
    } else if (!program.edit.editLogNotHeldNoted) {
        program.edit.editLogNotHeldNoted = true;
        program.debugText("Tile " + program.tileName +
                          " has not been read or filled: edits are not written to its edit log");
    }
    return false;
}

}  // namespace

std::string editLogName(const std::string& tileName) {
    return tileName.empty() ? std::string() : tileName + ".frc";
}

std::string formatEditRecord(const EditRecord& record) {
    return formatInt(record.column, kFieldWidth) + formatInt(record.row, kFieldWidth) +
           formatInt(record.cls, kFieldWidth);
}

std::optional<EditRecord> parseEditRecord(std::string_view line) {
    std::string padded = fitWidth(line, kRecordWidth);
    std::string_view text(padded);
    auto column = parseInt(text.substr(0, kFieldWidth));
    auto row = parseInt(text.substr(kFieldWidth, kFieldWidth));
    auto cls = parseInt(text.substr(2 * kFieldWidth, kFieldWidth));
    if (!column || !row || !cls) return std::nullopt;
    return EditRecord{*column, *row, *cls};
}

void appendEditRecord(Program& program, std::int32_t column, std::int32_t row, std::int32_t cls) {
    appendEditRecords(program, {EditRecord{column, row, cls}});
}

void appendEditRecords(Program& program, const std::vector<EditRecord>& records) {
    if (!canLog(program)) return;
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (const auto& record : records) lines.push_back(formatEditRecord(record));
    const std::string path = editLogName(program.tileName);
    appendTextLinesCrLf(path, lines, kRecordWidth, [&](const std::string& cut) {
        program.debugText(path + ": unfinished last record \"" + cut + "\" cut away (left by an interrupted append)");
    });
}

EditLogContents readEditLog(const std::string& path) {
    EditLogContents log;
    if (!std::filesystem::exists(path)) return log;
    std::ifstream in = openForReading(path);
    std::uint64_t number = 0;
    // More than a record's columns, to see a CR that ends a record inside the line.
    while (auto line = readTextLine(in)) {
        ++number;
        // A last line without its end that is shorter than a record is what an interrupted
        // append left: never a record (the next append cuts it away).
        if (in.eof() && line->size() < kRecordWidth) break;
        auto record = parseEditRecord(*line);
        if (!record) {
            std::uint64_t after = 0;
            while (readTextLine(in, kRecordWidth)) ++after;
            log.stoppedAt = EditLogContents::Stop{number, after};
            break;
        }
        log.records.push_back(*record);
        // A CR followed by more of the line: records ended by CR alone, read as one line.
        const auto cr = line->find('\r', kRecordWidth);
        if (!log.crOnlyLine && cr != std::string::npos && line->find_first_not_of('\r', cr) != std::string::npos)
            log.crOnlyLine = number;
    }
    return log;
}

void applyEditLog(ClassGrid& grid, const std::vector<EditRecord>& records) {
    for (const auto& r : records)
        if (inGrid(r.column, r.row)) grid.set(r.column, r.row, r.cls);
}

}  // namespace bm
