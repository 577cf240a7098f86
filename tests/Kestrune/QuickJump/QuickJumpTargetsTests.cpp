/*
 * Checks which windows a jump snapshot offers, how a target behaves once the model has moved on,
 * and when a switcher card still counts as valid. JumpProgram builds a known canvas, and
 * `snapshot` captures targets whose `valid` and `select` callbacks are used later, after the test
 * has changed the model. Targets fall into a lane list and an auxiliary list, and selecting one
 * focuses the window, calls a hook or works through the zoom overview. The validity tests build
 * cards from the managed records and judge the same card again as the simulated world changes.
 */
#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// Quick jump's snapshot of a desktop: lane lists and auxiliary targets, the
// titles, the checks a target makes when used, and where its select goes.

namespace kestrune {
namespace {

// Thirty keys, 0 to 29, against at most six targets in a snapshot here.
std::set<int> allJumpKeys() {
    std::set<int> keys;
    for (int i = 0; i < 30; ++i) keys.insert(i);
    return keys;
}

// Display A: 11, a stack of 12 and 13 (untitled), 14, and the float 15.
std::string jumpScenario() {
    // Adds three windows to the shared scenario by text insertion. The entry in `after` must occur
    // in managerScenario character for character, with its trailing comma, because the insertion
    // point is counted from there and the new entries continue the same JSON array.
    std::string scenario = managerScenario;
    const std::string after = R"({ "id": 12, "element": 2, "title": "todo.md", "frame": [800, 60, 700, 600] },)";
    scenario.insert(scenario.find(after) + after.size(),
                    R"(
        { "id": 13, "element": 4, "title": "", "frame": [900, 80, 600, 600] },
        { "id": 14, "element": 5, "title": "plan.md", "frame": [1000, 100, 500, 600] },
        { "id": 15, "element": 6, "title": "float.md", "frame": [1100, 120, 400, 300] },)");
    return scenario;
}

class JumpProgram : public RecordingProgram {
public:
    JumpProgram() : RecordingProgram("", {}, jumpScenario()) {
        // The canvas exists only after this refresh, so it must run before the model is edited
        // below.
        refresh();
        world.state().pointer = Point{300, 300};
        run([](WindowManager& wm) {
            auto& canvas = *wm.model.canvases.at(SpaceKey{displayA, 1});
            // Sorting by window ID fixes the column order as 11 to 15, whatever order the refresh
            // found the windows in; the expected lists rely on it.
            std::sort(canvas.windows.begin(), canvas.windows.end(),
                      [](const auto& a, const auto& b) { return a->windowID < b->windowID; });
            canvas.stackOf[12] = StackID("pair");
            canvas.stackOf[13] = StackID("pair");
            for (const auto& w : canvas.windows)
                if (w->windowID == 15) w->setFloating(true);
            return true;
        });
    }
    // Returns 0 when nothing is focused, a number none of the windows here has.
    WindowNumber focusedID(const char* display) {
        auto window = canvasOf(display)->focusedWindow();
        return window ? window->windowID : 0;
    }
    // Searches display A only and returns null for an unknown window, so a caller that
    // dereferences the result needs the window to be on that canvas still.
    std::shared_ptr<ManagedWindow> member(WindowNumber id) {
        for (const auto& window : canvasOf(displayA)->windows)
            if (window->windowID == id) return window;
        return nullptr;
    }
    // An empty `hook` leaves selecting to the manager. The last argument is a check that always
    // holds here, so no target is turned down because of it.
    std::optional<QuickJumpSnapshot> snapshot(std::function<void(WindowNumber)> hook = {}) {
        return run([&](WindowManager& wm) {
            return wm.quickJumpTargets(displayA, 1, allJumpKeys(), hook, [] { return true; });
        });
    }
    // Splits the entries by their auxiliary flag and keeps their order within each list, so the
    // tests check order as well as membership.
    static std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>> lists(const QuickJumpSnapshot& s) {
        std::vector<std::uint32_t> lane, auxiliary;
        for (const auto& entry : s.map.entries) (entry.auxiliary ? auxiliary : lane).push_back(entry.id);
        return {lane, auxiliary};
    }
};

TEST(QuickJumpTargets, LaneListInColumnOrderAndTheRestAuxiliary) {
    JumpProgram program;
    const auto snapshot = program.snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->key, (SpaceKey{displayA, 1}));
    const auto [lane, auxiliary] = JumpProgram::lists(*snapshot);
    // The two members of the stack are listed one by one, not as a single entry for the pair.
    EXPECT_EQ(lane, (std::vector<std::uint32_t>{11, 12, 13, 14}));
    EXPECT_EQ(auxiliary, (std::vector<std::uint32_t>{15}));
    EXPECT_EQ(snapshot->targets.at(11).title, "notes.md");
    EXPECT_EQ(snapshot->targets.at(13).title, "Editor") << "an empty title falls back to the application's name";
    EXPECT_TRUE(snapshot->targets.at(11).valid());
    EXPECT_TRUE(snapshot->validContext());

