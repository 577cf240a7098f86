/*
 * Checks the minimap header along two paths. The scene tests set model or view state, let the
 * layout settle over several passes, then read the placed nodes and send clicks or scrolls through
 * the host. Other tests skip the host and hand made-up frame reports to headerPreferencesChanged,
 * then ask the view for its pill width and whether the title fits. Both rest on the same loop:
 * placed parts report their frames, the view stores them, and the next layout depends on what was
 * stored.
 */
#include "tests/Kestrune/MinimapView/MinimapHeaderFixture.hpp"

#include "Kestrune/Views/UX.hpp"

namespace kestrune {
namespace {

// The symbol sits on the button's first child, not on the button itself; at(0) throws when there
// is no child, which fails the test.
std::string headerSymbol(const PlacedNode& button) { return button.children.at(0).node->symbol; }

TEST(MinimapHeader, TheButtonsByStateAndTheirCircles) {
    struct Case {
        Axis axis;
        bool always, collapsed;
        const char* pin;
        double pinOpacity;
        const char* pinHelp;
        const char* chevron;
        const char* collapseHelp;
        double diameter;
    };
    // The rows cover both pin states and both chevrons. The first and last differ in axis as well,
    // which is what changes the diameter from 18 to 20.
    const Case cases[] = {
        {Axis::horizontal, true, false, "pin.fill", 1, "Unpin — let the minimap auto-hide", "chevron.up", "Collapse minimap", 18},
        {Axis::horizontal, false, true, "pin.slash", 0.5, "Pin the minimap open", "chevron.down", "Expand minimap", 18},
        {Axis::vertical, false, false, "pin.slash", 0.5, "Pin the minimap open", "chevron.up", "Collapse minimap", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pin) + " " + c.chevron);
        HeaderScene s;
        s.size = c.axis == Axis::vertical ? Size{224, 500} : Size{600, 104};
        // The root is set again because the panel's width is passed by value. The lambda reads
        // s.size by reference, so the body itself follows the new size.
        s.host.setRoot([&s] { return s.view->body(s.size); }, s.size.width);
        s.model.editState([&](MinimapState& st) { st.axis = c.axis; });
        s.model.setAlwaysShow(c.always);
        s.model.setCollapsed(c.collapsed);
        s.settle();
        const auto& pin = s.node(MinimapView::pinButtonID);
        const auto& collapse = s.node(MinimapView::collapseButtonID);
        const auto& hide = s.node(MinimapView::hideButtonID);
        EXPECT_EQ(headerSymbol(pin), c.pin);
        EXPECT_EQ(pin.children.at(0).node->symbolSize, 8);
        EXPECT_DOUBLE_EQ(pin.children.at(0).node->opacity, c.pinOpacity);
        EXPECT_EQ(pin.node->helpText, c.pinHelp);
        EXPECT_EQ(headerSymbol(collapse), c.chevron);
        EXPECT_EQ(collapse.children.at(0).node->symbolSize, 9);
        EXPECT_EQ(collapse.node->helpText, c.collapseHelp);
        EXPECT_EQ(headerSymbol(hide), "xmark");
        EXPECT_EQ(hide.node->helpText, "Hide this minimap (until you next use this display)");
        // The circle is checked as a fill behind the button and a thin stroke over it, two
        // separate layers that must both be there in every state.
        for (const auto* button : {&pin, &collapse, &hide}) {
            EXPECT_DOUBLE_EQ(button->frame.width(), c.diameter);
            EXPECT_DOUBLE_EQ(button->frame.height(), c.diameter);
            EXPECT_EQ(button->node->backgrounds.at(0).kind, ShapeKind::circle);
            EXPECT_EQ(button->node->backgrounds.at(0).fill, UX::white10);
            EXPECT_EQ(button->node->overlays.at(0).stroke, UX::white14);
            EXPECT_DOUBLE_EQ(button->node->overlays.at(0).strokeWidth, 0.5);
        }
        // A click in a corner of the square, outside the circle, calls nothing.
        const Rect frame = s.node(MinimapView::hideButtonID).frame;
        // One point in from each edge is outside the circle: with diameter 18 the offset from the
        // centre is 8 by 8, about 11.3 away against a radius of 9; with 20 it is about 12.7
        // against 10.
        s.click({frame.minX() + 1, frame.minY() + 1});
        EXPECT_TRUE(s.calls.empty());
        s.click(s.centre(MinimapView::pinButtonID));
        s.click(s.centre(MinimapView::collapseButtonID));
        s.click(s.centre(MinimapView::hideButtonID));
        // The whole log is compared, so a button that called back twice, or called its neighbour's
        // callback, would fail here too.
        EXPECT_EQ(s.calls, (std::vector<std::string>{"auto-hide", "collapse", "close"}));
    }
}

// Runs the title rule over tiles and floats, checking both the text the view works out and the
// node that is placed from it. With nothing focused there must be no title node at all, not an
// empty one.
TEST(MinimapHeader, TheTitleNamesTheFocusedTileElseTheFocusedFloat) {
    MinimapFloat focusedFloat;
    focusedFloat.id = 50;
    focusedFloat.title = "Calculator";
    focusedFloat.isFocused = true;
    struct Case {
        const char* what;
        std::vector<MinimapItem> items;
        std::vector<MinimapFloat> floats;
        std::optional<std::string> title;
    };
    const Case cases[] = {
        {"a focused tile", {headerItem(1, "Mail"), headerItem(2, "Notes", true)}, {}, "Notes"},
        {"a focused float alone", {headerItem(1, "Mail")}, {focusedFloat}, "Calculator"},
        {"the tile beats the float", {headerItem(2, "Notes", true)}, {focusedFloat}, "Notes"},
        {"nothing focused", {headerItem(1, "Mail")}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeaderScene s;
        s.model.editState([&](MinimapState& st) {
            st.items = c.items;
            st.floats = c.floats;
        });
        s.settle();
        EXPECT_EQ(s.view->headerTitleText(), c.title);
        const auto* title = s.find(MinimapView::headerTitleID);
        // Stops the test when node and expectation disagree, so that below this point *c.title is
        // read only for cases that have one.
        ASSERT_EQ(title != nullptr, c.title.has_value());
        if (!title) continue;
        EXPECT_EQ(title->node->text->runs.at(0).text, *c.title);
        EXPECT_EQ(title->node->text->runs.at(0).size, 10);
        EXPECT_EQ(title->node->text->runs.at(0).weight, FontWeight::medium);
        EXPECT_EQ(title->node->text->maxWidth, 220);
        EXPECT_DOUBLE_EQ(title->node->opacity, 1) << "a short title beside three pills fits";
        // The title must let presses through to what lies under it in the header.
        EXPECT_FALSE(title->node->allowsHitTesting);
        // The stored frame must equal the placed one, since the fit decision works from the stored
        // copy.
        EXPECT_EQ(s.view->state.headerFrames.at(MinimapHeaderPart::title), title->frame);
    }
}

// Fourteen desktops make the pill row long enough to reach the title. The title then turns
// transparent and leaves accessibility, but its node stays in the tree.
TEST(MinimapHeader, ATitleThePillsReachStaysInPlaceUnseen) {
    HeaderScene s;
    s.model.editState([](MinimapState& st) {
        st.items = {headerItem(1, "Mail", true)};
        st.desktops.clear();
        for (int i = 0; i < 14; ++i) st.desktops.push_back(viewDesktop(i, i == 0, 3));
    });
    s.settle();
    const auto& title = s.node(MinimapView::headerTitleID);
    EXPECT_DOUBLE_EQ(title.node->opacity, 0);
    EXPECT_TRUE(title.node->accessibility.hidden);
    // The decision needs the title's own frame. A title that stopped reporting once hidden would
    // take away the very input that decides whether it may show again.
    EXPECT_TRUE(s.view->state.headerFrames.contains(MinimapHeaderPart::title)) << "reported while unseen";
}

// Walks one scene through the things that compete for the same place in the header: drop targets
// first, then the selection badge, then the title. The steps build on each other, so their order
// matters.
TEST(MinimapHeader, TheOverlayByDragSelectionTitleAndCollapse) {
    HeaderScene s;
    s.model.editState([](MinimapState& st) { st.items = {headerItem(1, "Mail", true), headerItem(2, "Notes")}; });
    // Id 3 has no tile among the items, yet the badge expects "3 selected": it counts the
    // selection, not the selected tiles on the board.
    s.model.setSelectedIDs({1, 2, 3});
    s.settle();
    const auto* badge = s.find(MinimapView::selectionBadgeID);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->children.at(0).node->text->runs.at(0).text, "3 selected");
    EXPECT_EQ(s.find(MinimapView::headerTitleID), nullptr) << "the badge wins over the title";

    // During a window drag the drop targets win over both.
    s.view->state.draggingFloatID = 9;
    // Setting draggingFloatID alone is enough to put the header in its drag form; no pointer
    // events are sent and no float with id 9 is added.
    s.settle();
    EXPECT_NE(s.find(MinimapView::dragTargetStripID), nullptr);
    EXPECT_EQ(s.find(MinimapView::selectionBadgeID), nullptr);
    EXPECT_FALSE(s.view->headerTitleFits()) << "no title during a drag whatever the frames";
    // Without this reset the drop targets would go on winning and the collapsed checks below would
    // not see the title.
    s.view->state.draggingFloatID.reset();

    // Collapsed, the horizontal header shows no badge; the title comes back.
    s.model.setCollapsed(true);
    s.settle();
    EXPECT_EQ(s.find(MinimapView::selectionBadgeID), nullptr);
    EXPECT_NE(s.find(MinimapView::headerTitleID), nullptr);

    // The vertical header still shows the compact count.
    s.size = {224, 400};
    // The scene is still collapsed here, so the count that follows is that of a collapsed vertical
    // header, where the horizontal one showed no badge.
    s.host.setRoot([&s] { return s.view->body(s.size); }, s.size.width);
    s.model.editState([](MinimapState& st) { st.axis = Axis::vertical; });
    s.settle();
    // Looked up again because the passes since the first lookup have laid the tree out anew.
    badge = s.find(MinimapView::selectionBadgeID);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->children.at(0).node->text->runs.at(0).text, "3");
}

