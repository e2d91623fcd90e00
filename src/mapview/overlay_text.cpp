#include "mapview/overlay_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/fields.h"

namespace bm {

namespace {

constexpr std::size_t kAngleLength = 15;

// Columns are counted from 1, as in the overlay file.
char& at(std::string& t, std::size_t column) { return t[column - 1]; }

std::size_t countOf(const std::string& t, char c, std::size_t fromColumn, std::size_t toColumn) {
    if (fromColumn > toColumn || fromColumn > t.size()) return 0;
    return static_cast<std::size_t>(std::count(t.begin() + static_cast<std::ptrdiff_t>(fromColumn - 1),
                                               t.begin() + static_cast<std::ptrdiff_t>(std::min(toColumn, t.size())), c));
}

// The angle text up to its first colon; the rest of the routine works on this form.
std::optional<std::string> withTwoColons(const std::string& t) {
    const std::size_t colons = countOf(t, ':', 1, kAngleLength);
    if (colons > 2) return std::nullopt;
    if (colons == 0) return fitWidth(trimRight(t) + ":00:00.0000", kAngleLength);
    if (colons == 2) return t;

    const std::size_t c = t.find(':') + 1;
    const std::size_t points = countOf(t, '.', c + 1, kAngleLength);
    if (points > 1) return std::nullopt;
    if (points == 0) return fitWidth(trimRight(t) + ":00.0000", kAngleLength);

    // Decimal minutes: whole minutes and the seconds of the fraction.
    const auto m = parseFloat(std::string_view(t).substr(c, 9));
    if (!m) return std::nullopt;
    const float wholeMinutes = std::trunc(*m);
    const float s = (*m - wholeMinutes) * 60.0f;
    if (!(s >= 0.0f && s < 60.0f && wholeMinutes >= 0.0f && wholeMinutes <= 59.0f)) return std::nullopt;
    std::string minutes = formatInt(static_cast<std::int64_t>(wholeMinutes), 2);
    std::string seconds = formatDecimal(static_cast<double>(s), 7, 4);
    if (minutes[0] == ' ') minutes[0] = '0';
    if (seconds[0] == ' ') seconds[0] = '0';
    return fitWidth(t.substr(0, c) + minutes + ":" + seconds, kAngleLength);
}

bool normalise(std::string& t) {
    auto two = withTwoColons(t);
    if (!two) return false;
    t = *two;
    if (countOf(t, ':', 1, kAngleLength) != 2) return false;
    const std::string t0 = t;
    const std::size_t c1 = t0.find(':') + 1;
    const std::size_t c2 = t0.find(':', c1) + 1;

    // Degrees: the first colon goes to column 5.
    if (c1 > 5) return false;
    const std::size_t k = 5 - c1;
    if (k > 0) t = std::string(k, ' ') + t0.substr(0, kAngleLength - k);

    // Sign and zero fill, each step on the result of the one before.
    const std::string first3 = t.substr(0, 3);
    if (first3 == "   " || first3 == "  E" || first3 == "  N") t.replace(0, 3, " 00");
    else if (first3 == "  -" || first3 == "  W" || first3 == "  S") t.replace(0, 3, "-00");
    const std::string first2 = t.substr(0, 2);
    if (first2 == "  " || first2 == " E" || first2 == " N") t.replace(0, 2, " 0");
    else if (first2 == " -" || first2 == " W" || first2 == " S") t.replace(0, 2, "-0");
    if (at(t, 1) == 'E' || at(t, 1) == 'N') at(t, 1) = ' ';
    else if (at(t, 1) == 'W' || at(t, 1) == 'S') at(t, 1) = '-';

    // Minutes: the second colon goes to column 8. A second colon in column 1 or 2 would have to
    // take characters from before the text: such a text does not read.
    if (c2 > 8 || c2 < 3) return false;
    const std::size_t k2 = 8 - c2;
    if (k2 > 0) t.replace(5, 10, t0, 5 - k2, 10);
    if (at(t, 6) == ' ' || at(t, 6) == ':') at(t, 6) = '0';

    // Seconds.
    const std::size_t points = countOf(t, '.', 9, 15);
    if (points > 1) return false;
    if (points == 0) {
        const auto s = parseInt(std::string_view(t).substr(8, 2));
        if (!s) return false;
        t.replace(8, 7, formatInt(*s, 2) + ".0000");
    } else {
        const auto s = parseFloat(std::string_view(t).substr(8, 7));
        if (!s) return false;
        t.replace(8, 7, formatDecimal(static_cast<double>(*s), 7, 4));
    }
    if (at(t, 9) == ' ') at(t, 9) = '0';
    return true;
}

// A token from `start` (0-based) to the character before the next blank, or to the end of the
// field; a token that starts on a blank or beyond the field is empty. Returns the token and the
// 0-based index just past it.
std::pair<std::string_view, std::size_t> tokenAt(std::string_view field, std::size_t start) {
    if (start >= field.size() || field[start] == ' ') return {std::string_view{}, start};
    std::size_t end = field.find(' ', start);
    if (end == std::string_view::npos) end = field.size();
    return {field.substr(start, end - start), end};
}

}  // namespace

void COOSTRING(std::string& text) {
    std::string t = fitWidth(text, kAngleLength);
    text = normalise(t) ? t : kZeroAngleText;
}

void UNPAREA(std::string_view field, std::string& latitude, std::string& longitude) {
    std::size_t start = 0;
    if (start < field.size() && field[start] == ' ') ++start;
    if (start < field.size() && field[start] == ' ') ++start;
    const auto [first, end1] = tokenAt(field, start);
    // The second token starts right after the blank that ended the first; no blank is skipped.
    const auto second = tokenAt(field, end1 + 1).first;
    latitude = fitWidth(first, kAngleLength);
    longitude = fitWidth(second, kAngleLength);
    COOSTRING(latitude);
    COOSTRING(longitude);
}

std::array<std::int32_t, 5> INTUNP(std::string_view field) {
    std::array<std::int32_t, 5> numbers{};
    std::size_t start = (!field.empty() && field[0] == ' ') ? 1 : 0;
    for (auto& number : numbers) {
        const auto [token, end] = tokenAt(field, start);
        const auto value = parseInt(token.substr(0, 12));
        if (!value) break;
        number = *value;
        // One blank after a number is the separator; a second one is skipped too.
        start = end + 1;
        if (start < field.size() && field[start] == ' ') ++start;
    }
    return numbers;
}

}  // namespace bm
