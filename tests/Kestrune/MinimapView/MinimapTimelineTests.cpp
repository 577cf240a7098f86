/*
 * Drives a collapsed minimap 600 points wide and 40 high and checks the single row of app icons it
 * shows. Small builders make windows and slots; the scene writes them into the model, collapses it
 * and settles the layout. The tests then read placed nodes by id, or click at points and compare
 * the callback strings recorded in `calls`. Tests that change the model or the size after
 * construction settle again before they read the tree.
 */
#include "tests/Kestrune/MinimapView/MinimapHeaderFixture.hpp"

#include "Kestrune/Views/UX.hpp"

namespace kestrune {
namespace {

// An empty title becomes the app and the id, so window 1 of "Mail" is titled "Mail 1"; the
// overflow test reads such titles back from the badge's help text. The app string serves as both
// key and name.
AppIconWindow timelineWindow(std::uint32_t id, const std::string& app, std::int64_t lane, std::string title = "") {
    AppIconWindow w;
    w.id = id;
    w.appKey = app;
    w.appName = app;
    w.title = title.empty() ? app + " " + std::to_string(id) : title;
    w.lane = lane;
    return w;
}

// The slot takes its lane from the representative. Members pass through unchecked, so a caller
// lists the representative's own id among them. The stack and group flags are independent, and one
// test sets both.
AppIconSlot timelineSlot(const AppIconWindow& representative, std::vector<std::uint32_t> members, bool stack = false,
                         bool group = false) {
    AppIconSlot slot;
    slot.representative = representative;
    slot.members = std::move(members);
    slot.lane = representative.lane;
    slot.isStack = stack;
    slot.isGroup = group;
    return slot;
}

/// A collapsed horizontal panel whose row holds these slots.
struct TimelineScene : HeaderScene {
    // Slots are read into the window table first, then moved into the state. Collapsing and
    // settling come last, so a test finds the row laid out as soon as the scene exists.
    explicit TimelineScene(std::vector<AppIconSlot> slots, std::optional<WindowNumber> focused = std::nullopt) {
        AppIconSlots all;
        for (const auto& slot : slots) {
            all.windows[slot.representative.id] = slot.representative;
            // Members without an entry get a generated window in the slot's lane. The check keeps
            // a representative's own title: slot {1, 2, 3} of "Mail" adds windows 2 and 3 and
            // leaves 1 as given.
            for (const auto id : slot.members)
                if (!all.windows.contains(id)) all.windows[id] = timelineWindow(id, slot.representative.appName, slot.lane);
        }
        // The loop above must be finished by now, because this move empties `slots`.
        all.slots = std::move(slots);
        size = {600, 40};
        // The root reads `size` whenever it is built, so a test may assign a new size and settle.
        // It holds `this`, so the scene must stay where it was constructed.
        host.setRoot([this] { return view->body(size); }, size.width);
        model.editState([&](MinimapState& st) {
            st.appIconSlots = std::move(all);
            st.focusedID = focused;
            // Menus need a desktop key. The test that resets this one clicks the same kind of cell
            // and gets no menu.
            st.spaceKey = SpaceKey{"display-1", 42};
        });
        model.setCollapsed(true);
        settle();
    }
    /// The row's children in order: "|" for a divider, "+N" for the overflow badge, else the window id.
    std::vector<std::string> row() const {
        // The badge gives its accessibility label, such as "21 more app icons" when 10 of 31 slots
        // are shown. A node without an id counts as a divider.
        std::vector<std::string> out;
        for (const auto& child : node(MinimapView::iconRowID).children) {
            // The badge and the dividers must be sorted out before the last branch, which cuts off
            // a 17-character prefix; `substr` throws for an id shorter than that.
            if (child.node->id == MinimapView::overflowBadgeID)
                out.push_back(child.node->accessibility.label);
            else if (child.node->id.empty())
                out.push_back("|");
            else
                out.push_back(child.node->id.substr(std::string("minimap-timeline-").size()));
        }
        return out;
    }
};

TEST(MinimapTimeline, DividersStandBetweenLanesNeverFirst) {
    TimelineScene one({timelineSlot(timelineWindow(1, "Mail", 0), {1})});
    EXPECT_EQ(one.row(), std::vector<std::string>{"1"});
    // Windows 1 and 2 share lane 0 and window 3 is in lane 1, so the one change of lane gives one
    // divider, just before 3.
    TimelineScene lanes({timelineSlot(timelineWindow(1, "Mail", 0), {1}), timelineSlot(timelineWindow(2, "Notes", 0), {2}),
                         timelineSlot(timelineWindow(3, "Xcode", 1), {3})});
    EXPECT_EQ(lanes.row(), (std::vector<std::string>{"1", "2", "|", "3"}));
    EXPECT_GT(lanes.view->state.iconTimelineWidth, 100) << "the area's width was measured";
}

TEST(MinimapTimeline, TheFitKeepsTheFocusedSlotAndTheBadgeCountsHiddenSlots) {
    std::vector<AppIconSlot> slots{timelineSlot(timelineWindow(1, "Mail", 0), {1, 2, 3}, true)};
    // Adds 30 single slots, ids 10 to 24 in lane 0 and 25 to 39 in lane 1. With the stack that
    // makes 31 slots, more than the row can hold.
    for (std::uint32_t id = 10; id < 40; ++id) slots.push_back(timelineSlot(timelineWindow(id, "App", id < 25 ? 0 : 1), {id}));
    TimelineScene s(std::move(slots), 39);
    const auto row = s.row();
    ASSERT_FALSE(row.empty());
    // The badge is the last entry, so the slot before it is at size minus 2. Window 39 is the last
    // slot of the input, which a fit that simply kept the front would have hidden.
    EXPECT_EQ(row[row.size() - 2], "39") << "the focused slot stays visible";
    // Hiding the leading slots must not leave their divider at the front of the row.
    EXPECT_NE(row.front(), "|");
    // The hidden stack of three counts one.
    std::size_t shown = 0;
    for (const auto& entry : row)
        if (entry != "|" && entry.find("more") == std::string::npos) ++shown;
    // The total is in slots: 1 stack and 30 singles. Counted by windows it would be 33.
    const std::size_t hidden = 31 - shown;
    EXPECT_EQ(row.back(), std::to_string(hidden) + " more app icons");
    const auto& badge = s.node(MinimapView::overflowBadgeID);
    // The help text names windows while the label counts slots, so the hidden stack gives three
    // titles here but adds one to the number.
    EXPECT_EQ(badge.node->helpText.substr(0, std::string("Mail 1, Mail 2, Mail 3, App 10").size()), "Mail 1, Mail 2, Mail 3, App 10");
    EXPECT_TRUE(badge.node->accessibility.traits.contains(AccessibilityTrait::button));
    s.click(s.centre(MinimapView::overflowBadgeID));
    ASSERT_FALSE(s.calls.empty());
    // The prefix "menu 1 2 3 10" is 13 characters long. The rest of the line depends on how many
    // slots fit, so it is left out of the comparison.
    EXPECT_EQ(s.calls.back().substr(0, 13), "menu 1 2 3 10");
}

TEST(MinimapTimeline, StackRingGroupBadgeAndTheMiddleOfTheCell) {
    auto stack = timelineSlot(timelineWindow(1, "Mail", 0), {1, 2, 3}, true);
    std::vector<std::uint32_t> twelve;
    for (std::uint32_t id = 20; id < 32; ++id) twelve.push_back(id);
    auto group = timelineSlot(timelineWindow(20, "Notes", 0), twelve, false, true);
    auto nine = timelineSlot(timelineWindow(40, "Xcode", 0), {40, 41, 42, 43, 44, 45, 46, 47, 48}, false, true);
    TimelineScene s({stack, group, nine});
    // With a choice set, the menu is answered at once, so a click that opens it records a jump as
    // well. Without one, only the menu line appears, as the badge click below shows.
    s.menuChoice = 2;
    const Rect cell = s.node(MinimapView::timelineID(1)).frame;
    EXPECT_EQ(s.node(MinimapView::timelineID(1)).node->overlays.at(0).cornerRadius, 6);
    s.click({cell.minX() + 1, cell.midY()});  // on the ring
    EXPECT_EQ(s.calls, (std::vector<std::string>{"menu 1 2 3", "jump 42 2"}));
    s.calls.clear();
    // The centre of the same stack acts like a plain icon: it focuses and selects the
    // representative and opens no menu.
    s.click({cell.midX(), cell.midY()});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"focus 1", "select 1 replace"}));
    s.calls.clear();
    // Twelve members need two digits and a badge 13 wide; nine members need one digit and get 9.
    EXPECT_EQ(s.node(MinimapView::timelineID(20) + "-count").frame.width(), 13);
    EXPECT_EQ(s.node(MinimapView::timelineID(40) + "-count").frame.width(), 9);
    const Rect badge = s.node(MinimapView::timelineID(20) + "-count").frame;
    s.menuChoice.reset();
    s.click({badge.midX(), badge.midY()});
    ASSERT_EQ(s.calls.size(), 1u);
    EXPECT_EQ(s.calls[0].substr(0, 8), "menu 20 ");
    s.calls.clear();
    const Rect groupCell = s.node(MinimapView::timelineID(20)).frame;
    // Four points in from the top left corner is clear of the count badge. This slot is a group
    // and not a stack, so a click near the edge focuses its representative instead of opening a
    // menu.
    s.click({groupCell.minX() + 4, groupCell.minY() + 4});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"focus 20", "select 20 replace"}));
}

