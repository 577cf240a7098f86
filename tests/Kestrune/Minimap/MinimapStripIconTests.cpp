// A Smart Strip's tag clicked on the minimap panel: the strip menu pops up,
// "Change Icon…" opens the icon dialog, and a click on a cell before "Done"
// reaches the model's lane action.

#include "Kestrune/MenuBar/StripIconPicker.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "tests/Kestrune/Minimap/MinimapScene.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace minimap_strip_icon_tests {
namespace {

using minimap_scene::primary;

// Two strips of two windows each: "plain" holds windows 1 and 2, "smart" holds 3 and 4. Only
// "smart" has an icon.
MinimapState twoStrips() {
    MinimapState state;
    state.spaceKey = SpaceKey{primary, 3};
    state.contentOrigin = 0;
    state.contentExtent = 800;
    state.viewportWidth = 800;
    state.lanesEnabled = true;
    WindowNumber next = 1;
    for (const char* id : {"plain", "smart"}) {
        MinimapLane lane;
        lane.id = id;
        lane.rowHeight = 50;
        lane.heightFraction = 0.5;
        // True on the first pass only: the inner loop has used ids 1 and 2 by the time the second
        // strip is made, so `next` is then 3.
        lane.isActive = next == 1;
        lane.name = std::string(id) == "smart" ? "Docs" : "Strip";
        lane.accessibleName = lane.name;
        lane.tagMode = LaneName::TagMode::nameOnly;
        if (std::string(id) == "smart") lane.icon = "sparkles";
        for (int i = 0; i < 2; ++i) {
            MinimapItem item;
            item.id = next++;
            // The tiles start at 0 and 400 and are 400 wide, which fills the 800-point extent and
            // viewport exactly, so nothing needs scrolling.
            item.canvasX = 400.0 * i;
            item.width = 400;
            item.title = "Window " + std::to_string(item.id);
            item.appName = "App";
            // Each window goes into its strip and also into the state's flat list, as two separate
            // copies.
            lane.items.push_back(item);
            state.items.push_back(item);
        }
        state.lanes.push_back(lane);
    }
    MinimapDesktop desktop;
    desktop.number = 1;
    desktop.spaceID = 3;
    desktop.isCurrent = true;
    state.desktops = {desktop};
    return state;
}

TEST(MinimapStripIcon, ClickingASmartStripsTagChangesItsIconThroughTheMenuAndTheDialog) {
    minimap_scene::MinimapScene scene;
    std::vector<std::string> actions;
    scene.at([&](MinimapController& minimap) {
        minimap.callbacks.onLaneAction = [&](const SpaceKey& key, const std::string& lane, MinimapLaneAction action) {
            actions.push_back(key.displayUUID + " " + std::to_string(key.spaceID) + " " + lane + " " +
                              std::to_string(int(action.kind)) + " " + action.text);
        };
        // The picker's dialog is sent to the simulated host's alert runner, which is what lets the
        // scripted answer below reach it.
        minimap.callbacks.pickStripIcon = [&](const std::string& current) {
            return StripIconPicker::run(current, scene.context->textSystem(), [&](const AlertDescription& alert) {
                return scene.host->panels().runAlert(alert);
            });
        };
        minimap.update(twoStrips(), primary);
        return true;
    });
    scene.wake(primary);
    ASSERT_TRUE(scene.onScreen(primary));

    // Where the "bolt" cell lies in the dialog's accessory.
    const TextSystem text;
    // A second host lays out the same grid at the same accessory width, so the cell's frame here
    // can serve as the place to click in the dialog.
    ViewHost grid(text, [] { return 0.0; });
    auto selection = std::make_shared<StripIconPicker::Selection>();
    grid.setRoot([&] { return StripIconPicker::Grid{selection, nullptr}.build(StripIconPicker::accessoryWidth); },
                 StripIconPicker::accessoryWidth);
    const Rect bolt = grid.find(StripIconPicker::Grid::cellID("bolt"))->frame;

    // The menu choice and the dialog's answer are scripted before the click, because the click is
    // what opens them and they need an answer waiting.
    scene.world.scriptMenuChoice(std::vector<sim::World::MenuStep>{std::string("Change Icon\u2026")});
    scene.world.scriptAlertAnswer({std::string("Done"), std::nullopt, {Point{bolt.midX(), bolt.midY()}}});
    const PlacedNode* tag = scene.at([&](MinimapController&) {
        return scene.slot(primary).view->host().find(MinimapView::laneTagID("smart"));
    });
    ASSERT_NE(tag, nullptr);
    const Rect panel = scene.frame(primary);
    // The panel's frame counts y upwards from the bottom of the 982-point display, while the mouse
    // event counts it downwards from the top. A panel whose maxY is 110 has its top edge at 982 -
    // 110 = 872, and a tag centred 40 below that edge is clicked at 912. x runs the same way in
    // both and is simply added.
    const Point at{panel.minX() + tag->frame.midX(), 982 - panel.maxY() + tag->frame.midY()};
    // The pointer first moves onto the tag and gets a moment to settle, so the press lands on a
    // place already hovered.
    scene.world.userMove(at, 1);
    scene.advance(0.05);
    scene.world.mouseInput(cgEventType::leftMouseDown, at);
    scene.world.mouseInput(cgEventType::leftMouseUp, at);
    scene.advance(2);

    // The record reads display, space 3, strip "smart", action kind, then the picked icon. One
    // entry in the list also shows that the action was reported once.
    EXPECT_EQ(actions, (std::vector<std::string>{std::string(primary) + " 3 smart " +
                                                 std::to_string(int(MinimapLaneAction::Kind::changeIcon)) + " bolt"}));
    // back() on an empty list is undefined, so the test stops here if no dialog came up.
    ASSERT_FALSE(scene.world.shownAlerts().empty());
    const auto& shown = scene.world.shownAlerts().back();
    EXPECT_EQ(shown.message, "Change Strip Icon");
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Done", "Cancel"}));
    EXPECT_EQ(shown.accessory, (std::optional<Size>(Size{240, 156})));
}

}  // namespace
}  // namespace minimap_strip_icon_tests
}  // namespace kestrune
