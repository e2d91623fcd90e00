#include "tile/angle_text.h"

#include <cmath>
#include <optional>

#include "common/fields.h"

namespace bm {

namespace {

constexpr double kFullTurn = 6.28318530718;   // the program's own factor, slightly above 2 pi
constexpr std::size_t kAngleLength = 15;
constexpr std::size_t kPositionLength = 18;
constexpr char kDegreeSign = '\xB0';

std::optional<float> readShortNumber(const std::string& text) {
    if (text.find('.') != std::string::npos) return parseFloat(text);
    if (auto n = parseInt(text)) return static_cast<float>(*n);
    return std::nullopt;
}

}  // namespace

void READF(const std::string& text, float& value) {
    if (auto v = readShortNumber(text)) value = *v;
}

void ANGTODEG(std::string& text, double& radians) {
    // A minus sign typed into the degree digits moves to the sign column, in the caller's text too.
    std::string t = fitWidth(text, kAngleLength);
    if (t[1] == '-') t.replace(0, 2, "-0");
    if (t[2] == '-') t.replace(0, 3, "-00");
    text.replace(0, std::min<std::size_t>(3, text.size()), t, 0, std::min<std::size_t>(3, text.size()));

    radians = 0.0;
    const auto degrees = parseInt(t.substr(1, 3));
    const auto minutes = parseInt(t.substr(5, 2));
    // Seconds that do not read make the whole text unreadable, like the degrees and minutes;
    // nothing is carried over from an earlier conversion.
    const auto seconds = readShortNumber(t.substr(8, 7));
    if (!degrees || !minutes || !seconds) return;
    const double angle = static_cast<double>(*degrees) + static_cast<double>(*minutes) / 60.0 +
                         static_cast<double>(*seconds) / 3600.0;
    radians = angle * kFullTurn / 360.0;
    if (t[0] == '-') radians = -radians;
}

void DEGTOANG(double radians, std::string& text) {
    double x = radians * 360.0 / kFullTurn;
    const bool negative = x < 0.0;
    if (negative) x = -x;
    if (!(x < 2147483648.0)) {   // not finite, or no whole degree count to write
        text = " 000:00:00.0000";
        return;
    }
    const double d = std::trunc(x);
    const double mPrime = (x - d) * 60.0;
    const double m = std::trunc(mPrime);
    const double s = (mPrime - m) * 60.0;
    text = formatInt(static_cast<std::int64_t>(d), 4) + ":" + formatInt(static_cast<std::int64_t>(m), 2) + ":" +
           formatDecimal(s, 7, 4);
    for (std::size_t col : {2, 3, 6, 9, 10})
        if (text[col - 1] == ' ') text[col - 1] = '0';
    if (negative) text[0] = '-';
    // Seconds rounded up to a full minute stay just below it rather than showing 60.
    if (text.compare(8, 7, "60.0000") == 0) text.replace(8, 7, "59.9999");
    if (text.compare(5, 10, "60:00.0000") == 0) text.replace(5, 10, "59:59.9999");
}

void FS215(const std::string& position, std::string& angle, bool& error) {
    error = true;
    const std::string p = fitWidth(position, kPositionLength);
    if (p[4] != kDegreeSign || p[5] != ' ' || p[9] != ' ' || p[17] != '"') return;
    char sign;
    if (p[0] == 'N' || p[0] == 'E') {
        sign = ' ';
    } else if (p[0] == 'S' || p[0] == 'W') {
        sign = '-';
    } else {
        return;
    }
    angle = std::string(1, sign) + p.substr(1, 3) + ":" + p.substr(6, 2) + ":" + p.substr(10, 7);
    error = false;
}

}  // namespace bm
