/*
 * Checks the geometry, pointer handling and upkeep of the minimap's root view without comparing
 * pixels. Each test sets up a MinimapViewScene, changes its model or the view's state, calls
 * rebuild, and then finds the placed nodes by id to read their frames. Pointer events go in
 * through send and drag. The scene records the callbacks they cause as strings in s.calls, so a
 * test can compare the exact sequence, and calls are cleared between steps to see one step alone.
 */
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Views/UX.hpp"
#include "tests/Kestrune/MinimapView/MinimapViewFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

using RootKind = PanelPointerEvent::Kind;

TEST(MinimapRoot, TheArrangementFollowsTheBoardHeightTheAxisAndTheCollapsedFlag) {
    struct Row {
        const char* shows;
        bool lanesEnabled;
        double lanePreview;
        bool collapsed;
        std::optional<double> boardHeight;
    };
    // An absent height means that neither board nor scrub bar may exist. With lanes enabled but
    // none present the board disappears, and a preview height of 18 brings it back at just that
    // height. With lanes off, the board keeps 50 points even without tiles.
    const Row rows[] = {
        {"lanes on, no lanes, no tiles", true, 0, false, std::nullopt},
        {"a lane preview grows the board", true, 18, false, 18},
        {"lanes off, no tiles", false, 0, false, 50},
        {"collapsed", false, 0, true, std::nullopt},
    };
    for (const Row& row : rows) {
        MinimapViewScene s;
        s.model.editState([&](MinimapState& state) { state.lanesEnabled = row.lanesEnabled; });
        s.model.setLanePreviewHeight(row.lanePreview);
        s.model.setCollapsed(row.collapsed);
        s.rebuild();
        const Rect header = s.node(MinimapView::headerID).frame;
        EXPECT_EQ(header.minX(), 12) << row.shows;
        EXPECT_EQ(header.width(), 576) << row.shows;
        EXPECT_EQ(header.minY(), 10) << row.shows;
        const auto* board = s.find(MinimapView::boardID);
        const auto* bar = s.find(MinimapView::scrubBarID);
        // The board and the bar must come and go together, so both are held to the same condition
        // before either pointer is used.
        ASSERT_EQ(board != nullptr, row.boardHeight.has_value()) << row.shows;
        ASSERT_EQ(bar != nullptr, row.boardHeight.has_value()) << row.shows;
        if (!board) continue;
        // The parts are chained from the top: the board starts 6 points below the header and the
        // bar 6 below the board. The width of 576 is the 600 of the panel less 12 on each side.
        EXPECT_EQ(board->frame, (Rect{12, header.maxY() + 6, 576, *row.boardHeight})) << row.shows;
        EXPECT_EQ(bar->frame, (Rect{12, board->frame.maxY() + 6, 576, 8})) << row.shows;
        // The placed frame must also flow back, as a frame into the view's state and as a size
        // into the model; a board that is only drawn correctly is not enough.
        EXPECT_EQ(s.view->state.stripFrame, board->frame) << row.shows;
        EXPECT_EQ(s.model.stripSize, board->frame.size) << row.shows;
    }
}

// The header's chips are taller than the header without them: the panel the
// controller sizes for the state keeps the scrub bar whole, and the rest where it was.
TEST(MinimapRoot, ABarWithHeaderChipsIsTallEnoughForItsScrubBar) {
    struct Row {
        const char* shows;
        std::function<void(MinimapState&)> edit;
        double height;
    };
    // Each kind of chip alone must raise the height from 104 to 130. A kind left out of the
    // content height would leave the panel 26 points short and push the scrub bar out at the
    // bottom.
    const Row rows[] = {
        {"no chips", [](MinimapState&) {}, 104},
        {"a floating window", [](MinimapState& s) {
             MinimapFloat window;
             window.id = 7;
             window.title = "Preferences";
             s.floats = {window};
         }, 130},
        {"a minimized window", [](MinimapState& s) {
             MinimapMinimized window;
             window.id = 8;
             window.title = "todo.md";
             s.minimized = {window};
         }, 130},
        {"a snoozed window",
         [](MinimapState& s) { s.minimized = {{8, "todo.md", {}, {}, false, std::chrono::system_clock::now()}}; }, 130},
        {"a hidden application", [](MinimapState& s) { s.hiddenApps = {{42, "Browser", {}, 1}}; }, 130},
    };
    for (const Row& row : rows) {
        MinimapViewScene s;
        s.model.editState(row.edit);
        s.size = MinimapController::panelSize(Axis::horizontal, false, s.model.state().panelContentHeight(),
                                              Rect{0, 0, 1440, 900});
        EXPECT_EQ(s.size.height, row.height) << row.shows;
        // Only the height is taken from the controller. The width goes back to 600, the panel
        // width the other horizontal tests here use.
        s.size.width = 600;
        s.rebuild();
        const auto* bar = s.find(MinimapView::scrubBarID);
        ASSERT_NE(bar, nullptr) << row.shows;
        // The bar must end at least 4 points above the panel's lower edge, which fails if the
        // header grew and the panel did not.
        EXPECT_LE(bar->frame.maxY(), s.size.height - 4) << row.shows;
        EXPECT_EQ(s.node(MinimapView::headerID).frame.minY(), 10) << row.shows;
    }
}

