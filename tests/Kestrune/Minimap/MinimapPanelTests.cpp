/*
 * Checks where the minimap's panels sit, how large they are, how they are made and which cursor
 * and appearance they show, on a simulated Mac with two displays. Publishing a state for a display
 * gives it a slot with a panel, a view and a model, and the tests then read the frame from the
 * panel or ask the World what is on the screen. Panel frames have their origin at the bottom left,
 * and the second display begins at x = 1512. Work on the controller goes through the program's
 * lane.
 */
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/TestPaths.hpp"

#include <fstream>
#include <sstream>

namespace kestrune {
namespace {

// Both have to match the UUIDs in the scenario file, since slots and per-display settings are
// found by them.
constexpr const char* primaryUUID = "37D8832A-2D66-02CA-B9F7-8F30A301B230";
constexpr const char* studioUUID = "9C1E0F44-6B1D-4A0E-8E58-2F3C77A1D002";

// The default scenario (two displays: 1512 × 982 at scale 2, and 1920 × 1080
// at scale 1 to its right), with `symbols` when given.
std::string defaultMac(const std::string& symbols = "") {
    std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scenario = text.str();
    // Puts the symbols entry right behind the format entry by replacing those 12 characters with
    // themselves plus the addition. The scenario has to contain exactly that text; if it is not
    // found, replace throws std::out_of_range.
    if (!symbols.empty()) scenario.replace(scenario.find("\"format\": 1,"), 12, "\"format\": 1, \"symbols\": " + symbols + ",");
    return scenario;
}

// The program on the default Mac with a minimap controller of its own.
struct MinimapPanels : ProgramOnWorld {
    explicit MinimapPanels(const std::string& config = "", const std::string& symbols = "")
        : ProgramOnWorld(defaultMac(symbols), config) {
        controller = onLane([&] { return std::make_shared<MinimapController>(*context); });
    }
    // Releases the controller on the lane while the base class, and with it the context, is still
    // alive.
    ~MinimapPanels() {
        onLane([&] {
            controller.reset();
            return true;
        });
    }
    template <class F>
    auto run(F f) {
        return onLane([&] { return f(*controller); });
    }
    /// Publishes a state of that axis to the display.
    void publish(const std::string& display, Axis axis = Axis::horizontal) {
        // Everything but the axis keeps its default. The first call for a display makes its slot,
        // and a later one with another axis lays the existing panel out again.
        run([&](MinimapController& minimap) {
            MinimapState state;
            state.axis = axis;
            minimap.update(state, display);
            return true;
        });
    }
    // The display must have been published before, because at throws when there is no slot.
    Rect frame(const std::string& display) {
        return run([&](MinimapController&) { return controller->slots().at(display)->panel->frame(); });
    }
    std::shared_ptr<MinimapController> controller;
};

// Compares with a small tolerance, since products such as 1512 * 0.55 are not exact in binary. A
// failure is reported at these lines, so the text in shows is what leads back to the caller.
void expectFrame(const Rect& got, const Rect& want, const char* shows) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-9) << shows;
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-9) << shows;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-9) << shows;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-9) << shows;
}

