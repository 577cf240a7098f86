/*
 * Checks how a window dragged over the minimap finds the pill it would drop on, and what the drop
 * then does. DropScene lays out the pill frames and records the model's send callbacks as text in
 * calls. Between them the tests cover gathering targets and refusals, turning a point into a pill,
 * filtering that pill, moving the preview card, sending the window and clearing the drag state.
 * Frames are written straight into view->state, so the hit tests rest on the numbers given here.
 * The last test leaves dragging aside and checks that the window menu's actions reach the model.
 */
#include "tests/Kestrune/MinimapView/MinimapViewFixture.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

using DropPill = MinimapView::PillKey;

// Turns a hit into text so that expectations read as words: Own{1} gives "own 1" and an empty
// optional gives "none". Own and Other are tested for, and whatever is left prints as
// "scratchpad", so a further alternative in the variant would need its own branch here.
std::string dropPillText(const std::optional<DropPill::Value>& pill) {
    if (!pill) return "none";
    if (const auto* own = std::get_if<DropPill::Own>(&*pill)) return "own " + std::to_string(own->index);
    if (const auto* other = std::get_if<DropPill::Other>(&*pill)) return "other " + std::to_string(other->spaceID);
    return "scratchpad";
}

// Three header pills in a row 10 to 24 high (Desktop 0 current), the row's
// viewport 12 to 300 wide, and the board under it from y 30.
struct DropScene : MinimapViewScene {
    DropScene() {
        // The pills span x 20 to 40, 44 to 64 and 68 to 88, with 4 between neighbours. So x 30
        // lies in the middle of pill 0 and x 54 in the middle of pill 1.
        view->state.desktopPillFrames = {{0, {20, 10, 20, 14}}, {1, {44, 10, 20, 14}}, {2, {68, 10, 20, 14}}};
        view->state.desktopPillViewport = Rect{12, 10, 288, 14};
        // The board starts 6 below the pills' lower edge at 24. That gap lets a test probe just
        // under a pill, at y 29, without touching the board.
        view->state.stripFrame = {12, 30, 576, 50};
        // The callbacks below copy this lambda, and it holds a pointer to the scene. They are
        // valid only while the scene lives and stays where it was built.
        const auto note = [this](std::string text) { calls.push_back(std::move(text)); };
        model.onSendToScratchpad = [note](WindowNumber w) { note("scratchpad " + std::to_string(w)); };
        model.onSendToDesktop = [note](WindowNumber w, SpaceId s) { note("desktop " + std::to_string(w) + " " + std::to_string(s)); };
        // The last argument shows up as a trailing word, so a send to a current desktop reads
        // "display desktop 7 555 A current" and any other one ends at the uuid.
        model.onSendToDisplayDesktop = [note](WindowNumber w, SpaceId s, const std::string& uuid, bool current) {
            note("display desktop " + std::to_string(w) + " " + std::to_string(s) + " " + uuid + (current ? " current" : ""));
        };
    }
    std::string at(Point p) const { return dropPillText(view->dropTarget(p)); }
};

