/*
 * These tests cover reorder requests, which carry a picture of the desktop as some interface last
 * drew it: the strips shown, their members, the strip to move and the one it should land before. A
 * request is applied only while that picture still matches the canvas, so most tests build one
 * with `liveRequest`, change the request or the desktop, and ask `canStripReorder` and
 * `applyStripReorder`. The rest check what the order menu, the switcher and the desktop content
 * report about strips. Nearly all start from `requestStrips`, whose "gap" strip is in `laneOrder`
 * but is not occupied.
 */
#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "Kestrune/Lanes/LaneMoves.hpp"

#include <functional>

namespace kestrune {
namespace {

const SpaceKey requestKey{laneDisplay, 1};

/// top (11), a strip of a hidden window (14, so not occupied), middle (12) and bottom (13).
void requestStrips(LanesProgram& program, WindowNumber focused = 11) {
    // Hidden before the strips are laid out, because the focus is stored as an index into the
    // tiled windows. With 14 already out of that list, 12 is at index 1; if it were hidden
    // afterwards, the index would have counted it.
    program.hideByApp(14);
    program.strips({{"top", {11}}, {"gap", {14}}, {"middle", {12}}, {"bottom", {13}}}, focused);
}

/// What an interface drawn now would ask: `source` before `before`.
StripReorderRequest liveRequest(const std::string& source, std::optional<std::string> before) {
    // The picture leaves out "gap" and window 14, since only occupied strips are shown. An empty
    // `before` means the end of the list.
    return {requestKey, {"top", "middle", "bottom"}, {{"top", {11}}, {"middle", {12}}, {"bottom", {13}}}, source,
            std::move(before)};
}

std::vector<std::string> occupiedLanesOf(LanesProgram& program) {
    std::vector<std::string> out;
    for (const LaneID& lane : program.canvas()->occupiedLanes()) out.push_back(lane.raw);
    return out;
}

TEST(StripRequests, AStaleOrRefusedRequestIsNotApplied) {
    struct Case {
        const char* what;
        std::function<void(StripReorderRequest&, LanesProgram&)> change;
        bool dragged = false;
    };
    const std::vector<Case> cases = {
        {"the shown strips in another order",
         [](StripReorderRequest& r, LanesProgram&) { r.visible = {"middle", "top", "bottom"}; }},
        {"one strip's members differ", [](StripReorderRequest& r, LanesProgram&) { r.members["bottom"] = {13, 14}; }},
        {"the desktop was switched",
         [](StripReorderRequest&, LanesProgram& p) { p.world.state().displays[0].current = 2; }},
        {"an unknown desktop", [](StripReorderRequest& r, LanesProgram&) { r.key.spaceID = 9; }},
        {"dragged while dragging is off",
         [](StripReorderRequest&, LanesProgram& p) {
             // The setting refuses only requests marked as dragged, which is why this case sets
             // `dragged` as well.
             p.run([](WindowManager& wm) { return (wm.settings().defaults()->setObject("dragReorder", false), true); });
         },
         true},
        {"a window being sent",
         [](StripReorderRequest&, LanesProgram& p) {
             p.run([](WindowManager& wm) { return wm.desktops.isSendingWindow = true; });
         }},
        {"no new order",
         [](StripReorderRequest& r, LanesProgram&) {
             // In top, middle, bottom, "middle" already stands right before "bottom", so the
             // request is valid but would change nothing, and that counts as a refusal.
             r.source = "middle";
             r.before = "bottom";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        requestStrips(program);
        // Moving "bottom" before "top" would be accepted on this desktop, so a refusal comes from
        // the one thing the case changes.
        StripReorderRequest request = liveRequest("bottom", "top");
        const auto before = program.laneIDs();
        c.change(request, program);
        EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.canStripReorder(request, c.dragged); }));
        // Applying must refuse by itself and not count on the caller having asked
        // `canStripReorder` first.
        EXPECT_FALSE(program.now([&](WindowManager& wm) { return wm.applyStripReorder(request, c.dragged); }));
        EXPECT_EQ(program.laneIDs(), before);
        EXPECT_FALSE(program.takeNote());
    }
}

TEST(StripRequests, AMenuRequestIsAcceptedWhereADragIsNotAndKeepsTheFocus) {
    LanesProgram program;
    requestStrips(program, 12);
    program.run([](WindowManager& wm) { return (wm.settings().defaults()->setObject("dragReorder", false), true); });
    const StripReorderRequest request = liveRequest("bottom", "top");
    // The same request gets two answers with dragging off: the drag is refused and the menu's
    // request is accepted.
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.canStripReorder(request, true); }));
    EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.canStripReorder(request, false); }));
    EXPECT_TRUE(program.now([&](WindowManager& wm) { return wm.applyStripReorder(request, false); }));
    EXPECT_EQ(occupiedLanesOf(program), (std::vector<std::string>{"bottom", "top", "middle"}));
    EXPECT_EQ(program.focusedID(), 12u);

    // The desktop now shows bottom, top, middle, while the request still describes top, middle,
    // bottom. A request sent twice is therefore applied once.
    StripReorderRequest stale = request;
    EXPECT_FALSE(program.now([&](WindowManager& wm) { return wm.applyStripReorder(stale, false); }))
        << "the same request again no longer matches the desktop";
}

