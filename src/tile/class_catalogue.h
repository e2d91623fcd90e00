// The constant land class tables: display colour per class and the class catalogue.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace bm {

// Display colour of each class 0..255, 0xRRGGBB; classes without a colour of their own 0x111111.
extern const std::array<std::uint32_t, 256> kColourTable;

// Class description table: 116 entries of 60 characters ("NNN - description", blank-padded),
// in catalogue order.
inline constexpr int kClassDescriptionCount = 116;
extern const std::array<std::string, kClassDescriptionCount> kClassDescriptions;

// Texture stems of classes 0..149, 8 characters; 8 blanks for a class without a texture.
extern const std::array<std::string, 150> kTextureNames;

}  // namespace bm