    // No snapshot for a desktop without a canvas or one that is not ordinary.
    EXPECT_FALSE(program.run([](WindowManager& wm) {
        return wm.quickJumpTargets(displayA, 3, allJumpKeys(), {}, [] { return true; }).has_value();
    }));
}

TEST(QuickJumpTargets, MinimisedWindowsAreAuxiliaryAndFullScreenOnesAreLeftOut) {
    JumpProgram program;
    // 13 in full screen, its display back on Desktop 1.
    program.onLane([&] {
        // Entering full screen and returning to Desktop 1 sets up the world; the flags in the next
        // `run` then mark the same state in the model.
        program.world.setFullScreen(13, true);
        return program.world.switchDesktop(1);
    });
    program.run([](WindowManager& wm) {
        for (const auto& w : wm.model.canvases.at(SpaceKey{displayA, 1})->windows) {
            if (w->windowID == 14) w->minimized = true;
            if (w->windowID == 13) w->nativeFullscreenSuspended = true;
        }
        return true;
    });
    const auto snapshot = program.snapshot();
    ASSERT_TRUE(snapshot);
    const auto [lane, auxiliary] = JumpProgram::lists(*snapshot);
    EXPECT_EQ(lane, (std::vector<std::uint32_t>{11, 12}));
    // Minimized 14 moves from the lane list to the auxiliary one, ahead of the float 15.
    EXPECT_EQ(auxiliary, (std::vector<std::uint32_t>{14, 15}));
    EXPECT_EQ(snapshot->targets.count(13), 0u);
}

TEST(QuickJumpTargets, ATargetGoneFromItsCanvasIsInvalidAndInert) {
    JumpProgram program;
    const auto snapshot = program.snapshot();
    ASSERT_TRUE(snapshot);
    program.run([](WindowManager& wm) {
        // The snapshot was taken before this removal, so its target for 14 is stale. `valid` has
        // to consult the present canvas and not what was captured.
        wm.model.canvases.at(SpaceKey{displayA, 1})->removeWindow(14);
        // Puts the focus on 11, so that a `select` that still acted would be visible as a changed
        // focus.
        wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = 0;
        return true;
    });
    EXPECT_FALSE(snapshot->targets.at(14).valid());
    program.run([&](WindowManager&) {
        snapshot->targets.at(14).select();
        return true;
    });
    EXPECT_EQ(program.focusedID(displayA), 11u);
}

TEST(QuickJumpTargets, SelectFocusesOrHandsTheIdToTheHook) {
    JumpProgram program;
    std::vector<WindowNumber> hooked;
    // With a hook, `select` passes the ID on and leaves the focus alone; the snapshot taken later
    // without one moves the focus to 14 itself.
    const auto withHook = program.snapshot([&](WindowNumber id) { hooked.push_back(id); });
    program.run([&](WindowManager&) {
        withHook->targets.at(14).select();
        return true;
    });
    EXPECT_EQ(hooked, (std::vector<WindowNumber>{14}));
    EXPECT_NE(program.focusedID(displayA), 14u) << "the hook alone acts";

    const auto plain = program.snapshot();
    program.run([&](WindowManager&) {
        plain->targets.at(14).select();
        return true;
    });
    EXPECT_EQ(program.focusedID(displayA), 14u);
}

TEST(QuickJumpTargets, InsideTheZoomOverviewTilesJumpThereAndFloatsLeaveItFirst) {
    JumpProgram program;
    const auto snapshot = program.snapshot();
    program.run([&](WindowManager& wm) {
        // Builds an overview by hand with a single tile, for window 12. The float 15 has no tile,
        // which is what makes the two selections below behave differently.
        ZoomSession& session = wm.zoom.emplace();
        session.key = SpaceKey{displayA, 1};
        session.visible = Rect{0, 0, 1000, 800};
        session.layout.items = {ZoomOverview::Placed(12, LaneID(), Rect{100, 100, 200, 150})};
        snapshot->targets.at(12).select();
        return true;
    });
    const auto arrival = program.run([](WindowManager& wm) { return wm.zoom->arrival; });
    EXPECT_EQ(arrival, (ZoomSession::Arrival::Value{ZoomSession::Arrival::Focus{"jump", 12, std::nullopt}}))
        << "the overview flies to the window and leaves focusing it";
    // The jump to the tile must not have closed the overview; it only stored an arrival for it.
    EXPECT_TRUE(program.stepsStarting("exitZoom").empty());
    // The float cannot be reached inside the overview, so selecting it records one exit step and
    // the session is gone afterwards.
    program.now([&](WindowManager&) { snapshot->targets.at(15).select(); });
    EXPECT_EQ(program.stepsStarting("exitZoom auxiliary jump").size(), 1u);
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.zoom.has_value(); }));
}

