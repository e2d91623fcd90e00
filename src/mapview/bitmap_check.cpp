#include "mapview/bitmap_check.h"

#include <algorithm>
#include <cstdint>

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

std::uint32_t u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}
std::uint32_t u32(const std::string& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, bitsPerPixel = 0;
    std::uint32_t compression = kNone;
    std::uint32_t coloursUsed = 0;
};

// Read once the file holds the whole info header of a size the loader reads.
Header infoHeader(const std::string& b, std::uint32_t size) {
    Header h;
    h.size = size;
    if (size == kCoreHeader) {
        h.width = static_cast<std::int16_t>(u16(b, kInfoFieldsAt));
        h.height = static_cast<std::int16_t>(u16(b, kInfoFieldsAt + 2));
        h.planes = u16(b, kInfoFieldsAt + 4);
        h.bitsPerPixel = u16(b, kInfoFieldsAt + 6);
        return h;
    }
    h.width = static_cast<std::int32_t>(u32(b, kInfoFieldsAt));
    h.height = static_cast<std::int32_t>(u32(b, kInfoFieldsAt + 4));
    h.planes = u16(b, kInfoFieldsAt + 8);
    h.bitsPerPixel = u16(b, kInfoFieldsAt + 10);
    h.compression = u32(b, kInfoFieldsAt + 12);
    h.coloursUsed = u32(b, kInfoFieldsAt + 28);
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

// True when the run-length rows from `at` reach their end mark, or the end of the last row,
// within the bytes.
bool runsEnd(const std::string& b, std::size_t at, std::uint64_t rows, std::uint32_t bitsPerPixel) {
    std::uint64_t row = 0;
    while (row < rows) {
        if (b.size() - at < 2) return false;
        const unsigned count = static_cast<std::uint8_t>(b[at]), code = static_cast<std::uint8_t>(b[at + 1]);
        at += 2;
        if (count > 0) continue;   // one colour repeated
        if (code == 0) {
            ++row;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {   // move right and down; the loader stops a move at the last row
            if (b.size() - at < 2) return false;
            row = std::min(row + static_cast<std::uint8_t>(b[at + 1]), rows - 1);
            at += 2;
        } else {   // `code` pixels as they are, padded to a whole 16-bit word
            std::size_t bytes = bitsPerPixel == 8 ? code : (code + 1) / 2;
            bytes += bytes & 1;
            if (b.size() - at < bytes) return false;
            at += bytes;
        }
    }
    return true;
}

}  // namespace

void checkBitmapBytes(const std::string& name, const std::string& bytes) {
    const auto wrong = [&](const std::string& what) { return fileProblem(name, what); };
    const std::string size = withThousands(bytes.size());
    if (bytes.empty()) throw wrong("empty, not a bitmap");
    if (bytes.compare(0, 2, "BM") != 0) throw wrong("not a bitmap");
    if (bytes.size() < kInfoFieldsAt)
        throw wrong("cut short in its headers, " + size + " of at least " +
                    withThousands(kFileHeaderBytes + kCoreHeader) + " bytes");
    const std::uint32_t infoSize = u32(bytes, kInfoSizeAt);
    if (infoSize != kCoreHeader && infoSize != kInfoHeader && infoSize != kOs2Header && infoSize != kV4Header &&
        infoSize != kV5Header)
        throw wrong("an info header of " + withThousands(infoSize) + " bytes, which cannot be read");
    std::uint64_t pixelsFrom = kFileHeaderBytes + infoSize;
    if (bytes.size() < pixelsFrom)
        throw wrong("cut short in its headers, " + size + " of " + withThousands(pixelsFrom) + " bytes");

    const Header h = infoHeader(bytes, infoSize);
    if (h.planes != 1) throw wrong(std::to_string(h.planes) + " colour planes, which cannot be read");
    if (h.bitsPerPixel != 1 && h.bitsPerPixel != 4 && h.bitsPerPixel != 8 && h.bitsPerPixel != 16 &&
        h.bitsPerPixel != 24 && h.bitsPerPixel != 32)
        throw wrong(std::to_string(h.bitsPerPixel) + " bits per pixel, which cannot be read");
    if (!readableForm(h))
        throw wrong(compressionName(h.compression) + " at " + std::to_string(h.bitsPerPixel) +
                    " bits per pixel, which cannot be read");
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN)
        throw wrong("an impossible size of " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels");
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
    const std::uint64_t pixelOffset = u32(bytes, kPixelOffsetAt);
    if (pixelOffset < pixelsFrom)
        throw wrong("pixel offset " + withThousands(pixelOffset) + " inside its headers of " +
                    withThousands(pixelsFrom) + " bytes");
    if (pixelOffset > bytes.size())
        throw wrong("pixel offset " + withThousands(pixelOffset) + " beyond the end of its " + size + " bytes");

    if (h.compression == kRle8 || h.compression == kRle4) {
        if (!runsEnd(bytes, pixelOffset, rows, h.bitsPerPixel))
            throw wrong("cut short, its run-length rows unfinished at " + size + " bytes");
        return;
    }
    const std::uint64_t rowBytes = (width * h.bitsPerPixel + 31) / 32 * 4;   // rows padded to 32 bits
    const std::uint64_t whole = pixelOffset + rowBytes * rows;
    if (bytes.size() < whole) throw wrong("cut short, " + size + " of " + withThousands(whole) + " bytes");
}

}  // namespace bm
