#include "tile/edit_log.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <istream>
#include <streambuf>

#include "common/error.h"
#include "common/fields.h"
#include "common/file_door.h"
#include "common/file_stream.h"
#include "common/locked_append.h"
#include "common/text_file.h"

namespace bm {

namespace {

constexpr int kFieldWidth = 4;
constexpr std::size_t kRecordWidth = 3 * kFieldWidth;
// A replay holds every record of the log: 256 MiB are over 19 million records, some 290 global
// changes of a whole tile. A larger log, or one that never ends, is refused rather than read until
// memory runs out.
constexpr ReadLimits kReplayLimits{.bytes = 256u << 20, .wholeFile = true};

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

// The log's last line when it has no line end. Only as much of it is read as tells whether it is
// shorter than a record as the lines' reader counts them (a CR at the very end not counted).
struct LastLine {
    bool present = false;   // the file ends without a line end
    bool known = false;     // it is short enough to have been read whole: `start` and `text` hold
    off_t start = 0;
    std::string text;       // without a CR at the very end
};

LastLine lastLineOf(int fd, off_t size, const std::string& path) {
    const off_t want = std::min<off_t>(size, static_cast<off_t>(kRecordWidth) + 2);
    std::string tail(static_cast<std::size_t>(want), '\0');
    if (readAt(fd, tail.data(), tail.size(), size - want, path) != tail.size())
        throw fileError("Cannot read file", withReason(path, EIO));
    LastLine last;
    if (tail.empty() || tail.back() == '\n') return last;
    last.present = true;
    const std::size_t lf = tail.rfind('\n');
    if (lf == std::string::npos && want < size) return last;   // longer than what was read
    const std::size_t from = lf == std::string::npos ? 0 : lf + 1;
    last.known = true;
    last.start = size - want + static_cast<off_t>(from);
    last.text = tail.substr(from);
    if (last.text.back() == '\r') last.text.pop_back();
    return last;
}

// What an append cut away, read before the cut: the whole records an interrupted append left and
// the record it left unfinished.
struct CutAway {
    std::uint64_t records = 0;
    bool unfinished = false;   // bytes after the last line end
    std::string rest;          // their first columns, without a CR at the very end
};

CutAway cutAway(int fd, off_t from, off_t end, const std::string& path) {
    CutAway cut;
    std::string line;
    bool inLine = false;
    char chunk[1 << 16];
    for (off_t at = from; at < end;) {
        const auto want = static_cast<std::size_t>(std::min<off_t>(sizeof chunk, end - at));
        const std::size_t n = readAt(fd, chunk, want, at, path);
        if (n == 0) break;
        for (std::size_t i = 0; i < n; ++i) {
            if (chunk[i] == '\n') {
                // A record; a line end alone (one that ended a record written by hand) is none.
                if (!line.empty() && line != "\r") ++cut.records;
                line.clear();
                inLine = false;
            } else {
                inLine = true;
                if (line.size() < kRecordWidth + 2) line += chunk[i];
            }
        }
        at += static_cast<off_t>(n);
    }
    cut.unfinished = inLine;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    cut.rest = line;
    return cut;
}

// The Debug line for what an append cut away; "" when it cut no record.
std::string cutAwayLine(const std::string& path, const CutAway& cut) {
    std::string what;
    if (cut.records > 0) what = withThousands(cut.records) + (cut.records == 1 ? " record" : " records");
    if (cut.unfinished)
        what += (what.empty() ? "" : " and ") + std::string("unfinished last record \"") + cut.rest + "\"";
    if (what.empty()) return what;
    return path + ": " + what + " cut away (left by an interrupted append)";
}

// The first `limit` bytes of another stream's bytes.
class FirstBytes : public std::streambuf {
public:
    FirstBytes(std::streambuf& from, off_t limit) : from_(from), left_(limit) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (left_ <= 0) return traits_type::eof();
        const std::streamsize n = from_.sgetn(bytes_, std::min<off_t>(sizeof bytes_, left_));
        if (n <= 0) return traits_type::eof();
        left_ -= n;
        setg(bytes_, bytes_, bytes_ + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::streambuf& from_;
    off_t left_;
    char bytes_[1 << 14];
};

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

void appendEditRecords(Program& program, const std::vector<EditRecord>& records, std::chrono::milliseconds lockWait) {
    if (!canLog(program)) return;
    const std::string path = editLogName(program.tileName);
    if (records.empty()) {
        openForAppending(path);   // created, nothing more
        return;
    }
    std::string bytes;
    for (const auto& record : records) bytes += formatEditRecord(record) + "\r\n";
    std::string said;
    bool cut = false;
    // Told once the cut is made, also when the append then fails: it stays cut.
    const auto tellCut = [&] {
        if (cut && !said.empty()) program.debugText(said);
    };
    try {
        appendAllOrNone(path, program.locking, lockWait, [&](int fd, off_t length, off_t end) {
            const LastLine last = lastLineOf(fd, length, path);
            AppendPlan plan;
            plan.keep = length;
            if (last.known && last.text.size() < kRecordWidth) {
                // The rest of an append cut short: it never was a whole record, so it goes.
                plan.keep = last.start;
            } else if (last.present) {
                plan.bytes = "\r\n";   // a line left without its ending keeps its own line
            }
            // Beyond `length` lies what an append killed part-way left: it goes whole.
            if (plan.keep < end) said = cutAwayLine(path, cutAway(fd, plan.keep, end, path));
            plan.bytes += bytes;
            plan.marked = records.size() > 1;   // a kill can't leave one record whole and another not
            plan.onCut = [&] { cut = true; };
            return plan;
        });
    } catch (const Error&) {
        tellCut();
        throw;
    }
    tellCut();
}

EditLogContents readEditLog(const std::string& path, IfMissing ifMissing, Locking* locking) {
    EditLogContents log;
    auto file = openForReadingOnce(path, ifMissing);
    if (!file) return log;
    HeldFile held(std::move(file->fd));
    // Shared: appends wait for the reading, the reading waits for an append to end.
    if (locking && locking->lock(held, path, kEditLogLockWait, LockMode::shared) == LockState::busy)
        throw fileError("Cannot lock file", path + " (in use by another process)");
    struct stat st {};
    if (::fstat(held.fd().get(), &st) != 0) throw fileError("Cannot read file", withReason(path, errno));
    // An append that has not ended is not replayed, none of it: it may still fail, or was killed.
    const off_t end = unfinishedAppendStart(path, held.fd().get(), st).value_or(st.st_size);
    FileStream whole(std::move(held), file->status, path, kReplayLimits);
    FirstBytes bytes(*whole.rdbuf(), end);
    std::istream in(&bytes);
    in.exceptions(std::ios::badbit);   // the file's read errors reach the caller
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
