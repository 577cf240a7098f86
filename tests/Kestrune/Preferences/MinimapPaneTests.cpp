/*
 * Drives the Minimap & Switcher tab of a simulated settings window and compares what its rows
 * show, what reaches the config store and which callbacks fire. Two kinds of rows are told apart:
 * some write only when the new value differs from the current one, others write whatever is
 * chosen. Callbacks are seen through two counters, settingsChanges from the shared scene and
 * scratchpadPillChanges from a hook set up here. Tests go from config text and display scenario to
 * rows, then through an action and a step of the clock to the store.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/SettingBinding.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The Minimap & Switcher tab: its defaults, the mirrored rows that write
// only a change from what the file holds, the direct rows and their hooks,
// the groups greyed by another setting and the Screen Recording notice.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;

constexpr const char* minimapIDs = "settings.minimap.";

// The second display, to the right, stands upright.
constexpr const char* minimapTwoDisplays = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1920, 1080], "menuBar": 25, "desktops": [1]},
               {"id": 2, "uuid": "B", "frame": [1920, 0, 1080, 1920], "desktops": [2]}]})";

// One display, and the application's identifier listed under screenCapture. The other scenario has
// no trust entry, so there the permission counts as not given.
constexpr const char* minimapGranted = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1920, 1080], "menuBar": 25, "desktops": [1]}],
  "trust": {"screenCapture": ["org.kestrune.Kestrune"]}})";

struct MinimapScene : testing::SettingsWindowScene {
    // Counts calls of the scratchpad pill hook alone; settingsChanges does not include them.
    int scratchpadPillChanges = 0;

    explicit MinimapScene(const std::string& config = "", const std::string& scenario = minimapTwoDisplays)
        : SettingsWindowScene({}, {}, config, countingHooks(this), scenario) {
        show(Tab::minimap);
    }
    // Static because it runs while the arguments for the base class are being made, before any
    // part of the scene exists. It may only keep the pointer at that point and must not read or
    // change the scene.
    static PreferenceHooks countingHooks(MinimapScene* scene) {
        PreferenceHooks hooks;
        // Holds a bare pointer to the scene, which therefore has to stay where it is for as long
        // as the window can call the hook.
        hooks.onScratchpadPillChanged = [scene] { ++scene->scratchpadPillChanges; };
        return hooks;
    }
    bool has(const std::string& id) {
        return run([&] { return probe().byID(minimapIDs + id) != nullptr; });
    }
    std::string value(const std::string& id) {
        return run([&] { return probe().value(minimapIDs + id); });
    }
    std::string text(const std::string& id) {
        return run([&] { return probe().text(minimapIDs + id); });
    }
    bool enabled(const std::string& id) {
        return run([&] { return probe().enabled(minimapIDs + id); });
    }
    // A missing row gives -1, which matches neither the 0.4 of a greyed group nor the 1 of a
    // normal one, so absence cannot pass as a result.
    double opacity(const std::string& id) {
        return run([&] {
            const PlacedNode* node = probe().byID(minimapIDs + id);
            return node ? node->node->opacity : -1.0;
        });
    }
    void perform(const std::string& id, const std::string& action) {
        run([&] {
            EXPECT_TRUE(controller->hosting().view().performAccessibilityAction(minimapIDs + id, action)) << id;
            return true;
        });
        world.advance(0.3);
    }
    // An empty JSONValue means the key was not explicitly set, so a default the store fills in
    // does not count as written.
    JSONValue setting(const std::string& key) {
        return run([&] {
            auto reply = context->sharedConfigStore()->value(key);
            return reply && reply->explicit_ ? reply->value : JSONValue();
        });
    }
};

// Runs on an empty config, so each value here comes from the pane's defaults. Display B starts at
// x = 1920, to the right of A, which makes it Display 2, and its 1080 by 1920 frame makes it
// Portrait.
TEST(MinimapPane, WithoutMinimapKeysEveryRowShowsItsDefault) {
    MinimapScene scene;
    EXPECT_EQ(scene.value("wakeOnNavigation"), "1");
    EXPECT_EQ(scene.value("wakeOnExternalFocus"), "1");
    EXPECT_EQ(scene.text("fadeDelay.value"), "2.0 s");
    EXPECT_EQ(scene.value("scrollInvert"), "0");
    EXPECT_EQ(scene.value("verticalForPortrait"), "1");
    EXPECT_EQ(scene.value("display.A"), "1");
    EXPECT_EQ(scene.value("display.B"), "1");
    EXPECT_EQ(scene.text("display.B"), "Show on Display 2 \xE2\x80\x94 Portrait");
    EXPECT_EQ(scene.value("searchMode"), "Fuzzy");
    EXPECT_EQ(scene.value("jumpKeycapStyle"), "Neutral");
    EXPECT_EQ(scene.value("onAllDisplays"), "0");
    EXPECT_EQ(scene.value("windowPreviews"), "0");
    EXPECT_EQ(scene.value("previewSize"), "Large");
    // Without the labs scratchpad, no pill row.
    EXPECT_FALSE(scene.has("hideScratchpadPill"));
    EXPECT_EQ(scene.run([&] { return scene.probe().text("settings.link.general"); }), "In General\xE2\x80\xA6");
}

// Each step acts on the same pane, so a key once written is explicit.
TEST(MinimapPane, AMirroredRowWritesOnlyAChangeFromTheStoredValueOrItsDefault) {
    // The stored size "huge" is not a known word, so the row starts at its default, Large, while
    // the file still holds the odd text.
    MinimapScene scene("config-version = 1\n[previews]\nsize = \"huge\"\n");
    EXPECT_EQ(scene.value("previewSize"), "Large");
    const struct {
        const char* id;
        const char* action;
        const char* key;
        JSONValue stored;
        // A running total over the scene, not the number for this step. It goes to 1 and 2 with
        // the two delay steps, 3 with the previews switch and 5 after two size changes.
        int settingsChanges;
    } steps[] = {
        {"wakeOnNavigation", "toggle", "minimap.wake-on-navigation", JSONValue(false), 0},
        {"wakeOnNavigation", "toggle", "minimap.wake-on-navigation", JSONValue(true), 0},
        {"wakeOnExternalFocus", "toggle", "minimap.wake-on-external-focus", JSONValue(false), 0},
        {"fadeDelay.stepper", "increment", "minimap.fade-delay", JSONValue(2.5), 1},
        {"fadeDelay.stepper", "decrement", "minimap.fade-delay", JSONValue(2.0), 2},
        {"scrollInvert", "toggle", "minimap.scroll-invert", JSONValue(true), 2},
        {"onAllDisplays", "toggle", "switcher.on-all-displays", JSONValue(true), 2},
        {"windowPreviews", "toggle", "previews.enabled", JSONValue(true), 3},
        {"previewSize", "select:3", "previews.size", JSONValue("xl"), 4},
        {"previewSize", "select:2", "previews.size", JSONValue("large"), 5},
        {"previewSize", "select:2", "previews.size", JSONValue("large"), 5},
    };
    // The order matters because each step builds on the one before. The second wakeOnNavigation
    // toggle stores true although true is the default, since it differs from the false stored just
    // before. The last step picks "large" again, changes nothing and leaves the total at 5.
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.id) + " " + step.action);
        scene.perform(step.id, step.action);
        EXPECT_EQ(scene.setting(step.key), step.stored);
        EXPECT_EQ(scene.settingsChanges, step.settingsChanges);
    }
    EXPECT_EQ(scene.text("fadeDelay.value"), "2.0 s");
    EXPECT_EQ(scene.value("previewSize"), "Large");

    // The size's write-back over what the file holds: a word it cannot read is the default.
    scene.run([&] {
        ConfigStore& store = *scene.context->sharedConfigStore();
        // Puts the unreadable word back over the "large" that the steps left. It reads as the
        // default, large, so writing large is no change and returns false, while small is a change
        // and returns true.
        store.set("previews.size", JSONValue("huge"));
        EXPECT_FALSE(SettingBinding::writeBack(store, "previews.size", WindowPreviewSize::large,
                                               WindowPreviewSize::large, {}));
        EXPECT_TRUE(SettingBinding::writeBack(store, "previews.size", WindowPreviewSize::small,
                                              WindowPreviewSize::large, {}));
        return true;
    });
    // Confirms that the call which returned true did replace the stored word.
    EXPECT_EQ(scene.setting("previews.size"), JSONValue("small"));
}

// The delay runs from 0.5 to 30 in steps of 0.5. The first two cases already stand at an end and
// must stay there; the third goes from 29.5 to exactly 30.0, so the top value itself can be
// reached.
TEST(MinimapPane, TheDelayStepperStopsAtItsEnds) {
    const struct {
        const char* config;
        const char* action;
        const char* shown;
    } cases[] = {
        {"fade-delay = 0.5\n", "decrement", "0.5 s"},
        {"fade-delay = 30\n", "increment", "30.0 s"},
        {"fade-delay = 29.5\n", "increment", "30.0 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        MinimapScene scene(std::string("config-version = 1\n[minimap]\n") + c.config);
        scene.run([&] {
            // Called on the view and not through perform, so the test rests on the shown text
            // alone, whether or not a stepper at its end accepts the action.
            scene.controller->hosting().view().performAccessibilityAction(std::string(minimapIDs) + "fadeDelay.stepper",
                                                                          c.action);
            return true;
        });
        scene.world.advance(0.3);
        EXPECT_EQ(scene.text("fadeDelay.value"), c.shown);
    }
}

TEST(MinimapPane, PinnedTheFadeGroupIsGreyedAndWithoutPreviewsTheSizeIs) {
    // Only always-show is set here. Previews stay off by default, so this one scene has both
    // groups greyed, each for its own reason.
    MinimapScene pinned("config-version = 1\n[minimap]\nalways-show = true\n");
    EXPECT_DOUBLE_EQ(pinned.opacity("fade"), 0.4);
    for (const char* id : {"wakeOnNavigation", "wakeOnExternalFocus", "fadeDelay.stepper"})
        EXPECT_FALSE(pinned.enabled(id)) << id;
    // Pinning greys the fade rows and no more; scrollInvert lies outside that group.
    EXPECT_TRUE(pinned.enabled("scrollInvert"));
    // A real click is tried besides reading the enabled flag: a greyed row must not write, so the
    // key has to be unset afterwards.
    pinned.run([&] { return pinned.probe().click(std::string(minimapIDs) + "wakeOnNavigation"); });
    pinned.world.advance(0.3);
    EXPECT_EQ(pinned.setting("minimap.wake-on-navigation"), JSONValue());
    EXPECT_DOUBLE_EQ(pinned.opacity("previewSize.group"), 0.4);
    EXPECT_FALSE(pinned.enabled("previewSize"));

    // Turning previews on frees the size row while the minimap is still pinned, which shows that
    // the two groups do not depend on each other.
    pinned.perform("windowPreviews", "toggle");
    EXPECT_DOUBLE_EQ(pinned.opacity("previewSize.group"), 1);
    EXPECT_TRUE(pinned.enabled("previewSize"));
    // The counterpart without always-show, so the opacity of 0.4 above is known to come from that
    // key.
    MinimapScene loose;
    EXPECT_DOUBLE_EQ(loose.opacity("fade"), 1);
    EXPECT_TRUE(loose.enabled("wakeOnNavigation"));
}

TEST(MinimapPane, TheDirectRowsWriteEveryChangeAndCallTheirOwnHook) {
    const struct {
        const char* id;
        const char* action;
        const char* key;
        JSONValue written;
        // Calls expected on each of the two counters. The pill row raises only its own, the
        // portrait and display rows raise only this one, and the switcher rows raise neither.
        int settingsChanges;
        int pillChanges;
    } cases[] = {
        {"verticalForPortrait", "toggle", "minimap.vertical-for-portrait", JSONValue(false), 1, 0},
        {"hideScratchpadPill", "toggle", "minimap.hide-scratchpad-when-empty", JSONValue(true), 0, 1},
        {"display.B", "toggle", "displays.B.minimap-enabled", JSONValue(false), 1, 0},
        {"searchMode", "select:1", "switcher.search-mode", JSONValue("exact"), 0, 0},
        {"searchMode", "select:0", "switcher.search-mode", JSONValue("fuzzy"), 0, 0},
        {"jumpKeycapStyle", "select:1", "switcher.jump-keycap-style", JSONValue("accent"), 0, 0},
        {"jumpKeycapStyle", "select:0", "switcher.jump-keycap-style", JSONValue("neutral"), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.action);
        // GONE is in no display list of the scenario. Writing another key, even in the table of
        // display B, must leave its entry as it was.
        MinimapScene scene("config-version = 1\n[displays.GONE]\nminimap-enabled = false\n");
        scene.run([&] {
            // The pill row exists only with this flag, which is kept in the user defaults and not
            // in the config. The refresh tick is therefore bumped by hand to have the pane built
            // again.
            scene.host->defaults().userDefaults().standard()->setBool("labsScratchpadEnabled", true);
            scene.controller->rootView().generalPane().bumpRefreshTick();
            return true;
        });
        // The rebuilt pane has to be in place before the action, or hideScratchpadPill would have
        // no row to act on.
        scene.world.advance(0.3);
        scene.perform(c.id, c.action);
        // Choosing "fuzzy" or "neutral" stores the word even though the row showed it already,
        // unlike the rows that write only a change.
        EXPECT_EQ(scene.setting(c.key), c.written);
        EXPECT_EQ(scene.settingsChanges, c.settingsChanges);
        EXPECT_EQ(scene.scratchpadPillChanges, c.pillChanges);
        // A display not connected keeps its table.
        EXPECT_EQ(scene.setting("displays.GONE.minimap-enabled"), JSONValue(false));
    }
}

TEST(MinimapPane, TheNoticeShowsOnlyWithPreviewsOnAndScreenRecordingNotAllowed) {
    const struct {
        const char* config;
        const char* scenario;
        // True only in the first case: previews on and no permission. The second case lacks the
        // switch and the third has the permission.
        bool notice;
    } cases[] = {
        {"[previews]\nenabled = true\n", minimapTwoDisplays, true},
        {"", minimapTwoDisplays, false},
        {"[previews]\nenabled = true\n", minimapGranted, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        MinimapScene scene(std::string("config-version = 1\n") + c.config, c.scenario);
        EXPECT_EQ(scene.has("windowPreviews.notice"), c.notice);
        if (c.notice) {
            EXPECT_EQ(scene.text("windowPreviews.notice"), "Screen Recording isn't allowed yet. Review it in Permissions.");
        }
        scene.run([&] {
            const PlacedNode* previews = scene.probe().byID(std::string(minimapIDs) + "windowPreviews");
            // The hint stays empty also while the notice shows, so the warning is a text of its
            // own and not part of the switch's description.
            EXPECT_TRUE(previews && previews->node->accessibility.label == "Show a preview when you hover a window" &&
                        previews->node->accessibility.hint.empty());
            return true;
        });
        // Asked without a prompt.
        for (const JournalEntry& entry : scene.world.journal().entries(scene.host->pid()))
            EXPECT_NE(entry.method, "graphics.requestScreenCapture");
    }
}

TEST(MinimapPane, ThePictureWithPreviewsAndTheNotice) {
    // Previews on in a scenario without the permission, so the notice and the size row at full
    // opacity are both in the picture.
    MinimapScene scene("config-version = 1\n[previews]\nenabled = true\n");
    scene.run([&] {
        // The previews lie at the foot of the form.
        EXPECT_TRUE(scene.controller->hosting().view().scrollTo(GeneralSettingsView::formID, "settings.minimap.previews"));
        // Drawn after the scroll, because the surface is only as large as the window's content and
        // would otherwise hold the top of the form.
        ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 2);
        scene.controller->hosting().view().render(surface);
        expectLikeGolden(surface,
                         std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden/settings-minimap.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