TEST(StripRequests, ATallWindowKeepsItsStripOutOfTheMiddle) {
    LanesProgram program;
    requestStrips(program);
    const DisplayInfo shown = program.display();
    program.run([&](WindowManager& wm) {
        // 2 more than a tile's cross size, so 13 fits only in the first or last occupied strip.
        LanesProgram::windowIn(wm, 13)->minCross =
            LaneMoves::tileCross(shown, currentLayoutConfiguration(wm.settings())) + 2;
        return true;
    });
    // Before "middle" gives top, bottom, middle and puts 13 in the middle, so it is refused.
    // Before "top" gives bottom, top, middle, where 13 comes first, so it is accepted.
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.canStripReorder(liveRequest("bottom", "middle"), false); }));
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.canStripReorder(liveRequest("bottom", "top"), false); }));
}

TEST(StripRequests, TheOrderMenuOffersOnlyTheStepsThatApply) {
    LanesProgram program;
    requestStrips(program);
    const auto top = program.run([](WindowManager& wm) { return wm.stripOrderMenuState(11); });
    ASSERT_TRUE(top);
    EXPECT_FALSE(top->up);
    ASSERT_TRUE(top->down);
    // One step down from the first of three rows passes "middle" and lands before "bottom". The
    // menu's request already carries the members, so it can be applied as it stands.
    EXPECT_EQ(top->down->before, std::optional<std::string>("bottom"));
    EXPECT_EQ(top->down->members.at("bottom"), (std::vector<WindowNumber>{13}));
    const auto bottom = program.run([](WindowManager& wm) { return wm.stripOrderMenuState(13); });
    ASSERT_TRUE(bottom && bottom->up);
    EXPECT_FALSE(bottom->down);
    EXPECT_EQ(bottom->up->before, std::optional<std::string>("middle"));
    // The request taken from the menu state is applied unchanged, which shows that it matches the
    // live desktop.
    EXPECT_TRUE(program.now([&](WindowManager& wm) { return wm.applyStripReorder(*bottom->up, false); }));
    EXPECT_EQ(occupiedLanesOf(program), (std::vector<std::string>{"top", "bottom", "middle"}));

    LanesProgram one;
    // With one occupied strip there is nothing to reorder, and the empty "gap" does not count as a
    // second, so there is no menu state at all.
    one.strips({{"top", {11, 12, 13, 14}}, {"gap", {}}}, 11);
    EXPECT_FALSE(one.run([](WindowManager& wm) { return wm.stripOrderMenuState(11); }));
}