TEST(MinimapPanel, EachDisplaysBarSitsAtTheBottomCentreOfItsScreenAndShows) {
    // Kept on screen past the fade delay, which the runs to idleness reach.
    MinimapPanels program("[minimap]\nalways-show = true\n");
    program.run([&](MinimapController& minimap) {
        minimap.wakeIfEnabled(primaryUUID);
        minimap.wakeIfEnabled(studioUUID);
        return true;
    });
    program.publish(primaryUUID);
    program.publish(studioUUID);
    // 0.55 of 1512 is 831.6, and (1512 - 831.6) / 2 = 340.2 centres it, 24 above the bottom.
    expectFrame(program.frame(primaryUUID), {340.2, 24, 831.6, 104}, "the primary display's bar");
    // 0.55 of 1920 would be 1056, so the width is held to 1000. Centred on a screen that starts at
    // 1512, the left edge is 1512 + (1920 - 1000) / 2 = 1972.
    expectFrame(program.frame(studioUUID), {1972, 24, 1000, 104}, "the studio display's bar");
    program.run([&](MinimapController& minimap) {
        EXPECT_TRUE(minimap.isShown(primaryUUID));
        EXPECT_FALSE(minimap.isShown("NO-SUCH-DISPLAY")) << "no slot";
        EXPECT_EQ(minimap.shownSlots().size(), 2u);
        // Closing takes the display out of shownSlots but keeps its slot, which is why the closed
        // panel can still be looked up below.
        minimap.closeForSession(studioUUID);
        EXPECT_EQ(minimap.shownSlots().size(), 1u);
        EXPECT_EQ(minimap.shownSlots().count(primaryUUID), 1u);
        return true;
    });
    // Shown: ordered in at full opacity; closed: ordered out.
    const auto panelState = [&](const std::string& display) {
        // Goes from the slot's panel to its window number on the lane and then asks the World for
        // the window's state, so it checks what is on the screen and not what the controller
        // believes.
        return *program.world.panel(program.run([&](MinimapController& minimap) {
            return minimap.slots().at(display)->panel->windowNumber();
        }));
    };
    EXPECT_TRUE(panelState(primaryUUID).visible);
    EXPECT_EQ(panelState(primaryUUID).window.alpha, 1);
    EXPECT_FALSE(panelState(studioUUID).visible);
    // Each display's panel draws at its display's scale.
    EXPECT_EQ(panelState(primaryUUID).content, (PanelContentInfo{1, 1664, 208, 2}));
    EXPECT_EQ(panelState(studioUUID).content, (PanelContentInfo{1, 1000, 104, 1}));

    // The panel's make, as the journal shows it.
    const auto made = program.calls("panel.create");
    ASSERT_EQ(made.size(), 2u);
    // The panel is created at a fixed 600 by 104 at the origin. Its place on the display is set
    // afterwards, so the frame here differs from the one checked above.
    EXPECT_NE(made[0].find("panel.create(\"\", 0,0 600x104, 3, alpha=1 nonActivating=true opaque=false shadow=true "
                           "floating=true keyOnlyIfNeeded=true hidesOnDeactivate=false movableByBackground=false "
                           "collection=329 appearance=\"NSAppearanceNameDarkAqua\" ignoresMouse=false "
                           "acceptsMouseMoved=true styleMask=128)"),
              std::string::npos)
        << made[0];
}

TEST(MinimapPanel, RailsSitBesideTheEdgeNoOtherScreenTouches) {
    MinimapPanels program;
    program.publish(primaryUUID, Axis::vertical);
    program.publish(studioUUID, Axis::vertical);
    // The studio display touches the primary's right edge: the primary's rail goes left.
    expectFrame(program.frame(primaryUUID), {24, 245.5, 128.52, 491}, "the primary's rail");
    // The studio's rail goes to the right: 1512 + 1920 - 24 - 150 = 3258. Its width of 163.2 is
    // held to 150.
    expectFrame(program.frame(studioUUID), {3258, 270, 150, 540}, "the studio's rail");
    // A new axis lays the panel out again.
    program.publish(primaryUUID, Axis::horizontal);
    expectFrame(program.frame(primaryUUID), {340.2, 24, 831.6, 104}, "back to a bar");
}