TEST(MinimapTimeline, ModifierClicksChangeTheSelectionWithoutFocusing) {
    TimelineScene s({timelineSlot(timelineWindow(1, "Mail", 0), {1}), timelineSlot(timelineWindow(2, "Notes", 0), {2})});
    // The modifiers are set on the model by hand before each click. They stay in force until
    // changed, so shift has to replace command before the second click.
    s.model.mouseDownModifiers = modifierFlag::command;
    s.click(s.centre(MinimapView::timelineID(1)));
    s.model.mouseDownModifiers = modifierFlag::shift;
    s.click(s.centre(MinimapView::timelineID(2)));
    EXPECT_EQ(s.calls, (std::vector<std::string>{"select 1 toggle", "select 2 extend"}));
}

TEST(MinimapTimeline, WithoutADesktopKeyNoMenuOpens) {
    // The slot is a stack and a group with two members, so a missing menu can't be put down to a
    // slot that has none to offer.
    TimelineScene s({timelineSlot(timelineWindow(1, "Mail", 0), {1, 2}, true, true)});
    s.model.editState([](MinimapState& st) { st.spaceKey.reset(); });
    s.settle();
    const Rect cell = s.node(MinimapView::timelineID(1)).frame;
    s.click({cell.minX() + 1, cell.midY()});
    // The accessibility action still reports true; the empty `calls` afterwards shows that neither
    // it nor the click on the ring went any further.
    EXPECT_TRUE(s.host.performAccessibilityAction(MinimapView::timelineID(1), "Show windows"));
    EXPECT_TRUE(s.calls.empty());
}