TEST(StripRequests, TheSwitcherListsStripsAndPlacesItsWindows) {
    LanesProgram program;
    requestStrips(program);
    program.run([](WindowManager& wm) {
        LanesProgram::canvasIn(wm)->laneCentering[LaneID("middle")] = CenteringMode::fillToEdges;
        return true;
    });
    // Titles number the occupied strips, so "middle" is "Strip 2" although "gap" lies above it in
    // `laneOrder`. The last two values are the centering in effect and the strip's own override:
    // "top" has no override and shows the global mode.
    const auto lanes = program.run([](WindowManager& wm) { return wm.switcherLanes(laneDisplay, 1); });
    ASSERT_EQ(lanes.size(), 3u);
    EXPECT_EQ(lanes[0], (SwitcherLane{"top", "Strip 1", {11}, CenteringMode::alwaysCenter, std::nullopt}));
    EXPECT_EQ(lanes[1], (SwitcherLane{"middle", "Strip 2", {12}, CenteringMode::fillToEdges, CenteringMode::fillToEdges}));
    EXPECT_EQ(lanes[2].windowIDs, (std::vector<WindowNumber>{13})) << "the hidden window tiles in no strip";
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.switcherLanes(laneDisplay, 2); }).empty());

    const auto listed = [](WindowNumber id, Pid pid) {
        SwitcherWindow window;
        window.windowID = id;
        window.app.pid = pid;
        return window;
    };
    // Window numbers are matched together with their process. 12 is listed under 777 but the
    // canvas has it under 501, so it is left out; 13 is placed by its 501 entry, at index 2
    // counted from 0.
    const std::vector<SwitcherWindow> windows = {listed(11, 501), listed(12, 777), listed(13, 501), listed(13, 777)};
    EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.laneIndexByWindow(laneDisplay, 1, windows); }),
              (std::map<WindowNumber, std::int64_t>{{11, 0}, {13, 2}}))
        << "12 now belongs to another application; a number listed twice counts once";

    LanesProgram one;
    one.strips({{"top", {11, 12, 13, 14}}}, 11);
    // A desktop with a single strip yields no indices, even for windows that belong to it.
    EXPECT_TRUE(one.run([&](WindowManager& wm) { return wm.laneIndexByWindow(laneDisplay, 1, windows); }).empty());
}

// The desktop card lays a desktop of several strips out one row per strip.
TEST(StripRequests, ADesktopsCachedContentCarriesEachWindowsStrip) {
    LanesProgram program;
    requestStrips(program);
    const DisplayInfo display = program.display();
    const auto lanes = program.run([&](WindowManager& wm) {
        DesktopContent content;
        // 99 is in the cached content but not on the canvas, so its preview must come through with
        // no strip instead of being dropped or given strip 0.
        for (const WindowNumber id : {11, 12, 13, 99}) {
            SwitcherWindow window;
            window.windowID = id;
            window.app.pid = 501;
            content.windows.push_back(window);
        }
        // The content is put in the cache by hand under the desktop's id, so the snapshot adds the
        // strip indices to windows it did not get from a refresh.
        wm.model.spaceContent[1] = content;
        std::map<WindowNumber, std::optional<std::int64_t>> out;
        for (const MinimapPreviewWindow& window : wm.desktopContentSnapshot(display, 1)) out[window.id] = window.lane;
        return out;
    });
    EXPECT_EQ(lanes, (std::map<WindowNumber, std::optional<std::int64_t>>{{11, 0}, {12, 1}, {13, 2}, {99, std::nullopt}}));
}

// `stepped` works on the request alone, with no program running: true steps down, false steps up,
// and no result means that the strip cannot move that way or is not among the visible ones.
TEST(StripRequests, SteppedRequestsMoveOneRow) {
    const StripReorderRequest base = liveRequest("middle", std::nullopt);
    EXPECT_EQ(base.stepped(false)->before, std::optional<std::string>("top"));
    EXPECT_EQ(base.stepped(true)->before, std::nullopt) << "below the last row: to the end";
    EXPECT_FALSE(liveRequest("top", std::nullopt).stepped(false));
    EXPECT_EQ(liveRequest("top", std::nullopt).stepped(true)->before, std::optional<std::string>("bottom"));
    EXPECT_FALSE(liveRequest("bottom", std::nullopt).stepped(true));
    EXPECT_FALSE(liveRequest("elsewhere", std::nullopt).stepped(true));
    // Four strips: down from the second lands before the fourth, whatever `before` was.
    StripReorderRequest four;
    four.visible = {"A", "B", "C", "D"};
    four.source = "B";
    four.before = "A";
    // "B" passes "C" and so lands before "D". From "C", one step down passes the last row, leaving
    // `before` empty, and one step up lands before "B".
    EXPECT_EQ(four.stepped(true)->before, std::optional<std::string>("D"));
    four.source = "C";
    EXPECT_EQ(four.stepped(true)->before, std::nullopt);
    EXPECT_EQ(four.stepped(false)->before, std::optional<std::string>("B"));
}

}  // namespace
}  // namespace kestrune