TEST(QuickJumpTargets, UtilityTargetsOnlyOnTheCurrentDesktopAndNeverOverACanvasWindow) {
    JumpProgram program;
    int selected = 0;
    program.run([&](WindowManager& wm) {
        wm.collaborators.utilityJumpTargets = [&](const DisplayInfo&) {
            std::map<WindowNumber, QuickJumpTarget> targets;
            // The number clashes with a canvas window. The canvas window wins and keeps its title,
            // and the 100 would stand out in the total if the wrong callback ran.
            targets[11] = QuickJumpTarget{"clash", [] { return true; }, [&] { selected += 100; }};
            targets[900] = QuickJumpTarget{"Preferences", [] { return true; }, [&] { ++selected; }};
            return targets;
        };
        return true;
    });
    const auto snapshot = program.snapshot();
    ASSERT_TRUE(snapshot);
    const auto [lane, auxiliary] = JumpProgram::lists(*snapshot);
    // Utility targets join the auxiliary list, after the float in this case.
    EXPECT_EQ(auxiliary, (std::vector<std::uint32_t>{15, 900}));
    EXPECT_EQ(snapshot->targets.at(11).title, "notes.md");
    EXPECT_EQ(snapshot->targets.at(900).title, "Preferences");
    program.run([&](WindowManager&) {
        snapshot->targets.at(900).select();
        return true;
    });
    EXPECT_EQ(selected, 1);

    std::vector<WindowNumber> hooked;
    // The hook also takes over for utility targets: 900 goes to it and the target's own callback
    // stays unused, so the total remains 1.
    const auto withHook = program.snapshot([&](WindowNumber id) { hooked.push_back(id); });
    program.run([&](WindowManager&) {
        withHook->targets.at(900).select();
        return true;
    });
    EXPECT_EQ(hooked, (std::vector<WindowNumber>{900}));
    EXPECT_EQ(selected, 1);

}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// A switcher card for window `id` of the editor, from its managed record.
SwitcherTarget cardFor(JumpProgram& program, WindowNumber id, const char* display, std::optional<SpaceId> space) {
    // The element is copied from the managed record so that the card and the canvas agree on it.
    // `member` returns null once the window has left the canvas, so cards must be built before any
    // removal.
    const auto managed = program.member(id);
    return program.run([&](WindowManager& wm) {
        SwitcherTarget target;
        target.window.app = *wm.context().host().workspace().application(501);
        target.window.element = managed->element;
        target.window.windowID = id;
        target.display = *displayInfoForUUID(wm.context().displayModel(), display);
        target.spaceID = space;
        return target;
    });
}

TEST(QuickJumpValidity, ACardIsValidOnlyWhereItsWindowReallyIs) {
    JumpProgram program;
    // Judges the card against the world and model of the moment, so the same card can change its
    // verdict between calls.
    auto valid = [&](const SwitcherTarget& target) {
        return program.run([&](WindowManager& wm) { return wm.isQuickJumpTargetValid(target); });
    };
    EXPECT_TRUE(valid(cardFor(program, 12, displayA, 1)));
    EXPECT_FALSE(valid(cardFor(program, 12, displayB, 2))) << "another desktop than the canvas's";
    EXPECT_TRUE(valid(cardFor(program, 12, displayA, std::nullopt))) << "no Space: the element alone decides";

    // Only the application and the utility flag are set, which shows that these two are enough.
    SwitcherTarget utility;
    utility.window.app = cardFor(program, 12, displayA, 1).window.app;
    utility.window.isUtility = true;
    EXPECT_TRUE(valid(utility)) << "a utility window needs no element and no Space";

    SwitcherTarget elementless = cardFor(program, 12, displayA, std::nullopt);
    elementless.window.element.reset();
    EXPECT_FALSE(valid(elementless));

    // Full screen: valid only while the window is on that full-screen desktop.
    SwitcherTarget fullscreen = cardFor(program, 14, displayA, 3);
    fullscreen.isFullscreen = true;
    EXPECT_FALSE(valid(fullscreen));
    program.world.window(14).window->spaces = {3};
    EXPECT_TRUE(valid(fullscreen));

    // No canvas holds it and the window server puts it on a user and a full-screen desktop.
    program.world.window(14).window->spaces = {1, 3};
    program.run([](WindowManager& wm) {
        wm.model.canvases.at(SpaceKey{displayA, 1})->removeWindow(14);
        return true;
    });
    // Copied from the earlier card because 14 is no longer on the canvas, where `cardFor` would
    // look for it. With no canvas to confirm the place, the window server's list decides: {1, 3}
    // is ambiguous and fails, {1} alone passes.
    SwitcherTarget twoDesktops = fullscreen;
    twoDesktops.isFullscreen = false;
    twoDesktops.spaceID = 1;
    EXPECT_FALSE(valid(twoDesktops));
    program.world.window(14).window->spaces = {1};
    EXPECT_TRUE(valid(twoDesktops)) << "on the user desktop alone, not full screen";

    // A quit application invalidates every card.
    program.world.app(501)->terminated = true;
    EXPECT_FALSE(valid(cardFor(program, 12, displayA, 1)));
}

}  // namespace
}  // namespace kestrune