TEST(MinimapTimeline, TheCellsLookAndWhatAssistiveSoftwareReads) {
    auto focused = timelineSlot(timelineWindow(1, "mail", 0), {1});
    // An empty app name gives the tile "?" for a letter, and the help text shows the window title
    // alone.
    auto parked = timelineSlot(timelineWindow(2, "", 0, "untitled"), {2});
    parked.parked = true;
    // The app name starts with a letter outside ASCII, so upper-casing byte by byte would not give
    // "É". The flag set here is the stack one, and the value read out says "in a window group".
    auto grouped = timelineSlot(timelineWindow(3, "éclair", 0), {3, 4}, true);
    TimelineScene s({focused, parked, grouped}, 1);
    // Window 4 is a member of the third slot but not its representative. The slot must still read
    // as selected.
    s.model.setSelectedIDs({4});
    s.settle();
    // Walks a fixed path from the cell through its tile to the text node. `at` throws if a level
    // is missing, so a change in the cell's nesting shows up here first.
    const auto letter = [&s](WindowNumber id) {
        const auto& tile = s.node(MinimapView::timelineID(id)).children.at(0);
        return tile.children.at(0).children.at(0).node->text->runs.at(0).text;
    };
    EXPECT_EQ(letter(1), "M");
    EXPECT_EQ(letter(2), "?");
    EXPECT_EQ(letter(3), "É");
    const auto& one = s.node(MinimapView::timelineID(1));
    EXPECT_EQ(one.children.at(0).node->backgrounds.size(), 2u) << "the focused accent under white10Alt";
    EXPECT_DOUBLE_EQ(s.node(MinimapView::timelineID(2)).node->opacity, 0.45);
    EXPECT_EQ(one.node->accessibility.value, "focused");
    const auto& three = s.node(MinimapView::timelineID(3));
    EXPECT_EQ(three.node->accessibility.value, "selected, in a window group");
    EXPECT_TRUE(three.node->accessibility.traits.contains(AccessibilityTrait::selected));
    EXPECT_EQ(three.node->accessibility.label, grouped.accessibilityLabel());
    EXPECT_EQ(s.node(MinimapView::timelineID(2)).node->helpText, "untitled");
    // The default accessibility action records the same pair as a plain click, focus and then
    // select.
    EXPECT_TRUE(s.host.performAccessibilityDefault(MinimapView::timelineID(2)));
    EXPECT_EQ(s.calls, (std::vector<std::string>{"focus 2", "select 2 replace"}));
}

