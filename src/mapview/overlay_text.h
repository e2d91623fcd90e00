// The text routines of the scenery overlay: angles and whole numbers picked out of overlay lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

// The value an angle takes when it cannot be normalised (0 degrees).
inline constexpr const char* kZeroAngleText = " 000:00:00.0000";

// Turns a free-form angle ("N51", "E7:5", "S33:52.5", "W0:7:30", ...) into the 15-character angle
// text, in place; a text it cannot read becomes kZeroAngleText.
void COOSTRING(std::string& text);

// Splits a coordinate field ("N51:30:00.000 W000:07:00.000 )") into the latitude and the longitude,
// each normalised by COOSTRING.
void UNPAREA(std::string_view field, std::string& latitude, std::string& longitude);

// Up to five whole numbers separated by one or two blanks; three or four blanks put an empty
// number (0) between two, and so on. Reading stops at the first token that is not a whole number:
// it and every later number stay 0.
std::array<std::int32_t, 5> INTUNP(std::string_view field);

}  // namespace bm
