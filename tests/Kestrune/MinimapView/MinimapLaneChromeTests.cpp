/*
 * Tests what the lane minimap draws around its tiles and which strip actions it offers. A test
 * sets up a MinimapLaneScene through its model or view state, rebuilds when drawn nodes matter,
 * then reads those nodes, their frames on the board or the calls the scene records. Expected
 * frames are plain numbers because the scene's 576 points of content are drawn one to one. Nodes
 * are looked up again after a rebuild.
 */
#include "Kestrune/MenuBar/MinimapLaneTag.hpp"
#include "Kestrune/Views/UX.hpp"
#include "tests/Kestrune/MinimapView/MinimapLaneEditFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(MinimapLaneChrome, TheCardIsBrighterInTheActiveLaneAndCarriesTheCenteringCue) {
    MinimapLaneScene s;
    // Lane a is active in the scene and b is not, so b's card has the halved opacity. The
    // centering mode is set before the rebuild that draws the cue.
    s.model.editState([](MinimapState& state) { state.lanes[1].effectiveCentering = CenteringMode::fillToEdges; });
    s.rebuild();
    EXPECT_EQ(s.node("minimap-lane-card-a").node->backgrounds.front().fill, std::optional<ViewColor>(UX::white10));
    const ViewShape& inactive = s.node("minimap-lane-card-b").node->backgrounds.front();
    EXPECT_EQ(inactive.fill, std::optional<ViewColor>(withOpacity(UX::white10, 0.5)));
    EXPECT_EQ(inactive.cornerRadius, 8);
    const Rect cue = onBoard(s, "minimap-lane-cue-b");
    EXPECT_EQ(cue, onBoard(s, "minimap-lane-card-b")) << "the cue fills the card";
}

TEST(MinimapLaneChrome, TheViewportOutlineFollowsActivityContrastScrollAndTheStripDrag) {
    struct Case {
        bool active;
        bool increased;
        double width;
        double opacity;
    };
    // Increased contrast adds 0.5 to the line width in either state, but lifts the opacity from
    // 0.85 to 1 in the active lane and from 0.35 to 0.65 in an inactive one.
    for (const Case& c : {Case{true, false, 1.5, 0.85}, Case{true, true, 2, 1}, Case{false, false, 1, 0.35},
                          Case{false, true, 1.5, 0.65}}) {
        MinimapViewEnvironment environment;
        environment.increasedContrast = c.increased;
        MinimapLaneScene s;
        s.view->environment = environment;
        s.model.editState([&](MinimapState& state) {
            state.viewportWidth = 200;
            state.contentOrigin = -100;
            state.contentExtent = 576;
            state.lanes[1].isActive = c.active;
            state.lanes[1].scrollOffset = 50;
            state.lanes[1].rowHeight = 40;
        });
        s.rebuild();
        const auto span = s.node("minimap-lane-outline-b");
        const ViewShape& stroke = span.node->overlays.front();
        EXPECT_EQ(stroke.strokeWidth, c.width);
        EXPECT_EQ(stroke.stroke, std::optional<ViewColor>(ViewColor{1, 1, 1, c.opacity}));
        EXPECT_EQ(stroke.cornerRadius, 8 + c.width / 2);
        EXPECT_FALSE(span.node->allowsHitTesting);
        const double rowTop = minimapLaneRowSpans(s.model.state().lanes)[1].minY;
        // The left edge is the lane's scroll less the content's origin, 50 - (-100) = 150, and a
        // 40-point row inset by 3 above and below leaves 34. The stroke lies outside that area, so
        // a 1.5 line starts at 149.25 and makes the frame 201.5 wide.
        EXPECT_EQ(onBoard(s, "minimap-lane-outline-b"),
                  (Rect{150 - c.width / 2, rowTop + 3 - c.width / 2, c.width + 200, c.width + 34}))
            << c.active << c.increased;
    }

    MinimapLaneScene s;
    s.model.editState([](MinimapState& state) { state.viewportWidth = 1; });
    s.model.setStripDrag(StripReorderPreview{StripReorderRequest{{}, {}, {}, "c", std::nullopt}, -20, std::nullopt});
    s.rebuild();
    // Lane b is inactive at normal contrast, so its line is 1 wide: the 1-point viewport is raised
    // to 4 and the stroke makes it 5.
    EXPECT_EQ(onBoard(s, "minimap-lane-outline-b").width(), 5) << "a lane under 4 points wide still gets 4 + m";
    const double cTop = s.spans()[2].minY;
    EXPECT_EQ(onBoard(s, "minimap-lane-outline-c").minY(), cTop + 3 - 0.5 - 20) << "it moves with its dragged strip";
}

