/*
 * Formats and parses fixed-column text fields. Formatting right-aligns into a given width, and a
 * value too wide becomes asterisks. Decimal parsing first rebuilds the field as a plain "sign
 * digits.digits" string, applying implied places, then converts it once with strtof or strtod.
 * Integer parsing accumulates in 64 bits and range-checks against 32 bits at the end.
 */
#include "common/fields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace bm {

namespace {

// A negative width gives an empty field. For example, "12345" in 4 columns gives "****".
std::string rightAlign(const std::string& digits, int width) {
    if (width < 0) return {};
    if (static_cast<int>(digits.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

// Blanks removed; nullopt when the text is not [sign]digits[.digits] (digits on at least one side).
std::optional<std::string> normalisedDecimal(std::string_view text, int impliedDecimals) {
    std::string s;
    for (char ch : text)
        if (ch != ' ') s.push_back(ch);
    // A field that is all blank reads as zero.
    if (s.empty()) return std::string("0");
    std::size_t pos = 0;
    std::string sign;
    if (s[0] == '+' || s[0] == '-') {
        if (s[0] == '-') sign = "-";
        pos = 1;
    }
    std::string intPart, fracPart;
    bool point = false;
    for (; pos < s.size(); ++pos) {
        char ch = s[pos];
        if (ch >= '0' && ch <= '9') {
            (point ? fracPart : intPart).push_back(ch);
        } else if (ch == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or a lone "." is rejected here.
    if (intPart.empty() && fracPart.empty()) return std::nullopt;
    // With 2 implied places, "12345" becomes "123.45", and "5" is zero-padded to "005" and becomes
    // "0.05".
    if (!point && impliedDecimals > 0) {
        // Implied places: the last `impliedDecimals` digits are the fraction.
        std::string digits = intPart;
        if (static_cast<int>(digits.size()) < impliedDecimals)
            digits.insert(0, static_cast<std::size_t>(impliedDecimals) - digits.size(), '0');
        fracPart = digits.substr(digits.size() - static_cast<std::size_t>(impliedDecimals));
        intPart = digits.substr(0, digits.size() - static_cast<std::size_t>(impliedDecimals));
    }
    // ".5" becomes "0.5" and "5." becomes "5.0", so the converter always sees digits on both
    // sides.
    if (intPart.empty()) intPart = "0";
    if (fracPart.empty()) fracPart = "0";
    return sign + intPart + "." + fracPart;
}

}  // namespace

std::string formatInt(std::int64_t value, int width) {
    return rightAlign(std::to_string(value), width);
}

std::string formatDecimal(double value, int width, int decimals) {
    // A run of width + 1 asterisks is always too wide, so rightAlign returns width asterisks.
    if (!std::isfinite(value)) return rightAlign(std::string(static_cast<std::size_t>(width) + 1, '*'), width);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return rightAlign(buf, width);
}

std::optional<std::int32_t> parseInt(std::string_view text) {
    std::int64_t value = 0;
    bool negative = false, seenSign = false, seenDigit = false;
    for (char ch : text) {
        if (ch == ' ') continue;
        // A sign is taken only once and only before any digit, so "1-2" and "--1" do not read.
        if ((ch == '+' || ch == '-') && !seenSign && !seenDigit) {
            seenSign = true;
            negative = ch == '-';
        } else if (ch >= '0' && ch <= '9') {
            seenDigit = true;
            value = value * 10 + (ch - '0');
            // The scan stops once the magnitude passes 2^32, which keeps a long digit string from
            // overflowing 64 bits. The limit sits above the 32-bit range so that "-2147483648"
            // still reaches the final range check and reads.
            if (value > std::int64_t{1} << 32) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // A sign with no digits is rejected, while a field with no sign and no digits reads as 0.
    if (seenSign && !seenDigit) return std::nullopt;
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

namespace {

// The exact decimal text rounded once to T by the C library; an overflow does not read.
template <typename T>
std::optional<T> parseDecimal(std::string_view text, int impliedDecimals, T (*convert)(const char*, char**)) {
    auto s = normalisedDecimal(text, impliedDecimals);
    if (!s) return std::nullopt;
    errno = 0;
    const T v = convert(s->c_str(), nullptr);
    // Only overflow to infinity is rejected. An underflowing value still returns what the
    // converter gave.
    if (errno == ERANGE && std::isinf(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<float> parseFloat(std::string_view text, int impliedDecimals) {
    return parseDecimal<float>(text, impliedDecimals, std::strtof);
}

std::optional<double> parseDouble(std::string_view text, int impliedDecimals) {
    return parseDecimal<double>(text, impliedDecimals, std::strtod);
}

std::string fitWidth(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

std::string trimRight(std::string_view text) {
    // A field that is all blank gives an empty string.
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string withThousands(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Commas are inserted from the right. For 2097152, k = 7 gives "2097,152" and k = 4 gives
    // "2,097,152".
    for (std::size_t k = digits.size(); k > 3; k -= 3) digits.insert(k - 3, ",");
    return digits;
}

std::string countOf(std::uint64_t value, const std::string& singular) {
    // Only exactly 1 takes the singular, so 0 reads "0 bytes".
    return withThousands(value) + " " + singular + (value == 1 ? "" : "s");
}

}  // namespace bm
