/*
 * Tests the pill that stands for the scratchpad and the groups of desktop pills offered as targets
 * during a drag. Where a scene is used, a change to model or view state is followed by settle
 * before nodes are looked up by id, and what a pointer event triggers is read from the scene's
 * list of calls. The tests of panel width and row wrapping use no scene: they build a model and a
 * view, write the measured widths into the view's state by hand and ask the view directly.
 */
#include "tests/Kestrune/MinimapView/MinimapHeaderFixture.hpp"

#include "Kestrune/Views/UX.hpp"

namespace kestrune {
namespace {

TEST(MinimapScratchpadPill, LookTextsAndClickByCountAndShownState) {
    struct Case {
        std::int64_t count;
        bool shown;
        const char* text;
        ViewColor foreground;
        std::size_t fills;
        bool border;
        const char* help;
        const char* value;
    };
    // The row with -3 expects the same look, help and value as the row with 0, so a negative count
    // shows as an empty scratchpad. The fills rise with the state: 0 when empty, 1 with a hidden
    // window, 2 when shown, where the border goes away.
    const Case cases[] = {
        {0, false, "S", UX::textTertiary, 0, true, "Scratchpad — empty", "0 windows, hidden"},
        {1, false, "S|1", UX::textSecondary, 1, true, "Scratchpad — 1 window", "1 windows, hidden"},
        {2, true, "S|2", UX::white, 2, false, "Scratchpad — 2 windows", "2 windows, shown"},
        {-3, false, "S", UX::textTertiary, 0, true, "Scratchpad — empty", "0 windows, hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.help);
        // A new scene for each row starts with its own list of calls; the last check compares the
        // whole list, so a toggle left from an earlier row would fail it.
        HeaderScene s;
        s.model.setScratchpad(MinimapScratchpad{c.count, c.shown, false});
        s.settle();
        const auto& pill = s.node(MinimapView::scratchpadPillID);
        std::string text;
        // Joins the text runs with a bar, added only once something is there: a lone run gives
        // "S", and a letter run followed by a count run gives "S|2".
        for (const auto& run : pill.children.at(0).node->text->runs) text += (text.empty() ? "" : "|") + run.text;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(pill.node->foreground, c.foreground);
        EXPECT_EQ(pill.node->backgrounds.size(), c.fills);
        // The emptiness test must come first, since the borderless row may have no overlay to
        // index.
        EXPECT_EQ(!pill.node->overlays.empty() && pill.node->overlays[0].stroke == UX::white14, c.border);
        EXPECT_EQ(pill.node->helpText, c.help);
        EXPECT_EQ(pill.node->accessibility.label, "Toggle Scratchpad");
        EXPECT_EQ(pill.node->accessibility.value, c.value);
        // Press and release at the same point make one click and must log one toggle. The empty
        // rows expect it too, so a pill without windows still answers.
        s.send(HeaderPointer::leftDown, s.centre(MinimapView::scratchpadPillID));
        s.send(HeaderPointer::leftUp, s.centre(MinimapView::scratchpadPillID));
        EXPECT_EQ(s.calls, std::vector<std::string>{"toggle scratchpad"});
    }
}

TEST(MinimapScratchpadPill, ItsPlaceInEachArrangement) {
    HeaderScene s;
    s.model.setScratchpad(MinimapScratchpad{1, false, false});
    s.model.editState([](MinimapState& st) { st.fullscreen.push_back({900, {}, {}, false, true}); });
    s.settle();
    const auto& row = s.node("pill-row");
    // Stops the test here if there are fewer than two children; the unsigned size() - 2 below
    // would otherwise wrap round to a huge index.
    ASSERT_GE(row.children.size(), 2u);
    EXPECT_EQ(row.children.back().node->id, MinimapView::scratchpadPillID) << "after the full-screen pills";
    EXPECT_EQ(row.children[row.children.size() - 2].node->id, "fullscreen-pill-900");

    s.size = {224, 500};
    // The closure reads s.size each time it runs, but the width is handed over as a value, so the
    // root has to be set again after the size changes.
    s.host.setRoot([&s] { return s.view->body(s.size); }, s.size.width);
    s.model.editState([](MinimapState& st) { st.axis = Axis::vertical; });
    s.settle();
    const auto& column = s.node("pill-column");
    EXPECT_EQ(column.children[column.children.size() - 2].node->id, MinimapView::scratchpadPillID);
    EXPECT_TRUE(column.children[column.children.size() - 2].node->fillsWidth) << "expanded in the column";
    EXPECT_EQ(column.children.back().node->id, "new-desktop-pill");

    s.model.editState([](MinimapState& st) {
        // Six more desktops turn the vertical column into a grid. The scratchpad pill is then the
        // last child, whereas in the column the new-desktop pill came after it.
        for (int i = 3; i < 9; ++i) st.desktops.push_back(viewDesktop(i));
    });
    s.settle();
    EXPECT_EQ(s.node("pill-grid").children.back().node->id, MinimapView::scratchpadPillID) << "ends the grid";
}

TEST(MinimapScratchpadPill, HiddenWhenEmptyUnlessAWindowIsDraggedToTheTargets) {
    HeaderScene s;
    // The third field is what hides an empty scratchpad: the first test has the same count of 0
    // with false there and still finds its pill.
    s.model.setScratchpad(MinimapScratchpad{0, false, true});
    s.settle();
    EXPECT_EQ(s.find(MinimapView::scratchpadPillID), nullptr);
    EXPECT_EQ(s.find(std::string(MinimapView::scratchpadPillID) + "-drag"), nullptr);
    // Marks a minimized window as being dragged without sending any pointer events. The pill then
    // appears under its own "-drag" id, so both places can be checked apart.
    s.view->state.draggingMinimizedID = 4;
    s.settle();
    EXPECT_EQ(s.find(MinimapView::scratchpadPillID), nullptr) << "never in the header";
    EXPECT_NE(s.find(std::string(MinimapView::scratchpadPillID) + "-drag"), nullptr) << "in the drag-target panel";
    // The drag is still set here, so the pill's absence can only come from the missing scratchpad,
    // which differs from one with a count of 0.
    s.model.setScratchpad(std::nullopt);
    s.settle();
    EXPECT_EQ(s.find(std::string(MinimapView::scratchpadPillID) + "-drag"), nullptr) << "no scratchpad, no pill";
}

TEST(MinimapScratchpadPill, TheMenuListsMembersInSubmenusThenReturnAll) {
    HeaderScene s;
    s.model.setScratchpad(MinimapScratchpad{2, true, false});
    // The model says the scratchpad is shown, yet the title expected is "Show Scratchpad", so the
    // title is not taken from the model's flag. The count of 2 adds no entries either: those come
    // from scratchpadMembers, not set yet.
    auto menu = s.view->scratchpadMenu(false);
    EXPECT_EQ(menu.titles(), std::vector<std::string>{"Show Scratchpad"}) << "no members: only the toggle";

    // The second member has an empty title, so its entry is the bare name "Mail" with no dash
    // after it.
    s.model.scratchpadMembers = [] {
        return std::vector<WindowMenuItem>{{7, "Notes", std::nullopt, "Draft", false, false},
                                           {8, "Mail", std::nullopt, "", false, false}};
    };
    s.settle();
    s.send(HeaderPointer::rightDown, s.centre(MinimapView::scratchpadPillID));
    // The same right press is sent again straight to the host, because the menu is the return
    // value of handle.
    const auto opened = s.host.handle({HeaderPointer::rightDown, s.centre(MinimapView::scratchpadPillID)});
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->titles(),
              (std::vector<std::string>{"Hide Scratchpad", "-", "Notes — Draft", "Notes — Draft/Return to Desktop", "Mail",
                                        "Mail/Return to Desktop", "-", "Return All"}));
    EXPECT_EQ(opened->items[2].submenu.size(), 1u);
    EXPECT_EQ(opened->items[2].submenu[0].title, "Return to Desktop");
    EXPECT_TRUE(opened->choosePath({"Notes — Draft", "Return to Desktop"}));
    EXPECT_TRUE(opened->choosePath({"Mail", "Return to Desktop"}));
    EXPECT_FALSE(opened->choosePath({"Notes — Draft"})) << "a submenu is no choice";
    EXPECT_FALSE(opened->choosePath({"Notes — Draft", "Nothing"}));
    EXPECT_TRUE(opened->choosePath({"Return All"}));
    EXPECT_TRUE(opened->choosePath({"Hide Scratchpad"}));
    // Just the four accepted choices are logged, in the order they were made; the two refused
    // paths ran nothing.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"return 7", "return 8", "return all", "toggle scratchpad"}));
}

TEST(MinimapDragTargetGroups, CompactLabelsAndTheMaximumWidth) {
    struct Case {
        const char* what;
        Axis axis;
        double panel, header, pills;
        Rect floatZone;
        bool compact;
        double width;
    };
    // In the vertical rows the width is the panel's less 24, but at least 60: 500 gives 476, while
    // 50 would give 26 and so gets 60. Both are compact, so a wide vertical panel does not bring
    // back the full labels.
    const Case cases[] = {
        {"float zone at 400", Axis::horizontal, 600, 576, 100, Rect{400, 0, 50, 20}, false, 184},
        {"no chip zones", Axis::horizontal, 800, 776, 10, Rect{}, false, 324},
        {"no header yet", Axis::horizontal, 600, 0, 100, Rect{}, true, 340},
        {"vertical", Axis::vertical, 50, 576, 0, Rect{}, true, 60},
        {"vertical wide", Axis::vertical, 500, 576, 0, Rect{}, true, 476},
        {"never below 45", Axis::horizontal, 600, 576, 400, Rect{}, true, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MinimapModel model;
        model.editState([&](MinimapState& st) { st.axis = c.axis; });
        MinimapView view(model);
        view.state.panelWidth = c.panel;
        view.state.headerWidth = c.header;
        view.state.pillsContentWidth = c.pills;
        view.state.floatZoneFrame = c.floatZone;
        EXPECT_EQ(view.dragPanelCompact(), c.compact);
        EXPECT_DOUBLE_EQ(view.dragPanelMaxWidth(), c.width);
    }
}

// Ids are index * 100 + i, so group 2 with three desktops holds 200, 201 and 202. Window counts
// alternate 0, 1, 0, which the highlight test relies on for a filled pill at 201 and an empty one
// at 202.
MinimapDragTargets::Group targetGroup(std::int64_t index, std::size_t desktops) {
    MinimapDragTargets::Group group;
    group.displayUUID = "display-" + std::to_string(index);
    group.index = index;
    group.name = "Studio";
    for (std::size_t i = 0; i < desktops; ++i)
        group.desktops.push_back({static_cast<SpaceId>(index * 100 + i), static_cast<std::int64_t>(i + 1),
                                  static_cast<std::int64_t>(i % 2), false});
    return group;
}

TEST(MinimapDragTargetGroups, OneLineWhenItFitsElseRowsIndentedAfterTheFirst) {
    MinimapModel model;
    model.editState([](MinimapState& st) { st.axis = Axis::vertical; });
    MinimapView view(model);
    // Five desktops with compact labels need 12 + 165 + 8 = 185 points.
    view.state.dragGroups = {targetGroup(2, 5)};
    // The vertical panel loses 24 points to its margins, so each width here is written as the room
    // wanted plus 24.
    view.state.panelWidth = 185 + 24;
    auto content = view.dragTargetGroups();
    ASSERT_EQ(content.children.size(), 1u);
    EXPECT_EQ(content.children[0].spacing, 8) << "one line";
    view.state.panelWidth = 184 + 24;
    content = view.dragTargetGroups();
    // (184 - 12) / 33 = 5 a row: still one row, but wrapped.
    EXPECT_EQ(content.children.size(), 1u);
    // Both layouts have a single child at this point, so only the spacing tells them apart: 8 on
    // the one line, 3 in a wrapped row.
    EXPECT_EQ(content.children[0].spacing, 3);
    view.state.panelWidth = 100 + 24;
    content = view.dragTargetGroups();
    // (100 - 12) / 33 = 2 a row: 2, 2, 1; later rows start 12 points in.
    ASSERT_EQ(content.children.size(), 3u);
    // A later row holds the indent box as well as its pills: 1 + 2 = 3 here, and 1 + 1 = 2 in the
    // last row.
    EXPECT_EQ(content.children[1].children.size(), 3u);
    EXPECT_EQ(content.children[1].children[0].kind, ViewNode::Kind::box);
    EXPECT_EQ(content.children[1].children[0].minWidth, 12);
    EXPECT_EQ(content.children[2].children.size(), 2u);
    view.state.panelWidth = 10;  // a maximum of 60, below 78: one a row
    content = view.dragTargetGroups();
    // (60 - 12) / 33 rounds down to 1, so five desktops take five rows.
    EXPECT_EQ(content.children.size(), 5u);
}

TEST(MinimapDragTargetGroups, ThePillUnderTheDragIsHighlightedAndPublishesItsBounds) {
    HeaderScene s;
    s.view->state.dragGroups = {targetGroup(2, 3)};
    s.view->state.draggingFloatID = 9;
    // The key carries a desktop id, here the middle one of the group, so its neighbour 202 can
    // serve as the plain pill to compare with.
    s.view->state.dragPillHit = MinimapView::PillKey::Other{201};
    s.settle();
    const auto& hit = s.node(MinimapView::dragTargetPillID(201));
    const auto& other = s.node(MinimapView::dragTargetPillID(202));
    EXPECT_DOUBLE_EQ(hit.node->scale, 1.12);
    EXPECT_DOUBLE_EQ(other.node->scale, 1.0);
    EXPECT_EQ(hit.node->overlays.size(), 2u);
    EXPECT_EQ(hit.node->backgrounds.size(), 1u) << "one window";
    EXPECT_TRUE(other.node->backgrounds.empty()) << "empty desktop: no fill";
    // Each of the three pills publishes its frame under its desktop id, whether or not the drag is
    // over it.
    EXPECT_EQ(s.view->state.dragTargetFrames.size(), 3u);
    EXPECT_EQ(s.view->state.dragTargetFrames.at(201), hit.frame);
    EXPECT_FALSE(s.node(MinimapView::dragTargetStripID).node->allowsHitTesting);
}

}  // namespace
}  // namespace kestrune