TEST(MinimapLaneChrome, TagsNeedACaptionAndADesktopAndKeepThePointerOnlyWhileUsable) {
    MinimapLaneScene s;
    const auto spans = s.spans();
    ASSERT_TRUE(spans[0].caption);
    const auto& tag = s.node(MinimapView::laneTagID("a"));
    EXPECT_EQ(onBoard(s, MinimapView::laneTagID("a")).origin, (Point{5, spans[0].caption->first}));
    // 566 is the board's 576 points less 5 at either end, matching the tag's x of 5.
    EXPECT_EQ(tag.node->maxWidth, std::optional<double>(566));
    EXPECT_EQ(tag.node->helpText, "Strip a");
    EXPECT_EQ(tag.node->accessibility.label, "Strip a");
    EXPECT_TRUE(tag.node->allowsHitTesting);
    EXPECT_EQ(tag.node->opacity, 1);

    // While strip c is dragged only its tag keeps the pointer.
    s.model.setStripDrag(StripReorderPreview{StripReorderRequest{{}, {}, {}, "c", std::nullopt}, 0, std::nullopt});
    s.rebuild();
    // The tags stay in the tree at opacity 0, so hit testing is set apart from visibility: a and b
    // give it up, while c, the drag's source, retains it.
    for (const char* lane : {"a", "b", "c"}) {
        const auto& shown = *s.node(MinimapView::laneTagID(lane)).node;
        EXPECT_EQ(shown.opacity, 0) << lane;
        EXPECT_TRUE(shown.accessibility.hidden) << lane;
        EXPECT_EQ(shown.allowsHitTesting, std::string(lane) == "c") << lane;
    }

    // An unnamed row has no caption and no tag; without a desktop no row has one.
    s.model.setStripDrag(std::nullopt);
    s.model.editState([](MinimapState& state) { state.lanes[1].tagMode = LaneName::TagMode::hidden; });
    s.rebuild();
    EXPECT_FALSE(s.find(MinimapView::laneTagID("b")));
    s.model.editState([](MinimapState& state) { state.spaceKey.reset(); });
    s.rebuild();
    EXPECT_FALSE(s.find(MinimapView::laneTagID("a")));
    EXPECT_TRUE(s.view->stripMenu(s.model.state().lanes[0]).items.empty());
}

TEST(MinimapLaneChrome, TheTagsMenuStateIsTheManagersWithoutItsPreferredAppElseTheLanes) {
    MinimapLaneScene s;
    std::vector<std::string> performed;
    s.model.onLaneAction = [&](const SpaceKey& key, const std::string& lane, MinimapLaneAction action) {
        performed.push_back(key.text() + " " + lane + " " + std::to_string(static_cast<int>(action.kind)));
    };
    // A copy: the edits reach make() through its argument and leave the model's lane alone. One of
    // b's two windows gets a bundle id, which is why the app list has one entry.
    MinimapLane lane = s.model.state().lanes[1];
    lane.storedName = "Mine";
    lane.icon = "star";
    lane.items[0].bundleID = "com.example.mail";
    lane.items[0].appName = "Mail";
    StripMenuState own = MinimapLaneTag::make(lane, s.model, SpaceKey{"D1", 100});
    EXPECT_EQ(own.name, "Strip b");
    EXPECT_EQ(own.storedName, std::optional<std::string>("Mine"));
    EXPECT_EQ(own.icon, std::optional<std::string>("star"));
    EXPECT_EQ(own.apps, (std::vector<LaneName::App>{{"com.example.mail", "Mail"}})) << "windows without a bundle id are left out";
    EXPECT_FALSE(own.canMakeSmart);
    own.perform(MinimapLaneAction::sort());
    EXPECT_EQ(performed, (std::vector<std::string>{"D1:100 b 4"}));

    // Window 3 is the first window of lane b: the manager is asked by window, not by lane id. Its
    // name and canMakeSmart are taken over, but the preferred app is dropped. With no windows in
    // the lane, the state falls back to the lane's own name.
    s.model.stripMenu = [](WindowNumber window) -> std::optional<StripMenuState> {
        if (window != 3) return std::nullopt;
        StripMenuState answered;
        answered.name = "Managed";
        answered.preferredApp = "com.example.mail";
        answered.canMakeSmart = true;
        return answered;
    };
    const StripMenuState managed = MinimapLaneTag::make(lane, s.model, SpaceKey{"D1", 100});
    EXPECT_EQ(managed.name, "Managed");
    EXPECT_TRUE(managed.canMakeSmart);
    EXPECT_FALSE(managed.preferredApp);
    lane.items.clear();
    EXPECT_EQ(MinimapLaneTag::make(lane, s.model, SpaceKey{"D1", 100}).name, "Strip b") << "no window to ask about";
}