TEST(MinimapPanel, TheSizeRuleOfBarsAndRails) {
    struct Row {
        const char* shows;
        Axis axis;
        bool collapsed;
        double contentHeight;
        Size screen;
        Size size;
    };
    // A bar takes 0.55 of the width, kept between 360 and 1000, and is the content's height plus
    // 54 high, so 50 gives 104 and 73 gives 127. A rail takes 0.085 of the width, kept between 112
    // and 150, and half the height, kept between 360 and 900. Collapsing changes the height alone,
    // to 40 for a bar and 88 for a rail, whatever the content needs.
    const Row rows[] = {
        {"a bar on 1440", Axis::horizontal, false, 50, {1440, 900}, {792, 104}},
        {"a bar on 600 is raised to 360", Axis::horizontal, false, 50, {600, 900}, {360, 104}},
        {"a bar on 2000 is held to 1000", Axis::horizontal, false, 50, {2000, 900}, {1000, 104}},
        {"a bar of two lanes", Axis::horizontal, false, 73, {1440, 900}, {792, 127}},
        {"a collapsed bar", Axis::horizontal, true, 73, {1440, 900}, {792, 40}},
        {"a rail on 1000 is raised to 112", Axis::vertical, false, 50, {1000, 600}, {112, 360}},
        {"a rail on 1600", Axis::vertical, false, 50, {1600, 1000}, {136, 500}},
        {"a rail on 2000 is held to 150 and 900", Axis::vertical, false, 50, {2000, 2000}, {150, 900}},
        {"a collapsed rail", Axis::vertical, true, 50, {1600, 1000}, {136, 88}},
    };
    for (const Row& row : rows) {
        const Size size = MinimapController::panelSize(row.axis, row.collapsed, row.contentHeight,
                                                       Rect{{0, 0}, row.screen});
        EXPECT_NEAR(size.width, row.size.width, 1e-9) << row.shows;
        EXPECT_NEAR(size.height, row.size.height, 1e-9) << row.shows;
    }
}

TEST(MinimapPanel, ASavedAnchorOnTheScreenIsThePanelsTopLeftCorner) {
    struct Row {
        const char* shows;
        std::string anchor;
        Point origin;
    };
    // The anchor names the top-left corner and the frame its bottom-left one, so the bar's height
    // of 104 comes off: 500 - 104 = 396, and 982 - 104 = 878. An anchor that is unusable or off
    // the screen leaves the bar at its usual place, (340.2, 24).
    const Row rows[] = {
        {"on the screen", "[400, 500]", {400, 396}},
        {"exactly on its top-left edge", "[0, 982]", {0, 878}},
        {"outside the screen", "[5000, 500]", {340.2, 24}},
        {"not two numbers", "[400]", {340.2, 24}},
        {"not numbers", "\"left\"", {340.2, 24}},
    };
    for (const Row& row : rows) {
        const std::string key = std::string("displays.") + primaryUUID + ".minimap-anchor";
        MinimapPanels program(std::string("[displays.\"") + primaryUUID + "\"]\nminimap-anchor = " + row.anchor + "\n");
        // Read before and after publishing, because falling back to the usual place must not
        // remove or rewrite what the user has saved.
        const auto before = ConfigKeyPath::get(program.context->configStore().config, key);
        program.publish(primaryUUID);
        const Rect frame = program.frame(primaryUUID);
        EXPECT_NEAR(frame.origin.x, row.origin.x, 1e-9) << row.shows;
        EXPECT_NEAR(frame.origin.y, row.origin.y, 1e-9) << row.shows;
        const auto after = ConfigKeyPath::get(program.context->configStore().config, key);
        // The presence is compared first, since an anchor of the wrong shape may not be readable
        // at all and there would be no values to compare.
        EXPECT_EQ(static_cast<bool>(before), static_cast<bool>(after)) << row.shows;
        if (before && after) {
            EXPECT_EQ(before->value, after->value) << "the setting stays: " << row.shows;
        }
    }
}