TEST(MinimapRoot, AVerticalBodyTakesTheHeightWithTheBarBesideTheBoardOnlyWhenTheContentOverflows) {
    // The content extent is 901 or 901.01 against a viewport of 900. One point of excess does not
    // count as overflow yet, and the slightest bit more does, so rounding noise cannot make the
    // bar flicker in and out.
    for (const double extra : {0.0, 0.01}) {
        MinimapViewScene s;
        s.size = {130, 500};
        s.model.editState([&](MinimapState& state) {
            state.axis = Axis::vertical;
            state.viewportWidth = 900;
            state.contentExtent = 901 + extra;
        });
        s.rebuild();
        const Rect board = s.node(MinimapView::boardID).frame;
        EXPECT_EQ(board.maxY(), 500 - 10 - 8) << "to the bottom padding, " << extra;
        EXPECT_EQ(board.minX(), 12);
        const auto* bar = s.find(MinimapView::scrubBarID);
        ASSERT_EQ(bar != nullptr, extra > 0);
        if (bar) {
            EXPECT_EQ(bar->frame.width(), 6);
            // With the bar, the right side reads backwards from 118, which is 130 less 12: the bar
            // takes 112 to 118, the gap 108 to 112, and the board ends at 108. Without the bar the
            // board itself reaches 118.
            EXPECT_EQ(bar->frame.minX(), board.maxX() + 4);
            EXPECT_EQ(bar->frame.maxX(), 130 - 12);
            EXPECT_EQ(bar->frame.height(), board.height());
        } else {
            EXPECT_EQ(board.maxX(), 130 - 12);
        }
        // The same scene is collapsed after having shown a board, so this also covers the board
        // being removed and not merely never built.
        s.model.setCollapsed(true);
        s.rebuild();
        EXPECT_EQ(s.find(MinimapView::boardID), nullptr) << "collapsed: the header only";
        EXPECT_NE(s.find(MinimapView::headerID), nullptr);
    }
}