TEST(MinimapDropTargets, ThePillUnderThePointer) {
    DropScene s;
    EXPECT_EQ(s.at({54, 17}), "own 1");
    EXPECT_EQ(s.at({30, 17}), "none") << "the current desktop's pill";
    EXPECT_EQ(s.at({54, 29}), "own 1") << "5 below a pill clear of the board";
    EXPECT_EQ(s.at({54, 3}), "none") << "7 above the row";

    // Pill 555 begins at x 300, where the row's viewport ends, and lies above the row's top at 10,
    // so a hit on it shows that the viewport does not clip it. Pill 556 lies inside the board,
    // where the slack around a pill does not apply: x 230 is 10 past its right edge at 220 and
    // misses, while x 215 is on it.
    s.view->state.dragTargetFrames = {{555, {300, 0, 30, 8}}, {556, {200, 40, 20, 10}}};
    EXPECT_EQ(s.at({310, 3}), "other 555") << "other displays' pills are not limited to the row";
    EXPECT_EQ(s.at({230, 45}), "none") << "10 beside a pill over the board";
    EXPECT_EQ(s.at({215, 45}), "other 556");

    // The header pills are hit through the viewport on a horizontal panel, so without one even a
    // point in the middle of pill 1 finds nothing.
    s.view->state.desktopPillViewport.reset();
    EXPECT_EQ(s.at({54, 17}), "none") << "no viewport: no header pill on a horizontal panel";
    s.model.editState([](MinimapState& state) { state.axis = Axis::vertical; });
    EXPECT_EQ(s.at({54, 17}), "own 1") << "vertical: wherever they are";
    // Pill 0 was left out above because its desktop was current. With no desktop marked current
    // nothing is left out, and the same point now finds it.
    s.model.editState([](MinimapState& state) {
        for (auto& desktop : state.desktops) desktop.isCurrent = false;
    });
    EXPECT_EQ(s.at({30, 17}), "own 0") << "no current desktop: every own pill";
}

TEST(MinimapDropTargets, TheScratchpadPillJoinsTheStripWhenItHidesEmptyElseTheHeader) {
    DropScene s;
    // Past the row's viewport, so only as a strip pill can it be hit.
    s.view->state.scratchpadPillFrame = Rect{400, 10, 20, 14};
    // The pill's place depends on the first and third values together. With 2 and true it counts
    // as a header pill, and x 410 is past the viewport's end at 300. With 0 and true it belongs to
    // the strip, which that viewport does not clip.
    s.model.setScratchpad(MinimapScratchpad{2, false, true});
    EXPECT_EQ(s.at({410, 17}), "none") << "a header pill clipped by the row";
    s.model.setScratchpad(MinimapScratchpad{0, false, true});
    EXPECT_EQ(s.at({410, 17}), "scratchpad");
    // Now the pill covers y 35 to 47, inside the board's 30 to 80. Only a point on the pill itself
    // counts there: x 423 is just 3 past its edge at 420 and still misses.
    s.view->state.scratchpadPillFrame = Rect{400, 35, 20, 12};
    EXPECT_EQ(s.at({410, 40}), "scratchpad") << "on it, over the board";
    EXPECT_EQ(s.at({423, 40}), "none") << "beside it, over the board";
}

TEST(MinimapDropTargets, RefusalsAdmitNoDesktopAndTheScratchpadOnlyWhenItIsThere) {
    // The three flags set up the scene, pill is what the pointer is taken to have hit, and
    // admitted is the text of what admittedDropZone lets through.
    struct Row {
        bool sendsRefused;
        bool scratchpadRefused;
        bool scratchpad;
        std::optional<DropPill::Value> pill;
        const char* admitted;
        /// What `scratchpadSendAtCapacity` answers; none: unset.
        std::optional<bool> full = std::nullopt;
    };
    // Each refusal acts on its own kind of pill. A refused send blocks Own and Other but leaves
    // the scratchpad open, and a refused scratchpad group blocks the scratchpad. Capacity matters
    // to the scratchpad alone: with full true, Own{1} still passes.
    const Row rows[] = {
        {false, false, true, DropPill::Scratchpad{}, "none", true},
        {false, false, true, DropPill::Scratchpad{}, "scratchpad", false},
        {false, false, true, DropPill::Own{1}, "own 1", true},
        {false, false, true, DropPill::Own{1}, "own 1"},
        {true, false, true, DropPill::Own{1}, "none"},
        {true, false, true, DropPill::Other{9}, "none"},
        {true, false, true, DropPill::Scratchpad{}, "scratchpad"},
        {false, true, true, DropPill::Scratchpad{}, "none"},
        {false, false, false, DropPill::Scratchpad{}, "none"},
        {false, false, true, std::nullopt, "none"},
    };
    for (const Row& row : rows) {
        DropScene s;
        s.view->state.sendsRefused = row.sendsRefused;
        s.view->state.scratchpadGroupRefused = row.scratchpadRefused;
        // Without this call the scene has no scratchpad, and the pill is turned down even though
        // nothing refuses it.
        if (row.scratchpad) s.model.setScratchpad(MinimapScratchpad{});
        // An empty full leaves the provider unset, which differs from a provider that answers
        // false. The answer is copied into the lambda, so it does not refer back to the row.
        if (row.full) s.model.scratchpadSendAtCapacity = [full = *row.full] { return full; };
        EXPECT_EQ(dropPillText(s.view->admittedDropZone(row.pill)), row.admitted) << dropPillText(row.pill) << " full " << row.full.value_or(false);
    }
}