TEST(MinimapPanel, AMoveThatLeavesThePanelAPointOrMoreOutsideIsUndone) {
    MinimapPanels program;
    program.publish(primaryUUID);
    struct Row {
        const char* shows;
        Point origin;
        Point after;
    };
    // The limit is one whole point. At 0.9 outside the panel is left alone, while at exactly 1 it
    // is put back flush with the edge, so small overshoots do not make it snap. At the top the
    // origin of 879 goes back to 982 - 104 = 878.
    const Row rows[] = {
        {"0.9 past the left edge stays", {-0.9, 24}, {-0.9, 24}},
        {"1 past the left edge comes back", {-1, 24}, {0, 24}},
        {"1 past the top comes back", {100, 982 - 104 + 1}, {100, 878}},
    };
    // The rows share one panel, but each sets a full frame, so none depends on where the last one
    // left it.
    for (const Row& row : rows) {
        program.run([&](MinimapController& minimap) {
            // The panel's move reaches its slot, which keeps it on the display.
            minimap.slots().at(primaryUUID)->panel->setFrame(Rect{row.origin, Size{831.6, 104}}, true);
            return true;
        });
        const Rect frame = program.frame(primaryUUID);
        EXPECT_NEAR(frame.origin.x, row.after.x, 1e-9) << row.shows;
        EXPECT_NEAR(frame.origin.y, row.after.y, 1e-9) << row.shows;
    }
}

TEST(MinimapPanel, MakingAPanelAsksForTheCursorInTheBackgroundAndSaysWhenItCannot) {
    // The scenario lacks the symbol that this connection property needs. The panels are still
    // made, and the loss of the resize cursor is only logged.
    MinimapPanels program("", R"({"missing": ["SLSSetConnectionProperty"]})");
    program.publish(primaryUUID);
    program.publish(studioUUID);
    int refused = 0;
    for (const auto& line : program.context->logger().tailSnapshot())
        refused += line.find("SkyLight: SetsCursorInBackground unavailable — minimap resize cursor will not show") !=
                   std::string::npos;
    EXPECT_EQ(refused, 2) << "once for each panel made";
}

TEST(MinimapPanel, AScrollPanelBecomesKeyOnlyWhenAllowedAndKeepsItsScrolls) {
    MinimapPanels program;
    program.onLane([&] {
        // The panel lives and ends inside this one lane run, away from the controller's own
        // panels.
        ScrollPanel panel(program.host->panels(), PanelOptions{"Card", {10, 10, 100, 100}, 3, 1, false});
        panel.orderFrontRegardless();
        EXPECT_FALSE(panel.allowKey());
        EXPECT_FALSE(panel.onScrollWheel);
        panel.makeKey();
        EXPECT_FALSE(panel.isKey()) << "a new panel cannot become key";
        // Allowing it does not make the panel key by itself; makeKey has to be called again.
        panel.setAllowKey(true);
        panel.makeKey();
        EXPECT_TRUE(panel.isKey());
        // A scroll goes to the callback and nowhere else; without one, nowhere.
        panel.scrollWheel({{5, 5}, 0, 3, true});
        std::vector<double> heard;
        panel.onScrollWheel = [&](const PanelScrollEvent& event) { heard.push_back(event.deltaY); };
        panel.scrollWheel({{5, 5}, 0, 3, true});
        EXPECT_EQ(heard, std::vector<double>{3});
        return true;
    });
}