// A vertical panel offers the drag-target strip over the top of its body only
// while a window is dragged and there is something to drop on: another
// display's desktops, or the scratchpad whose pill hides while empty.
TEST(MinimapRoot, TheDragTargetStripShowsOnAVerticalPanelOnlyDuringADragWithTargets) {
    // The group lists no desktops, yet it counts as something to offer: the strip depends on there
    // being a group, not on its contents.
    const MinimapDragTargets::Group other{"OTHER", 1, "Studio", {}};
    struct Row {
        const char* what;
        bool dragging;
        bool groups;
        std::optional<MinimapScratchpad> scratchpad;
        bool shown;
    };
    // For the scratchpad the first number is its window count and the last flag hides its pill
    // while empty. Only count 0 with that flag set calls for the strip; in the other two cases the
    // header already has a pill to drop on.
    const Row rows[] = {
        {"no drag", false, true, std::nullopt, false},
        {"a drag with another display", true, true, std::nullopt, true},
        {"a drag, nothing to offer", true, false, std::nullopt, false},
        {"a drag, the scratchpad hidden while empty", true, false, MinimapScratchpad{0, false, true}, true},
        {"a drag, the scratchpad's pill in the header", true, false, MinimapScratchpad{2, false, true}, false},
        {"a drag, the scratchpad always shown", true, false, MinimapScratchpad{0, false, false}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MinimapViewScene s;
        s.size = {130, 500};
        s.model.editState([](MinimapState& state) { state.axis = Axis::vertical; });
        s.model.setScratchpad(row.scratchpad);
        if (row.dragging) s.view->state.draggingFloatID = 7;
        if (row.groups) s.view->state.dragGroups = {other};
        s.rebuild();
        const auto* strip = s.find(MinimapView::dragTargetStripID);
        ASSERT_EQ(strip != nullptr, row.shown);
        if (!strip) continue;
        // The limit is 130 less 12 on each side, 106 points.
        EXPECT_EQ(strip->node->maxWidth, std::optional<double>(130 - 24)) << "the panel's width less its padding";
        EXPECT_EQ(strip->frame.minY(), s.node(MinimapView::headerID).frame.maxY() + 6) << "over the top of the body";
    }
    // A narrow panel still gives the strip 60 points.
    MinimapViewScene narrow;
    narrow.size = {70, 500};
    narrow.model.editState([](MinimapState& state) { state.axis = Axis::vertical; });
    narrow.view->state.draggingFloatID = 7;
    narrow.view->state.dragGroups = {other};
    narrow.rebuild();
    const auto* strip = narrow.find(MinimapView::dragTargetStripID);
    ASSERT_NE(strip, nullptr);
    // 70 less 24 would leave only 46 points, so the lower limit of 60 applies.
    EXPECT_EQ(strip->node->maxWidth, std::optional<double>(60));
}

TEST(MinimapRoot, APressOnAnEmptyAreaMovesThePanelByTheSystemPointer) {
    MinimapViewScene s;
    const Point empty{300, 100};
    // A press that travels 2 points must leave no trace at all. The next one travels 3 and does
    // start the move, which puts the threshold between the two.
    s.drag(empty, 0, 2);
    EXPECT_TRUE(s.calls.empty()) << "2 points is no drag";

    s.send(RootKind::leftDown, empty);
    s.send(RootKind::leftDragged, {empty.x + 3, empty.y});
    EXPECT_TRUE(s.model.grabDragging);
    // The system pointer is now at 520,310, while the next event lies 300 and 200 points from the
    // press. The log must show the pointer's position, so the panel's way does not follow the
    // coordinates in the event.
    s.mouse = {520, 310};
    s.send(RootKind::leftDragged, {empty.x + 300, empty.y + 200});
    s.send(RootKind::leftUp, {empty.x + 300, empty.y + 200});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"cursor", "began", "mouse 500,300", "began", "mouse 520,310",
                                                 "mouse 520,310", "cursor", "drag end", "ended"}));
    EXPECT_FALSE(s.model.grabDragging);

    s.calls.clear();
    s.drag(s.centre(MinimapView::scrubBarID), 20, 0);
    // The scrub bar may well make calls of its own when dragged. Only a mouse entry, the sign of a
    // panel move, is ruled out, whereas the pill below must cause no call whatsoever.
    for (const auto& call : s.calls) EXPECT_EQ(call.find("mouse"), std::string::npos) << "the bar never moves the panel";
    s.calls.clear();
    s.drag(s.centre(MinimapView::desktopPillID(1)), 20, 0);
    EXPECT_TRUE(s.calls.empty()) << "nor does a pill";
}

TEST(MinimapRoot, AnAbandonedPanelMoveCallsNothingMoreAndLeavesTheGrabFlag) {
    MinimapViewScene s;
    const Point empty{300, 100};
    s.send(RootKind::leftDown, empty);
    s.send(RootKind::leftDragged, {empty.x + 5, empty.y});
    // The move is given up while the button is still down. The view must ignore the remaining drag
    // and the release, including the calls that normally end a move, and leave grabDragging set.
    s.model.panelMoveAbandoned = true;
    s.calls.clear();
    s.send(RootKind::leftDragged, {empty.x + 50, empty.y});
    s.send(RootKind::leftUp, {empty.x + 50, empty.y});
    EXPECT_TRUE(s.calls.empty());
    EXPECT_TRUE(s.model.grabDragging) << "the controller clears it";
}

