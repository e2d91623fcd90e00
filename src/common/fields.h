// Fixed-column text fields: every file, dialog box and status text goes through these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bm {

// Right-aligned in `width` columns, blank-filled; a value too wide becomes `width` asterisks.
std::string formatInt(std::int64_t value, int width);

// Right-aligned with `decimals` places (rounded from the exact binary value, ties to even, as
// printf does); too wide becomes `width` asterisks. Non-finite values are too wide.
std::string formatDecimal(double value, int width, int decimals);

// Integer field: blanks ignored wherever they stand, all blank reads 0, one leading sign allowed.
// Anything else, or a value outside 32 bits, does not read.
std::optional<std::int32_t> parseInt(std::string_view text);

// Decimal field, blanks ignored, all blank reads 0, leading sign allowed. Without a decimal point
// the field has `impliedDecimals` implied places. The exact decimal text is rounded once to the
// target type. An exponent, a lone sign or a lone "." does not read.
std::optional<float> parseFloat(std::string_view text, int impliedDecimals = 0);
std::optional<double> parseDouble(std::string_view text, int impliedDecimals = 0);

// Blank-pad or cut to exactly `width` characters.
std::string fitWidth(std::string_view text, std::size_t width);

// A count with its thousands separated: 2097152 as "2,097,152".
std::string withThousands(std::uint64_t value);
// A count and what it counts, singular for one: "1 byte", "2,048 bytes".
std::string countOf(std::uint64_t value, const std::string& singular);

// Drop trailing blanks.
std::string trimRight(std::string_view text);

}  // namespace bm
