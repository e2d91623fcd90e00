// The edit log (tile name + ".frc"): one record of column, row and class per square changed by
// hand, so that a later regeneration of the tile can replay the edits. Records are 12 columns:
// column, row and class, each right-aligned in 4; nothing else is ever written to the file.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_door.h"
#include "tile/program.h"

namespace bm {

struct EditRecord {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t cls = 0;   // as written; the grid takes its low 8 bits
    bool operator==(const EditRecord&) const = default;
};

// The edit log file name of a tile ("" for no tile name: nothing created or read yet).
std::string editLogName(const std::string& tileName);

// One record line without its line ending; a value too wide for its 4 columns becomes "****".
std::string formatEditRecord(const EditRecord& record);
// A line as a record: columns 1-4, 5-8, 9-12, blanks ignored, a short line padded with blanks,
// anything after column 12 ignored. nullopt when a field does not read as a whole number.
std::optional<EditRecord> parseEditRecord(std::string_view line);

// How long an append waits for another instance's append to the same log before it gives up,
// rather than hang the program on a lock that is never released.
inline constexpr std::chrono::milliseconds kEditLogLockWait{5000};

// Opens the tile's edit log for appending (creating it when missing), writes one record and
// closes it again. Only while the grid holds the tile (`gridHoldsTile`): otherwise the edit stays
// in memory and the Debug window says once that it is not logged (again after the grid has held
// a tile since). What an interrupted append left (the records of a batch killed part-way, a last
// line shorter than a record without its end) is cut away first, with a Debug line once it is
// cut. Throws bm::Error naming the file when it cannot be opened or written; the log then holds
// what it held before (less what was so cut).
void appendEditRecord(Program& program, std::int32_t column, std::int32_t row, std::int32_t cls);
// The same for a batch, all records or none: the log is opened once before and closed once after
// the records, and is opened (so created when missing) also when there are no records. Several
// instances' appends never interleave: each waits for the one before, at most `lockWait`, then
// fails with "Cannot lock file: X (in use by another process)".
void appendEditRecords(Program& program, const std::vector<EditRecord>& records,
                       std::chrono::milliseconds lockWait = kEditLogLockWait);

// What a replay reads of an edit log. Lines are counted as readTextLine counts them, from 1.
struct EditLogContents {
    // The records in file order, up to the first line that does not read.
    std::vector<EditRecord> records;
    // That line, and how many lines follow it: none of them is replayed.
    struct Stop {
        std::uint64_t line = 0;
        std::uint64_t linesAfter = 0;
        bool operator==(const Stop&) const = default;
    };
    std::optional<Stop> stoppedAt;
    // The first line that holds more lines ended by CR alone: only its first 12 columns are a record.
    std::optional<std::uint64_t> crOnlyLine;
};

// The records of an edit log, in file order, up to the first line that does not read (the lines
// before it stay valid, the rest is ignored). A last line shorter than a record and without its
// end is the rest of an interrupted append, not a record and not a line that stops the reading;
// the records of an append that has not ended (one killed part-way, or another instance's still
// running) are none of them read. A missing file has no records. Records whose square lies
// outside the grid are returned too: applying them skips them; with createEmpty a missing log is
// created empty, in the same open. With `locking`, the log is read under its shared lock, waiting
// for another instance's append as an append does. Throws bm::Error naming the file when the name
// is not a regular file, when a read fails, when the lock is not given in time, or when the log is
// longer than 256 MiB (a replay holds all its records).
EditLogContents readEditLog(const std::string& path, IfMissing ifMissing = IfMissing::absent,
                            Locking* locking = nullptr);

// Replays records onto the grid in order (a later record for a square wins); a record whose
// column or row lies outside 1..256 changes nothing.
void applyEditLog(ClassGrid& grid, const std::vector<EditRecord>& records);

}  // namespace bm
