#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/Minimap/MinimapView.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Platform/Graphics/EventTaps.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/TestPaths.hpp"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace kestrune {
namespace minimap_input_tests {
namespace {

constexpr const char* primary = "37D8832A-2D66-02CA-B9F7-8F30A301B230";
constexpr const char* studio = "9C1E0F44-6B1D-4A0E-8E58-2F3C77A1D002";

std::string defaultScenario() {
    std::ifstream in(testSourceDir() + "/Sim/Scenarios/default.json");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Minimaps : ProgramOnWorld {
    explicit Minimaps(const std::string& config = "") : ProgramOnWorld(defaultScenario(), config) {
        controller = onLane([&] { return std::make_shared<MinimapController>(*context); });
    }
    ~Minimaps() {
        onLane([&] {
            controller.reset();
            return true;
        });
    }
    template <class F>
    auto run(F f) {
        return onLane([&] { return f(*controller); });
    }
    std::shared_ptr<MinimapController> controller;
};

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
    EXPECT_NE(added[0].find(std::to_string((1ULL << 1) | (1ULL << 3))), std::string::npos) << added[0];
    EXPECT_TRUE(program.run([](MinimapController& minimap) { return minimap.mouseDownMonitor.has_value(); }));
}

TEST(MinimapInput, ALeftPressNotesItselfEverywhereAndAbandonsAPanelDrag) {
    Minimaps program;
    program.run([](MinimapController& minimap) {
        minimap.update(bar(4000), primary);
        minimap.update(bar(4000), studio);
        MinimapController::Slot& left = *minimap.slots().at(primary);
        MinimapController::Slot& right = *minimap.slots().at(studio);
        int cursors = 0, gestureEnds = 0;
        left.model->applyCursorNow = [&] { ++cursors; };
        minimap.callbacks.onGestureActive = [&](bool active) { gestureEnds += !active; };
        left.dragAnchor = Point{100, 100};
        left.dragStartMouse = Point{5, 5};
        left.model->grabDragging = true;
        left.model->dragEndedForPress = true;
        right.model->panelMoveAbandoned = true;
        minimap.interactingUUIDs.insert(primary);
        left.model->setShowStripNamingTip(true);
        right.model->setShowStripNamingTip(true);

        // A right press only dismisses the tips.
        MonitorEvent rightPress;
        rightPress.type = eventType::rightMouseDown;
        rightPress.modifierFlags = modifierFlag::option;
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
        for (MinimapController::Slot* slot : {&left, &right}) {
            EXPECT_EQ(slot->model->mouseDownModifiers, modifierFlag::command);
            EXPECT_FALSE(slot->model->dragEndedForPress);
            EXPECT_EQ(slot->pressMouse, (Point{40, 982 - 82})) << "screen coordinates, bottom-left";
            EXPECT_FALSE(slot->model->panelMoveAbandoned) << "the new press may move a panel again";
        }
        EXPECT_FALSE(left.dragAnchor || left.dragStartMouse);
        EXPECT_FALSE(left.model->grabDragging);
        EXPECT_EQ(cursors, 1);
        EXPECT_EQ(gestureEnds, 1);
        EXPECT_TRUE(minimap.interactingUUIDs.empty());
        return true;
    });
}

TEST(MinimapInput, AWheelScrollsTheStripByTheDistanceAMinimapPointStandsFor) {
    struct Row {
        const char* shows;
        std::string config;
        PanelScrollEvent event;
        double contentExtent;
        Size stripSize;
        bool collapsed;
        std::optional<double> asked;
    };
    const std::string invert = "[minimap]\nscroll-invert = true\n";
    const std::string textTrue = "[minimap]\nscroll-invert = \"true\"\n";
    const double nan = std::numeric_limits<double>::quiet_NaN();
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
        Minimaps program(row.config);
        const auto asked = program.run([&](MinimapController& minimap) {
            std::optional<double> asked;
            minimap.callbacks.onScrollBy = [&](const std::string& display, double amount) {
                EXPECT_EQ(display, primary);
                asked = amount;
            };
            minimap.update(bar(row.contentExtent), primary);
            MinimapModel& model = *minimap.slots().at(primary)->model;
            model.setCollapsed(row.collapsed);
            model.stripSize = row.stripSize;
            // Through the panel, as its events reach it.
            minimap.slots().at(primary)->panel->scrollWheel(row.event);
            return asked;
        });
        ASSERT_EQ(asked.has_value(), row.asked.has_value()) << row.shows;
        if (asked) {
            EXPECT_DOUBLE_EQ(*asked, *row.asked) << row.shows;
        }
    }
}

TEST(MinimapInput, TheStripSizeIsTheAreaUnderTheHeader) {
    Minimaps program;
    program.run([](MinimapController& minimap) {
        minimap.update(bar(4000), primary);
        return true;
    });
    // Drawn at the commit point.
    const Size size = program.run([](MinimapController& minimap) { return minimap.slots().at(primary)->model->stripSize; });
    EXPECT_EQ(size, (Size{831.6 - 20, 104 - 44}));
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
    const Rect pill = program.run([](MinimapController& minimap) {
        const PlacedNode* placed = minimap.slots().at(primary)->view->host().find(MinimapView::desktopPillID(1));
        return placed ? placed->frame : Rect{};
    });
    ASSERT_GT(pill.size.width, 0);
    const Point onPill{topLeft.x + pill.midX(), topLeft.y + pill.midY()};

    program.world.userMove(onPill, 2);
    program.world.advance(0.1);
    program.world.mouseInput(cgEventType::leftMouseDown, onPill);
    program.world.mouseInput(cgEventType::leftMouseUp, onPill);
    program.world.advance(0.01);
    program.run([](MinimapController&) { return true; });
    EXPECT_EQ(selected, std::vector<std::int64_t>{1});
    EXPECT_TRUE(program.run([](MinimapController& minimap) {
        return minimap.slots().at(primary)->pressMouse.has_value();
    })) << "the press went by the mouse-down monitor";

    // The hosting view's cursor follows moves over the panel.
    program.run([](MinimapController& minimap) {
        minimap.slots().at(primary)->model->grabHovered = true;
        return true;
    });
    program.world.userMove(Point{onPill.x + 30, onPill.y}, 1);
    program.world.advance(0.01);
    program.run([](MinimapController&) { return true; });
    EXPECT_EQ(program.world.cursorShown(), CursorKind::openHand);

    // A wheel line over the bar: 16 points of a strip 811.6 wide standing for 4000.
    program.world.scroll(1, 0, false);
    program.world.advance(0.01);
    program.run([](MinimapController&) { return true; });
    ASSERT_EQ(scrolled.size(), 1u);
    EXPECT_NEAR(scrolled[0], -16 * 4000 / (831.6 - 20), 1e-9);
}

}  // namespace
}  // namespace minimap_input_tests
}  // namespace kestrune
