/*
 * Opens the settings window on its Layout tab over a simulated set of displays, works the controls
 * through accessibility actions or the mouse wheel, and reads back what is shown and stored. A
 * test starts from a config text and a display scenario, which together decide the rows that exist
 * and the values they show. After an action the simulated clock has to move on before results are
 * read. Results come from three places: the view tree, the config store or its file, and the
 * settingsChanges counter, which tells whether the application was told.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// The Layout tab: which rows one or two displays show, what each control
// reads, writes and tells the application, and the per-display orientation.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;

// Goes in front of the short row names used below. It is a plain char pointer, so one side of each
// + has to be a std::string; that is why it is wrapped where a literal follows it.
constexpr const char* layoutIDs = "settings.layout.";

// Two displays, the one listed second standing to the left of the main one.
constexpr const char* layoutTwoDisplays = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "MAIN", "frame": [0, 0, 1920, 1080], "menuBar": 25, "desktops": [1]},
               {"id": 2, "uuid": "SIDE", "frame": [-1080, 0, 1080, 1920], "desktops": [2]}]})";

// The constructor already shows the Layout tab, so a test can look up rows at once. With no
// arguments the scene has an empty config and the shared default scenario, which gives one
// display.
struct LayoutScene : testing::SettingsWindowScene {
    explicit LayoutScene(const std::string& config = "", const std::string& scenario = testing::settingsScenario)
        : SettingsWindowScene({}, {}, config, {}, scenario) {
        show(Tab::layout);
    }
    bool has(const std::string& id) {
        // A null node means the row is not in the tree at all, which is how rows for a second
        // display are told from rows that always show.
        return run([&] { return probe().byID(layoutIDs + id) != nullptr; });
    }
    // Pop-ups answer with the label of the chosen item, such as "Glide", and switches with "1" or
    // "0".
    std::string value(const std::string& id) {
        return run([&] { return probe().value(layoutIDs + id); });
    }
    /// Acts as assistive software does (the lower sections lie below the first screenful).
    void perform(const std::string& id, const std::string& action) {
        // An action the view refuses fails the test here, with the row's name, instead of showing
        // up later as an unexplained wrong value.
        run([&] {
            EXPECT_TRUE(controller->hosting().view().performAccessibilityAction(layoutIDs + id, action)) << id;
            return true;
        });
        // Time passes before the caller reads the store or the tree, so work the action put off by
        // less than this has run.
        world.advance(0.3);
    }
    // Returns the value only when the store marks it explicit, and an empty JSONValue otherwise. A
    // default the store supplies by itself therefore cannot pass for a write, and comparing with
    // JSONValue() checks that the key is unset.
    JSONValue setting(const std::string& key) {
        return run([&] {
            auto reply = context->sharedConfigStore()->value(key);
            return reply && reply->explicit_ ? reply->value : JSONValue();
        });
    }
};

TEST(LayoutPane, OneDisplayShowsTheRowsOfOneAndASecondAddsItsOwn) {
    LayoutScene one;
    EXPECT_TRUE(one.has("wrapAtEnds"));
    EXPECT_TRUE(one.has("flowIncludesFloats"));
    EXPECT_FALSE(one.has("scrollMode"));
    EXPECT_TRUE(one.has("maximizeSolo"));
    EXPECT_FALSE(one.has("syncedStrips"));
    // A hex escape takes in as many hex digits as follow it. The space after the last escape is
    // what ends it here.
    EXPECT_EQ(one.run([&] { return one.probe().text(std::string(layoutIDs) + "display.A.row"); }),
              "Display 1 \xE2\x80\x94 Landscape");

    // SIDE has its left edge at -1080 and MAIN at 0, so SIDE is number 1 although it is listed
    // second. SIDE is 1080 wide and 1920 high, hence Portrait; MAIN is wider than high, hence
    // Landscape.
    LayoutScene two("", layoutTwoDisplays);
    EXPECT_TRUE(two.has("scrollMode"));
    EXPECT_TRUE(two.has("syncedStrips"));
    // Numbered by their left edges, whatever order the platform lists them in.
    EXPECT_EQ(two.run([&] { return two.probe().text(std::string(layoutIDs) + "display.SIDE.row"); }),
              "Display 1 \xE2\x80\x94 Portrait");
    EXPECT_EQ(two.run([&] { return two.probe().text(std::string(layoutIDs) + "display.MAIN.row"); }),
              "Display 2 \xE2\x80\x94 Landscape");

    // A display plugged in while the pane shows appears at the next rebuild.
    sim::DisplayState added;
    added.id = 3;
    added.uuid = "THIRD";
    added.frame = Rect{1920, 0, 1920, 1080};
    // The one desktop and the current desktop below must carry the same number, 7, so that the new
    // display has a desktop to show.
    added.desktops = {sim::DesktopState{7, sim::SpaceType::user, {}}};
    added.current = 7;
    ASSERT_TRUE(one.world.addDisplay(added));
    // The window of the first scene stays open throughout. Rows found missing above have to turn
    // up by themselves once the display count goes from one to two.
    one.world.advance(0.5);
    EXPECT_TRUE(one.has("display.THIRD"));
    EXPECT_TRUE(one.has("scrollMode"));
    EXPECT_TRUE(one.has("syncedStrips"));
}

// The cases pair readable values with ones that are not, and the latter show the default. Words
// match by exact case, so "End" reads as "After focused window", and types are strict, so the
// number 1 does not turn a switch on. For wrapAtEnds the default is on, which is why the string
// "no" still shows "1".
TEST(LayoutPane, EachControlShowsItsKeyByTheReadingRule) {
    const struct {
        const char* config;
        const char* id;
        const char* shown;
    } cases[] = {
        {"", "navigationAnimation", "Instant"},
        {"[scrolling]\nnavigation-animation = \"fast\"\n", "navigationAnimation", "Instant"},
        {"[scrolling]\nnavigation-animation = \"glide\"\n", "navigationAnimation", "Glide"},
        {"[scrolling]\nmode = \"flow\"\n", "scrollMode", "Across displays"},
        {"[scrolling]\nmode = \"cycle\"\n", "scrollMode", "Within display"},
        {"", "scrollMode", "Within display"},
        {"[scrolling]\nmode = \"sideways\"\n", "scrollMode", "Within display"},
        {"", "wrapAtEnds", "1"},
        {"[scrolling]\nwrap-at-ends = \"no\"\n", "wrapAtEnds", "1"},
        {"[scrolling]\nwrap-at-ends = false\n", "wrapAtEnds", "0"},
        {"[scrolling]\nflow-includes-floats = 1\n", "flowIncludesFloats", "0"},
        {"[scrolling]\nflow-includes-floats = true\n", "flowIncludesFloats", "1"},
        {"[layout]\nmaximize-solo-window = true\n", "maximizeSolo", "1"},
        {"[layout]\nnew-window-placement = \"end\"\n", "newWindowPlacement", "At end of Strip"},
        {"[layout]\nnew-window-placement = \"End\"\n", "newWindowPlacement", "After focused window"},
        {"[layout]\nmoved-window-placement = \"end\"\n", "movedWindowPlacement", "At end of Strip"},
        {"[layout]\nmoved-window-placement = 3\n", "movedWindowPlacement", "After focused window"},
        {"[displays.MAIN]\naxis = \"vertical\"\n", "display.MAIN", "Vertical"},
        {"[displays.MAIN]\naxis = \"horizontal\"\n", "display.MAIN", "Horizontal"},
        {"[displays.MAIN]\naxis = \"Vertical\"\n", "display.MAIN", "Auto"},
        {"", "display.MAIN", "Auto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        // The version line comes first because the case text opens a table, and a key after it
        // would belong to that table. Two displays are needed for the scrollMode row and for the
        // MAIN display.
        LayoutScene scene(std::string("config-version = 1\n") + c.config, layoutTwoDisplays);
        EXPECT_EQ(scene.value(c.id), c.shown) << c.id;
    }
}

TEST(LayoutPane, EachControlWritesItsKeyAndOnlySomeTellTheApplication) {
    const struct {
        const char* name;
        const char* id;
        const char* action;
        const char* key;
        JSONValue written;
        // How often the application is told during the one action. The scrolling keys and the
        // synced strips expect 0, the window placements, maximize solo and the axis expect 1.
        int settingsChanges;
    } cases[] = {
        {"glide", "navigationAnimation", "select:1", "scrolling.navigation-animation", JSONValue("glide"), 0},
        {"instant", "navigationAnimation", "select:0", "scrolling.navigation-animation", JSONValue("instant"), 0},
        {"across displays", "scrollMode", "select:1", "scrolling.mode", JSONValue("flow"), 0},
        {"within display", "scrollMode", "select:0", "scrolling.mode", JSONValue("cycle"), 0},
        {"wrap at ends", "wrapAtEnds", "toggle", "scrolling.wrap-at-ends", JSONValue(false), 0},
        {"floating windows", "flowIncludesFloats", "toggle", "scrolling.flow-includes-floats", JSONValue(true), 0},
        {"synced strips", "syncedStrips", "toggle", "layout.sync-strips-across-displays", JSONValue(true), 0},
        {"maximize solo", "maximizeSolo", "toggle", "layout.maximize-solo-window", JSONValue(true), 1},
        {"new at end", "newWindowPlacement", "select:1", "layout.new-window-placement", JSONValue("end"), 1},
        {"new after", "newWindowPlacement", "select:0", "layout.new-window-placement", JSONValue("after-focused"), 1},
        {"moved at end", "movedWindowPlacement", "select:1", "layout.moved-window-placement", JSONValue("end"), 1},
        {"vertical", "display.SIDE", "select:1", "displays.SIDE.axis", JSONValue("vertical"), 1},
        {"horizontal", "display.MAIN", "select:0", "displays.MAIN.axis", JSONValue("horizontal"), 1},
    };
    // A new scene for every case means the key starts out unset and the counter at zero. Choosing
    // what already shows still writes: with an empty config scrollMode reads "Within display", and
    // select:0 stores "cycle" all the same.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutScene scene("", layoutTwoDisplays);
        scene.perform(c.id, c.action);
        EXPECT_EQ(scene.setting(c.key), c.written);
        EXPECT_EQ(scene.settingsChanges, c.settingsChanges);
    }
}

// Auto removes only its own display's key; on an unset key it writes
// nothing, yet the application still re-lays out.
TEST(LayoutPane, AutoRemovesTheAxisKeyOrWritesNothing) {
    // SIDE holds the same axis as MAIN, and an unknown table stands beside them, so a removal that
    // reaches too far would be noticed in either.
    LayoutScene scene("config-version = 1\n[displays.MAIN]\naxis = \"vertical\"\n[displays.SIDE]\naxis = \"vertical\"\n"
                      "[future]\nunknown = 3\n",
                      layoutTwoDisplays);
    // Index -1 stands for Auto, before horizontal at 0 and vertical at 1.
    scene.perform("display.MAIN", "select:-1");
    scene.world.advance(0.5);
    EXPECT_EQ(scene.setting("displays.MAIN.axis"), JSONValue());
    EXPECT_EQ(scene.setting("displays.SIDE.axis"), JSONValue("vertical"));
    // Looking for the bare name covers the table header too: the emptied MAIN table must be gone,
    // not just its axis line.
    EXPECT_EQ(scene.configFile().find("MAIN"), std::string::npos) << scene.configFile();
    EXPECT_NE(scene.configFile().find("unknown = 3"), std::string::npos) << "keys it does not know are kept";
    EXPECT_EQ(scene.value("display.MAIN"), "Auto");
    EXPECT_EQ(scene.settingsChanges, 1);

    // Taken after the key is already gone, so the second Auto has nothing left to remove and the
    // whole text must stay the same.
    const std::string before = scene.configFile();
    scene.perform("display.MAIN", "select:-1");
    // Gives a late write the chance to land, so that the comparison below would catch it.
    scene.world.advance(0.5);
    EXPECT_EQ(scene.configFile(), before);
    // The count rises from 1 to 2 although the file did not change.
    EXPECT_EQ(scene.settingsChanges, 2);
}

TEST(LayoutPane, TheFocusedWindowLinkOpensGeneralAndDropsTheScrollTarget) {
    LayoutScene scene;
    scene.run([&] {
        // A target is set first; otherwise the empty one at the end would not show that following
        // the link cleared it.
        scene.model().setScrollTarget("border");
        return true;
    });
    EXPECT_EQ(scene.run([&] { return scene.probe().text("settings.link.general"); }), "In General\xE2\x80\xA6");
    EXPECT_TRUE(scene.has("focusedWindowPosition"));
    // The link's identifier lies outside the layout prefix, so the scene's own perform cannot
    // reach it. Whether the press worked shows in the tab checked below.
    scene.run([&] { return scene.controller->hosting().view().performAccessibilityAction("settings.link.general", "press"); });
    scene.world.advance(0.3);
    EXPECT_EQ(scene.tab(), Tab::general);
    EXPECT_EQ(scene.scrollTarget(), std::nullopt);
}

TEST(LayoutPane, TheTextsAreTheSystemsOwn) {
    LayoutScene scene("", layoutTwoDisplays);
    const auto text = [&](const std::string& id) { return scene.run([&] { return scene.probe().text(layoutIDs + id); }); };
    EXPECT_EQ(text("navigationAnimation.caption"),
              "Instant shows the next window at once. Glide eases the Strip there; its speed is in Advanced.");
    EXPECT_EQ(text("scrollMode.caption"), "Move among the cursor's display only, or treat every display's Strip as "
                                          "one sequence from left to right.");
    EXPECT_EQ(text("movedWindowPlacement.caption"),
              "Where a window sent to another Desktop or dragged to another display joins that Strip. Dropping it on "
              "a chosen spot always wins.");
    EXPECT_EQ(text("displays.caption"),
              "Which way each display's Strip runs. Auto follows the display: portrait runs vertically.");
    EXPECT_EQ(text("gap.outerHorizontal.title"), "Outer gap \xE2\x80\x94 horizontal");
    scene.run([&] {
        // The pointer is tested first in the && chain, so a missing row fails the expectation
        // instead of being dereferenced.
        const PlacedNode* synced = scene.probe().byID(std::string(layoutIDs) + "syncedStrips");
        EXPECT_TRUE(synced && synced->node->accessibility.label == "Synced Strips" &&
                    synced->node->accessibility.hint ==
                        "Choosing a Strip also selects the Strip in the same position on your other displays. "
                        "Keyboard focus stays where you are.");
        return true;
    });
}

// The tab is taller than the window: its form is held to the pane's area,
// so a wheel over it moves the content until the last row shows.
TEST(LayoutPane, TheWheelScrollsTheFormToItsLastRow) {
    LayoutScene scene;
    const std::string formID = GeneralSettingsView::formID;
    // Returns the form, which is the visible area, and the column of sections that moves inside
    // it. The check is an EXPECT because a GoogleTest ASSERT returns without a value and cannot
    // stand in a lambda that returns one; a missing node gives an empty Rect.
    const auto frames = [&] {
        return scene.run([&] {
            const PlacedNode* form = scene.probe().byID(formID);
            const PlacedNode* column = scene.probe().byID(formID + ".sections");
            EXPECT_TRUE(form && column);
            return std::pair{form ? form->frame : Rect{}, column ? column->frame : Rect{}};
        });
    };
    // This rectangle counts y upwards from the bottom, while the mouse position counts from the
    // top, which is why y is subtracted from 1080 below. With an origin of 200 and a height of 600
    // the pointer would go to 1080 - 200 - 300 = 580.
    const Rect content = scene.run([&] { return scene.panels().contentRect(scene.controller->window()); });
    const auto [form, before] = frames();
    // The form must end where the pane ends. If it grew to the height of its content there would
    // be nothing to scroll.
    EXPECT_DOUBLE_EQ(form.height(), content.height() - PreferencesRootView::titleHeight);
    // The margin of 50 leaves room for the small scroll to move the column visibly. Without
    // overflow the checks below would mean nothing, so the test stops here.
    ASSERT_GT(before.maxY(), form.maxY() + 50) << "the tab overflows the window";

    // The pointer over the form, in screen coordinates (the display's top-left).
    scene.world.moveMouse({content.origin.x + content.width() / 2, 1080 - content.origin.y - content.height() / 2});
    scene.world.scroll(-3, 0, false);
    scene.world.runUntilIdle();
    const auto [_, moved] = frames();
    EXPECT_LT(moved.origin.y, before.origin.y) << "a wheel moves the content up";
    // Asks for far more than a few steps on purpose, so that the limit at the end decides where
    // the column stops.
    for (int i = 0; i < 40; ++i) scene.world.scroll(-10, 0, false);
    scene.world.runUntilIdle();
    const auto [__, end] = frames();
    // At the end the bottom edges meet, so the offset equals the column's height less the form's:
    // a column of 900 in a form of 600 would stop at 300.
    EXPECT_NEAR(end.maxY(), form.maxY(), 0.5) << "the last row is reachable and no further";
    EXPECT_NEAR(scene.run([&] { return scene.controller->hosting().view().scrollOffset(formID); }),
                before.height() - form.height(), 0.5);
}

TEST(LayoutPane, ThePictureWithTwoDisplays) {
    LayoutScene scene("", layoutTwoDisplays);
    scene.run([&] {
        // The surface takes its size from the window's content area, so the picture holds what the
        // window shows without scrolling. The rows below that are not in it.
        ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 2);
        scene.controller->hosting().view().render(surface);
        expectLikeGolden(surface,
                         std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden/settings-layout.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