TEST(MinimapRoot, TheBackdropAndBorderFollowTheSystemAndAreClippedToThePanelShape) {
    struct Row {
        const char* shows;
        int osMajor;
        bool reduceTransparency;
        std::optional<ViewMaterial> material;
        std::optional<ViewColor> fill;
        ViewColor border;
        double borderWidth;
    };
    // The three looks differ in what fills the panel: a material with a tint over it, a plain
    // colour with no material, or glass with no colour. An absent value is compared as well, so a
    // leftover tint on glass would fail.
    const Row rows[] = {
        {"macOS 15", 15, false, ViewMaterial::ultraThin, UX::panelTint, UX::white24, 0.75},
        {"macOS 15, reduce transparency", 15, true, std::nullopt, UX::panelBase, UX::white24, 0.75},
        {"macOS 26", 26, false, ViewMaterial::glass, std::nullopt, ViewColor{1, 1, 1, 0.16}, 0.5},
    };
    for (const Row& row : rows) {
        MinimapViewEnvironment environment;
        environment.osMajor = row.osMajor;
        environment.reduceTransparency = row.reduceTransparency;
        MinimapViewScene s(environment);
        const ViewNode& panel = *s.node(MinimapView::panelID).node;
        // There must be exactly one background and one overlay. The counts are asserted first
        // because the lines after them read entry 0.
        ASSERT_EQ(panel.backgrounds.size(), 1u) << row.shows;
        EXPECT_EQ(panel.backgrounds[0].material, row.material) << row.shows;
        EXPECT_EQ(panel.backgrounds[0].fill, row.fill) << row.shows;
        ASSERT_EQ(panel.overlays.size(), 1u) << row.shows;
        EXPECT_EQ(panel.overlays[0].stroke, row.border) << row.shows;
        EXPECT_EQ(panel.overlays[0].strokeWidth, row.borderWidth) << row.shows;
        ASSERT_TRUE(panel.clipShape) << row.shows;
        EXPECT_EQ(panel.clipShape->kind, ShapeKind::roundedRect);
        EXPECT_EQ(panel.clipShape->cornerRadius, 12);
        EXPECT_TRUE(s.view->environment.dark);
    }
}

TEST(MinimapRoot, ThePanelWidthAndPillFramesAreGatheredAndStoredOnChangeOnly) {
    MinimapViewScene s;
    EXPECT_EQ(s.view->state.panelWidth, 600);
    ASSERT_EQ(s.view->state.desktopPillFrames.size(), 3u);
    for (std::int64_t i = 0; i < 3; ++i)
        EXPECT_EQ(s.view->state.desktopPillFrames.at(i), s.node(MinimapView::desktopPillID(i)).frame);
    ASSERT_TRUE(s.view->state.desktopPillViewport);
    // The viewport of the pills is the frame of the whole pill area, not the union of the single
    // pill frames.
    EXPECT_EQ(*s.view->state.desktopPillViewport, s.node(MinimapView::pillAreaID).frame);
    EXPECT_FALSE(s.view->state.scratchpadPillFrame);

    // An unchanged published state: no handler runs and nothing is logged.
    const int before = s.preferenceCalls;
    s.model.setState(s.model.state());
    s.rebuild();
    s.rebuild();
    EXPECT_EQ(s.preferenceCalls, before);
    EXPECT_TRUE(s.logLines().empty());
}

TEST(MinimapRoot, TheHoveredPillsPreviewCardFollowsItsFrame) {
    MinimapViewScene s;
    s.send(RootKind::moved, s.centre(MinimapView::desktopPillID(1)));
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hover in", "preview 1"}));
    // The pill moves as the one before it grows: the card follows.
    s.calls.clear();
    // The longer name widens pill 0 and pushes pill 1 along. The pointer has not moved, so only
    // the preview is repeated, with no second hover in.
    s.model.editState([](MinimapState& state) { state.desktops[0].customName = "Mail and calendar"; });
    s.rebuild();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"preview 1"}));
    s.calls.clear();
    s.send(RootKind::exited, {-50, -50});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hover out", "hide preview"}));

    // A hovered pill without a frame yet hides the card, then shows it once the frame comes.
    s.calls.clear();
    // The scene has desktops 0 to 2, so 3 has no pill and no frame. Once desktop 3 is added, the
    // calls end in its preview, with no pointer event in between.
    s.view->state.hoveredDesktopID = 3;
    s.rebuild();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hide preview"}));
    s.model.editState([](MinimapState& state) { state.desktops.push_back(viewDesktop(3)); });
    s.rebuild();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"hide preview", "preview 3"}));
}

