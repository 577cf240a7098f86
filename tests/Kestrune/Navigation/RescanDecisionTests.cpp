/*
 * Checks two window manager decisions: whether a canvas has to be scanned again, and what is noted
 * about focus while an app-hide view is saved. The first test is a table in which every row runs
 * in its own program, so no pending work leaks between rows. The second sends a series of focus
 * readings through one program, and its later expectations rest on the fallback an earlier reading
 * stored.
 */
#include "tests/Kestrune/Navigation/NavigationFixture.hpp"
#include "tests/Kestrune/SnapshotScroll/ActiveSceneFixture.hpp"

#include <limits>

namespace kestrune {
namespace {

// Each row sets up one rule on a freshly reconciled canvas of display A; the
// earlier rules win over the later ones.
TEST(CanvasNeedsRescan, AnswersByTheFirstRuleThatDecides) {
    // With this limit no finite age is too old, so a row that uses it and expects a rescan must
    // get it from a rule other than age.
    constexpr double forever = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        std::function<void(WindowManager&, Canvas&)> setUp;
        double maxAge;
        bool needed;
    };
    // The callback is empty: what counts is that work is pending, not what it does.
    const auto later = [](WindowManager& wm) { return wm.context().host().mainQueue().after(60, [] {}); };
    const std::vector<Row> rows{
        {"fresh", [](WindowManager&, Canvas&) {}, 0.2, false},
        {"scene beats everything",
         [&](WindowManager& wm, Canvas& canvas) {
             // The pending close and the cleared time each force a rescan in rows below; false
             // here shows that the scene is asked about first.
             putActiveScene(wm, canvas.key, 0);
             wm.refreshing.pendingCloses[11] = {};
             canvas.lastReconciledAt.reset();
         },
         0.2, false},
        {"ordinary refresh pending", [&](WindowManager& wm, Canvas&) { wm.refreshing.refreshWork = later(wm); }, 0.2, true},
        {"heal refresh pending",
         [&](WindowManager& wm, Canvas&) {
             wm.refreshing.refreshWork = later(wm);
             // Both fields hold the same work, which is what sets a heal refresh apart from an
             // ordinary one.
             wm.focus.navHealRefresh = wm.refreshing.refreshWork;
         },
         0.2, false},
        {"close pending", [](WindowManager& wm, Canvas&) { wm.refreshing.pendingCloses[12] = {}; }, 0.2, true},
        {"sweep of all displays", [&](WindowManager& wm, Canvas&) { wm.refreshing.settleReconcileWork = later(wm); }, 0.2, true},
        {"sweep of this display",
         [&](WindowManager& wm, Canvas&) {
             wm.refreshing.settleReconcileWork = later(wm);
             wm.refreshing.settleReconcileScope = std::set<std::string>{displayA};
         },
         0.2, true},
        {"sweep of another display",
         [&](WindowManager& wm, Canvas&) {
             wm.refreshing.settleReconcileWork = later(wm);
             wm.refreshing.settleReconcileScope = std::set<std::string>{displayB};
         },
         0.2, false},
        {"never reconciled", [](WindowManager&, Canvas& canvas) { canvas.lastReconciledAt.reset(); }, forever, true},
        {"older than allowed", [](WindowManager&, Canvas& canvas) { *canvas.lastReconciledAt -= 0.3; }, 0.2, true},
        {"exactly as old as allowed", [](WindowManager&, Canvas& canvas) { *canvas.lastReconciledAt -= 0.25; }, 0.25, false},
        {"old but no age limit", [](WindowManager&, Canvas& canvas) { *canvas.lastReconciledAt -= 100; }, forever, false},
        {"desktop no longer current", [](WindowManager&, Canvas& canvas) { canvas.key.spaceID = 3; }, forever, true},
    };
    for (const Row& row : rows) {
        NavigationProgram program;
        const bool needed = program.run([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA));
            // Gives every row a canvas with no reason to rescan. This has to come before setUp,
            // which then adds the row's one condition.
            canvas->lastReconciledAt = wm.context().host().processInfo().uptime();
            if (wm.refreshing.refreshWork) wm.refreshing.refreshWork->cancel();
            wm.refreshing.refreshWork.reset();
            row.setUp(wm, *canvas);
            const bool answer = wm.canvasNeedsRescan(*canvas, display, row.maxAge);
            // The last row moves the key to 3; it is put back once the answer is taken.
            canvas->key.spaceID = 1;
            return answer;
        });
        EXPECT_EQ(needed, row.needed) << row.name;
    }
}

TEST(AppHideFocusChange, KeepsTheFirstFallbackAndMarksLaterChanges) {
    NavigationProgram program;
    const SpaceKey key{displayA, 1};
    const AXElement first{501, 1, 0};
    const AXElement second{501, 2, 0};
    using Outcome = AXClient::FocusedWindow::Outcome;
    // Returns the view as it stands after one reading. The lookups use at(), which throws unless
    // the view for 777 was saved first.
    const auto record = [&](AXClient::FocusedWindow focused) {
        return program.run([&](WindowManager& wm) {
            wm.recordAppHideFocusChange(focused);
            return wm.refreshing.appHideViews.at(key).at(777);
        });
    };
    // Nothing saved: nothing to note.
    program.run([&](WindowManager& wm) {
        wm.recordAppHideFocusChange({Outcome::window, first});
        return wm.refreshing.appHideViews.empty();
    });
    program.run([&](WindowManager& wm) {
        wm.refreshing.appHideViews[key][777] = AppHideView{};
        return true;
    });
    EXPECT_FALSE(record({Outcome::unreadable, std::nullopt}).fallbackPID);
    auto view = record({Outcome::window, first});
    EXPECT_EQ(view.fallbackPID, std::optional<Pid>(501));
    EXPECT_EQ(view.fallbackFocus, std::optional(first));
    EXPECT_FALSE(view.focusChanged);
    EXPECT_FALSE(record({Outcome::window, first}).focusChanged);
    EXPECT_FALSE(record({Outcome::none, std::nullopt}).focusChanged);
    // Both elements have pid 501, so the change is seen in the element, not the process.
    EXPECT_TRUE(record({Outcome::window, second}).focusChanged);
}

}  // namespace
}  // namespace kestrune