TEST(MinimapLaneChrome, TheSnapshotNamesEveryShownStripUnlessAnotherDragOrResizeRuns) {
    MinimapLaneScene s;
    const auto spans = s.spans();
    const auto snapshot = s.view->stripReorderDrag("b", spans, 576);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->request.key, (SpaceKey{"D1", 100}));
    EXPECT_EQ(snapshot->request.visible, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(snapshot->request.members.at("c"), (std::vector<WindowNumber>{5, 6}));
    EXPECT_EQ(snapshot->request.source, "b");
    EXPECT_FALSE(snapshot->request.before);
    EXPECT_EQ(snapshot->rows[2], (Rect{0, spans[2].minY, 576, spans[2].endY - spans[2].minY}));
    EXPECT_EQ(snapshot->startY, 0);

    struct Case {
        const char* during;
        std::function<void(MinimapLaneScene&)> start;
    };
    for (const Case& c : std::vector<Case>{
             {"one lane", [](MinimapLaneScene& t) { t.model.editState([](MinimapState& st) { st.lanes.resize(1); }); }},
             {"a tile drag", [](MinimapLaneScene& t) { t.model.setDraggingIndex(0); }},
             {"a chip drag", [](MinimapLaneScene& t) { t.view->state.draggingMinimizedID = 9; }},
             {"a tile resize", [](MinimapLaneScene& t) { t.view->state.resizingIndex = 2; }},
             {"no desktop", [](MinimapLaneScene& t) { t.model.editState([](MinimapState& st) { st.spaceKey.reset(); }); }},
         }) {
        MinimapLaneScene t;
        c.start(t);
        // Both ways to move a strip are tried under the same condition: the drag gets no snapshot
        // and the accessibility action sends no reorder. The spans come from the first scene,
        // whose rows match those t was built with.
        EXPECT_FALSE(t.view->stripReorderDrag("b", spans, 576)) << c.during;
        t.calls.clear();
        t.host.performAccessibilityAction("minimap-window-3", "Move Strip Up");
        EXPECT_TRUE(t.callsLike("reorder").empty()) << c.during;
    }
}

TEST(MinimapLaneChrome, MoveActionsStepTheStripOneRowUnlessItIsAtTheEdge) {
    struct Case {
        WindowNumber tile;
        const char* action;
        std::vector<std::string> reorder;
    };
    // A request names the strip to land in front of, so a step down skips the next strip: a goes
    // below b by going before c, and b goes below c by going before the end. At the top or bottom
    // the action still exists and reports success, but sends no reorder.
    for (const Case& c : std::vector<Case>{{3, "Move Strip Up", {"reorder b before a step"}},
                                           {3, "Move Strip Down", {"reorder b before end step"}},
                                           {1, "Move Strip Down", {"reorder a before c step"}},
                                           {1, "Move Strip Up", {}},
                                           {6, "Move Strip Down", {}}}) {
        MinimapLaneScene s;
        ASSERT_TRUE(s.host.performAccessibilityAction("minimap-window-" + std::to_string(c.tile), c.action));
        EXPECT_EQ(s.callsLike("reorder"), c.reorder) << c.tile << " " << c.action;
    }
    // A strip or lane-height drag under way does not stop them.
    MinimapLaneScene s;
    s.model.setLaneHeightDrag(MinimapLaneHeightDrag{SpaceKey{"D1", 100}, "a", 0.5, 50, std::nullopt});
    s.model.setStripDrag(StripReorderPreview{StripReorderRequest{{}, {}, {}, "c", std::nullopt}, 0, std::nullopt});
    s.rebuild();
    s.host.performAccessibilityAction("minimap-window-5", "Move Strip Up");
    // Window 5 is in c, the very strip the drag preview names as its source, and the step still
    // goes out.
    EXPECT_EQ(s.callsLike("reorder"), (std::vector<std::string>{"reorder c before b step"}));
}

}  // namespace
}  // namespace kestrune
