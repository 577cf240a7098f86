/*
 * Scans a simulated desktop and checks how each window found is judged for tiling, then that a
 * refresh sorts windows into the canvas's tiled and floating lists to match. The tests edit the
 * simulated world's state, or add faults to its accessibility calls, and must do so before the
 * scan or refresh that reads them. The last test follows a slow application instead: its window
 * read fails to deliver, and that has to leave one pending refresh timed to the application's
 * retry.
 */
#include "tests/Kestrune/Reconcile/StripFixture.hpp"

#include <set>
#include <utility>

namespace kestrune {
namespace {

using Tileability = WindowAdmission::PhysicalTileability;

// An unknown answer is kept apart from a no. A failed settable read gives deferred for either
// attribute, while a definite no means reject for position but floatOnly for size. Window 201 has
// no settable answer turned off, so its second desktop alone accounts for its reject.
TEST(LiveScan, TileabilityFollowsTheSettableReadsAndTheDesktopCount) {
    StripProgram program;
    struct Row {
        WindowNumber id;
        const char* shows;
        Tileability expected;
    };
    const Row rows[] = {
        {201, "on two desktops", Tileability::reject},
        {202, "position settable unknown", Tileability::deferred},
        {203, "position not settable", Tileability::reject},
        {204, "size settable unknown", Tileability::deferred},
        {205, "both settable", Tileability::eligible},
        {206, "size not settable", Tileability::floatOnly},
    };
    program.open(201, "a");
    program.open(202, "b");
    program.open(203, "c", Rect{160, 120, 700, 600}, {{"AXPosition", false}});
    program.open(204, "d");
    program.open(205, "e");
    program.open(206, "f", Rect{160, 120, 700, 600}, {{"AXSize", false}});
    // open() takes no desktop list, so 201 gets its second desktop here, after it exists. Desktop
    // 7 belongs to no display of the scenario.
    for (auto& window : program.world.state().apps.front().windows)
        if (window.id == 201) window.spaces = {1, 7};
    // Each fault names one window and one attribute: 202 still gets an answer for its size and 204
    // for its position, so one failed read is enough to defer a window.
    program.addFault(axFault("ax.isAttributeSettable", {{"window", "202"}, {"attribute", "AXPosition"}}, "error:-25204"));
    program.addFault(axFault("ax.isAttributeSettable", {{"window", "204"}, {"attribute", "AXSize"}}, "error:-25204"));

    const auto scan = program.withCanvasNow([](WindowManager& wm, auto&, auto&) {
        return wm.scanLiveWindows(1, {}, nullptr, nullptr);
    });
    std::map<WindowNumber, Tileability> found;
    for (const LiveEntry& entry : scan.live) found[entry.wid] = entry.tileability;
    for (const Row& row : rows) {
        // The map lookup below would insert a default value for a window the scan missed, so
        // presence is asserted first.
        ASSERT_TRUE(found.count(row.id)) << row.shows;
        EXPECT_EQ(found[row.id], row.expected) << row.shows;
    }
    // Rejected windows stay in the live list and count toward the desktop, 201 and 203 included.
    EXPECT_EQ(scan.onSpace, static_cast<std::int64_t>(scan.live.size()));
    EXPECT_EQ(scan.apps, 1);
}

// Window 101 keeps both attributes settable and 102 loses its size, so two windows of one
// accessory application must get different verdicts.
TEST(LiveScan, AnAccessoryApplicationsWindowIsJudgedByItsOwnWritability) {
    StripProgram program;
    auto& editor = program.world.state().apps.front();
    editor.policy = ActivationPolicy::accessory;
    for (auto& window : editor.windows) {
        if (window.id == 101) window.frame = Rect{40, 60, 800, 600};  // the main window
        if (window.id == 102) window.settable["AXSize"] = false;
    }
    const auto scan = program.withCanvasNow([](WindowManager& wm, auto&, auto&) {
        return wm.scanLiveWindows(1, {}, nullptr, nullptr);
    });
    std::map<WindowNumber, Tileability> found;
    for (const LiveEntry& entry : scan.live) found[entry.wid] = entry.tileability;
    EXPECT_EQ(found[101], Tileability::eligible) << "movable and resizable main window";
    EXPECT_EQ(found[102], Tileability::floatOnly) << "size not settable";

    // The verdicts must also reach the canvas: the eligible window ends in the tiled list, the
    // floatOnly one in the floating list.
    program.refresh();
    const auto [tiled, floating] = program.withCanvas([](WindowManager&, auto& canvas, auto&) {
        std::set<WindowNumber> tiled, floating;
        for (const auto& window : canvas->tiledWindows()) tiled.insert(window->windowID);
        for (const auto& window : canvas->floatingWindows()) floating.insert(window->windowID);
        return std::pair(tiled, floating);
    });
    EXPECT_TRUE(tiled.count(101));
    EXPECT_TRUE(floating.count(102));
}

// No row turns off a settable attribute of 102, yet it tiles in the last row alone, where a
// minimize button and an enabled zoom button are both present.
TEST(LiveScan, AnAccessoryApplicationsOtherWindowsTileOnlyWithMinimizeAndAnEnabledZoom) {
    using Buttons = std::vector<std::pair<const char*, bool>>;
    struct Row {
        Buttons buttons;  // of window 102: subrole, enabled
        bool tiles;
        const char* shows;
    };
    const Row rows[] = {
        {{{"AXCloseButton", true}}, false, "a close button only"},
        {{{"AXMinimizeButton", true}}, false, "no zoom button"},
        {{{"AXZoomButton", true}}, false, "no minimize button"},
        {{{"AXMinimizeButton", true}, {"AXZoomButton", false}}, false, "the zoom button disabled"},
        {{{"AXFullScreenButton", true}}, false, "a full-screen button only"},
        {{{"AXCloseButton", true}, {"AXMinimizeButton", true}, {"AXZoomButton", true}}, true, "both"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Buttons are appended to a window's children and the canvas keeps its windows, so a new
        // program per row stops one row from leaking into the next.
        StripProgram program;
        auto& editor = program.world.state().apps.front();
        editor.policy = ActivationPolicy::accessory;
        for (auto& window : editor.windows) {
            // The three windows get one size and differ in x alone: 40, 80 and 120 for 101, 102
            // and 103. What separates them is then their buttons and which of them is main.
            window.frame = Rect{40.0 * static_cast<double>(window.id - 100), 60, 800, 600};
            // The main window (101) has a close button only: being main is enough.
            const Buttons buttons = window.id == 102 ? row.buttons : Buttons{{"AXCloseButton", true}};
            for (const auto& [subrole, enabled] : buttons) {
                sim::ElementState button;
                button.role = "AXButton";
                button.subrole = subrole;
                button.attributes["AXEnabled"] = JSONValue(enabled);
                window.children.push_back(button);
            }
        }
        program.refresh();
        const auto [tiled, floating] = program.withCanvas([](WindowManager&, auto& canvas, auto&) {
            std::set<WindowNumber> tiled, floating;
            for (const auto& window : canvas->tiledWindows()) tiled.insert(window->windowID);
            for (const auto& window : canvas->floatingWindows()) floating.insert(window->windowID);
            return std::pair(tiled, floating);
        });
        EXPECT_TRUE(tiled.count(101));
        // Both lists are checked so that 102 is neither lost nor listed twice: a row that tiles
        // gives 1 and 0, the others 0 and 1.
        EXPECT_EQ(tiled.count(102), row.tiles ? 1u : 0u);
        EXPECT_EQ(floating.count(102), row.tiles ? 0u : 1u);
        EXPECT_TRUE(floating.count(103)) << "a close button only";
    }
}

TEST(Enumeration, ASlowApplicationArmsOneHealRefreshForItsRetry) {
    StripProgram program;
    program.addFault(axFault("ax.copyAttribute", {{"app", "501"}, {"attribute", "AXWindows"}}, "latency:0.3", 1));
    const auto armed = program.withCanvasNow([](WindowManager& wm, auto&, auto&) {
        const auto scan = wm.enumerateApplications(wm.context().axClient().candidateApplications(), true, std::set<SpaceId>{1});
        // The application keeps its entry in the result, but without a window list.
        EXPECT_FALSE(scan.entries.at(0).windows);
        const double until = wm.context().axClient().slowApps().at(501).until;
        // The deadline is taken from the client's slow-application record, so the refresh falls
        // when the time recorded there ends; 1e-9 absorbs rounding.
        EXPECT_TRUE(wm.refreshing.refreshDeadline && std::abs(*wm.refreshing.refreshDeadline - until) < 1e-9);
        // The pending item counts as the heal refresh because both fields hold the same work
        // value.
        EXPECT_TRUE(wm.focus.navHealRefresh && wm.refreshing.refreshWork &&
                    *wm.focus.navHealRefresh == *wm.refreshing.refreshWork);
        return *wm.refreshing.refreshDeadline;
    });
    // With a refresh pending, another enumeration arms nothing.
    program.withCanvasNow([&](WindowManager& wm, auto&, auto&) {
        // withCanvasNow stops the world once its lambda has returned, so the refresh armed above
        // is still pending here, and its deadline must stay exactly as it was.
        wm.enumerateApplications(wm.context().axClient().candidateApplications(), true, std::set<SpaceId>{1});
        EXPECT_EQ(wm.refreshing.refreshDeadline, armed);
        return true;
    });
}

}  // namespace
}  // namespace kestrune