TEST(MinimapDropTargets, ADragGathersItsTargetsOnceAndADropSendsToThePillsDesktop) {
    DropScene s;
    int asked = 0;
    // Both groups list desktop 555, and only the second lists 556. The overlap shows which group a
    // drop on 555 is sent to.
    const MinimapDragTargets::Group first{"A", 1, "Left", {{555, 1, 0, true}}};
    const MinimapDragTargets::Group second{"B", 2, "Right", {{555, 1, 0, false}, {556, 2, 0, false}}};
    s.model.dragTargets = [&] {
        ++asked;
        return std::vector<MinimapDragTargets::Group>{first, second};
    };
    s.model.sendRefused = [](WindowNumber w) { return w == 7; };
    s.view->prepareDragTargets(7);
    EXPECT_TRUE(s.view->state.sendsRefused);
    EXPECT_FALSE(s.view->state.scratchpadGroupRefused);
    // A dragging index marks the drag as under way. The provider is then swapped for one that
    // returns no groups, so a second gathering would show twice: asked would reach 2 and
    // dragGroups would be empty.
    s.model.setDraggingIndex(0);
    s.model.dragTargets = [&] {
        ++asked;
        return std::vector<MinimapDragTargets::Group>{};
    };
    s.view->prepareDragTargets(7);
    EXPECT_EQ(asked, 1) << "once a drag";
    EXPECT_EQ(s.view->state.dragGroups.size(), 2u);

    // Desktop 555 goes to the first group that lists it, A, where it is current, and 556 goes to
    // B. The unknown desktop 999 and the index 9, past the last desktop, send nothing, so six
    // drops leave four calls. Own{1} is turned from an index into its desktop's id, 101. The
    // refusal of window 7 does not stop performDrop; that filter is admittedDropZone's part.
    s.view->performDrop(7, DropPill::Other{555});
    s.view->performDrop(7, DropPill::Other{556});
    s.view->performDrop(7, DropPill::Other{999});
    s.view->performDrop(7, DropPill::Own{1});
    s.view->performDrop(7, DropPill::Own{9});
    s.view->performDrop(7, DropPill::Scratchpad{});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"display desktop 7 555 A current", "display desktop 7 556 B",
                                                 "desktop 7 101", "scratchpad 7"}));

    // With neither dragTargets nor sendRefused set here, preparing a drag still overwrites the old
    // refusal, so one left by an earlier drag does not carry over.
    DropScene unset;
    unset.view->state.sendsRefused = true;
    unset.view->prepareDragTargets(3);
    EXPECT_TRUE(unset.view->state.dragGroups.empty());
    EXPECT_FALSE(unset.view->state.sendsRefused);
}