// Eight desktops alone stay in a column; one fullscreen entry more makes a grid. Only the grid
// carries the label of the current desktop, as the first case shows by having a name but no label.
TEST(MinimapHeader, TheVerticalHeaderColumnOrGridWithTheCurrentDesktopsLabel) {
    struct Case {
        std::size_t desktops, fullscreen;
        std::optional<std::string> name;
        const char* container;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {8, 0, "Mail", "pill-column", std::nullopt},
        {8, 1, "  Mail ", "pill-grid", "3  Mail"},
        {8, 1, std::nullopt, "pill-grid", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.container);
        HeaderScene s;
        s.size = {224, 500};
        s.host.setRoot([&s] { return s.view->body(s.size); }, s.size.width);
        s.model.editState([&](MinimapState& st) {
            st.axis = Axis::vertical;
            st.desktops.clear();
            // The desktop at index 2 is the current one, so its label starts with "3", counted
            // from one. The custom name "  Mail " is trimmed and set after two spaces, giving "3
            // Mail"; without a name the number stands alone.
            for (std::size_t i = 0; i < c.desktops; ++i) st.desktops.push_back(viewDesktop(static_cast<std::int64_t>(i), i == 2));
            st.desktops[2].customName = c.name;
            for (std::size_t i = 0; i < c.fullscreen; ++i) st.fullscreen.push_back({900, {}, {}, false, true});
        });
        s.settle();
        EXPECT_NE(s.find(c.container), nullptr);
        const auto* label = s.find("minimap-current-desktop-label");
        ASSERT_EQ(label != nullptr, c.label.has_value());
        if (label) {
            EXPECT_EQ(label->node->text->runs.at(0).text, *c.label);
        }
    }
}

