/*
 * Checks the static dialog tables: every expected dialog id is present exactly once, each dialog's
 * layout keeps its controls inside and apart, radio groups are found and kept exclusive by
 * setChecked, and fillDefaults fills values around what the caller preset.
 */
#include <gtest/gtest.h>

#include <set>

#include "resources/dialog_templates.h"

using resources::ControlKind;

namespace {

// The comparisons are strict, so rectangles that only share an edge don't count: a.x = 0, width 10
// against b.x = 10 gives 10 < 10, false.
bool overlaps(const resources::ControlTemplate& a, const resources::ControlTemplate& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST(DialogTemplates, EveryDialogOfTheProgramIsThere) {
    const std::set<int> expected = {101, 102, 104, 106, 107, 108, 109, 110, 111,
                                    112, 113, 114, 115, 116, 118, 119, 120};
    std::set<int> ids;
    // insert().second is false for an id already seen, so a duplicate dialog fails here and prints
    // its id.
    for (const auto& d : resources::allDialogs()) EXPECT_TRUE(ids.insert(d.id).second) << d.id;
    EXPECT_EQ(ids, expected);
    // 103 is missing from the expected set, and looking it up must give a null pointer rather than
    // any dialog.
    EXPECT_EQ(resources::findDialog(103), nullptr);
}

// Layout faults a user would see: controls off the dialog, controls on top of each other, a
// dialog that Enter can't close, two controls answering to one id.
TEST(DialogTemplates, LayoutIsSound) {
    for (const auto& d : resources::allDialogs()) {
        SCOPED_TRACE(d.id);
        std::set<int> ids;
        int defaults = 0;
        for (const auto& c : d.controls) {
            SCOPED_TRACE(c.id);
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            EXPECT_LE(c.x + c.width, d.width);
            EXPECT_LE(c.y + c.height, d.height);
            // Controls with a negative id are left out of the uniqueness check; only ids of 0 and
            // above must differ.
            if (c.id >= 0) {
                EXPECT_TRUE(ids.insert(c.id).second);
            }
            if (c.flags & resources::kDefault) {
                ++defaults;
                EXPECT_EQ(c.kind, ControlKind::PushButton);
            }
        }
        // Exactly one default button per dialog, so that Enter always has a single button to
        // press.
        EXPECT_EQ(defaults, 1);
        for (std::size_t i = 0; i < d.controls.size(); ++i)
            for (std::size_t j = i + 1; j < d.controls.size(); ++j) {
                const auto& a = d.controls[i];
                const auto& b = d.controls[j];
                // A frame surrounds other controls, so any pair that includes a frame is not
                // tested for overlap.
                if (a.kind == ControlKind::Frame || b.kind == ControlKind::Frame) continue;
                EXPECT_FALSE(overlaps(a, b)) << a.label << a.id << " / " << b.label << b.id;
            }
    }
}

TEST(DialogTemplates, RadioGroups) {
    const auto& prefs = *resources::findDialog(109);
    EXPECT_EQ(resources::radioGroup(prefs, 1023), (std::vector<int>{1021, 1022, 1023, 1024, 1025, 1026}));
    EXPECT_TRUE(resources::radioGroup(prefs, 1009).empty());   // a check box
    const auto& chars = *resources::findDialog(104);
    // The front of the group is 1056 rather than the id asked for, so the group does not start at
    // the member passed in.
    EXPECT_EQ(resources::radioGroup(chars, 1033).size(), 15u);
    EXPECT_EQ(resources::radioGroup(chars, 1033).front(), 1056);

    platform::ControlValues v;
    resources::fillDefaults(111, v);
    // Checking 1023 after 1021 clears 1021 because both are in one group; check box 1009 stays as
    // it was.
    resources::setChecked(111, v, 1021, true);
    resources::setChecked(111, v, 1009, true);
    resources::setChecked(111, v, 1023, true);
    EXPECT_FALSE(v[1021].checked);
    EXPECT_FALSE(v[1022].checked);
    EXPECT_TRUE(v[1023].checked);
    EXPECT_TRUE(v[1009].checked);   // not in the group
    resources::setChecked(111, v, 1023, false);   // clearing touches only itself
    EXPECT_FALSE(v[1023].checked);
}

TEST(DialogTemplates, FillDefaultsKeepsPresetsAndSortsSortedLists) {
    platform::ControlValues v;
    v[1000].text = "  45";
    v[1008].lines = {"014 - b", "013 - a", "100 - c"};
    resources::fillDefaults(102, v);
    EXPECT_EQ(v[1000].text, "  45");
    EXPECT_FALSE(v[1000].enabled);   // display only, even when preset
    EXPECT_EQ(v[1008].lines, (std::vector<std::string>{"013 - a", "014 - b", "100 - c"}));
    EXPECT_EQ(v[1].text, "OK");
    EXPECT_TRUE(v[1].enabled);

    platform::ControlValues tile;
    resources::fillDefaults(108, tile);
    EXPECT_FALSE(tile[1000].enabled);
    EXPECT_TRUE(tile[1].enabled);
    EXPECT_EQ(resources::defaultButton(*resources::findDialog(108)), 1);

    // Equal counts keep ascending class order; more squares come later.
    platform::ControlValues stats;
    // Of the two counts of 3, class 2 goes before class 7; the count of 12 goes last.
    stats[1008].lines = {"    3 x class:   7", "   12 x class:   1", "    3 x class:   2"};
    resources::fillDefaults(112, stats);
    EXPECT_EQ(stats[1008].lines,
              (std::vector<std::string>{"    3 x class:   2", "    3 x class:   7", "   12 x class:   1"}));
}
