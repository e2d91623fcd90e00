#include "mapview/bitmap_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>

#include "common/error.h"
#include "common/fields.h"

namespace bm {

namespace {

// File header: "BM", file size, two reserved words, pixel offset; the info header follows, led by
// its own size. All little-endian.
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kPixelOffsetAt = 10;
constexpr std::size_t kInfoSizeAt = 14;
constexpr std::size_t kInfoFieldsAt = 18;

// The info header sizes the loader reads. The oldest holds 16-bit width and height and 3-byte
// colours; the later ones from 108 bytes on hold their bit masks themselves.
constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kOs2Header = 64;
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;

enum Compression : std::uint32_t { kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };
constexpr std::size_t kBitMaskBytes = 12;
constexpr std::uint32_t kMostColours = 256;
constexpr std::uint64_t kMostPixels = 16384ull * 16384;   // the loader refuses larger pictures
// Headers, bit masks and colour table take at most 1,174 bytes: before they are judged, no more
// than a page is read (whole pages, which some kernel files insist on).
constexpr std::uint64_t kMostHeaderBytes = kFileHeaderBytes + kV5Header + kBitMaskBytes + 4 * kMostColours;
constexpr std::uint64_t kHeaderReadAhead = 4096;
static_assert(kMostHeaderBytes <= kHeaderReadAhead);
constexpr std::uint64_t kReadChunk = 1 << 16;

// The file's bytes from its start, read from the descriptor only as far as a judgement needs them.
class FileBytes {
public:
    FileBytes(const Descriptor& fd, const std::string& name) : fd_(fd), name_(name) {
        struct stat st {};
        if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) knownSize_ = static_cast<std::uint64_t>(st.st_size);
    }