TEST(MinimapHeader, ACollapsedVerticalHeaderWithoutACurrentPillShowsButtonsAndTheRow) {
    HeaderScene s;
    s.size = {224, 200};
    s.host.setRoot([&s] { return s.view->body(s.size); }, s.size.width);
    s.model.editState([](MinimapState& st) {
        st.axis = Axis::vertical;
        // With no desktop current, the collapsed vertical header has no pill to show, so the pill
        // container must be absent, not merely empty.
        for (auto& d : st.desktops) d.isCurrent = false;
    });
    s.model.setCollapsed(true);
    s.settle();
    const auto* pills = s.find("minimap-pills");
    EXPECT_EQ(pills, nullptr);
    EXPECT_NE(s.find(MinimapView::timelineAreaID), nullptr);
    EXPECT_FALSE(s.view->state.headerFrames.contains(MinimapHeaderPart::timeline)) << "the vertical row reports no frame";
}

// Builds the reports a layout pass would deliver. A frame's position in its list becomes the
// reporter's number, so two frames under one key stand for two views reporting the same thing.
ViewPreferences headerReports(std::initializer_list<std::pair<const char*, std::vector<Rect>>> reports) {
    ViewPreferences out;
    for (const auto& [key, frames] : reports)
        for (std::size_t i = 0; i < frames.size(); ++i) out[key][static_cast<std::int64_t>(i)] = frames[i];
    return out;
}

// Feeds two header widths, 300 and 576, and expects the larger; the pill content of 143.2 becomes
// an area of 144, so the pills are not cut by a fraction of a point.
TEST(MinimapHeaderLayout, WidthsAreTheLargestReportAndThePillAreaRoundsUp) {
    MinimapModel model;
    MinimapView view(model);
    EXPECT_EQ(view.pillAreaMaxWidth(), std::nullopt) << "before the first report";
    EXPECT_TRUE(view.headerPreferencesChanged(headerReports(
        {{MinimapView::pillsContentWidthKey, {Rect{0, 0, 143.2, 20}}},
         {MinimapView::headerWidthKey, {Rect{0, 0, 300, 20}, Rect{0, 0, 576, 20}}}})));
    EXPECT_EQ(view.pillAreaMaxWidth(), 144);
    EXPECT_DOUBLE_EQ(view.state.headerWidth, 576);
    // One header report fewer, but the largest width is still 576 and the pills still 143.2.
    // Nothing derived has changed, so the call returns false.
    EXPECT_FALSE(view.headerPreferencesChanged(headerReports(
        {{MinimapView::pillsContentWidthKey, {Rect{0, 0, 143.2, 20}}},
         {MinimapView::headerWidthKey, {Rect{0, 0, 576, 20}}}})));
}

