/*
 * Exercises the Mouse & Trackpad tab of a simulated settings window, partly through plain
 * functions of GeneralSettingsView and partly through the open window. Most controls hand their
 * value to a hook; the scene's hooks note the call and, for some, store the key, and that write is
 * what makes dependent rows come and go. Edge-scroll speed and drag to reorder use no hook and are
 * checked where they store their value. Each test reads the list of calls, the view tree, or the
 * stored values after the clock has moved on.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

// The Mouse & Trackpad tab: its dependent rows as the configuration and the
// displays stand, its controls handing their value to the hooks, the two
// controls that write themselves, and the overview modifier's menu.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;
using Modifier = ChordScroll::ZoomModifier;

constexpr const char* mouseIDs = "settings.mouse.";

// Two displays side by side, because the edge-warp section needs more than one. A test for a
// single display passes the shared scenario instead.
constexpr const char* mouseTwoDisplays = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1920, 1080], "menuBar": 25, "desktops": [1]},
               {"id": 2, "uuid": "B", "frame": [1920, 0, 1920, 1080], "desktops": [2]}]})";

// Hooks that store their key as the application's do, and count their calls.
struct MouseScene : testing::SettingsWindowScene {
    // The calls in the order they came, so one comparison checks which hooks ran, how often and in
    // what order. Hooks whose argument matters add it after the name.
    std::vector<std::string> calls;

    explicit MouseScene(const std::string& config = "", const std::string& scenario = mouseTwoDisplays)
        : SettingsWindowScene({}, {}, config, storingHooks(this), scenario) {
        show(Tab::mouse);
    }
    // Static because it runs before the base class and the calls list are constructed. The hooks
    // made here keep only the pointer, so they must not run until the scene is complete, and the
    // scene must not move while they can be called.
    static PreferenceHooks storingHooks(MouseScene* scene) {
        // Makes a hook that notes its name and then stores the switch under its key. The inner
        // lambda copies what it needs, since the names of this outer call are gone by the time the
        // hook runs; the two pointers refer to string literals and stay valid.
        const auto store = [scene](const char* name, const char* key) {
            return [scene, name, key](bool on) {
                scene->calls.push_back(name);
                scene->context->sharedConfigStore()->set(key, JSONValue(on));
            };
        };
        PreferenceHooks hooks;
        hooks.edgeScrollToggle = store("edgeScrollToggle", "mouse.edge-scroll.enabled");
        hooks.edgeWarpToggle = store("edgeWarpToggle", "mouse.edge-warp.enabled");
        hooks.edgeWarpDragCarry = store("edgeWarpDragCarry", "mouse.edge-warp.drag-carries-window");
        hooks.chordScrollToggle = store("chordScrollToggle", "mouse.chord-scroll.enabled");
        // Notes the direction and stores nothing, as do the step and zoom modifier hooks below.
        // After these calls the config is unchanged, so tests look at the list and not at the row.
        hooks.edgeWarpAxis = [scene](bool vertical) {
            scene->calls.push_back(vertical ? "edgeWarpAxis vertical" : "edgeWarpAxis horizontal");
        };
        // Stores the action as well as noting it, because the sensitivity row depends on that key.
        hooks.chordScrollActionSet = [scene](ChordScrollAction action) {
            scene->calls.push_back("chordScrollActionSet " + std::string(rawValue(action)));
            scene->context->sharedConfigStore()->set("mouse.chord-scroll.action",
                                                     JSONValue(std::string(rawValue(action))));
        };
        hooks.chordScrollNavStepSet = [scene](double step) {
            scene->calls.push_back("chordScrollNavStepSet " + std::to_string(step));
        };
        hooks.chordScrollZoomModifierSet = [scene](Modifier modifier) {
            scene->calls.push_back("chordScrollZoomModifierSet " + std::string(rawValue(modifier)));
        };
        return hooks;
    }
    bool has(const std::string& id) {
        return run([&] { return probe().byID(mouseIDs + id) != nullptr; });
    }
    std::string value(const std::string& id) {
        return run([&] { return probe().value(mouseIDs + id); });
    }
    void perform(const std::string& id, const std::string& action) {
        run([&] {
            EXPECT_TRUE(controller->hosting().view().performAccessibilityAction(mouseIDs + id, action)) << id;
            return true;
        });
        world.advance(0.3);
    }
    // Builds the menu by calling the node's own function, as long as the node exists and has one.
    // Otherwise the result is a menu without items, which the check of three items then reports.
    ViewMenu zoomMenu() {
        return run([&] {
            const PlacedNode* node = probe().byID(std::string(mouseIDs) + "zoomModifier");
            return node && node->node->popUpMenu ? node->node->popUpMenu() : ViewMenu{};
        });
    }
};

// Decodes a config without opening a window. Only text that does not parse fails here; a value of
// the wrong type, such as enabled = 1, gets through and is left for the cases to judge.
KestruneConfig mouseConfig(const std::string& text) {
    const ConfigDecodeResult decoded = ConfigDocument::decode("config-version = 1\n" + text);
    EXPECT_FALSE(decoded.parseFailed) << text;
    return decoded.config;
}

TEST(MousePane, TheDependentRowsFollowTheConfigurationAndTheDisplays) {
    using Presence = GeneralSettingsView::MousePresence;
    // Names the five flags in the order in which the struct takes them, so that the rows of
    // booleans in the table can be read.
    const auto presence = [](bool speed, bool displays, bool warp, bool gesture, bool sensitivity) {
        return Presence{speed, displays, warp, gesture, sensitivity};
    };
    // A switch counts only as a real boolean: enabled = 1 does not show the speed row, and enabled
    // = 0 does not hide the gesture rows, which are on by default. The warp rows need both the
    // switch and a second display. Panning removes the sensitivity row and keeps the other gesture
    // rows.
    const struct {
        const char* config;
        ChordScrollAction action;
        std::size_t displays;
        Presence expected;
    } cases[] = {
        {"", ChordScrollAction::navigate, 1, presence(false, false, false, true, true)},
        {"[mouse.edge-scroll]\nenabled = true\n", ChordScrollAction::navigate, 1,
         presence(true, false, false, true, true)},
        {"[mouse.edge-scroll]\nenabled = 1\n", ChordScrollAction::navigate, 1, presence(false, false, false, true, true)},
        {"[mouse.edge-warp]\nenabled = true\n", ChordScrollAction::navigate, 1, presence(false, false, false, true, true)},
        {"[mouse.edge-warp]\nenabled = true\n", ChordScrollAction::navigate, 2, presence(false, true, true, true, true)},
        {"[mouse.edge-warp]\nenabled = \"yes\"\n", ChordScrollAction::navigate, 2,
         presence(false, true, false, true, true)},
        {"[mouse.chord-scroll]\nenabled = false\n", ChordScrollAction::navigate, 2,
         presence(false, true, false, false, false)},
        {"[mouse.chord-scroll]\nenabled = 0\n", ChordScrollAction::navigate, 2, presence(false, true, false, true, true)},
        {"", ChordScrollAction::pan, 2, presence(false, true, false, true, false)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeneralSettingsView::mousePresence(mouseConfig(c.config), c.action, c.displays), c.expected)
            << c.config << " on " << c.displays;

    MouseScene one("", testing::settingsScenario);
    EXPECT_FALSE(one.has("edgeWarp")) << "one display: no Displays section";
    // The same rules seen in the window. With "pan" the zoom modifier stays and the sensitivity
    // goes, and the edge-warp switch shows without its dependent rows because it is off.
    MouseScene two("config-version = 1\n[mouse.chord-scroll]\naction = \"pan\"\n");
    EXPECT_TRUE(two.has("edgeWarp"));
    EXPECT_FALSE(two.has("edgeWarpAxis"));
    EXPECT_TRUE(two.has("chordScrollAction"));
    EXPECT_FALSE(two.has("navigateSensitivity"));
    EXPECT_TRUE(two.has("zoomModifier"));
}

TEST(MousePane, TheNavigateSensitivityMapsTheStepBothWays) {
    // The slider runs against the step: (240 - step) / 200, held between 0 and 1. A step of 120
    // gives 120 / 200 = 0.6, and 300 would give -0.3 and so becomes 0. Infinite steps end at the
    // matching side, and a value that is not a number gives 0.
    const struct {
        double step;
        double slider;
    } steps[] = {{120, 0.6}, {40, 1}, {300, 0}, {240, 0}, {-1000, 1}, {std::numeric_limits<double>::infinity(), 0},
                 {-std::numeric_limits<double>::infinity(), 1}, {std::nan(""), 0}};
    for (const auto& s : steps) EXPECT_DOUBLE_EQ(GeneralSettingsView::navStepSlider(s.step), s.slider) << s.step;
    // The way back is 240 - 200 * slider, so 0.25 gives 190. In doubles 0.1 + 0.2 lies slightly
    // above 0.3, and rounding to hundredths first makes the next result exactly 180.
    EXPECT_EQ(GeneralSettingsView::navStep(0.25), 190.0);
    EXPECT_EQ(GeneralSettingsView::navStep(0.1 + 0.2), 180.0) << "on the grid of hundredths";
    EXPECT_EQ(GeneralSettingsView::navStep(1), 40.0);
    EXPECT_EQ(GeneralSettingsView::navStep(0), 240.0);

    // A stored step of 300 lies outside the slider's range and shows as 0.
    MouseScene scene("config-version = 1\n[mouse.chord-scroll]\nnav-step = 300\n");
    EXPECT_EQ(scene.value("navigateSensitivity.slider"), "0");
    // One step up from 0 is 0.01, which gives 240 - 2 = 238. The count starts from the slider's
    // end, not from the stored 300. The trailing zeros come from std::to_string.
    scene.perform("navigateSensitivity.slider", "increment");
    ASSERT_EQ(scene.calls.size(), 1u);
    EXPECT_EQ(scene.calls[0], "chordScrollNavStepSet 238.000000");
}

TEST(MousePane, TheOverviewModifiersCaptionAndMenuFollowTheBase) {
    const struct {
        const char* config;
        const char* caption;
        const char* label;
        // In menu order: Shift, Control, Command. An entry is false when the base keys already
        // include that modifier.
        std::vector<bool> enabled;
    } cases[] = {
        {"[mouse.chord-scroll]\nbase = \"command-option\"\nzoom-modifier = \"command\"\n",
         "Hold \xE2\x8C\xA5\xE2\x87\xA7\xE2\x8C\x98 and scroll to zoom, or type a label for Quick Jump. Using Shift "
         "because Command is already in the gesture keys.",
         "Command", {true, true, false}},
        {"[mouse.chord-scroll]\nbase = \"hyper\"\nzoom-modifier = \"shift\"\n",
         "Hold \xE2\x8C\x83\xE2\x8C\xA5\xE2\x87\xA7\xE2\x8C\x98 and scroll to zoom, or type a label for Quick Jump.",
         "Shift", {true, false, false}},
        {"[mouse.chord-scroll]\nbase = \"option\"\nzoom-modifier = \"control\"\n",
         "Hold \xE2\x8C\x83\xE2\x8C\xA5 and scroll to zoom, or type a label for Quick Jump.", "Control",
         {true, true, true}},
    };
    // In the first case Command is stored but the base already uses it. The caption explains that
    // Shift takes its place, while the control goes on showing the stored Command. In the third
    // case nothing overlaps, and all three items can be chosen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        MouseScene scene(std::string("config-version = 1\n") + c.config);
        EXPECT_EQ(scene.run([&] { return scene.probe().text(std::string(mouseIDs) + "zoomModifier.caption"); }), c.caption);
        EXPECT_EQ(scene.value("zoomModifier"), c.label);
        scene.run([&] {
            const PlacedNode* menu = scene.probe().byID(std::string(mouseIDs) + "zoomModifier");
            EXPECT_TRUE(menu && menu->node->accessibility.label == "Overview and Quick Jump modifier");
            return true;
        });
        const ViewMenu menu = scene.zoomMenu();
        EXPECT_EQ(menu.titles(), (std::vector<std::string>{"Shift (\xE2\x87\xA7)", "Control (\xE2\x8C\x83)",
                                                           "Command (\xE2\x8C\x98)"}));
        // Stops the test when the size is wrong, since the loop below indexes three items.
        ASSERT_EQ(menu.items.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(menu.items[i].enabled, c.enabled[i]) << i;
            // The current one is checked, also when it is disabled.
            EXPECT_EQ(menu.items[i].symbol == "checkmark", menu.items[i].title.starts_with(c.label)) << i;
        }
    }
    // An empty config, for the default modifier and for choosing another one.
    MouseScene scene;
    EXPECT_EQ(scene.run([&] { return scene.probe().text(std::string(mouseIDs) + "zoomModifier.title"); }),
              "Shift (\xE2\x87\xA7)");
    const ViewMenu menu = scene.zoomMenu();
    // Picks the item by its full title, symbol included. The hook receives the modifier, noted
    // below by its config word "control".
    EXPECT_TRUE(scene.run([&] { return menu.choose("Control (\xE2\x8C\x83)"); }));
    EXPECT_EQ(scene.calls, std::vector<std::string>{"chordScrollZoomModifierSet control"});
}

// Each hooked control calls only its hook; the hook's write rebuilds the tab
// with the rows that depend on it. Nothing tells `onSettingsChanged`.
TEST(MousePane, TheHookedControlsCallOnlyTheirHookAndTheRebuildShowsWhatDependsOnThem) {
    MouseScene scene;
    const std::string before = scene.configFile();
    EXPECT_EQ(scene.value("edgeScroll"), "0");
    EXPECT_FALSE(scene.has("edgeScrollSpeed"));
    // The hook writes the key, and the new value and the speed row show only because the tab was
    // built again from that write. Toggling once more must take the row away.
    scene.perform("edgeScroll", "toggle");
    EXPECT_EQ(scene.calls, std::vector<std::string>{"edgeScrollToggle"});
    EXPECT_EQ(scene.value("edgeScroll"), "1");
    EXPECT_TRUE(scene.has("edgeScrollSpeed"));
    EXPECT_EQ(scene.run([&] {
        const PlacedNode* slider = scene.probe().byID(std::string(mouseIDs) + "edgeScrollSpeed");
        return slider ? slider->node->accessibility.label : "";
    }),
              "Edge-scroll speed");
    scene.perform("edgeScroll", "toggle");
    EXPECT_FALSE(scene.has("edgeScrollSpeed"));

    // Drops the two edge-scroll calls, so the list compared at the end holds just the calls from
    // here on.
    scene.calls.clear();
    scene.perform("edgeWarp", "toggle");
    EXPECT_TRUE(scene.has("edgeWarpAxis"));
    EXPECT_TRUE(scene.has("edgeWarpCarry"));
    // Possible only after edgeWarp is on, since the axis and carry rows do not exist before that.
    scene.perform("edgeWarpAxis", "select:1");
    scene.perform("edgeWarpCarry", "toggle");
    // Has to come before the chordScroll switch is touched. That switch is on by default, so its
    // first toggle turns the gesture off and removes this row.
    scene.perform("chordScrollAction", "select:1");
    EXPECT_FALSE(scene.has("navigateSensitivity"));
    scene.perform("chordScroll", "toggle");
    EXPECT_FALSE(scene.has("chordScrollAction"));
    EXPECT_FALSE(scene.has("zoomModifier"));
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"edgeWarpToggle", "edgeWarpAxis vertical", "edgeWarpDragCarry",
                                                     "chordScrollActionSet pan", "chordScrollToggle"}));
    // Stays at 0 through every control used above, so their hooks are the only way the application
    // hears of them.
    EXPECT_EQ(scene.settingsChanges, 0);
    (void)before;
}

TEST(MousePane, TheWrapDirectionIsVerticalOnlyForExactlyVertical) {
    const struct {
        const char* axis;
        const char* shown;
    } cases[] = {{"vertical", "Vertical"}, {"VERTICAL", "Horizontal"}, {"horizontal", "Horizontal"}};
    for (const auto& c : cases) {
        // Edge warp is on and the scene has two displays, as the direction row is missing
        // otherwise. "VERTICAL" then shows Horizontal, because the word is matched by exact case.
        MouseScene scene(std::string("config-version = 1\n[mouse.edge-warp]\nenabled = true\naxis = \"") + c.axis +
                         "\"\n");
        EXPECT_EQ(scene.value("edgeWarpAxis"), c.shown) << c.axis;
    }
}

// The speed slider writes its key itself: a stored 7 sits at the top end.
TEST(MousePane, TheSpeedSliderWritesWithinItsRange) {
    MouseScene scene("config-version = 1\n[mouse.edge-scroll]\nenabled = true\nmultiplier = 7\n");
    EXPECT_EQ(scene.value("edgeScrollSpeed"), "5");
    // Steps from the shown 5 and not from the stored 7, so the result is 4.9 and not 6.9.
    scene.perform("edgeScrollSpeed", "decrement");
    const JSONValue written = scene.run([&] {
        auto reply = scene.context->sharedConfigStore()->value("mouse.edge-scroll.multiplier");
        return reply ? reply->value : JSONValue();
    });
    // The value must be a number before it is read below. The small tolerance there allows for 4.9
    // not being exact in binary.
    ASSERT_TRUE(written.doubleValue());
    EXPECT_NEAR(*written.doubleValue(), 4.9, 1e-9);
    EXPECT_TRUE(scene.calls.empty());
    EXPECT_EQ(scene.settingsChanges, 0);
}

// "dragReorder" lives in the standard defaults: absent it shows on and
// nothing is stored until the switch changes.
TEST(MousePane, DragToReorderStoresItsDefaultOnlyOnceChanged) {
    MouseScene scene;
    // Reads the entry afresh on each call and is empty while nothing is stored, so it tells a
    // missing entry from a stored false.
    const auto stored = [&] {
        return scene.run([&] { return scene.context->host().defaults().userDefaults().standard()->object("dragReorder"); });
    };
    EXPECT_EQ(scene.value("dragReorder"), "1");
    EXPECT_FALSE(stored());
    scene.perform("dragReorder", "toggle");
    ASSERT_TRUE(stored());
    // The fallback of true makes an entry that is not a boolean fail as well as one that is still
    // on.
    EXPECT_EQ(stored()->asBool() ? *stored()->asBool() : true, false);
    EXPECT_EQ(scene.value("dragReorder"), "0");
    EXPECT_EQ(scene.settingsChanges, 0);
}

TEST(MousePane, ThePictureWithTwoDisplaysEdgeScrollAndEdgeWarpOn) {
    // Both switches are on so that the speed, direction and carry rows are part of the picture
    // along with the gesture rows, which are there by default.
    MouseScene scene("config-version = 1\n[mouse.edge-scroll]\nenabled = true\n[mouse.edge-warp]\nenabled = true\n");
    scene.run([&] {
        ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 2);
        scene.controller->hosting().view().render(surface);
        expectLikeGolden(surface,
                         std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden/settings-mouse.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
