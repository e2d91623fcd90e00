/*
 * Reads a line character by character from the stream's buffer, keeping a bounded number of
 * characters, and writes lines with CR LF endings through a whole-file save.
 */
#include "common/text_file.h"

#include <limits>

#include "common/save_file.h"

namespace bm {

std::optional<std::string> readTextLine(std::istream& in, std::size_t maxColumns, LineRest rest) {
    // The sentry skips no leading whitespace and fails on a stream already in a bad state.
    const std::istream::sentry ok(in, true);
    if (!ok) return std::nullopt;
    std::streambuf& buffer = *in.rdbuf();
    using Traits = std::istream::traits_type;
    std::string line;
    bool any = false;
    bool pendingCr = false;   // a CR is kept only when something other than the line's end follows
    for (;;) {
        const Traits::int_type c = buffer.sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            // A stream that ends before any character also sets failbit, so nullopt matches a
            // failed read; a last line without LF leaves only eofbit.
            in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
            return any ? std::optional<std::string>(std::move(line)) : std::nullopt;
        }
        any = true;
        const char ch = Traits::to_char_type(c);
        if (ch == '\n') return line;
        // A held CR is added only once another character follows it: "a\rb\n" gives "a\rb", while
        // "a\r\n" gives "a".
        if (pendingCr) {
            line += '\r';
            pendingCr = false;
        }
        if (line.size() >= maxColumns) break;
        if (ch == '\r') pendingCr = true;
        else line += ch;
    }
    if (rest == LineRest::leftUnread) return line;
    // The kept columns are full: pass over the rest of the line.
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    // Running into the end of the stream while passing over still returns the cut line, so the
    // state is left at eofbit alone, not failed.
    if (in.eof()) in.clear(std::ios::eofbit);
    return line;
}

void writeTextFileCrLf(const std::string& path, const std::vector<std::string>& lines, Locking& locking) {
    saveFile(path, locking, [&](std::ostream& out) {
        for (const auto& line : lines) out << line << "\r\n";
    });
}

}  // namespace bm
