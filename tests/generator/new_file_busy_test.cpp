// Create new file shows the window busy while it generates, and only then.
#include <gtest/gtest.h>

#include "mapview/startup.h"
#include "support/fixture.h"
#include "tile/file_menu.h"

namespace {

constexpr int kRandomForest = 1004, kUsgsll = 1054;

}  // namespace

// Busy from the end of the dialogs to the repaint, once per generation; balanced also when a
// source fails; not at all when a dialog is cancelled.
TEST(CreateNewFileBusy, BusyWhileGenerating) {
    struct Case {
        const char* name;
        int newFileButton;
        std::vector<std::pair<int, bool>> boxes;
        int periods;
        bool repainted;
    };
    const Case cases[] = {
        {"random forest", kRandomForest, {}, 1, true},
        {"land cover image missing", kRandomForest, {{kUsgsll, true}}, 1, false},
        {"new-file dialog cancelled", platform::kIdCancel, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bmtest::Env env;
        bm::startProgram(env.p());
        int busyAtRepaint = -1;
        auto draw = env.p().draw;
        env.p().draw = [&, draw] {
            busyAtRepaint = env.window.busyDepth;
            draw();
        };
        env.dialogs.answer(platform::kIdOk);                  // position: Create
        env.dialogs.answer(c.newFileButton, {}, c.boxes);     // new-file dialog
        env.dialogs.answer(platform::kIdOk);                  // characteristics
        const std::size_t transcriptBefore = env.window.transcript.size();
        ASSERT_TRUE(env.window.choose(bm::kFileMenu, bm::kFileNewItem));
        EXPECT_EQ(env.window.busyPeriods, c.periods);
        EXPECT_EQ(env.window.busyDepth, 0);
        EXPECT_EQ(busyAtRepaint, c.repainted ? 1 : -1);
        EXPECT_GT(env.window.transcript.size(), transcriptBefore);
        for (std::size_t i = transcriptBefore; i < env.window.transcript.size(); ++i)
            EXPECT_EQ(env.window.transcript[i].find("busy"), std::string::npos) << env.window.transcript[i];
    }
}
