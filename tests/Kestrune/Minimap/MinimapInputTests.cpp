/*
 * Drives the minimap controller, its panels and its model with presses, wheel events, clicks and
 * drags, and checks what comes out of the controller's callbacks and what state is left behind.
 * Some tests hand events straight to the controller, a panel or a view host, while others send
 * them through the simulated World's mouse so that the whole route is covered. The controller is
 * created, used and released on the program's lane, and tests read its slots through helpers that
 * run a function there. A slot has to exist before a test looks it up, so a state is published
 * with update first. World coordinates start at the top left and panel frames at the bottom left,
 * which is why 982, the primary display's height, appears in the conversions.
 */
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Platform/Graphics/EventTaps.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/Minimap/MinimapScene.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "tests/TestPaths.hpp"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace kestrune {
namespace minimap_input_tests {
namespace {

// These have to match display UUIDs in the default scenario, because the controller's slots are
// looked up by them.
constexpr const char* primary = "37D8832A-2D66-02CA-B9F7-8F30A301B230";
constexpr const char* studio = "9C1E0F44-6B1D-4A0E-8E58-2F3C77A1D002";

// Reads the whole file in one go. A file that cannot be opened gives an empty string here, so the
// failure shows up only when the program is built from it.
std::string defaultScenario() {
    std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A simulated program with one controller of its own, made after the base class has set up the
// context that the controller refers to.
struct Minimaps : ProgramOnWorld {
    explicit Minimaps(const std::string& config = "") : ProgramOnWorld(defaultScenario(), config) {
        controller = onLane([&] { return std::make_shared<MinimapController>(*context); });
    }
    // The controller is dropped on the lane, where it was made. The destructor body runs before
    // the base class is torn down, so the context still exists at that point; leaving the release
    // to the member's own destructor would move it to the test's thread.
    ~Minimaps() {
        onLane([&] {
            controller.reset();
            return true;
        });
    }
    // Runs f on the lane and hands its result back, so a test can copy values out and check them
    // on its own thread.
    template <class F>
    auto run(F f) {
        return onLane([&] { return f(*controller); });
    }
    std::shared_ptr<MinimapController> controller;
};

// The smallest state that the scroll and scrub arithmetic needs: a space to belong to and the
// extent of the strip's content, which a distance on the minimap is scaled up to.
MinimapState bar(double contentExtent) {
    MinimapState state;
    state.spaceKey = SpaceKey{primary, 3};
    state.contentExtent = contentExtent;
    return state;
}

TEST(MinimapInput, TheMouseDownMonitorIsInstalledOnceForLeftAndRightPresses) {
    Minimaps program;
    const auto added = program.calls("graphics.addMonitor");
    ASSERT_EQ(added.size(), 1u);
    // The mask has one bit for each event type, 1 for a left press and 3 for a right one, so 2 + 8
    // = 10 is the number looked for in the recorded call.
    EXPECT_NE(added[0].find(std::to_string((1ULL << 1) | (1ULL << 3))), std::string::npos) << added[0];
    EXPECT_TRUE(program.run([](MinimapController& minimap) { return minimap.mouseDownMonitor.has_value(); }));
}

// Both slots start with leftovers of an earlier press, but only the left one has a drag under way.
// That tells apart what a press resets in each slot from what it does just for the slot being
// dragged.
TEST(MinimapInput, ALeftPressNotesItselfEverywhereAndAbandonsAPanelDrag) {
    Minimaps program;
    program.run([](MinimapController& minimap) {
        minimap.update(bar(4000), primary);
        minimap.update(bar(4000), studio);
        MinimapController::Slot& left = *minimap.slots().at(primary);
        MinimapController::Slot& right = *minimap.slots().at(studio);
        int cursors = 0, gestureEnds = 0;
        left.model->applyCursorNow = [&] { ++cursors; };
        // Adds one only when the callback reports false, so a gesture that starts is not counted.
        minimap.callbacks.onGestureActive = [&](bool active) { gestureEnds += !active; };
        left.dragAnchor = Point{100, 100};
        left.dragStartMouse = Point{5, 5};
        left.model->grabDragging = true;
        left.model->dragEndedForPress = true;
        right.model->panelMoveAbandoned = true;
        // The primary display is marked as being interacted with, so the press has an interaction
        // to end. The studio display is not, which is why one gesture end is expected and not two.
        minimap.interactingUUIDs.insert(primary);
        left.model->setShowStripNamingTip(true);
        right.model->setShowStripNamingTip(true);

        // A right press only dismisses the tips.
        MonitorEvent rightPress;
        rightPress.type = eventType::rightMouseDown;
        rightPress.modifierFlags = modifierFlag::option;
        // The monitor returns the event it was given. The drag state set up above must survive a
        // right press, otherwise the checks on the left press below would pass without proving
        // anything.
        EXPECT_EQ(minimap.readMouseDown(rightPress), rightPress);
        EXPECT_FALSE(left.model->showStripNamingTip() || right.model->showStripNamingTip());
        EXPECT_TRUE(left.dragAnchor && left.model->dragEndedForPress && right.model->panelMoveAbandoned);
        EXPECT_EQ(left.model->mouseDownModifiers, 0u);

        MonitorEvent leftPress;
        leftPress.type = eventType::leftMouseDown;
        leftPress.modifierFlags = modifierFlag::command;
        leftPress.windowNumber = 999'999;  // a window that is gone: its own location stands
        leftPress.location = Point{40, 82};
        EXPECT_EQ(minimap.readMouseDown(leftPress), leftPress) << "the event goes on unchanged";
        // The press is noted in both slots, whichever display it landed on. Its y is turned over
        // within the primary display's height: 982 - 82 = 900.
        for (MinimapController::Slot* slot : {&left, &right}) {
            EXPECT_EQ(slot->model->mouseDownModifiers, modifierFlag::command);
            EXPECT_FALSE(slot->model->dragEndedForPress);
            EXPECT_EQ(slot->pressMouse, (Point{40, 982 - 82})) << "screen coordinates, bottom-left";
            EXPECT_FALSE(slot->model->panelMoveAbandoned) << "the new press may move a panel again";
        }
        EXPECT_FALSE(left.dragAnchor || left.dragStartMouse);
        EXPECT_FALSE(left.model->grabDragging);
        // The cursor is applied once because the drag was abandoned, which also lets go of the
        // grab. The counter hangs on the left slot's model alone.
        EXPECT_EQ(cursors, 1);
        EXPECT_EQ(gestureEnds, 1);
        EXPECT_TRUE(minimap.interactingUUIDs.empty());
        return true;
    });
}

// The amount asked for is the delta times the content extent over the strip's width, with the sign
// turned unless scroll-invert is true. For a precise delta of 10 that is 10 * 4000 / 400 = 100,
// asked as -100. A wheel line counts as 16 points, so one line gives 16 * 4000 / 400 = 160.
TEST(MinimapInput, AWheelScrollsTheStripByTheDistanceAMinimapPointStandsFor) {
    struct Row {
        const char* shows;
        std::string config;
        PanelScrollEvent event;
        double contentExtent;
        Size stripSize;
        bool collapsed;
        // Empty when the callback must not be called at all, which is a different outcome from
        // being called with 0.
        std::optional<double> asked;
    };
    const std::string invert = "[minimap]\nscroll-invert = true\n";
    // A quoted true is a string in TOML and not a boolean, so the setting is not taken as on and
    // the default sign stays.
    const std::string textTrue = "[minimap]\nscroll-invert = \"true\"\n";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The event's fields are the location, the horizontal delta, the vertical delta and whether
    // the delta is precise. In the diagonal row both deltas have the same size with opposite
    // signs, so the sign of the answer shows which one was used: 5 gives -50, where -5 would have
    // given 50. In the row with a NaN the vertical delta is a usable 10, yet nothing is scrolled.
    const Row rows[] = {
        {"precise, default sign", "", {{}, 0, 10, true}, 4000, {400, 50}, false, -100},
        {"inverted", invert, {{}, 0, 10, true}, 4000, {400, 50}, false, 100},
        {"a text true is not true", textTrue, {{}, 0, 10, true}, 4000, {400, 50}, false, -100},
        {"a line of a wheel", "", {{}, 0, 1, false}, 4000, {400, 50}, false, -160},
        {"a diagonal uses the horizontal delta", "", {{}, 5, -5, true}, 4000, {400, 50}, false, -50},
        {"a content extent below 1 counts as 1", "", {{}, 0, 10, true}, 0.5, {400, 50}, false, -10.0 / 400},
        {"collapsed", "", {{}, 0, 10, true}, 4000, {400, 50}, true, std::nullopt},
        {"a zero delta", "", {{}, 0, 0, true}, 4000, {400, 50}, false, std::nullopt},
        {"no strip laid out yet", "", {{}, 0, 10, true}, 4000, {0, 0}, false, std::nullopt},
        {"a delta that is not finite", "", {{}, nan, 10, true}, 4000, {400, 50}, false, std::nullopt},
        {"a strip size that is not finite", "", {{}, 0, 10, true}, 4000, {nan, 50}, false, std::nullopt},
        {"a disabled display",
         std::string("[displays.\"") + primary + "\"]\nminimap-enabled = false\n", {{}, 0, 10, true}, 4000,
         {400, 50}, false, std::nullopt},
    };
    for (const Row& row : rows) {
        // Each row gets a program of its own, since the configuration is given when the program is
        // made.
        Minimaps program(row.config);
        const auto asked = program.run([&](MinimapController& minimap) {
            std::optional<double> asked;
            minimap.callbacks.onScrollBy = [&](const std::string& display, double amount) {
                EXPECT_EQ(display, primary);
                asked = amount;
            };
            minimap.update(bar(row.contentExtent), primary);
            // The slot is there even for the disabled display, so that row checks that the scroll
            // is refused and not merely that there was no panel to scroll.
            MinimapModel& model = *minimap.slots().at(primary)->model;
            model.setCollapsed(row.collapsed);
            // Written in the same lane run as the scroll. Drawing at the commit point stores the
            // laid-out board's size here, which would replace the row's value if the two were
            // split into separate runs.
            model.stripSize = row.stripSize;
            // Through the panel, as its events reach it.
            minimap.slots().at(primary)->panel->scrollWheel(row.event);
            return asked;
        });
        // Stops at a mismatch, because the comparison below reads both optionals.
        ASSERT_EQ(asked.has_value(), row.asked.has_value()) << row.shows;
        if (asked) {
            EXPECT_DOUBLE_EQ(*asked, *row.asked) << row.shows;
        }
    }
}

TEST(MinimapInput, TheStripSizeIsTheBoardsSize) {
    Minimaps program;
    program.run([](MinimapController& minimap) {
        minimap.update(bar(4000), primary);
        return true;
    });
    // Drawn at the commit point.
    const Size size = program.run([](MinimapController& minimap) { return minimap.slots().at(primary)->model->stripSize; });
    // The bar is 0.55 of the 1512-wide display, 831.6, and the board loses 12 at either end, which
    // leaves 807.6.
    EXPECT_EQ(size, (Size{831.6 - 24, 50})) << "the board, 12 in from either side";
}

// The pointer over the primary display's bar, through the World as the user's mouse.
TEST(MinimapInput, ClicksMovesAndScrollsReachTheBarThroughItsPanel) {
    // Kept on screen past the fade delay, which the runs to idleness reach.
    Minimaps program("[minimap]\nalways-show = true\n");
    std::vector<std::int64_t> selected;
    std::vector<double> scrolled;
    const Rect frame = program.run([&](MinimapController& minimap) {
        minimap.callbacks.onSelectDesktop = [&](const std::string& display, std::int64_t index) {
            EXPECT_EQ(display, primary);
            selected.push_back(index);
        };
        minimap.callbacks.onScrollBy = [&](const std::string&, double amount) { scrolled.push_back(amount); };
        MinimapState state = bar(4000);
        state.desktops.resize(2);
        // Two desktops with index 0 and 1, numbers 1 and 2, and space IDs 3 and 7. The first is
        // the current one and has the space of the state's key, so clicking the second asks for a
        // real change of desktop.
        for (std::int64_t i = 0; i < 2; ++i) {
            state.desktops[std::size_t(i)].index = i;
            state.desktops[std::size_t(i)].number = i + 1;
            state.desktops[std::size_t(i)].spaceID = SpaceId(3 + 4 * i);
            state.desktops[std::size_t(i)].isCurrent = i == 0;
        }
        minimap.wakeIfEnabled(primary);
        minimap.update(state, primary);
        return minimap.slots().at(primary)->panel->frame();
    });
    // Top-left global coordinates of the panel's content.
    const Point topLeft{frame.origin.x, 982 - frame.origin.y - frame.size.height};
    // The pill of the desktop with index 1. A pill that was not laid out gives an empty rectangle,
    // which the assertion below turns into a clear failure before anything is clicked.
    const Rect pill = program.run([](MinimapController& minimap) {
        const PlacedNode* placed = minimap.slots().at(primary)->view->host().find(MinimapView::desktopPillID(1));
        return placed ? placed->frame : Rect{};
    });
    ASSERT_GT(pill.size.width, 0);
    // Node frames are measured from the top left of the panel's content, so they can be added to
    // topLeft as they are. With the bar at (340.2, 24) and 104 high, topLeft is (340.2, 982 - 24 -
    // 104), or (340.2, 854).
    const Point onPill{topLeft.x + pill.midX(), topLeft.y + pill.midY()};

    program.world.userMove(onPill, 2);
    program.world.advance(0.1);
    program.world.mouseInput(cgEventType::leftMouseDown, onPill);
    program.world.mouseInput(cgEventType::leftMouseUp, onPill);
    program.world.advance(0.01);
    // An empty run takes the test through the lane once more, so what the callbacks recorded is
    // read after the lane has had its turn.
    program.run([](MinimapController&) { return true; });
    EXPECT_EQ(selected, std::vector<std::int64_t>{1});
    EXPECT_TRUE(program.run([](MinimapController& minimap) {
        return minimap.slots().at(primary)->pressMouse.has_value();
    })) << "the press went by the mouse-down monitor";

    // The hosting view's cursor follows moves over the panel.
    program.run([](MinimapController& minimap) {
        // The hover flag is a plain field that announces nothing when written. The cursor changes
        // on the next mouse move over the panel, which is why the pointer is moved 30 points along
        // below.
        minimap.slots().at(primary)->model->grabHovered = true;
        return true;
    });
    program.world.userMove(Point{onPill.x + 30, onPill.y}, 1);
    program.world.advance(0.01);
    program.run([](MinimapController&) { return true; });
    EXPECT_EQ(program.world.cursorShown(), CursorKind::openHand);

    // A wheel line over the bar: 16 points of a board 807.6 wide standing for 4000.
    program.world.scroll(1, 0, false);
    program.world.advance(0.01);
    program.run([](MinimapController&) { return true; });
    // Must be exactly one entry: none would make the next line read past the end, and more would
    // mean that the earlier click or the moves had scrolled too.
    ASSERT_EQ(scrolled.size(), 1u);
    // 16 * 4000 / 807.6 is about 79.25, negative because scroll-invert is not set.
    EXPECT_NEAR(scrolled[0], -16 * 4000 / (831.6 - 24), 1e-9);

    // A drag along the scrub bar scrolls by what the bar's points stand for.
    std::vector<double> scrubbed;
    const Rect scrubBar = program.run([&](MinimapController& minimap) {
        minimap.callbacks.onScrub = [&](const std::string& display, double offset) {
            EXPECT_EQ(display, primary);
            scrubbed.push_back(offset);
        };
        const PlacedNode* placed = minimap.slots().at(primary)->view->host().find(MinimapView::scrubBarID);
        return placed ? placed->frame : Rect{};
    });
    // The scrub bar is as wide as the board, so the same 807.6 serves as the divisor for the drag.
    ASSERT_EQ(scrubBar.width(), 831.6 - 24);
    // The press lands 100 points into the bar and still reports 0, so the strip does not jump to
    // the pointer. The drag then goes 40 right and 30 down, and only the 40 counts: 40 * 4000 /
    // 807.6 is about 198.12.
    const Point onBar{topLeft.x + scrubBar.minX() + 100, topLeft.y + scrubBar.midY()};
    program.world.drag(onBar, Point{onBar.x + 40, onBar.y + 30}, 0);
    program.world.advance(0.5);
    program.run([](MinimapController&) { return true; });
    ASSERT_FALSE(scrubbed.empty());
    EXPECT_EQ(scrubbed.front(), 0) << "the press scrolls to where the strip is";
    EXPECT_NEAR(scrubbed.back(), 40 * 4000 / (831.6 - 24), 1e-6);
    // The release at the end of the drag lets go of the grab.
    EXPECT_FALSE(program.run([](MinimapController& minimap) { return minimap.slots().at(primary)->model->grabDragging; }));
}

// A panel closed, suspended or pruned mid-scrub: the scrub ends through its
// cancel handler, so the grab cursor and the interaction are at rest and the
// release that follows scrolls nothing.
TEST(MinimapInput, APanelHiddenMidScrubEndsTheScrubAtRest) {
    // pruneSlots takes the displays to keep, so passing only the studio drops the primary
    // display's slot. The other two ways hide the panel without the display going away.
    const std::vector<std::pair<const char*, std::function<void(MinimapController&)>>> hidings = {
        {"closed for the session", [](MinimapController& minimap) { minimap.closeForSession(primary); }},
        {"suspended", [](MinimapController& minimap) { minimap.setSuspended(true); }},
        {"its display gone", [](MinimapController& minimap) { minimap.pruneSlots({studio}); }},
    };
    for (const auto& hiding : hidings) {
        SCOPED_TRACE(hiding.first);
        Minimaps program("[minimap]\nalways-show = true\n");
        std::vector<double> scrubbed;
        int ended = 0;
        program.run([&](MinimapController& minimap) {
            minimap.callbacks.onScrub = [&](const std::string&, double offset) { scrubbed.push_back(offset); };
            minimap.wakeIfEnabled(primary);
            minimap.update(bar(4000), primary);
            return true;
        });
        // Gives the panel time to come up, so that the scrub starts on a bar that is shown.
        program.world.advance(0.5);
        const Rect scrubBar = program.run([&](MinimapController& minimap) {
            EXPECT_TRUE(minimap.isShown(primary));
            const PlacedNode* placed = minimap.slots().at(primary)->view->host().find(MinimapView::scrubBarID);
            return placed ? placed->frame : Rect{};
        });
        ASSERT_GT(scrubBar.width(), 0);
        // In the view's own coordinates, since the events below go straight to the view host and
        // not through the World's mouse.
        const Point start{scrubBar.minX() + 50, scrubBar.midY()};
        program.run([&](MinimapController& minimap) {
            auto& slot = *minimap.slots().at(primary);
            // The counter is wrapped around the callback that is already installed, so the
            // controller still hears the end of the interaction. The old one is checked first
            // because calling an empty std::function throws.
            const auto interactionEnded = slot.model->onInteractionEnded;
            slot.model->onInteractionEnded = [&ended, interactionEnded] {
                ++ended;
                if (interactionEnded) interactionEnded();
            };
            ViewHost& host = slot.view->host();
            host.handle({PanelPointerEvent::Kind::leftDown, start});
            host.handle({PanelPointerEvent::Kind::leftDragged, {start.x + 30, start.y}});
            EXPECT_TRUE(slot.model->grabDragging);
            return true;
        });
        // The scrubs are counted before the hiding, so that an unchanged count of two at the end
        // proves that neither the cancel nor the release scrolled.
        ASSERT_EQ(scrubbed.size(), 2u) << "the press and the move";
        const auto model = program.run([&](MinimapController& minimap) {
            // Both are held by shared pointer across the hiding. Pruning removes the slot, so
            // looking them up again afterwards would fail, and the late release needs a view to
            // arrive at.
            auto held = minimap.slots().at(primary)->model;
            auto view = minimap.slots().at(primary)->view;
            hiding.second(minimap);
            // At rest before any release reaches the panel.
            EXPECT_FALSE(held->grabDragging);
            EXPECT_EQ(ended, 1) << "the scrub ended through its cancel";
            view->host().handle({PanelPointerEvent::Kind::leftUp, {start.x + 60, start.y}});
            return held;
        });
        EXPECT_FALSE(model->grabDragging);
        EXPECT_EQ(ended, 1) << "the scrub's end ran once";
        EXPECT_EQ(scrubbed.size(), 2u) << "the release after the cancel scrolls nothing";
    }
}

// The header's buttons clicked with the World's mouse: collapse, pin and hide.
MinimapState stripWithIcons() {
    // Windows 1 and 3 belong to Mail and window 2 to Notes, and each has an icon slot of its own
    // even though two share an app. The only desktop has space 3, the same as the state's key.
    MinimapState state;
    state.spaceKey = SpaceKey{primary, 3};
    AppIconSlots icons;
    for (std::uint32_t id = 1; id <= 3; ++id) {
        AppIconWindow w;
        w.id = id;
        w.appKey = w.appName = id == 2 ? "Notes" : "Mail";
        w.title = w.appName + " " + std::to_string(id);
        AppIconSlot slot;
        slot.representative = w;
        slot.members = {id};
        icons.windows[id] = w;
        icons.slots.push_back(slot);
    }
    state.appIconSlots = std::move(icons);
    MinimapDesktop desktop;
    desktop.number = 1;
    desktop.spaceID = 3;
    desktop.isCurrent = true;
    state.desktops = {desktop};
    return state;
}

// A scene whose primary display already has a strip with icons and has been woken, so a test can
// click straight away.
struct HeaderOnThePanel : minimap_scene::MinimapScene {
    HeaderOnThePanel() {
        at([](MinimapController& minimap) {
            minimap.update(stripWithIcons(), primary);
            return true;
        });
        wake(primary);
    }
    // Gives a pointer to a node that the view host holds, or null when the node is not part of the
    // current layout, as with the icon row while the strip is expanded.
    const PlacedNode* placed(const std::string& id) {
        return at([&](MinimapController&) { return slot(primary).view->host().find(id); });
    }
    /// A left click in the middle of the view node, in global top-left coordinates of the primary display.
    void click(const std::string& id) {
        // Read anew for each click, because collapsing the strip changes the panel's frame. Its
        // maxY is the top edge measured from the bottom of the screen, so 982 - maxY is the
        // distance from the top; for a top edge at 128 that is 854.
        const Rect panel = frame(primary);
        const PlacedNode* node = placed(id);
        // A failed assertion here returns from click only. The calling test goes on and fails at
        // its next expectation.
        ASSERT_NE(node, nullptr) << id;
        const Point at{panel.minX() + node->frame.midX(), 982 - panel.maxY() + node->frame.midY()};
        world.userMove(at, 1);
        world.advance(0.05);
        world.mouseInput(cgEventType::leftMouseDown, at);
        world.mouseInput(cgEventType::leftMouseUp, at);
        world.advance(0.05);
    }
};

TEST(MinimapInput, TheHeaderButtonsCollapsePinAndHideThroughThePanel) {
    HeaderOnThePanel scene;
    ASSERT_TRUE(scene.onScreen(primary));
    EXPECT_EQ(scene.placed(MinimapView::iconRowID), nullptr) << "expanded: no icon row";
    const Rect expanded = scene.frame(primary);

    scene.click(MinimapView::collapseButtonID);
    // The height shrinks to 40 while the top edge holds still, so the panel's origin, its
    // bottom-left corner, moves up by the height that was lost.
    const Rect collapsed = scene.frame(primary);
    EXPECT_EQ(collapsed.height(), 40);
    EXPECT_NEAR(collapsed.maxY(), expanded.maxY(), 1e-9) << "the top edge stays";
    EXPECT_TRUE(scene.at([](MinimapController& minimap) { return minimap.slots().at(primary)->model->collapsed(); }));
    EXPECT_NE(scene.placed(MinimapView::iconRowID), nullptr) << "collapsed: the app-icon row";
    EXPECT_NE(scene.placed(MinimapView::timelineID(2)), nullptr);

    // Tells a value that was written to the configuration from a default: a key that nobody set
    // gives nullopt and not false.
    const auto alwaysShow = [&scene]() -> std::optional<JSONValue> {
        const auto read = ConfigKeyPath::get(scene.context->configStore().config, "minimap.always-show");
        if (!read || !read->explicit_) return std::nullopt;
        return read->value;
    };
    EXPECT_FALSE(alwaysShow());
    scene.click(MinimapView::pinButtonID);
    EXPECT_EQ(alwaysShow(), JSONValue(true));
    scene.click(MinimapView::pinButtonID);
    // Unpinning writes false and does not remove the key, so the result differs from the nullopt
    // seen before the first click.
    EXPECT_EQ(alwaysShow(), JSONValue(false));

    // The slot counts as closed at once, while the panel itself still has to fade. The second of
    // World time lets the fade finish before the panel is expected to be off the screen.
    scene.click(MinimapView::hideButtonID);
    EXPECT_TRUE(scene.slot(primary).sessionClosed);
    EXPECT_FALSE(scene.shown(primary));
    scene.advance(1);
    EXPECT_FALSE(scene.onScreen(primary)) << "faded out and ordered out";
    EXPECT_TRUE(scene.logged("minimap: session close 37D8832A"));
}

}  // namespace
}  // namespace minimap_input_tests
}  // namespace kestrune