    // True when the file holds at least `count` bytes: reads on to there, and ahead in chunks no
    // further than readAheadTo() allows.
    bool has(std::uint64_t count) {
        while (bytes_.size() < count && !ended_) readMore(count);
        return bytes_.size() >= count;
    }
    void readAheadTo(std::uint64_t end) { readAhead_ = end; }
    // All of the file's bytes once has() was false.
    std::uint64_t size() const { return bytes_.size(); }
    std::uint32_t u16(std::size_t at) const {
        return static_cast<std::uint8_t>(bytes_[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[at + 1])) << 8;
    }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
    std::uint8_t byte(std::size_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }
    bool startsWith(const char* text) const { return bytes_.compare(0, 2, text) == 0; }
    // The first `count` bytes, which has() found.
    std::string take(std::uint64_t count) {
        bytes_.resize(static_cast<std::size_t>(count));
        return std::move(bytes_);
    }

private:
    void readMore(std::uint64_t count) {
        const std::uint64_t size = bytes_.size();
        std::uint64_t want = std::max(count - size, readAhead_ > size ? std::min(kReadChunk, readAhead_ - size) : 0);
        // Memory only for bytes the file says it has: a header may promise any number.
        want = std::min(want, knownSize_ > size ? std::max(kReadChunk, knownSize_ - size) : kReadChunk);
        std::uint64_t got = 0;
        try {
            bytes_.resize(static_cast<std::size_t>(size + want));
        } catch (const std::bad_alloc&) {
            throw noMemoryToRead(name_);
        }
        // Ahead only as far as one read gives: past the bytes asked for, nothing is waited for.
        do {
            const ssize_t n = ::read(fd_.get(), bytes_.data() + size + got, static_cast<std::size_t>(want - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw fileError("Cannot read file", withReason(name_, errno));
            if (n == 0) {
                ended_ = true;
                break;
            }
            got += static_cast<std::uint64_t>(n);
        } while (got < want && size + got < count);
        bytes_.resize(static_cast<std::size_t>(size + got));
    }

    const Descriptor& fd_;
    const std::string& name_;
    std::string bytes_;
    std::uint64_t knownSize_ = 0;   // the size the file reports; 0 says nothing (a kernel file)
    std::uint64_t readAhead_ = kHeaderReadAhead;
    bool ended_ = false;
};

struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, bitsPerPixel = 0;
    std::uint32_t compression = kNone;
    std::uint32_t coloursUsed = 0;
};

// Read once the file holds the whole info header of a size the loader reads.
Header infoHeader(const FileBytes& b, std::uint32_t size) {
    Header h;
    h.size = size;
    if (size == kCoreHeader) {
        h.width = static_cast<std::int16_t>(b.u16(kInfoFieldsAt));
        h.height = static_cast<std::int16_t>(b.u16(kInfoFieldsAt + 2));
        h.planes = b.u16(kInfoFieldsAt + 4);
        h.bitsPerPixel = b.u16(kInfoFieldsAt + 6);
        return h;
    }
    h.width = static_cast<std::int32_t>(b.u32(kInfoFieldsAt));
    h.height = static_cast<std::int32_t>(b.u32(kInfoFieldsAt + 4));
    h.planes = b.u16(kInfoFieldsAt + 8);
    h.bitsPerPixel = b.u16(kInfoFieldsAt + 10);
    h.compression = b.u32(kInfoFieldsAt + 12);
    h.coloursUsed = b.u32(kInfoFieldsAt + 28);
    return h;
}

std::string compressionName(std::uint32_t compression) {
    switch (compression) {
        case kNone: return "no compression";
        case kRle8: return "RLE8 compression";
        case kRle4: return "RLE4 compression";
        case kBitFields: return "bit-field compression";
        case 4: return "JPEG compression";
        case 5: return "PNG compression";
        default: return "compression " + std::to_string(compression);
    }
}

bool readableForm(const Header& h) {
    switch (h.compression) {
        case kNone: return true;
        case kRle8: return h.bitsPerPixel == 8;
        case kRle4: return h.bitsPerPixel == 4;
        case kBitFields: return h.bitsPerPixel == 16 || h.bitsPerPixel == 32;
        default: return false;
    }
}

// Walks the run-length rows from `at` as the loader decodes them, from the bottom row up: a run
// colours pixels from where the row stands, the row's end (or the end mark) moves on leaving the
// rest of the row, a move skips the pixels it passes (the loader stops a move at the last column
// and row). Returns where the rows end; throws when they are cut short, run past a row's width or
// on past what any picture of this size needs, or leave pixels without a colour: the loader would
// leave those as memory held them.
template <class Wrong>
std::uint64_t checkRuns(FileBytes& file, std::uint64_t at, std::uint64_t width, std::uint64_t rows,
                        std::uint32_t bitsPerPixel, const Wrong& wrong) {
    // Every pixel in a run of its own (2 bytes), each row's end and the end mark: no whole picture
    // needs more.
    const std::uint64_t most = 2 * width * rows + 2 * rows + 2, end = at + most;
    file.readAheadTo(end + 1);
    const auto need = [&](std::uint64_t count) {
        if (at + count <= end && file.has(at + count)) return;
        // Past what the rows can take: refused unless the file ends before, cut short.
        if (at + count > end && file.has(end + 1))
            throw wrong("its run-length rows run on past the " + countOf(most, "byte") + " its pixels can take");
        throw wrong("cut short, its run-length rows unfinished at " + countOf(file.size(), "byte"));
    };
    std::uint64_t row = 0, x = 0, filled = 0, bare = 0;   // `filled`: the row's pixels passed so far
    const auto leaveRow = [&](std::uint64_t nextRow) {
        bare += width - filled + width * (nextRow - row - 1);
        row = nextRow;
        x = filled = 0;
    };
    while (row < rows) {
        need(2);
        const std::uint64_t count = file.byte(at), code = file.byte(at + 1);
        at += 2;
        if (count > 0 || code > 2) {   // one colour repeated, or `code` pixels as they are
            const std::uint64_t pixels = count > 0 ? count : code;
            if (count == 0) {
                std::uint64_t bytes = bitsPerPixel == 8 ? code : (code + 1) / 2;
                bytes += bytes & 1;   // padded to a whole 16-bit word
                need(bytes);
                at += bytes;
            }
            if (x + pixels > width)
                throw wrong("its run-length rows run past their width of " + countOf(width, "pixel"));
            if (x > filled) bare += x - filled;
            filled = std::max(filled, x + pixels);
            x += pixels;
        } else if (code == 0) {
            leaveRow(row + 1);
        } else if (code == 1) {
            leaveRow(rows);
        } else {
            need(2);
            const std::uint64_t right = file.byte(at), down = file.byte(at + 1);
            at += 2;
            const std::uint64_t toRow = std::min(row + down, rows - 1);
            const std::uint64_t toColumn = std::min(x + right, width - 1);
            if (toRow != row) leaveRow(toRow);
            x = toColumn;
        }
    }
    if (bare > 0) throw wrong("its run-length rows leave " + countOf(bare, "pixel") + " without a colour");
    return at;
}

}  // namespace

BitmapFile readBitmapFile(const Descriptor& fd, const std::string& name) {
    FileBytes file(fd, name);
    const auto wrong = [&](const std::string& what) { return fileProblem(name, what); };
    // The whole file's size, once it was found too short.
    const auto size = [&] { return withThousands(file.size()); };
    if (!file.has(1)) throw wrong("empty, not a bitmap");
    if (!file.has(2) || !file.startsWith("BM")) throw wrong("not a bitmap");
    if (!file.has(kInfoFieldsAt))
        throw wrong("cut short in its headers, " + size() + " of at least " +
                    withThousands(kFileHeaderBytes + kCoreHeader) + " bytes");
    const std::uint32_t infoSize = file.u32(kInfoSizeAt);
    if (infoSize != kCoreHeader && infoSize != kInfoHeader && infoSize != kOs2Header && infoSize != kV4Header &&
        infoSize != kV5Header)
        throw wrong("an info header of " + countOf(infoSize, "byte") + ", which cannot be read");
    std::uint64_t pixelsFrom = kFileHeaderBytes + infoSize;
    if (!file.has(pixelsFrom))
        throw wrong("cut short in its headers, " + size() + " of " + withThousands(pixelsFrom) + " bytes");

    const Header h = infoHeader(file, infoSize);
    if (h.planes != 1) throw wrong(std::to_string(h.planes) + " colour planes, which cannot be read");
    if (h.bitsPerPixel != 1 && h.bitsPerPixel != 4 && h.bitsPerPixel != 8 && h.bitsPerPixel != 16 &&
        h.bitsPerPixel != 24 && h.bitsPerPixel != 32)
        throw wrong(std::to_string(h.bitsPerPixel) + " bits per pixel, which cannot be read");
    if (!readableForm(h))
        throw wrong(compressionName(h.compression) + " at " + countOf(h.bitsPerPixel, "bit") +
                    " per pixel, which cannot be read");
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN)
        throw wrong("an impossible size of " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels");
    const bool runLength = h.compression == kRle8 || h.compression == kRle4;
    // Run-length rows run from the bottom up; the loader's run-length decoding takes none other.
    if (runLength && h.height < 0) throw wrong("top-down " + compressionName(h.compression) + ", which cannot be read");
    const auto width = static_cast<std::uint64_t>(h.width);
    const auto rows = static_cast<std::uint64_t>(h.height < 0 ? -h.height : h.height);   // negative: top row first
    if (width * rows > kMostPixels)
        throw wrong("too large to load, " + withThousands(width) + " x " + withThousands(rows) + " pixels");

    // What the loader reads after the info header, before it turns to the pixel offset.
    if (infoSize < kV4Header && h.compression == kBitFields) pixelsFrom += kBitMaskBytes;
    if (h.bitsPerPixel <= 8) {
        const std::uint32_t colours = h.coloursUsed != 0 ? h.coloursUsed : 1u << h.bitsPerPixel;
        if (colours > kMostColours)
            throw wrong("a colour table of " + withThousands(colours) + " colours, which cannot be read");
        pixelsFrom += std::uint64_t{colours} * (infoSize == kCoreHeader ? 3 : 4);
    }
    const std::uint64_t pixelOffset = file.u32(kPixelOffsetAt);
    // The loader keeps the offset as a signed number: from 2 GiB on it would decode whatever
    // follows the headers instead.
    if (pixelOffset > INT32_MAX)
        throw wrong("pixel offset " + withThousands(pixelOffset) + ", which cannot be read");
    if (pixelOffset < pixelsFrom)
        throw wrong("pixel offset " + withThousands(pixelOffset) + " inside its headers of " +
                    withThousands(pixelsFrom) + " bytes");
    file.readAheadTo(pixelOffset);
    if (!file.has(pixelOffset))
        throw wrong("pixel offset " + withThousands(pixelOffset) + " beyond the end of its " +
                    countOf(file.size(), "byte"));

    if (runLength) return {file.take(checkRuns(file, pixelOffset, width, rows, h.bitsPerPixel, wrong)), width, rows};
    const std::uint64_t rowBytes = (width * h.bitsPerPixel + 31) / 32 * 4;   // rows padded to 32 bits
    const std::uint64_t whole = pixelOffset + rowBytes * rows;
    file.readAheadTo(whole);
    if (!file.has(whole)) throw wrong("cut short, " + size() + " of " + withThousands(whole) + " bytes");
    return {file.take(whole), width, rows};
}

}  // namespace bm
