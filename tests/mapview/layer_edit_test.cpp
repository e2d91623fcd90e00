/*
 * Tests EDITKIT, the editor for the layers of one square. Its dialog shows the column, the row and
 * six layer values, and OK writes the typed values back into those layers. LayerEnv puts edge
 * values into the six layers of square (30, 40), and 5 into kCountLayer2, a layer the editor must
 * leave alone.
 */
#include "mapview/layer_edit.h"

#include <gtest/gtest.h>

#include "mapview/edit_support.h"
#include "resources/dialog_ids.h"

namespace {

// These two arrays run in parallel: box kBoxes[i] shows layer kLayers[i].
constexpr int kBoxes[] = {1002, 1003, 1027, 1049, 1050, 1051};
constexpr bm::LayerId kLayers[] = {bm::kElevationLayer, bm::kVegetationLayer, bm::kForestLayer,
                                   bm::kCityLayer,      bm::kWaterLayer,      bm::kLandLayer};

struct LayerEnv : bmtest::EditEnv {
    LayerEnv() {
        // These include the int32 minimum and values wider than six characters, to check that the
        // boxes show values in full.
        const std::int32_t values[] = {-9998, 7, 1234567, -2147483647 - 1, 0, 65536};
        for (int i = 0; i < 6; ++i) p().layers.at(kLayers[i], 30, 40) = values[i];
        p().layers.at(bm::kCountLayer2, 30, 40) = 5;
    }
    std::int32_t layer(int i) const { return p().layers.at(kLayers[i], 30, 40); }
};

TEST(LayerEdit, ShowsTheSquareAndItsLayersInFullSoOkStoresThemUnchanged) {
    LayerEnv env;
    env.dialogs.answer(platform::kIdOk);
    bm::EDITKIT(env.p(), 30, 40, 2);
    const auto& shown = env.dialogs.opened.at(0).second;
    EXPECT_EQ(env.dialogs.opened.at(0).first, resources::dlg::layers::kId);
    EXPECT_EQ(shown.at(1000).text, "    30");
    EXPECT_EQ(shown.at(1001).text, "    40");
    // Short values are padded to six characters. Wider ones, such as "1234567" and "-2147483648",
    // are shown whole, not cut.
    const char* want[] = {" -9998", "     7", "1234567", "-2147483648", "     0", " 65536"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown.at(kBoxes[i]).text, want[i]);
    const std::int32_t unchanged[] = {-9998, 7, 1234567, -2147483647 - 1, 0, 65536};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(env.layer(i), unchanged[i]);
    EXPECT_EQ(env.repaints, 0);
    EXPECT_TRUE(env.log().empty());
}

TEST(LayerEdit, OkStoresEveryTypedValueIntoItsLayer) {
    LayerEnv env;
    env.dialogs.answer(platform::kIdOk, {{1002, " 1 500"}, {1003, "  +3"}, {1027, ""}, {1049, "-12"},
                                         {1050, "99"}, {1051, "12345678901"}, {1000, "  999"}});
    // 12345678901 does not fit 32 bits, so this call gives one message.
    bm::EDITKIT(env.p(), 30, 40, 10);
    // 12345678901 does not fit 32 bits
    EXPECT_EQ(env.window.messages.size(), 1u);

    env.dialogs.answer(platform::kIdOk, {{1002, " 1 500"}, {1003, "  +3"}, {1027, ""}, {1049, "-12"},
                                         {1050, "99"}, {1051, "2147483647 9"}});
    bm::EDITKIT(env.p(), 30, 40, 2);
    // " 1 500" reads as 1500 and "  +3" as 3, and an empty box reads as 0. The box holds 11
    // characters, so "2147483647 9" is read as 2147483647.
    const std::int32_t want[] = {1500, 3, 0, -12, 99, 2147483647};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(env.layer(i), want[i]) << i;
    // kCountLayer2 still holds 5.
    EXPECT_EQ(env.p().layers.at(bm::kCountLayer2, 30, 40), 5);
}

TEST(LayerEdit, CancelOrAnUnreadableBoxStoresNothing) {
    LayerEnv env;
    env.dialogs.answer(platform::kIdCancel, {{1002, "100"}});
    bm::EDITKIT(env.p(), 30, 40, 2);
    EXPECT_EQ(env.layer(0), -9998);

    // The last box is bad: the ones before it are not stored either.
    env.dialogs.answer(platform::kIdOk, {{1002, "100"}, {1003, "5"}, {1051, "12.5"}});
    bm::EDITKIT(env.p(), 30, 40, 2);
    EXPECT_EQ(env.layer(0), -9998);
    EXPECT_EQ(env.layer(1), 7);
    ASSERT_EQ(env.window.messages.size(), 1u);
    EXPECT_EQ(env.window.messages[0].first, "Error");
    EXPECT_NE(env.window.messages[0].second.find("Land"), std::string::npos);

    // Column 0 and row 257 lie outside the 1 to 256 grid. No dialog opens for them, so the count
    // stays at the two opened above.
    bm::EDITKIT(env.p(), 0, 40, 2);
    bm::EDITKIT(env.p(), 30, 257, 2);
    EXPECT_EQ(env.dialogsOpened(), 2);
}

}  // namespace