TEST(MinimapPanel, TheCursorFollowsTheModelsFlags) {
    MinimapPanels program;
    program.publish(primaryUUID);
    struct Row {
        const char* shows;
        bool grabDragging, laneHeightHovered, resizeEdgeHovered, grabHovered;
        Axis axis;
        CursorKind cursor;
    };
    // The flags are listed from strongest to weakest: dragging beats a lane-height handle, which
    // beats a resize edge, which beats the grab area. The axis matters only for the resize edge,
    // where a vertical strip is resized up and down and a horizontal one left and right.
    const Row rows[] = {
        {"nothing hovered", false, false, false, false, Axis::horizontal, CursorKind::arrow},
        {"grabbed, whatever is hovered", true, true, true, true, Axis::vertical, CursorKind::closedHand},
        {"a lane-height handle", false, true, true, true, Axis::horizontal, CursorKind::resizeUpDown},
        {"a resize edge on a vertical strip", false, false, true, true, Axis::vertical, CursorKind::resizeUpDown},
        {"a resize edge on a horizontal strip", false, false, true, true, Axis::horizontal, CursorKind::resizeLeftRight},
        {"the grab area", false, false, false, true, Axis::horizontal, CursorKind::openHand},
    };
    for (const Row& row : rows) {
        program.run([&](MinimapController& minimap) {
            MinimapModel& model = *minimap.slots().at(primaryUUID)->model;
            model.grabDragging = row.grabDragging;
            model.laneHeightHovered = row.laneHeightHovered;
            model.resizeEdgeHovered = row.resizeEdgeHovered;
            model.grabHovered = row.grabHovered;
            model.editState([&](MinimapState& edited) { edited.axis = row.axis; });
            // Writing the flags alone leaves the cursor as it is. The move makes the view work it
            // out again.
            minimap.slots().at(primaryUUID)->view->mouseMoved({PanelPointerEvent::Kind::moved, {400, 50}});
            return true;
        });
        EXPECT_EQ(program.world.cursorShown(), row.cursor) << row.shows;
    }
    // The model's applyCursorNow runs it at once; cursorUpdate alone too.
    program.run([&](MinimapController& minimap) {
        const auto& slot = *minimap.slots().at(primaryUUID);
        EXPECT_EQ(slot.view->cursorArea,
                  (MinimapHostingView::TrackingArea{Rect{0, 0, 831.6, 104}, MinimapHostingView::trackingOptions}));
        EXPECT_EQ(MinimapHostingView::trackingOptions, 646u);
        // The panel itself also reports the pointer leaving it, or a pill left
        // straight out of the panel would keep its hover and its card.
        const auto shown = program.world.panel(slot.panel->windowNumber());
        EXPECT_TRUE(shown && (shown->tracking & panelTracking::enteredAndExited) != 0);
        slot.model->grabDragging = true;
        slot.model->applyCursorNow();
        return true;
    });
    EXPECT_EQ(program.world.cursorShown(), CursorKind::closedHand);
    // Once the model is released, the arrow.
    program.run([&](MinimapController& minimap) {
        auto view = minimap.slots().at(primaryUUID)->view;
        view->model.reset();
        view->cursorUpdate();
        return true;
    });
    EXPECT_EQ(program.world.cursorShown(), CursorKind::arrow);
    // The installed callback holds the view weakly.
    program.run([&](MinimapController& minimap) {
        // Keeps the model alive after its slot is gone, so the callback can still be called.
        // pruneSlots with an empty list drops all slots, and the call then has to cope with a view
        // that may no longer exist.
        auto model = minimap.slots().at(primaryUUID)->model;
        minimap.pruneSlots({});
        model->applyCursorNow();
        return true;
    });
}

// A panel reads the appearance when it is made, and again on each change of
// the accessibility options or the accent while it is open.
TEST(MinimapPanel, AnOpenPanelFollowsTheAppearance) {
    MinimapPanels program;
    program.publish(primaryUUID);
    // Looks the environment up again on each call, so it reads what the panel uses now and not a
    // copy from before the change.
    const auto environment = [&] {
        return program.run([](MinimapController& minimap) { return minimap.slots().at(primaryUUID)->root->environment; });
    };
    EXPECT_FALSE(environment().reduceTransparency);
    EXPECT_EQ(environment().accent.current(), AccentColor::systemBlue);

    Appearance changed;
    changed.reduceTransparency = true;
    changed.reduceMotion = true;
    program.world.setAppearance(changed);
    // Lets the World deliver the change without any time passing.
    program.world.advance(0);
    EXPECT_TRUE(environment().reduceTransparency);
    EXPECT_TRUE(environment().reduceMotion);

    // The same object is changed further, so the two reduce options stay on and only the accent is
    // new.
    changed.accent = SRGBColor{1, 0.5, 0, 1};
    program.world.setAppearance(changed);
    program.world.advance(0);
    EXPECT_EQ(environment().accent.current(), (SRGBColor{1, 0.5, 0, 1}));
}

}  // namespace
}  // namespace kestrune
