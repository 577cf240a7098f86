/*
 * Publishes states to a minimap controller and checks what each one is allowed to change: running
 * drags, the model and its pills, the panel's drawing, visibility and height. The first update for
 * a display creates its slot, and later ones are compared with the state shown, so most tests
 * publish twoLanes() as a baseline and then an edited copy. Effects are observed through change
 * observers, controller callbacks and the simulated platform's journal. Drawing happens in a later
 * turn of the lane, so an empty run() has to come before the journal is read.
 */
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/TestPaths.hpp"

#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

namespace kestrune {
namespace minimap_publication_gate_tests {
namespace {

constexpr const char* primary = "37D8832A-2D66-02CA-B9F7-8F30A301B230";

std::string defaultScenario() {
    std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program on the default Mac with a minimap controller of its own.
struct Publications : ProgramOnWorld {
    // The controller is created on the lane, where it is also used and destroyed, so that its work
    // stays in one place.
    explicit Publications(const std::string& config = "") : ProgramOnWorld(defaultScenario(), config) {
        controller = onLane([&] { return std::make_shared<MinimapController>(*context); });
    }
    // Releases the controller on the lane and before the base class is torn down, because it was
    // built on that base's context.
    ~Publications() {
        onLane([&] {
            controller.reset();
            return true;
        });
    }
    template <class F>
    auto run(F f) {
        return onLane([&] { return f(*controller); });
    }
    // Throws if the display has no slot yet, so an update for it must come first.
    MinimapController::Slot& slot() { return *controller->slots().at(primary); }
    std::shared_ptr<MinimapController> controller;
};

MinimapItem tile(WindowNumber id, double x) {
    MinimapItem item;
    item.id = id;
    item.title = "Window " + std::to_string(id);
    item.canvasX = x;
    item.width = 600;
    return item;
}

MinimapLane lane(const std::string& id, double rowHeight, double fraction, std::vector<MinimapItem> items) {
    MinimapLane row;
    row.id = id;
    row.rowHeight = rowHeight;
    row.heightFraction = fraction;
    row.items = std::move(items);
    return row;
}

// One desktop of the primary display with two lanes of tiles.
MinimapState twoLanes() {
    MinimapState state;
    // The key's space matches the current desktop's below, so the baseline describes one desktop
    // consistently and a test can change either part alone.
    state.spaceKey = SpaceKey{primary, 3};
    state.items = {tile(1, 0), tile(2, 610)};
    // Both lanes have the same row height and fraction. Swapping them or shifting height from one
    // to the other therefore leaves the total unchanged.
    state.lanes = {lane("L1", 20, 0.5, {tile(1, 0), tile(2, 610)}), lane("L2", 20, 0.5, {tile(3, 0)})};
    state.lanesEnabled = true;
    state.contentExtent = 4000;
    state.viewportWidth = 1400;
    MinimapDesktop desktop;
    desktop.spaceID = 3;
    desktop.isCurrent = true;
    state.desktops = {desktop};
    return state;
}

// The drag starts in the second lane, so edits to that lane's items touch the drag's own source.
StripReorderPreview aStripDrag() {
    StripReorderPreview drag;
    drag.request.source = "L2";
    return drag;
}

// The three kinds of drag depend on different parts of the state. A tile drag ends with the axis
// or the strip's total height: rows of 30 and 10 still add up to 40, so it survives that edit,
// while the strip and lane drags do not.
TEST(MinimapPublication, DragsEndWhenTheNewStateInvalidatesThem) {
    struct Row {
        const char* change;
        std::function<void(MinimapState&)> edit;
        bool stripDragSurvives, laneDragSurvives, tileDragSurvives;
    };
    const Row rows[] = {
        {"equal content", [](MinimapState&) {}, true, true, true},
        {"a new title only", [](MinimapState& s) { s.lanes[0].items[0].title = "Renamed"; }, true, true, true},
        {"another desktop of the display", [](MinimapState& s) { s.spaceKey->spaceID = 7; }, false, false, true},
        {"the axis", [](MinimapState& s) { s.axis = Axis::vertical; }, false, false, false},
        {"the strip content height", [](MinimapState& s) { s.lanes[1].tagMode = LaneName::TagMode::nameOnly; },
         false, false, false},
        {"a lane's row height", [](MinimapState& s) { s.lanes[0].rowHeight = 30; s.lanes[1].rowHeight = 10; },
         false, false, true},
        {"a lane's height fraction", [](MinimapState& s) { s.lanes[0].heightFraction = 0.6; }, true, false, true},
        {"a lane's items", [](MinimapState& s) { s.lanes[1].items.push_back(tile(4, 610)); }, false, true, true},
        {"the content extent", [](MinimapState& s) { s.contentExtent = 5000; }, false, true, true},
        {"the viewport width", [](MinimapState& s) { s.viewportWidth = 1200; }, false, true, true},
        {"the lanes' order", [](MinimapState& s) { std::swap(s.lanes[0], s.lanes[1]); }, false, false, true},
    };
    // A fresh program for each row keeps an ended drag or a changed baseline from reaching the
    // next one.
    for (const Row& row : rows) {
        Publications program;
        program.run([&](MinimapController& minimap) {
            // The drags need a shown state to be compared with, so the baseline is published
            // before they are set.
            minimap.update(twoLanes(), primary);
            MinimapModel& model = *minimap.slots().at(primary)->model;
            int interactionEnds = 0;
            model.onInteractionEnded = [&] { ++interactionEnds; };
            model.setStripDrag(aStripDrag());
            // Refers to lane L1 of the baseline's space with its fraction 0.5 and row height 20,
            // so an edit to one of these values leaves the drag out of date.
            model.setLaneHeightDrag(MinimapLaneHeightDrag{SpaceKey{primary, 3}, "L1", 0.5, 20, std::nullopt});
            model.setDraggingIndex(1);
            MinimapState next = twoLanes();
            row.edit(next);
            minimap.update(next, primary);
            EXPECT_EQ(model.stripDrag().has_value(), row.stripDragSurvives) << row.change;
            EXPECT_EQ(model.laneHeightDrag().has_value(), row.laneDragSurvives) << row.change;
            EXPECT_EQ(model.draggingIndex().has_value(), row.tileDragSurvives) << row.change;
            // Strip and lane drags each report their own end, and a tile drag reports none.
            // Changing the axis ends all three and gives 2; changing the lane's fraction ends one
            // and gives 1.
            EXPECT_EQ(interactionEnds, int(!row.stripDragSurvives) + int(!row.laneDragSurvives)) << row.change;
            return true;
        });
    }
}

// An equal state must cost nothing: no observer is told, the state object stays in place and the
// panel is not redrawn. Only the publication counter moves.
TEST(MinimapPublication, AStateWithTheShownSignatureLeavesTheModelAndThePanelAlone) {
    Publications program;
    program.run([](MinimapController& minimap) {
        minimap.update(twoLanes(), primary);
        return true;
    });
    program.run([](MinimapController&) { return true; });  // the first picture is handed
    // Taken after the first picture has been drawn, so that a setContent call found later belongs
    // to the second update.
    const std::size_t mark = program.journalSize();
    const auto [told, pillsTold, sameObject] = program.run([&](MinimapController& minimap) {
        MinimapModel& model = *minimap.slots().at(primary)->model;
        int told = 0, pillsTold = 0;
        model.willChange.push_back([&] { ++told; });
        model.desktopPills.willChange.push_back([&] { ++pillsTold; });
        const MinimapState* before = &model.state();
        MinimapState equal = twoLanes();
        // The new state differs from the shown one by an icon alone. If the update replaced the
        // state, the icon would appear in the model, which the check below would catch.
        equal.items[0].icon = Image{};  // icons are never compared
        minimap.update(equal, primary);
        const bool same = &model.state() == before && !model.state().items[0].icon;
        // The observers capture locals of this lambda by reference, so they must be removed before
        // it returns; a later change would otherwise call into dead variables.
        model.willChange.pop_back();
        model.desktopPills.willChange.pop_back();
        return std::tuple{told, pillsTold, same};
    });
    // Gives a redraw queued by the second update the chance to run, without which the empty
    // journal would prove nothing.
    program.run([](MinimapController&) { return true; });
    EXPECT_EQ(told, 0);
    EXPECT_EQ(pillsTold, 0);
    EXPECT_TRUE(sameObject) << "the old icon stays on show";
    EXPECT_TRUE(program.calls("panel.setContent", mark).empty());
    EXPECT_EQ(program.controller->publications, 2) << "the counter sees both";

    // A new picture with the same desktops writes the state but not the pills; new desktops write both.
    const auto [stateWrites, pillWrites] = program.run([&](MinimapController& minimap) {
        MinimapModel& model = *minimap.slots().at(primary)->model;
        int stateWrites = 0, pillWrites = 0;
        model.willChange.push_back([&] { ++stateWrites; });
        model.desktopPills.willChange.push_back([&] { ++pillWrites; });
        MinimapState moved = twoLanes();
        // Scrolling changes the picture but not the desktops, so this update writes the state
        // alone. The custom name set next changes both, giving 2 state writes and 1 pill write.
        moved.scrollOffset = 200;
        minimap.update(moved, primary);
        EXPECT_EQ(pillWrites, 0);
        moved.desktops[0].customName = "Mail";
        minimap.update(moved, primary);
        EXPECT_EQ(model.desktopPills.desktops(), moved.desktops);
        model.willChange.pop_back();
        model.desktopPills.willChange.pop_back();
        return std::pair{stateWrites, pillWrites};
    });
    EXPECT_EQ(stateWrites, 2);
    EXPECT_EQ(pillWrites, 1);
    program.run([](MinimapController&) { return true; });
    EXPECT_FALSE(program.calls("panel.setContent", mark).empty()) << "a changed picture is drawn";
}

// Visibility is settled when the slot is created. Always-show does not override a disabled
// display, although the model still carries the setting.
TEST(MinimapPublication, NewSlotsStartHiddenUntilWokenOrKeptShown) {
    struct Row {
        const char* shows;
        std::string config;
        bool wakeFirst;
        bool shown;
    };
    const Row rows[] = {
        {"a new slot", "", false, false},
        {"a pending wake, consumed", "", true, true},
        {"always-show on", "[minimap]\nalways-show = true\n", false, true},
        {"always-show on a disabled display",
         std::string("[minimap]\nalways-show = true\n[displays.\"") + primary + "\"]\nminimap-enabled = false\n", false,
         false},
    };
    for (const Row& row : rows) {
        Publications program(row.config);
        program.run([&](MinimapController& minimap) {
            // No slot exists yet, so the wake can only be remembered. The update that follows must
            // use it up, or it would show a slot created later.
            if (row.wakeFirst) minimap.wakeIfEnabled(primary);
            minimap.update(twoLanes(), primary);
            MinimapController::Slot& slot = *minimap.slots().at(primary);
            EXPECT_EQ(slot.shown, row.shown) << row.shows;
            EXPECT_EQ(slot.panel->isVisible(), row.shown) << row.shows;
            EXPECT_TRUE(minimap.pendingWake().empty()) << row.shows;
            // Being hidden is not enough to be dormant: the disabled display in the last row is
            // hidden and not dormant, so in this table only the plain new slot is.
            EXPECT_EQ(minimap.isDormant(primary), !row.shown && row.config.empty()) << row.shows;
            EXPECT_EQ(slot.model->alwaysShow(), !row.config.empty()) << row.shows;
            return true;
        });
    }
}

// The shown displays are announced for a wake and for a changed picture on a visible panel, but
// not for a hidden panel or an equal state. The count thus goes 0, 1, 1, 2.
TEST(MinimapPublication, AChangedPictureOnAShownPanelTellsTheShownDisplays) {
    Publications program;
    std::vector<std::set<std::string>> told;
    program.run([&](MinimapController& minimap) {
        minimap.callbacks.onShownDisplaysChanged = [&](const std::set<std::string>& shown) { told.push_back(shown); };
        minimap.update(twoLanes(), primary);
        EXPECT_TRUE(told.empty()) << "hidden";
        minimap.wakeIfEnabled(primary);
        EXPECT_EQ(told.size(), 1u);
        minimap.update(twoLanes(), primary);
        EXPECT_EQ(told.size(), 1u) << "the same picture";
        MinimapState moved = twoLanes();
        moved.scrollOffset = 10;
        minimap.update(moved, primary);
        EXPECT_EQ(told.size(), 2u);
        EXPECT_EQ(told.back(), std::set<std::string>{primary});
        return true;
    });
}

// A horizontal strip adds its row heights to a fixed 57: 20 + 20 + 57 = 97, then 40 + 20 + 57 =
// 117 once the first row grows. The vertical axis drops that sum and gives 491.
TEST(MinimapPublication, PlacementFollowsTheAxisAndTheStripHeight) {
    Publications program;
    const auto heights = program.run([](MinimapController& minimap) {
        std::vector<double> heights;
        MinimapState state = twoLanes();
        minimap.update(state, primary);
        // The reference is held across the updates, so they have to resize this panel and not
        // replace it.
        ScrollPanel& panel = *minimap.slots().at(primary)->panel;
        heights.push_back(panel.frame().height());
        state.lanes[0].rowHeight = 40;
        minimap.update(state, primary);
        heights.push_back(panel.frame().height());
        state.axis = Axis::vertical;
        minimap.update(state, primary);
        heights.push_back(panel.frame().height());
        return heights;
    });
    EXPECT_EQ(heights, (std::vector<double>{20 + 3 + 20 + 54, 40 + 3 + 20 + 54, 491}));
}

// Sets by hand what a display can own at once, namely a desktop card, a window preview, a panel
// drag and an interaction, and then removes its slot. Each has to be released, as nothing could
// end it afterwards.
TEST(MinimapPublication, PruningHidesTheCardAndEndsTheLastInteraction) {
    Publications program;
    program.run([](MinimapController& minimap) {
        std::vector<bool> gestures;
        std::vector<std::string> hoverEnds;
        minimap.callbacks.onGestureActive = [&](bool active) { gestures.push_back(active); };
        minimap.update(twoLanes(), primary);
        MinimapController::Slot& slot = *minimap.slots().at(primary);
        minimap.previewController.owningUUID = primary;
        minimap.previewController.onHoverEnd = [&](const std::string& display) { hoverEnds.push_back(display); };
        auto preview = std::make_shared<WindowPreviewPopoverController>();
        preview->shown = true;
        // The preview is tied to the panel by its window number, so pruning can tell that the card
        // belongs to the display being removed.
        preview->sourceWindow = slot.panel->windowNumber();
        minimap.windowPreview = preview;
        slot.dragAnchor = Point{1, 1};
        minimap.interactingUUIDs.insert(primary);
        // Keeps the model alive after its slot is gone, so that the abandoned mark can still be
        // read.
        const std::shared_ptr<MinimapModel> model = slot.model;
        const WindowNumber window = slot.panel->windowNumber();

        minimap.pruneSlots({"elsewhere"});
        EXPECT_TRUE(minimap.slots().empty());
        EXPECT_EQ(hoverEnds, std::vector<std::string>{primary});
        EXPECT_FALSE(minimap.previewController.owningUUID);
        EXPECT_FALSE(preview->shown);
        EXPECT_TRUE(model->panelMoveAbandoned);
        // The removed display was the last one interacting, so the gesture is reported as over
        // exactly once.
        EXPECT_EQ(gestures, std::vector<bool>{false});
        EXPECT_TRUE(minimap.interactingUUIDs.empty());
        (void)window;
        // Every operation on a display without a slot does nothing.
        minimap.scrollWheel(primary, {{0, 0}, 0, 10, true});
        minimap.setCollapsed(true, primary);
        minimap.closeForSession(primary);
        EXPECT_FALSE(minimap.isDormant(primary));
        return true;
    });
}

// The second call passes an equal value and must not notify again. The following update carries an
// equal state too, so the count stays at 1 and the pill's value is kept.
TEST(MinimapPublication, TheScratchpadPillIsWrittenWhereItDiffers) {
    Publications program;
    program.run([](MinimapController& minimap) {
        minimap.update(twoLanes(), primary);
        MinimapModel& model = *minimap.slots().at(primary)->model;
        int writes = 0;
        model.willChange.push_back([&] { ++writes; });
        minimap.setScratchpadState(MinimapScratchpad{2, false, true});
        minimap.setScratchpadState(MinimapScratchpad{2, false, true});
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(model.scratchpad(), (MinimapScratchpad{2, false, true}));
        minimap.update(twoLanes(), primary);
        EXPECT_EQ(writes, 1) << "an update writes it only where it differs too";
        model.willChange.pop_back();
        return true;
    });
}

}  // namespace
}  // namespace minimap_publication_gate_tests
}  // namespace kestrune