TEST(MinimapHeaderLayout, TheTitleDecisionTakesOnlyWhatIsInTheHeaderNow) {
    MinimapModel model;
    MinimapView view(model);
    // Each call stands for one complete pass: parts left out of the map count as gone from the
    // header, not as unchanged.
    const auto frames = [&view](std::map<MinimapHeaderPart, Rect> parts) {
        ViewPreferences reports;
        for (const auto& [part, frame] : parts) reports[MinimapView::headerFramesKey][static_cast<std::int64_t>(part)] = frame;
        view.headerPreferencesChanged(reports);
    };
    // The title spans x from 250 to 330; the frames below are placed against that range.
    const Rect title{250, 5, 80, 14};
    // No chips: only the pills (and, collapsed, the icons) can hide it.
    frames({{MinimapHeaderPart::title, title}, {MinimapHeaderPart::desktops, Rect{0, 0, 100, 22}}});
    // The pills end at 100, far short of the title's 250.
    EXPECT_TRUE(view.headerTitleFits());
    frames({{MinimapHeaderPart::title, title}, {MinimapHeaderPart::desktops, Rect{0, 0, 245, 22}}});
    // Pills ending at 245 do not overlap the title, yet five points of room are too few, so the
    // rule keeps a wider gap.
    EXPECT_FALSE(view.headerTitleFits());
    // An icon row frame left from a collapsed pass is ignored while expanded.
    frames({{MinimapHeaderPart::title, title}, {MinimapHeaderPart::timeline, Rect{100, 0, 200, 22}}});
    EXPECT_TRUE(view.headerTitleFits());
    model.setCollapsed(true);
    // No new report came in between. The same stored icon row, from 100 to 300, now counts because
    // the answer is worked out from the collapsed state at the time of the call.
    EXPECT_FALSE(view.headerTitleFits());
    model.setCollapsed(false);
    // A chip over the title hides it; a part no longer reported drops out.
    frames({{MinimapHeaderPart::title, title}, {MinimapHeaderPart::floating, Rect{300, 0, 60, 22}}});
    // The chip starts at 300, inside the title's range, and hides it though the title's left part
    // is clear.
    EXPECT_FALSE(view.headerTitleFits());
    frames({{MinimapHeaderPart::title, title}});
    EXPECT_TRUE(view.headerTitleFits());
    // The stored frames were replaced, not merged: the chip and the icon row from earlier passes
    // have left no entry.
    EXPECT_EQ(view.state.headerFrames.size(), 1u);
}

// Fifty desktops need more width than the header has. The pill area must take the shortage by
// scrolling, while the hide button keeps its place inside the panel.
TEST(MinimapHeaderLayout, ManyDesktopsScrollInThePillAreaWithoutPushingTheButtonsOut) {
    HeaderScene s;
    s.model.editState([](MinimapState& st) {
        st.desktops.clear();
        for (int i = 0; i < 50; ++i) st.desktops.push_back(viewDesktop(i, i == 0, i % 3));
    });
    s.settle();
    const Rect area = s.node(MinimapView::pillAreaID).frame;
    const Rect hide = s.node(MinimapView::hideButtonID).frame;
    // Leaves 12 points of margin at the trailing edge; the 0.001 only absorbs floating-point
    // error.
    EXPECT_LE(hide.maxX(), s.size.width - 12 + 0.001);
    EXPECT_LE(area.maxX(), hide.minX());
    EXPECT_GT(s.view->state.pillsContentWidth, area.width()) << "the pills scroll";
    // The position is copied as a number before the scroll, because the check below reads the
    // pill's node again at its new place.
    const double before = s.node(MinimapView::desktopPillID(10)).frame.minX();
    EXPECT_TRUE(s.host.scroll({Point{area.midX(), area.midY()}, 0, -40, true}));
    // The pill moves by the full 40 with no rebuild in between, so the scroll acts on the placed
    // frames at once.
    EXPECT_DOUBLE_EQ(s.node(MinimapView::desktopPillID(10)).frame.minX(), before - 40);
    // False means that the host has not taken the event, leaving it to its caller.
    EXPECT_FALSE(s.host.scroll({Point{area.midX(), 90}, 0, -40, true})) << "outside the row the panel's sink takes it";
}

}  // namespace
}  // namespace kestrune
