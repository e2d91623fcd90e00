// The 15-character angle text (" 050:37:30.0000") and the 18-character position text.
#pragma once

#include <string>

namespace bm {

// Angle text to radians. Column 2 or 3 holding "-" is normalised in the caller's text first.
// A degree, minute or seconds field that does not read gives 0.0.
void ANGTODEG(std::string& text, double& radians);

// Radians to angle text (15 characters).
void DEGTOANG(double radians, std::string& text);

// A short number text to a float; on failure the value is left as it was.
void READF(const std::string& text, float& value);

// Position text ("N047° 26' 15.0000\"") to angle text; error true when the text lacks the form,
// and then the angle text is not touched.
void FS215(const std::string& position, std::string& angle, bool& error);

}  // namespace bm