TEST(MinimapTimeline, WithoutSlotsTheTilesOfEachLaneLeavingFloatsOut) {
    // Uses the plain header scene so that no slots are set; the row then has to be made from the
    // lanes.
    HeaderScene s;
    s.size = {600, 40};
    s.host.setRoot([&s] { return s.view->body(s.size); }, s.size.width);
    auto floating = headerItem(9, "Calc");
    // The floating window shares lane one with Mail. Left out, it leaves three children: tile 1,
    // the divider and tile 2.
    floating.isFloating = true;
    MinimapLane first;
    first.items = {headerItem(1, "Mail", true), floating};
    MinimapLane second;
    second.items = {headerItem(2, "Notes")};
    // A title equal to the app name is read once, as "Notes"; the Mail tile, whose title differs,
    // reads both parts.
    second.items[0].title = "Notes";
    s.model.editState([&](MinimapState& st) { st.lanes = {first, second}; });
    s.model.setCollapsed(true);
    s.settle();
    const auto& row = s.node(MinimapView::iconRowID);
    ASSERT_EQ(row.children.size(), 3u);
    EXPECT_EQ(row.children[0].node->id, MinimapView::timelineID(1));
    EXPECT_EQ(row.children[2].node->id, MinimapView::timelineID(2));
    EXPECT_EQ(row.children[0].node->accessibility.label, "Mail window, Mail");
    EXPECT_EQ(row.children[2].node->accessibility.label, "Notes");
    EXPECT_EQ(row.children[0].children.at(0).children.at(0).node->symbol, "macwindow");
}

TEST(MinimapTimeline, CollapsingShowsTheRowInTheHeaderAndItsFrameReportsAsTheTimeline) {
    TimelineScene s({timelineSlot(timelineWindow(1, "Mail", 0), {1})});
    EXPECT_TRUE(s.view->state.headerFrames.contains(MinimapHeaderPart::timeline));
    s.model.setCollapsed(false);
    // The expanded panel is taller, so the size changes along with the flag and both take effect
    // when the scene settles.
    s.size = {600, 104};
    s.settle();
    EXPECT_EQ(s.find(MinimapView::iconRowID), nullptr);
    // Expanding must also drop the row's reported frame, or the view would keep a place for a part
    // that is gone.
    EXPECT_FALSE(s.view->state.headerFrames.contains(MinimapHeaderPart::timeline));
}

}  // namespace
}  // namespace kestrune