TEST(MinimapDropTargets, NearTheFloatOrMinimizeZoneAndTheResetOfADrag) {
    DropScene s;
    s.view->state.floatZoneFrame = {100, 50, 40, 20};
    // The zone covers x 100 to 140. A point 10 to its left is near and one 20 to its left is not;
    // further down, 15 to the right of the minimize zone's end at 330 is still near.
    EXPECT_TRUE(s.view->isNearFloatOrMinimizeZone({90, 60}));
    EXPECT_FALSE(s.view->isNearFloatOrMinimizeZone({80, 60}));
    // A zone of no width has no surroundings either: the point lies exactly at its x and is still
    // not near.
    s.view->state.minimizeZoneFrame = {300, 50, 0, 20};
    EXPECT_FALSE(s.view->isNearFloatOrMinimizeZone({300, 60})) << "an empty zone";
    s.view->state.minimizeZoneFrame = {300, 50, 30, 20};
    EXPECT_TRUE(s.view->isNearFloatOrMinimizeZone({345, 60}));

    // This is a reference to the view's own state, so the checks after resetDragState read what
    // the reset left behind.
    auto& state = s.view->state;
    state.dragGroups = {MinimapDragTargets::Group{"A", 1, "", {}}};
    state.dragPillHit = DropPill::Own{1};
    state.sendsRefused = state.scratchpadGroupRefused = state.sendDropRefused = state.scratchpadDropRefused = true;
    state.loggedDragTargetKeys = {4};
    state.boxZone = MinimapView::DragZone::Float{};
    state.dragTargetFrames = {{4, {1, 1, 1, 1}}};
    s.view->resetDragState();
    EXPECT_TRUE(state.dragGroups.empty());
    EXPECT_FALSE(state.dragPillHit);
    EXPECT_FALSE(state.sendsRefused || state.scratchpadGroupRefused || state.sendDropRefused || state.scratchpadDropRefused);
    EXPECT_TRUE(state.loggedDragTargetKeys.empty());
    // The box zone and the frames of both kinds of pill outlive the reset. The three desktop
    // frames are those DropScene laid out.
    EXPECT_EQ(state.boxZone, MinimapView::DragZone::Value{MinimapView::DragZone::Float{}});
    EXPECT_EQ(state.dragTargetFrames.size(), 1u);
    EXPECT_EQ(state.desktopPillFrames.size(), 3u);
}

TEST(MinimapDropTargets, ThePreviewCardFollowsThePillUnderADrag) {
    struct Row {
        std::optional<DropPill::Value> hit;
        bool frame;
        bool groups;
        const char* call;
    };
    // The card needs an Other pill, its frame and a group that lists its desktop. With groups but
    // no frame, or over an Own pill, the hide is a plain one; without groups, or over the
    // scratchpad, it is forced.
    const Row rows[] = {
        {DropPill::Other{555}, true, true, "drag preview 555 B"},
        {DropPill::Other{555}, false, true, "hide preview"},
        {DropPill::Other{555}, true, false, "force hide preview"},
        {DropPill::Scratchpad{}, true, true, "force hide preview"},
        {DropPill::Own{1}, true, true, "hide preview"},
        {std::nullopt, true, false, "force hide preview"},
    };
    for (const Row& row : rows) {
        DropScene s;
        if (row.frame) s.view->state.dragTargetFrames = {{555, {300, 0, 30, 8}}};
        if (row.groups) s.view->state.dragGroups = {MinimapDragTargets::Group{"B", 2, "", {{555, 1, 0, false}}}};
        s.view->state.dragPillHit = row.hit;
        // Drops whatever was recorded while the scene was set up, so the comparison sees the one
        // call made by dragPillHitChanged.
        s.calls.clear();
        s.view->dragPillHitChanged();
        EXPECT_EQ(s.calls, (std::vector<std::string>{row.call})) << dropPillText(row.hit);
    }
    // The root reacts to a change of the pill once, at the update that changed it.
    DropScene s;
    s.calls.clear();
    s.view->state.dragPillHit = DropPill::Scratchpad{};
    // The first rebuild sees the pill change from none to the scratchpad and reacts. The second
    // finds the same pill and adds no call.
    s.rebuild();
    s.rebuild();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"force hide preview"}));
}

