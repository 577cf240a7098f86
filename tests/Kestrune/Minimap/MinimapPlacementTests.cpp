/*
 * Drives a minimap controller in a simulated scene and compares panel frames, the stored anchor
 * and user defaults after drags, collapses, lane previews, display changes and focus changes.
 * Input enters as presses given to the controller or as callbacks on a display's model, and the
 * resulting frame is read back through the scene. Panel frames have their origin at the bottom
 * left, so the top edge is y plus height, while avoidFocusedWindow is given top-left rectangles. A
 * drag needs a press, then reports, then an end, which stores the corner.
 */
#include "tests/Kestrune/Minimap/MinimapScene.hpp"

#include "KestruneControl/Config/ConfigKeyPath.hpp"

namespace kestrune {
namespace minimap_placement_tests {
namespace {

using namespace minimap_scene;

// The primary display's bar at its default place.
constexpr Rect primaryBar{340.2, 24, 831.6, 104};

// Returns nothing unless the display's key was set explicitly, so a default value cannot pass for
// an anchor stored by a drag.
std::optional<JSONValue> anchorOf(MinimapScene& scene, const char* display) {
    const auto read =
        ConfigKeyPath::get(scene.context->configStore().config, std::string("displays.") + display + ".minimap-anchor");
    if (!read || !read->explicit_) return std::nullopt;
    return read->value;
}

// The reference is the press at (500, 300), not the first report at (520, 300). The second report
// lies 40 right and 10 up of the press, so the origin becomes 340.2 + 40 = 380.2 and 24 + 10 = 34;
// measured from the first report, x would come out 20 short.
TEST(MinimapPlacement, ADragIsMeasuredFromThePressKeptOnTheDisplayAndStoredAsTheAnchor) {
    MinimapScene scene;
    scene.wake(primary);
    MinimapModel& model = *scene.slot(primary).model;
    scene.at([&](MinimapController& minimap) {
        minimap.handleMouseDown(eventType::leftMouseDown, 0, {500, 300});
        model.onDragMouse({520, 300});
        model.onDragMouse({540, 310});
        return true;
    });
    expectRect(scene.frame(primary), {380.2, 34, 831.6, 104}, "moved by (40, 10) from where it was at the first report");
    EXPECT_TRUE(scene.slot(primary).userMoved);
    // A step of the drag only moves the panel: no redraw, no publication, nothing else on the
    // platform but reads of the panel's frame and scale (the move notice's check).
    const std::size_t mark = scene.journalSize();
    scene.at([&](MinimapController&) {
        model.onDragMouse({550, 310});
        return true;
    });
    std::vector<std::string> step;
    const auto entries = scene.world.journal().entries(scene.host->pid());
    // Starting at the mark leaves out the setup and the two earlier reports, so the list holds the
    // calls of one drag step.
    for (std::size_t i = mark; i < entries.size(); ++i)
        if (entries[i].method != "panel.frame" && entries[i].method != "panel.backingScale")
            step.emplace_back(entries[i].method);
    EXPECT_EQ(step, (std::vector<std::string>{"panel.setFrame"}));
    scene.at([&](MinimapController&) {
        // Far beyond the right and bottom edges. The x stops at 1512 - 831.6 = 680.4, where the
        // bar's right edge meets the display's, and y stops at 0.
        model.onDragMouse({5000, -400});
        return true;
    });
    expectRect(scene.frame(primary), {1512 - 831.6, 0, 831.6, 104}, "clamped into the display");
    scene.at([&](MinimapController& minimap) {
        // Planted so that its removal by the drag's end can be seen. If it survived, a later
        // avoidance pass would have an old place to send the panel back to.
        scene.slot(primary).homeOrigin = Point{1, 1};
        model.onDragEnd();
        EXPECT_FALSE(minimap.slots().at(primary)->homeOrigin) << "the new place is home";
        EXPECT_FALSE(minimap.slots().at(primary)->dragAnchor);
        return true;
    });
    const auto anchor = anchorOf(scene, primary);
    ASSERT_TRUE(anchor);
    const JSONArray* corner = anchor->asArray();
    ASSERT_TRUE(corner && corner->size() == 2);
    // A coordinate may come back from the config as an integer or as a double, so both are read. A
    // value with no number becomes -1, which matches neither expected coordinate.
    const auto number = [](const JSONValue& value) {
        if (value.kind() == JSONValue::Kind::Int) return static_cast<double>(*value.intValue());
        return value.doubleValue().value_or(-1);
    };
    EXPECT_NEAR(number((*corner)[0]), 1512 - 831.6, 1e-9) << "the top-left corner";
    // The stored y is the top edge in bottom-left coordinates, 0 + 104, and not the panel's
    // origin.
    EXPECT_NEAR(number((*corner)[1]), 104, 1e-9);
    // Anchors are kept per display, so this drag must leave the other display's key unset.
    EXPECT_FALSE(anchorOf(scene, studio));
}

// A gap is the simulated time between two successive reports, and the limit itself is still
// allowed. The steps of 30, 40 and 120 ms therefore give one log entry, made by the last report.
TEST(MinimapPlacement, GapsBetweenDragReportsOverFortyMillisecondsAreLogged) {
    MinimapScene scene;
    scene.wake(primary);
    // Moves sideways by a point or so at the press's height, so that time is what matters between
    // reports.
    const auto report = [&](double x) {
        scene.at([&](MinimapController&) {
            scene.slot(primary).model->onDragMouse({x, 60});
            return true;
        });
    };
    scene.at([](MinimapController& minimap) {
        minimap.handleMouseDown(eventType::leftMouseDown, 0, {500, 60});
        return true;
    });
    report(501);
    scene.advance(0.03);
    report(502);
    scene.advance(0.04);
    report(503);
    EXPECT_EQ(scene.loggedCount("minimap panel drag stall"), 0u) << "30 ms and exactly 40 ms are no stalls";
    scene.advance(0.12);
    report(504);
    EXPECT_EQ(scene.loggedCount("minimap panel drag stall"), 1u);
    EXPECT_TRUE(scene.logged("minimap panel drag stall gap=120 ms"));
}

// Each row interrupts a drag that has already moved the panel by 20, from 340.2 to 360.2. The
// later report at x = 600 would put it at 440.2 if the drag were still alive, and the drag's end
// would store an anchor.
TEST(MinimapPlacement, AnAbandonedDragMovesAndStoresNothingUntilTheNextPress) {
    const struct {
        const char* shows;
        std::function<void(MinimapController&)> abandon;
    } rows[] = {
        {"suspension", [](MinimapController& minimap) { minimap.setSuspended(true); }},
        {"gesture hiding", [](MinimapController& minimap) { minimap.setGestureHidden(true); }},
        {"the display pruned", [](MinimapController& minimap) { minimap.pruneSlots({studio}); }},
    };
    for (const auto& row : rows) {
        MinimapScene scene;
        scene.wake(primary);
        // Held by shared pointer because pruning removes the slot, and the late report and drag
        // end below still need a live model.
        std::shared_ptr<MinimapModel> model = scene.slot(primary).model;
        scene.at([&](MinimapController& minimap) {
            minimap.handleMouseDown(eventType::leftMouseDown, 0, {500, 60});
            model->onDragMouse({520, 60});
            row.abandon(minimap);
            model->onDragMouse({600, 60});
            model->onDragEnd();
            return true;
        });
        EXPECT_TRUE(model->panelMoveAbandoned) << row.shows;
        EXPECT_FALSE(anchorOf(scene, primary)) << row.shows;
        // The pruned display has no slot left, so there is no panel frame to compare and no new
        // press to try.
        if (!scene.controller->slots().count(primary)) continue;
        expectRect(scene.frame(primary), {360.2, 24, 831.6, 104}, row.shows);
        // Both flags are cleared whichever row set one, so the same steps serve suspension and
        // gesture hiding. The new press at 600 and report at 610 add 10 to the place kept from the
        // abandoned drag: 360.2 + 10 = 370.2.
        scene.at([&](MinimapController& minimap) {
            minimap.setSuspended(false);
            minimap.setGestureHidden(false);
            minimap.handleMouseDown(eventType::leftMouseDown, 0, {600, 60});
            model->onDragMouse({610, 60});
            return true;
        });
        EXPECT_FALSE(model->panelMoveAbandoned) << row.shows;
        expectRect(scene.frame(primary), {370.2, 24, 831.6, 104}, std::string("a new press moves it: ") + row.shows);
    }

    // A press elsewhere abandons the drag and clears the mark at once: that press starts a new drag.
    MinimapScene scene;
    scene.wake(primary);
    MinimapModel& model = *scene.slot(primary).model;
    scene.at([&](MinimapController& minimap) {
        minimap.handleMouseDown(eventType::leftMouseDown, 0, {500, 60});
        model.onDragMouse({520, 60});
        // The first drag has moved the panel to 360.2. This press has to drop that drag's
        // reference point, or the report at 710 would be measured from 500 and not from 700.
        minimap.handleMouseDown(eventType::leftMouseDown, 0, {700, 60});
        EXPECT_FALSE(model.panelMoveAbandoned);
        EXPECT_FALSE(minimap.slots().at(primary)->dragAnchor);
        // With no drag under way, the end must store nothing; an anchor written here would belong
        // to the abandoned drag.
        model.onDragEnd();
        model.onDragMouse({710, 60});
        return true;
    });
    EXPECT_FALSE(anchorOf(scene, primary));
    expectRect(scene.frame(primary), {370.2, 24, 831.6, 104}, "measured from the new press");
}

// Only a size above the rule is reduced. In the third row the top edge is 400 + 150 = 550, so the
// new origin is 550 - 104 = 446; keeping the origin at 400 would have lowered the top edge by 46.
TEST(MinimapPlacement, AMovedPanelOnAChangedDisplayShrinksToTheRuleKeepingItsTopLeftCorner) {
    const struct {
        const char* shows;
        const char* display;
        Rect moved;
        Rect after;
    } rows[] = {
        {"wider than the rule of 831.6", primary, {100, 400, 900, 104}, {100, 400, 831.6, 104}},
        {"narrower than the rule of 1000", studio, {1600, 400, 800, 104}, {1600, 400, 800, 104}},
        {"taller than the rule: the top edge stays", primary, {100, 400, 800, 150}, {100, 446, 800, 104}},
    };
    for (const auto& row : rows) {
        MinimapScene scene;
        scene.at([&](MinimapController& minimap) {
            MinimapController::Slot& slot = *minimap.slots().at(row.display);
            slot.panel->setFrame(row.moved, true);
            // Marks the place as the user's choice, so that the update keeps the corner and does
            // not put the bar back at its default place.
            slot.userMoved = true;
            // A frame that cannot match the real display makes the next update treat the display
            // as changed. The update must then record the current frame, or the following one
            // would see a change again.
            slot.lastDisplayFrame = Rect{0, 0, 10, 10};
            minimap.update(MinimapState{}, row.display);
            EXPECT_EQ(slot.lastDisplayFrame, slot.displayFrame) << row.shows;
            return true;
        });
        expectRect(scene.frame(row.display), row.after, row.shows);
    }
}

// The top edge is 100 + 104 = 204, so a collapsed height of 40 needs the origin at 204 - 40 = 164.
// Expanding reverses the sum and must return exactly to 100.
TEST(MinimapPlacement, CollapsingKeepsTheTopEdgeForOneDisplayOrForAll) {
    MinimapScene scene;
    scene.setFrame(primary, {340.2, 100, 831.6, 104});
    scene.at([&](MinimapController& minimap) {
        minimap.setCollapsed(true, primary);
        return true;
    });
    expectRect(scene.frame(primary), {340.2, 164, 831.6, 40}, "collapsed below the same top edge");
    scene.at([&](MinimapController& minimap) {
        minimap.setCollapsed(false, primary);
        return true;
    });
    expectRect(scene.frame(primary), {340.2, 100, 831.6, 104}, "expanded again");

    // Tests whether each display's key is present, not its value, so a display that was never
    // written can be told from one stored as false.
    const auto flags = [](MinimapScene& program) {
        const auto defaults = program.host->defaults().userDefaults().standard();
        return std::vector<bool>{defaults->object(std::string("minimapCollapsed.") + primary).has_value(),
                                 defaults->object(std::string("minimapCollapsed.") + studio).has_value()};
    };
    MinimapScene perMonitor("[minimap]\nminimize-scope = \"per-monitor\"\n");
    perMonitor.at([&](MinimapController& minimap) {
        // Toggling through the model takes the path that also writes the user defaults. With the
        // per-monitor scope the other display must change neither its model nor its key.
        minimap.slots().at(primary)->model->onToggleCollapse();
        EXPECT_TRUE(minimap.slots().at(primary)->model->collapsed());
        EXPECT_FALSE(minimap.slots().at(studio)->model->collapsed());
        return true;
    });
    EXPECT_EQ(flags(perMonitor), (std::vector<bool>{true, false}));
    EXPECT_TRUE(perMonitor.host->defaults().userDefaults().standard()->boolForKey(std::string("minimapCollapsed.") +
                                                                                  primary));

    // Without a configured scope a toggle on one display reaches both, and both keys are written.
    // The collapsed frame's top is 88 + 40 = 128, the same as that of a bar 104 high at y = 24.
    MinimapScene all;
    all.at([&](MinimapController& minimap) {
        minimap.slots().at(studio)->model->onToggleCollapse();
        EXPECT_TRUE(minimap.slots().at(primary)->model->collapsed());
        EXPECT_TRUE(minimap.slots().at(studio)->model->collapsed());
        return true;
    });
    EXPECT_EQ(flags(all), (std::vector<bool>{true, true}));
    expectRect(all.frame(studio), {1972, 88, 1000, 40}, "the other display collapses too");
}

// The extra height is added at the bottom: 300 - 30 = 270 and 104 + 30 = 134, so the top edge
// stays at 404. A height of 0 restores the frame and clears the slot's preview frame.
TEST(MinimapPlacement, ALanePreviewGrowsABarBelowItsTopEdgeAndIsTakenBack) {
    MinimapScene scene;
    scene.setFrame(primary, {340.2, 300, 831.6, 104});
    scene.at([&](MinimapController&) {
        scene.slot(primary).model->onLanePreviewHeight(30);
        return true;
    });
    expectRect(scene.frame(primary), {340.2, 270, 831.6, 134}, "30 higher, the bottom edge lower");
    scene.at([&](MinimapController&) {
        scene.slot(primary).model->onLanePreviewHeight(0);
        EXPECT_FALSE(scene.slot(primary).lanePreviewFrame);
        return true;
    });
    expectRect(scene.frame(primary), {340.2, 300, 831.6, 104}, "back");

    // A rail and a collapsed bar ignore it.
    scene.at([&](MinimapController& minimap) {
        MinimapState rail;
        rail.axis = Axis::vertical;
        minimap.update(rail, studio);
        minimap.setCollapsed(true, primary);
        return true;
    });
    // Read after the axis change and the collapse, since both resize panels; the comparison must
    // show the effect of the preview alone.
    const Rect railBefore = scene.frame(studio);
    const Rect collapsedBefore = scene.frame(primary);
    scene.at([&](MinimapController&) {
        scene.slot(studio).model->onLanePreviewHeight(30);
        scene.slot(primary).model->onLanePreviewHeight(30);
        return true;
    });
    EXPECT_EQ(scene.frame(studio), railBefore);
    EXPECT_EQ(scene.frame(primary), collapsedBefore);
}

TEST(MinimapPlacement, ThePanelDodgesTheFocusedWindowAndComesBackHome) {
    MinimapScene scene;
    scene.wake(primary);
    // Top-left coordinates: the visible frame below the menu bar and above the Dock.
    const Rect visible{0, 37, 1512, 881};
    // Reaches from 491 down to 982, the display's full height, and so covers the bar's home, which
    // spans 854 to 958 in top-left coordinates.
    const Rect lowerHalf{0, 491, 1512, 491};
    // Returns whether the panel was moved, so false stands for being in place already as well as
    // for a refusal.
    const auto avoid = [&](std::optional<Rect> focused) {
        return scene.at([&](MinimapController& minimap) { return minimap.avoidFocusedWindow(focused, primary, visible); });
    };
    EXPECT_TRUE(avoid(lowerHalf));
    EXPECT_TRUE(scene.logged("minimap: moved aside 37D8832A origin=340,817"));
    // The target's top edge is 37 + 24 = 61 from the top, which is 982 - 61 = 921 from the bottom;
    // less the height of 104 this gives the origin 817.
    expectRect(scene.frame(primary), {340.2, 817, 831.6, 104}, "24 below the visible frame's top");
    EXPECT_FALSE(avoid(lowerHalf)) << "already there";
    // This window ends at 337 from the top, far above the home place at 854, so the panel may
    // return and its remembered home is dropped.
    EXPECT_TRUE(avoid(Rect{0, 37, 700, 300})) << "the focus moved elsewhere";
    EXPECT_TRUE(scene.logged("minimap: back home 37D8832A origin=340,24"));
    expectRect(scene.frame(primary), primaryBar, "home");
    EXPECT_FALSE(scene.slot(primary).homeOrigin);

    // Within a point of the target: no move.
    scene.setFrame(primary, {340.9, 24.5, 831.6, 104});
    // The panel is 0.7 and 0.5 away from this home. Both are under a point, so it is not moved,
    // but the home origin must still be cleared, as the return counts as done.
    scene.at([&](MinimapController&) {
        scene.slot(primary).homeOrigin = Point{340.2, 24};
        return true;
    });
    EXPECT_FALSE(avoid(std::nullopt));
    expectRect(scene.frame(primary), {340.9, 24.5, 831.6, 104}, "left where it is");
    EXPECT_FALSE(scene.slot(primary).homeOrigin);

    // Not during a panel drag or an interaction, nor without a slot.
    scene.at([&](MinimapController&) {
        scene.slot(primary).dragAnchor = Point{0, 0};
        return true;
    });
    EXPECT_FALSE(avoid(lowerHalf));
    scene.at([&](MinimapController&) {
        // Clears the drag so that the next refusal can come only from the interaction that begins
        // here.
        scene.slot(primary).dragAnchor.reset();
        scene.slot(primary).model->onInteractionBegan();
        return true;
    });
    EXPECT_FALSE(avoid(lowerHalf));
    EXPECT_FALSE(scene.at([&](MinimapController& minimap) {
        return minimap.avoidFocusedWindow(lowerHalf, "NO-SUCH-DISPLAY", visible);
    }));
}

}  // namespace
}  // namespace minimap_placement_tests
}  // namespace kestrune
