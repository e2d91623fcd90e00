/*
 * Builds the constant land class tables when the program starts: a display colour for each of 256
 * classes, the blank-padded catalogue of class descriptions, and an 8-character texture stem for
 * classes 0 to 149. The colour table starts from one fill colour and overwrites only the classes
 * listed with a colour of their own. The texture stems are derived from a private table of texture
 * numbers indexed by class, and the descriptions are fitted to 60 columns by a small helper
 * template. The three tables are independent of one another, and none is changed after it is
 * built. As namespace-scope objects with dynamic initialisation, they may not be built yet if code
 * in another file reads them during its own static initialisation.
 */
#include "tile/class_catalogue.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

#include "common/fields.h"

namespace bm {

namespace {

// Copies the texts in order into a fixed array of N strings, each passed through fitWidth to
// `width` columns. Slots past the last text keep empty strings. The caller must pass at most N
// texts, because `i` indexes the array directly.
template <std::size_t N>
std::array<std::string, N> padded(std::initializer_list<const char*> texts, std::size_t width) {
    std::array<std::string, N> out;
    std::size_t i = 0;
    for (const char* t : texts) out[i++] = fitWidth(t, width);
    return out;
}

// Texture numbers by class; -1 for a class without a texture.
constexpr int kTextureNumbers[150] = {
      0,  31,  52,  24,  26,  27,  28,   6,   2,  13,  // 0-9
      6,   3,  -1,  16,  -1,  -1,   3,  14,  -1,  25,  // 10-19
     24,  22,  24,  27,  27,  27,  27,  24,  60,  21,  // 20-29
      7,   8,  11,  33,  20,   4,   8,   5,   5,  -1,  // 30-39
      9,  52,  52,  58,  17,  18,   3,   3,  11,  -1,  // 40-49
      2,   3,  50,   9,  27,   6,   6,   6,  11,  50,  // 50-59
     27,  23,  24,  14,   3,  -1,  -1,  -1,  -1,  55,  // 60-69
     -1,  -1,  16,  -1,  -1,  -1,   5,  -1,  27,  -1,  // 70-79
     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  11,  // 80-89
     59,  11,   8,  10,  10,  -1,  -1,  -1,  -1,  -1,  // 90-99
      0,  29,  30,  31,  32,  33,  34,  35,  36,  37,  // 100-109
     38,  39,  40,  14,  34,  39,  39,  14,  46,  47,  // 110-119
     48,  49,   1, 123, 124, 125, 126, 127, 128, 129,  // 120-129
     56, 131, 132, 133, 134, 135, 136, 137, 138, 131,  // 130-139
    131,  56,  -1,  -1,  -1,  -1,  -1,  -1,  -1, 150,  // 140-149
};

// Stem of a class: its three-digit texture number and "b2su1", or 8 blanks.
std::array<std::string, 150> textureStems() {
    // Position c is class c, the same indexing as kTextureNumbers, so the result lines up with the
    // colour table's first 150 classes.
    std::array<std::string, 150> out;
    for (std::size_t c = 0; c < out.size(); ++c) {
        const int n = kTextureNumbers[c];
        // A -1 entry gives 8 blanks, the same width as a real stem, so every entry of the result
        // is 8 characters long.
        if (n < 0) {
            out[c] = std::string(8, ' ');
            continue;
        }
        std::string digits = std::to_string(n);
        // The number is zero-padded to three digits. For example, class 1 (31) gives "031b2su1",
        // class 122 (1) gives "001b2su1", and class 149 (150) gives "150b2su1". Every number in
        // the table is below 1000, so 3 - digits.size() never wraps around.
        out[c] = std::string(3 - digits.size(), '0') + digits + "b2su1";
    }
    return out;
}

}  // namespace

// An immediately invoked lambda builds the table once, so it can be const even though it is filled
// in two steps.
const std::array<std::uint32_t, 256> kColourTable = [] {
    std::array<std::uint32_t, 256> t{};
    // Every class not listed below keeps this colour, for example 12, 14, 151 to 251, and 255.
    t.fill(0x111111);
    const std::pair<int, std::uint32_t> own[] = {
        {0, 0x0000FF}, {1, 0xFF0000}, {2, 0x90B000}, {3, 0x00C040}, {4, 0x10D040}, {5, 0x00F030},
        {6, 0x20C040}, {7, 0xC0C000}, {8, 0xFFAF00}, {9, 0x80A004}, {10, 0x90A094}, {11, 0xC0FF00},
        {13, 0x767666}, {16, 0xA0FF30}, {17, 0x50D020}, {19, 0x40E030}, {20, 0x00D020}, {21, 0x00D040},
        {22, 0x20D030}, {23, 0x10C020}, {24, 0x00E020}, {25, 0x00F020}, {26, 0x10F020}, {27, 0x20D030},
        {28, 0x30F030}, {29, 0x10E020}, {30, 0x278787}, {31, 0x178787}, {32, 0x00F747}, {33, 0x07F707},
        {34, 0x77C707}, {35, 0x378787}, {36, 0x279787}, {37, 0x078777}, {38, 0x178777}, {40, 0x7FFF00},
        {41, 0xFFDF00}, {42, 0xFFEF00}, {43, 0xA0B700}, {44, 0x90B700}, {45, 0x80B700}, {46, 0x90B710},
        {47, 0x90F700}, {48, 0x40B700}, {50, 0xFF9F00}, {51, 0xFFBF00}, {52, 0xFFDF10}, {53, 0x00FF00},
        {54, 0x00FF3F}, {55, 0x10FF00}, {56, 0x80FF00}, {57, 0x60FF00}, {58, 0xA0FF00}, {59, 0x80EF00},
        {60, 0x00FF10}, {61, 0x00EF00}, {62, 0x00FF02}, {63, 0x60EF00}, {64, 0xEFAF00}, {69, 0xFF8F1F},
        {72, 0x00C700}, {76, 0x378790}, {78, 0x00A700}, {89, 0x179700}, {90, 0x1F9700}, {91, 0x109700},
        {92, 0x379787}, {93, 0x009777}, {94, 0x10D730}, {100, 0x1000FF}, {101, 0xDF0000}, {102, 0xEF0000},
        {103, 0xCF0000}, {104, 0xDF0020}, {105, 0xAF0060}, {106, 0xCF0020}, {107, 0xCF0040}, {108, 0xBF0040},
        {109, 0xBF0020}, {110, 0xDF0040}, {111, 0xAF0070}, {112, 0xAF0080}, {113, 0x8F0070}, {114, 0xCF0030},
        {115, 0xAF0050}, {116, 0x9F0060}, {117, 0xBF0050}, {118, 0xCF0050}, {119, 0x7F3030}, {120, 0x8F0080},
        {121, 0xFF1000}, {122, 0xFDFDFD}, {123, 0x2000FF}, {124, 0x0000CF}, {125, 0x0020FF}, {126, 0x0010FF},
        {127, 0x6060FF}, {128, 0x3FFF3F}, {129, 0x5FFF2F}, {130, 0xA7A777}, {131, 0xB7B797}, {132, 0x979797},
        {133, 0x777787}, {134, 0x77E727}, {135, 0x77D7E7}, {136, 0x666666}, {137, 0xEF9F00}, {138, 0x779787},
        {139, 0xA7A787}, {140, 0xC7B777}, {141, 0xA7A767}, {142, 0xF0F0F0}, {150, 0x11D111}, {252, 0x030303},
        {253, 0x050505}, {254, 0xAAAAFF},
    };
    // Entries are written in list order, so a class listed twice would end with its last colour.
    // Every listed class lies within 0..255, the array's range.
    for (const auto& [cls, rgb] : own) t[static_cast<std::size_t>(cls)] = rgb;
    return t;
}();

// The index is the catalogue position, not the class number. Position 12 holds "014 - non
// existent?", position 13 holds "013", and classes such as 15 or 18 have no entry at all. Lookups
// therefore go by position or by the leading three digits, never by indexing with a class number.
// Each text is fitted to 60 columns.
const std::array<std::string, kClassDescriptionCount> kClassDescriptions = padded<kClassDescriptionCount>({
    "000 - Ocean",
    "001 - City 3D, light winter",
    "002 - Grasslands 2D",
    "003 - Pine forest 3D, light winter",
    "004 - Pine forest 3D, mid winter",
    "005 - Leave forest 3D, mid winter",
    "006 - Pine forest 3D, stronger winter",
    "007 - Bushland 3D",
    "008 - Desert 2D",
    "009 - Plains(green-brown)",
    "010 - Plains light brown, strong winter",
    "011 - Dry Steppe 3D",
    "014 - non existent?",
    "013 - Mixed forest light green",
    "016 - Half steppe 3D",
    "017 - Savannah 3D, light winter",
    "019 - Plains, pine forest 3D, stronger winter",
    "020 - Dense mixed forest 3D, light winter",
    "021 - Dense pine forest 3D, light winter",
    "022 - Dense pine forest 3D, light winter",
    "023 - Greene mixed forest 3D, light winter",
    "024 - Greene mixed forest 3D, mid winter",
    "025 - Leave forest 3D, mid winter",
    "026 - Leave forest 3D, mid winter",
    "027 - Pine forest 3D, brown green",
    "028 - Leave and palm forest light green 3D, no winter",
    "029 - Leave and palm forest very green 3D, no winter",
    "030 - Fields with houses / hillsides forests 3D",
    "031 - Fields with houses / hillsides bushes 3D",
    "032 - Small leave trees and palms 3D, mid winter",
    "033 - Leave forest with palms 3D very green",
    "034 - Light green - yellow 2D",
    "035 - Fields little house, bushes hillsides",
    "036 - Southern fields with palm trees",
    "037 - Fields without houses - dry hillsides",
    "038 - Fields without houses - hillsides bushes",
    "040 - Plains with bushes 3D",
    "041 - Half desert",
    "042 - Half desert",
    "043 - Bushlands half dry 3D",
    "044 - Bushlands dry 3D",
    "045 - Plains",
    "046 - Dry plains",
    "047 - Dry plains",
    "048 - Green plains",
    "050 - Sand desert",
    "051 - Desert with few bushes",
    "052 - Half desert",
    "053 - Dry plains",
    "054 - Leave forest 3D green",
    "055 - Mixed forest with open valleys 3D, stronger winter",
    "056 - Plains, stronger winter",
    "057 - Grasslands 2D",
    "058 - Bushlands half dry",
    "059 - Grasslands",
    "060 - Mixed forest 3D mid green",
    "061 - Mixed forest 3D dry green",
    "062 - Pine forest mid green",
    "063 - Bushlands mid green 2D",
    "064 - Desert",
    "069 - Red rocks 2D",
    "072 - Light leave forest with bushes hillsides, mid winter",
    "076 - Fields, hillsides bushes",
    "078 - Dunkler Mischwald 3D, mittlerer Winter",
    "089 - Bushlands dark green 3D",
    "090 - Bushlands dark green",
    "091 - Bushlands small bushes 3D",
    "092 - Fields little houses, hillsides bushes",
    "093 - Fields without houses, hillsides bushes",
    "094 - Green fields without houses, hillsides desert",
    "100 - Ocean",
    "101 - City center with blocks - leave forests green, light w",
    "102 - City center with blocks - desert, light winter",
    "103 - City center with blocks - leave forests green, light w",
    "104 - Mixed citz with blocks - desert, winter",
    "105 - Villas with leave forest, mid winter",
    "106 - Mixed suburbs with blocks - desert, winter",
    "107 - Mixed suburbs without blocks - desert, winter",
    "108 - Suburbs with single blocks - desert, winter",
    "109 - Blocks 3D with leave forest, mid winter",
    "110 - Mixed suburbs without blocks - some forest and desert,",
    "111 - Mixed suburbs without blocks - leave forest, winter",
    "112 - Mixed suburbs without blocks - leave forest, winter",
    "113 - Villas with many leave trees, winter",
    "114 - Dense suburbs without blocks with leave forest, winter",
    "115 - Mixed suburbs without blocks - leave forest, winter",
    "116 - Mixed suburbs without blocks - desert, Winter",
    "117 - Villages in leave forest, mittlerer Winter",
    "118 - Dense suburbs without blocks with trees - desert, Wint",
    "119 - Fields with few blocks strong winter",
    "120 - Loose suburb without blocks 3D, Winter",
    "121 - City center, also hillside, Winter",
    "122 - Snow",
    "123 - Water",
    "124 - Water dark",
    "125 - Water",
    "126 - Water",
    "127 - Light Water",
    "128 - Grass",
    "129 - Dry plains",
    "130 - Brown earth",
    "131 - Light brown earth",
    "132 - White rocks, snow/salt/chalk",
    "133 - Dark gray rocks",
    "134 - Green plains 3D",
    "135 - Golf course",
    "136 - Concrete",
    "137 - Sand duins",
    "138 - Dark swamp",
    "139 - Red brown earth",
    "140 - Red brown desert",
    "141 - Brown earth desert",
    "142 - Snow with rocks",
    "252 - Brindlemoor special user textures",
    "253 - Brindlemoor special user textures",
    "254 - Brindlemoor special transparent",
}, 60);

// kTextureNumbers is constexpr and so is ready before this dynamic initialisation runs. Position c
// holds the stem for class c.
const std::array<std::string, 150> kTextureNames = textureStems();

}  // namespace bm