TEST(MinimapDropTargets, TheWindowMenuActionsReachTheModel) {
    MinimapViewScene s;
    std::vector<std::string> got;
    auto& m = s.model;
    // The returned lambda takes any arguments, so one helper fits callbacks of different
    // signatures. It keeps its own copy of text but refers to got, which must outlive the calls.
    const auto note = [&](std::string text) { return [&got, text](auto&&...) { got.push_back(text); }; };
    m.onToggleFloat = note("float");
    m.onMinimizeWindow = note("minimize");
    m.onSnoozeWindow = note("snooze");
    m.onSendToScratchpad = note("scratchpad");
    m.onOverride = note("override");
    m.onEditRules = note("edit rules");
    m.onCloseWindow = note("close");
    m.onQuitApp = note("quit");
    m.onSend = note("send");
    m.onSendToDisplay = note("send to display");
    m.onCreateDesktopOnDisplay = note("create desktop");
    m.onSelectAll = note("select all");
    m.onClearSelection = note("clear");
    m.onArrangeSelected = note("arrange");
    m.onGroupSelectedVerticalSplit = note("group split");
    // This callback has to return a bool, which note's lambdas do not, so it is written out. The
    // flag tells a reorder by dragging from one by the menu, and onStripMove must arrive as the
    // plain "reorder".
    m.onStripReorder = [&](const StripReorderRequest&, bool dragged) {
        got.push_back(dragged ? "reorder dragged" : "reorder");
        return true;
    };
    m.arrangeCount = 3;
    m.arrangeCapacity = 4;
    m.editState([](MinimapState& state) { state.displayTargets = {{"U", 2, "Studio", true}}; });

    WindowMenuActions actions = s.view->windowMenuActions();
    actions.onToggleFloat(1);
    actions.onMinimize(1);
    actions.onSnooze(1);
    actions.onSendToScratchpad(1);
    actions.onOverride(RuleOverrideCommand{});
    actions.onEditRules();
    actions.onClose(1);
    actions.onQuit(1);
    actions.onSend(1, -1);
    actions.onSendToDisplay(1, "U");
    actions.onCreateDesktopOnDisplay("U");
    // The lines below dereference selection, so the test has to stop here if it is empty.
    ASSERT_TRUE(actions.selection);
    actions.selection->onSelectAll();
    actions.selection->onClear();
    actions.selection->onArrange();
    actions.selection->onGroupVerticalSplit(1);
    actions.onStripMove(StripReorderRequest{});
    EXPECT_EQ(got, (std::vector<std::string>{"float", "minimize", "snooze", "scratchpad", "override", "edit rules",
                                             "close", "quit", "send", "send to display", "create desktop",
                                             "select all", "clear", "arrange", "group split", "reorder"}));
    EXPECT_EQ(actions.displayTargets(), (std::vector<WindowMenuDisplayTarget>{{"U", 2, "Studio", true}}));
    EXPECT_TRUE(actions.selection->showsArrange);
    EXPECT_FALSE(actions.selection->hasSelection);
    EXPECT_EQ(actions.selection->arrangeCount, 3);
    // The model's arrangeCapacity of 4 arrives under another name, fittingCount, beside the
    // arrangeCount of 3.
    EXPECT_EQ(actions.selection->fittingCount, 4);
    EXPECT_FALSE(actions.selection->groups);
    EXPECT_TRUE(actions.canSendToScratchpad(1));
    // Unset providers give their neutral values.
    EXPECT_EQ(actions.ruleState("b", "t"), WindowRuleState{});
    EXPECT_FALSE(actions.stripMenu(1));
    EXPECT_FALSE(actions.stripOrder(1));
    EXPECT_FALSE(actions.stripCentering(1));
    EXPECT_FALSE(actions.stripHeight(1));
    EXPECT_FALSE(actions.selection->canGroupVerticalSplit(1));
}

}  // namespace
}  // namespace kestrune
