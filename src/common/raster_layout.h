// Binary rasters stated byte by byte: what lies before the first cell, how wide a cell is, how
// many columns and rows, in which byte order, and how many whole rasters (bands) follow one
// another. offset() is the one place where a cell's position in a file is computed, and
// convertCells() the one byte swap.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

namespace bm {

enum class ByteOrder : std::uint8_t { LittleEndian, BigEndian };

inline constexpr ByteOrder kNativeByteOrder =
    std::endian::native == std::endian::big ? ByteOrder::BigEndian : ByteOrder::LittleEndian;

// Rows run north to south and the column varies fastest; bands are stored one after the other,
// band 1 first. Columns, rows and bands count from 1.
struct RasterLayout {
    std::int64_t headerBytes = 0;   // before the first cell of band 1
    std::int32_t cellBytes = 1;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    ByteOrder byteOrder = ByteOrder::LittleEndian;
    std::int32_t bands = 1;

    constexpr std::int64_t rowBytes() const { return std::int64_t{cellBytes} * columns; }
    constexpr std::int64_t bandBytes() const { return rowBytes() * rows; }

    // Byte offset of cell (column, row) of `band`. A row or band one past the last gives the end
    // of the data before it.
    constexpr std::int64_t offset(std::int32_t column, std::int32_t row, std::int32_t band = 1) const {
        return headerBytes + std::int64_t{band - 1} * bandBytes() + std::int64_t{row - 1} * rowBytes() +
               std::int64_t{column - 1} * cellBytes;
    }
    // Bytes a file needs to hold rows 1 to `row` of band 1 in full.
    constexpr std::int64_t bytesThroughRow(std::int32_t row) const { return offset(1, row + 1); }
    // The whole file: header and every band.
    constexpr std::int64_t fileBytes() const { return offset(1, 1, bands + 1); }
};

// Turns `count` cells of `cellBytes` bytes each between `order` and the machine's byte order, in
// place; the same swap serves reading and writing.
void convertCells(ByteOrder order, void* cells, std::size_t cellBytes, std::size_t count);

// Reads up to `count` cells stored in `order` into `cells`, in the machine's order; returns how
// many bytes there were (count * sizeof(T) when the stream held them all).
template <class T>
std::size_t readCells(std::istream& in, ByteOrder order, T* cells, std::size_t count) {
    in.read(reinterpret_cast<char*>(cells), static_cast<std::streamsize>(count * sizeof(T)));
    const auto got = static_cast<std::size_t>(in.gcount());
    convertCells(order, cells, sizeof(T), got / sizeof(T));
    return got;
}

// Writes `count` cells in `order`.
template <class T>
void writeCells(std::ostream& out, ByteOrder order, const T* cells, std::size_t count) {
    const auto bytes = static_cast<std::streamsize>(count * sizeof(T));
    if (sizeof(T) == 1 || order == kNativeByteOrder) {
        out.write(reinterpret_cast<const char*>(cells), bytes);
        return;
    }
    std::vector<T> copy(cells, cells + count);
    convertCells(order, copy.data(), sizeof(T), count);
    out.write(reinterpret_cast<const char*>(copy.data()), bytes);
}

}  // namespace bm
