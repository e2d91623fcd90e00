/*
 * Checks the three class tables of tile/class_catalogue.h against one another: colours indexed by
 * class number, sixty-column descriptions of the described classes, and eight-character texture
 * stems. The description test reads the three leading digits of each description and looks up that
 * class's colour, so the colour and description tables have to change together.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tile/class_catalogue.h"

namespace {

TEST(ClassCatalogue, ColoursOfChosenClassesAndTheDefault) {
    const std::pair<int, std::uint32_t> cases[] = {
        {0, 0x0000FF},  {1, 0xFF0000},  {9, 0x80A004},  {12, 0x111111}, {22, 0x20D030}, {27, 0x20D030},
        {69, 0xFF8F1F}, {122, 0xFDFDFD}, {142, 0xF0F0F0}, {143, 0x111111}, {150, 0x11D111},
        {251, 0x111111}, {252, 0x030303}, {254, 0xAAAAFF}, {255, 0x111111},
    };
    // Each case indexes kColourTable directly by class number, and the class is streamed on
    // failure to name the row.
    for (const auto& [cls, rgb] : cases) EXPECT_EQ(bm::kColourTable[static_cast<std::size_t>(cls)], rgb) << cls;

    int own = 0;
    // Counts entries other than the shared 0x111111; the expected 116 equals
    // kClassDescriptionCount asserted in the next test.
    for (std::uint32_t c : bm::kColourTable) own += c != 0x111111;
    EXPECT_EQ(own, 116);
}

TEST(ClassCatalogue, DescriptionsAreSixtyColumnsInCatalogueOrder) {
    ASSERT_EQ(bm::kClassDescriptionCount, 116);
    for (const std::string& d : bm::kClassDescriptions) {
        EXPECT_EQ(d.size(), 60u) << d;
        // Columns 0 to 2 hold the class digits, so the separator starts at column 3.
        EXPECT_EQ(d.substr(3, 3), " - ") << d;
    }
    // Eleven characters of text plus 49 spaces make the sixty columns.
    EXPECT_EQ(bm::kClassDescriptions[0], "000 - Ocean" + std::string(49, ' '));
    // "014" stands before "013".
    EXPECT_EQ(bm::kClassDescriptions[12].substr(0, 3), "014");
    EXPECT_EQ(bm::kClassDescriptions[13].substr(0, 3), "013");
    // The expected string is exactly sixty columns and ends mid-word at "light w".
    EXPECT_EQ(bm::kClassDescriptions[71], "101 - City center with blocks - leave forests green, light w");
    EXPECT_EQ(bm::kClassDescriptions[115].substr(0, 37), "254 - Brindlemoor special transparent");

    // Every class with a description has a colour of its own, and no class is described twice.
    std::set<int> classes;
    for (const std::string& d : bm::kClassDescriptions) {
        const int cls = std::stoi(d.substr(0, 3));
        EXPECT_TRUE(classes.insert(cls).second) << cls;
        // Class 14 is described but is exempt here, because its colour is the shared 0x111111.
        if (cls != 14) {
            EXPECT_NE(bm::kColourTable[static_cast<std::size_t>(cls)], 0x111111u) << cls;
        }
    }
}

TEST(ClassCatalogue, TextureStems) {
    const std::pair<int, const char*> cases[] = {
        {0, "000b2su1"}, {1, "031b2su1"}, {12, "        "}, {13, "016b2su1"}, {14, "        "},
        {16, "003b2su1"}, {18, "        "}, {123, "123b2su1"}, {148, "        "}, {149, "150b2su1"},
    };
    // Stems do not follow the class number: class 1 uses "031b2su1" and class 13 uses "016b2su1".
    for (const auto& [cls, stem] : cases) EXPECT_EQ(bm::kTextureNames[static_cast<std::size_t>(cls)], stem) << cls;
    int filled = 0;
    for (const std::string& s : bm::kTextureNames) {
        EXPECT_EQ(s.size(), 8u);
        // A blank stem is eight spaces, so a space in the first column marks an empty entry; 112
        // entries are expected to be filled.
        filled += s[0] != ' ';
    }
    EXPECT_EQ(filled, 150 - 38);
}

}  // namespace