TEST(MinimapRoot, TheDragTargetLogLineIsWrittenWhenTheSetOfDesktopsChanges) {
    MinimapViewScene s;
    // Builds a 20 by 10 rectangle around a centre, since the log line gives centres: 61.1 and 11.2
    // appear as [61,11], although the frame itself starts at 51.1 and 6.2.
    const auto around = [](double x, double y) { return Rect{x - 10, y - 5, 20, 10}; };
    s.view->dragTargetFramesChanged({{15, around(110.0, 11.0)}, {9, around(61.1, 11.2)}});
    s.view->dragTargetFramesChanged({{15, around(140.0, 11.0)}, {9, around(90.6, 11.2)}});
    // The second call moves both frames but keeps the keys 9 and 15, so no line is added, and the
    // logged positions stay those of the first call. The line lists the keys in ascending order,
    // not in the order given.
    ASSERT_EQ(s.logLines().size(), 1u);
    EXPECT_TRUE(s.logLines()[0].ends_with("minimap drag targets: 9@[61,11] 15@[110,11]")) << s.logLines()[0];
    EXPECT_NE(s.logLines()[0].find("INFO"), std::string::npos);
    EXPECT_EQ(s.view->state.dragTargetFrames.at(9), around(90.6, 11.2)) << "frames are kept on every change";

    // An empty set writes no line but forgets the logged keys. The same two desktops are therefore
    // logged again on the next call, as at the start of a new drag.
    s.view->dragTargetFramesChanged({});
    EXPECT_TRUE(s.view->state.loggedDragTargetKeys.empty());
    s.view->dragTargetFramesChanged({{15, around(110.0, 11.0)}, {9, around(61.1, 11.2)}});
    EXPECT_EQ(s.logLines().size(), 2u) << "the same set after an empty update";
    // Positions are cut toward zero, not rounded down or to the nearest: -3.7 becomes -3, where
    // rounding down would give -4, and 2.9 becomes 2.
    s.view->dragTargetFramesChanged({{4, around(-3.7, 2.9)}});
    ASSERT_EQ(s.logLines().size(), 3u);
    EXPECT_TRUE(s.logLines()[2].ends_with("minimap drag targets: 4@[-3,2]")) << "toward zero: " << s.logLines()[2];
}

TEST(MinimapRoot, TheStripNamingTipSitsAtTheBottomOutsideTheClipAndReportsEachShowing) {
    MinimapViewScene s;
    EXPECT_EQ(s.find(MinimapView::tipID), nullptr);
    s.model.setShowStripNamingTip(true);
    // Two rebuilds with the tip visible must report it once. The report belongs to the tip's
    // appearance, not to each time the view is built.
    s.rebuild();
    s.rebuild();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"tip shown"}));
    const PlacedNode& card = s.node(MinimapView::tipID);
    ASSERT_EQ(card.children.size(), 1u);
    const ViewNode& text = *card.children[0].node;
    ASSERT_TRUE(text.text);
    EXPECT_EQ(text.text->runs[0].text, "Right-click a strip to name it or make it Smart.");
    EXPECT_EQ(text.text->runs[0].size, 11);
    EXPECT_EQ(text.foreground, UX::textPrimary);
    EXPECT_EQ(card.node->padding, (EdgeInsets{8, 8, 8, 8}));
    EXPECT_EQ(card.node->backgrounds[0].cornerRadius, 6);
    EXPECT_EQ(card.node->backgrounds[0].fill, UX::panelBase);
    EXPECT_EQ(card.frame.maxY(), 104 - 8) << "at the bottom, padded 8";
    // Outside the clipped panel, and clicks pass through it to the panel.
    EXPECT_EQ(s.find(MinimapView::panelID)->children.size(), 1u);
    s.calls.clear();
    // The drag starts in the middle of the card. A first call of cursor, the same as for an empty
    // area, shows that the panel took the press.
    s.drag({card.frame.midX(), card.frame.midY()}, 10, 0);
    EXPECT_EQ(s.calls.front(), "cursor") << "the press moves the panel under the tip";

    s.calls.clear();
    s.model.setShowStripNamingTip(false);
    s.rebuild();
    // The tip was removed and rebuilt away before this, so showing it again is a new appearance
    // and is reported once more.
    s.model.setShowStripNamingTip(true);
    s.rebuild();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"tip shown"}));
}

}  // namespace
}  // namespace kestrune
