/*
 * Plays clicks, selections and steps on the settings window's General tab in a simulated world,
 * then compares what the tab shows, what the configuration holds and how often the hooks were
 * called. GeneralScene carries the shared state: its constructor hands recording hooks to the base
 * scene and opens the tab, and its helpers add the id prefix and do their reading inside run. A
 * test acts, lets the simulated clock move on where the action needs it, and reads afterwards.
 * Counters and configuration belong to one scene, so a test that needs a clean start builds
 * another.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "KestruneControl/Config/ConfigTokens.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The General tab: what its rows show, what each writes and whom it tells,
// the app-icon group's enabled state, the login item and the More links.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;

// Prefix of the tab's row ids: "showCount" is looked up as "settings.general.showCount". Being a
// plain char pointer, it joins to a std::string but not to another literal, hence
// std::string(general) wherever a literal follows.
constexpr const char* general = "settings.general.";

// The base class is constructed before the two counters, so the hooks handed to it may do no more
// than keep the scene's address until that is done. The counters are zero by the time the
// constructor body opens the tab. A scene must also stay where it was built, because the hooks in
// a copy would go on counting in the first one.
struct GeneralScene : testing::SettingsWindowScene {
    int appIconChanges = 0;
    int replays = 0;

    // With an empty config the rows show their fallbacks; a test that needs another start passes
    // the text of a whole configuration file.
    explicit GeneralScene(const std::string& config = "")
        : SettingsWindowScene({}, {}, config, recordingHooks(this)) {
        show(Tab::general);
    }
    // Static because it is called while the base class's arguments are being evaluated, when the
    // scene is no more than an address to capture.
    static PreferenceHooks recordingHooks(GeneralScene* scene) {
        PreferenceHooks hooks;
        hooks.onAppIconsChanged = [scene] { ++scene->appIconChanges; };
        hooks.replayWelcome = [scene] { ++scene->replays; };
        return hooks;
    }
    GeneralSettingsView& pane() { return rootView().generalPane(); }
    // This reader and the next two build the probe and question it within one run call, and hand
    // on run's result.
    std::string text(const std::string& id) {
        return run([&] { return probe().text(general + id); });
    }
    std::string value(const std::string& id) {
        return run([&] { return probe().value(general + id); });
    }
    bool enabled(const std::string& id) {
        return run([&] { return probe().enabled(general + id); });
    }
    /// The explicit value of a key, else null.
    JSONValue setting(const std::string& key) {
        // A reply whose explicit_ is false gives null even if it carries a value, so a written
        // setting can be told from an equal fallback. After one click on followsFocus its key
        // gives false.
        return run([&] {
            auto reply = context->sharedConfigStore()->value(key);
            return reply && reply->explicit_ ? reply->value : JSONValue();
        });
    }
    // Performs one user action and fails the test if the probe reports that it did not take. The
    // probe sits in a local because the action wants a reference it may modify.
    void act(const std::function<bool(ViewProbe&)>& action) {
        run([&] {
            ViewProbe p = probe();
            EXPECT_TRUE(action(p));
            return true;
        });
        // Time moves on outside run, after the action has returned, so checks made after act see
        // the state 0.3 later and not the one in the middle of the click.
        world.advance(0.3);
    }
};

TEST(GeneralPane, AnEmptyConfigurationShowsEachRowsFallback) {
    GeneralScene scene;
    // Switches report their state as text, "1" for on and "0" for off. The click cases of the next
    // test start from these fallbacks.
    const struct {
        const char* id;
        const char* value;
    } switches[] = {
        {"openAtLogin", "0"},  {"followsFocus", "1"},    {"pinMinimap", "0"}, {"showDesktops", "1"},
        {"showDesktopName", "1"}, {"appIcons", "1"},     {"appIcons.groupByApp", "0"}, {"showNumber", "1"},
        {"showCount", "1"},
    };
    for (const auto& row : switches) EXPECT_EQ(scene.value(row.id), row.value) << row.id;
    EXPECT_EQ(scene.value("centering"), "Centered");
    EXPECT_EQ(scene.text("centering.caption"), "The focused window always sits in the middle of the screen.");
    EXPECT_EQ(scene.text("appIcons.max.title"), "Maximum icons per Desktop: 4");
    EXPECT_EQ(scene.value("appIcons.showOn"), "Current Desktop");
    EXPECT_EQ(scene.value("appIcons.style"), "Color");
    scene.run([&] {
        // Title over caption; the shared row label also hints with its caption.
        const PlacedNode* login = scene.probe().byID(std::string(general) + "openAtLogin");
        const PlacedNode* follows = scene.probe().byID(std::string(general) + "followsFocus");
        // The null tests turn a missing row into a failed check instead of a crash. The two rows
        // differ on purpose: openAtLogin must have no hint, while followsFocus must repeat its
        // caption as one.
        EXPECT_TRUE(login && login->node->accessibility.label == "Open at Login" && login->node->accessibility.hint.empty());
        EXPECT_TRUE(follows && follows->node->accessibility.label == "Mouse follows focus" &&
                    follows->node->accessibility.hint == "Move the pointer onto a window when the keyboard focuses it.");
        return true;
    });
}

TEST(GeneralPane, EachRowWritesItsKeyAndTellsWhomItShould) {
    using Act = std::function<bool(ViewProbe&)>;
    // The id is captured by value, since the returned action is stored in the table and runs long
    // after this call has ended.
    const auto click = [](std::string id) { return [id](ViewProbe& p) { return p.click(general + id); }; };
    const auto select = [](std::string id, std::int64_t tag) {
        return [id, tag](ViewProbe& p) { return p.select(general + id, tag); };
    };
    // The two numbers are the expected calls of the settings hook and of the app-icon hook; no
    // case expects both. followsFocus expects neither, and showNumber and showCount count as
    // app-icon changes although their keys start with "menu-bar.". A switch writes the opposite of
    // its fallback: pinMinimap shows "0", so a click writes true. The stepper goes from its
    // fallback of 4 to 5.
    const struct {
        const char* name;
        Act act;
        const char* key;
        JSONValue written;
        int settingsChanges;
        int appIconChanges;
    } cases[] = {
        {"fill to edges", select("centering", 1), "scrolling.centering", JSONValue("fill-to-edges"), 1, 0},
        {"packed", select("centering", 2), "scrolling.centering", JSONValue("edge-packed"), 1, 0},
        {"mouse follows focus", click("followsFocus"), "mouse.follows-focus", JSONValue(false), 0, 0},
        {"pin minimap", click("pinMinimap"), "minimap.always-show", JSONValue(true), 1, 0},
        {"desktops in the menu bar", click("showDesktops"), "menu-bar.show-desktops", JSONValue(false), 1, 0},
        {"desktop name", click("showDesktopName"), "menu-bar.show-desktop-name", JSONValue(false), 1, 0},
        {"app icons", click("appIcons"), "app-icons.enabled", JSONValue(false), 0, 1},
        {"show on all", select("appIcons.showOn", 0), "app-icons.show-on", JSONValue("all"), 0, 1},
        {"show on hover", select("appIcons.showOn", 2), "app-icons.show-on", JSONValue("hover"), 0, 1},
        {"one more icon", [](ViewProbe& p) { return p.step(std::string(general) + "appIcons.max", +1); },
         "app-icons.max", JSONValue(std::int64_t{5}), 0, 1},
        {"group by app", click("appIcons.groupByApp"), "app-icons.group-by-app", JSONValue(true), 0, 1},
        {"monochrome", select("appIcons.style", 1), "app-icons.style", JSONValue("mono"), 0, 1},
        {"desktop number", click("showNumber"), "menu-bar.show-number", JSONValue(false), 0, 1},
        {"window count", click("showCount"), "menu-bar.show-count", JSONValue(false), 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case brings the counters back to zero and the rows back to their
        // fallbacks; with a shared one, the expected counts and values would depend on the order
        // of the table.
        GeneralScene scene;
        scene.act(c.act);
        EXPECT_EQ(scene.setting(c.key), c.written);
        EXPECT_EQ(scene.settingsChanges, c.settingsChanges);
        EXPECT_EQ(scene.appIconChanges, c.appIconChanges);
    }
}

TEST(GeneralPane, TheCenteringCaptionFollowsTheModeAndEveryChoiceTellsTheApplication) {
    // The scene starts in the mode that tag 1 selects, so the first selection below picks what is
    // already set. The file has to be compared before the second selection, which does change the
    // mode.
    GeneralScene scene("config-version = 1\n[scrolling]\ncentering = \"fill-to-edges\"\n");
    EXPECT_EQ(scene.value("centering"), "Fill to edges");
    EXPECT_EQ(scene.text("centering.caption"),
              "Centered where there's room; the first and last windows sit flush with the screen edge.");
    const std::string before = scene.configFile();
    scene.act([](ViewProbe& p) { return p.select(std::string(general) + "centering", 1); });
    EXPECT_EQ(scene.settingsChanges, 1) << "the mode already set still tells";
    EXPECT_EQ(scene.configFile(), before) << "and writes nothing";
    scene.act([](ViewProbe& p) { return p.select(std::string(general) + "centering", 2); });
    EXPECT_EQ(scene.text("centering.caption"),
              "Windows stay packed together; the Strip scrolls only enough to show the focused window.");
}

TEST(GeneralPane, AReloadOfTheMirroredSwitchesWritesNothingAndTellsNoOne) {
    GeneralScene scene;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before reload reads it. Both values are the opposite of their fallbacks, so both switches
    // have to move, and a switch that treated that move as a click would write or tell.
    std::ofstream(scene.root + "/config.toml") << "config-version = 1\n[minimap]\nalways-show = true\n"
                                                  "[menu-bar]\nshow-desktop-name = false\n";
    scene.run([&] {
        scene.context->sharedConfigStore()->reload();
        return true;
    });
    scene.world.advance(0.3);
    // Taken once the reload has settled; the further wait of 1 gives a late write time to show up
    // as a difference from this copy.
    const std::string before = scene.configFile();
    scene.world.advance(1);
    EXPECT_EQ(scene.value("pinMinimap"), "1");
    EXPECT_EQ(scene.value("showDesktopName"), "0");
    EXPECT_EQ(scene.configFile(), before);
    EXPECT_EQ(scene.settingsChanges, 0);
}

TEST(GeneralPane, TheAppIconGroupIsGreyedOnlyWhenAppIconsAreExplicitlyOff) {
    const char* group[] = {"appIcons.showOn", "appIcons.max", "appIcons.groupByApp", "appIcons.style"};
    GeneralScene off("config-version = 1\n[app-icons]\nenabled = false\n");
    for (const char* id : group) EXPECT_FALSE(off.enabled(id)) << id;
    // These two rows tell the app-icon hook as well, yet they stay usable when icons are off. The
    // appIcons switch must stay enabled too, or the icons could not be turned on again from here.
    EXPECT_TRUE(off.enabled("showNumber"));
    EXPECT_TRUE(off.enabled("showCount"));
    EXPECT_TRUE(off.enabled("appIcons"));
    // The value "no" is a string, not a boolean, so it does not count as off: the group stays
    // enabled and the switch shows its fallback, on.
    GeneralScene text("config-version = 1\n[app-icons]\nenabled = \"no\"\n");
    for (const char* id : group) EXPECT_TRUE(text.enabled(id)) << id;
    EXPECT_EQ(text.value("appIcons"), "1");
}

// The configuration keeps the maximum within 1…8 as it loads; at the top a
// click up writes nothing and a click down steps as usual.
TEST(GeneralPane, TheMaximumStaysWithinOneToEight) {
    GeneralScene scene("config-version = 1\n[app-icons]\nmax = 20\n");
    EXPECT_EQ(scene.text("appIcons.max.title"), "Maximum icons per Desktop: 8");
    // act also expects step to return true, so at the limit the click is still accepted and merely
    // changes nothing.
    scene.act([](ViewProbe& p) { return p.step(std::string(general) + "appIcons.max", +1); });
    EXPECT_EQ(scene.appIconChanges, 0) << "up past the top writes nothing";
    scene.act([](ViewProbe& p) { return p.step(std::string(general) + "appIcons.max", -1); });
    // The step starts from the 8 on show and not from the 20 in the file, so one click down gives
    // 7. The count of 1 below covers both clicks.
    EXPECT_EQ(scene.setting("app-icons.max"), JSONValue(std::int64_t{7}));
    EXPECT_EQ(scene.appIconChanges, 1);
    EXPECT_EQ(scene.text("appIcons.max.title"), "Maximum icons per Desktop: 7");
}

TEST(GeneralPane, OpenAtLoginShowsWhatTheSystemDid) {
    GeneralScene scene;
    // Each call is one click, so whether it registers or unregisters depends on the state the
    // previous one left. The order of the steps below therefore matters.
    const auto toggle = [&] { scene.act([](ViewProbe& p) { return p.click(std::string(general) + "openAtLogin"); }); };
    const std::string before = scene.configFile();
    toggle();
    EXPECT_EQ(scene.value("openAtLogin"), "1");
    EXPECT_EQ(scene.host->loginItems().status(), 1);

    // Unregistering fails: it stays on.
    ASSERT_TRUE(scene.world.addFault({"login.unregister", {}, sim::FaultEffect::error(22), 1, 0, std::nullopt}));
    // The fault is spent on this click: the switch stays "1" here, and the next click gets through
    // and turns it off.
    toggle();
    EXPECT_EQ(scene.value("openAtLogin"), "1");
    toggle();
    EXPECT_EQ(scene.value("openAtLogin"), "0");

    // Registering ends waiting for approval, then fails: it stays off.
    ASSERT_TRUE(scene.world.addFault(
        {"login.register", {}, sim::FaultEffect::answer(PlistValue(std::int64_t{2})), 1, 0, std::nullopt}));
    toggle();
    EXPECT_EQ(scene.value("openAtLogin"), "0");
    // Puts the login item's status back to 0 after the pending answer, so that the last click
    // begins from an unregistered item again.
    scene.world.setLoginItemStatus("org.kestrune.Kestrune", 0);
    // This refusal arrives as an answer holding text, not as an error like the one for
    // unregistering, and must leave the switch off just the same. ASSERT stops the test if the
    // fault cannot be set up, as the click would then prove nothing.
    ASSERT_TRUE(scene.world.addFault(
        {"login.register", {}, sim::FaultEffect::answer(PlistValue("Operation not permitted")), 1, 0, std::nullopt}));
    toggle();
    EXPECT_EQ(scene.value("openAtLogin"), "0");
    EXPECT_EQ(scene.configFile(), before) << "nothing is written to the configuration";
    EXPECT_EQ(scene.settingsChanges, 0);
}

TEST(GeneralPane, TheMoreRowsSwitchTabsAndReplayTheTour) {
    GeneralScene scene;
    EXPECT_EQ(scene.text("requiredAccess.status"), "Needs attention") << "the scene's Mac does not trust the program";
    // The section lies below the window's first screenful: its buttons are pressed as assistive software does.
    const auto press = [&](const std::string& id) {
        scene.run([&] {
            EXPECT_TRUE(scene.controller->hosting().view().performAccessibilityAction(general + id, "press")) << id;
            return true;
        });
        scene.world.advance(0.3);
    };
    scene.run([&] {
        // The readiness has three states: no value while it is being checked, true for ready, and
        // the state seen at the start. The field is set directly here, so the view must be rebuilt
        // before the new text can be read.
        scene.pane().requiredAccessReady.reset();
        scene.controller->hosting().rebuild();
        EXPECT_EQ(scene.probe().text(std::string(general) + "requiredAccess.status"), "Checking\xE2\x80\xA6");
        scene.pane().requiredAccessReady = true;
        scene.controller->hosting().rebuild();
        EXPECT_EQ(scene.probe().text(std::string(general) + "requiredAccess.status"), "Ready");
        const PlacedNode* ready = scene.probe().byID(std::string(general) + "requiredAccess.status");
        const PlacedNode* review = scene.probe().byID(std::string(general) + "requiredAccess.review");
        // Wrapped text would make the status taller than the button or taller than it is wide, so
        // the two comparisons together catch a status squeezed into a narrow column.
        EXPECT_TRUE(ready && review && ready->frame.height() < review->frame.height() &&
                    ready->frame.width() > ready->frame.height())
            << "on one line beside its button";
        // Leaves a scroll target behind on purpose: the press that follows must clear it as it
        // switches tabs, or the new tab would be opened with a target meant for another.
        scene.model().setScrollTarget("border");
        return true;
    });
    press("requiredAccess.review");
    EXPECT_EQ(scene.tab(), Tab::permissions);
    EXPECT_EQ(scene.scrollTarget(), std::nullopt);

    // The previous press left the window on another tab, so General has to be shown again before
    // its next button can be pressed.
    scene.show(Tab::general);
    press("openKeyboard");
    EXPECT_EQ(scene.tab(), Tab::keyboard);

    scene.show(Tab::general);
    const std::string before = scene.configFile();
    press("replay");
    EXPECT_EQ(scene.replays, 1);
    EXPECT_EQ(scene.tab(), Tab::general);
    EXPECT_EQ(scene.settingsChanges + scene.appIconChanges, 0);
    EXPECT_EQ(scene.configFile(), before);

    scene.run([&] {
        const ViewNode link = scene.pane().tabLink(Tab::general, ViewEnvironment{});
        // Searches depth first and returns the first text run that is not empty, or "" if a
        // subtree has none, so the check does not depend on how deeply the link nests its title.
        // It is a std::function because the lambda calls itself by name.
        std::function<std::string(const ViewNode&)> title = [&](const ViewNode& node) -> std::string {
            if (node.text && !node.text->runs.empty()) return node.text->runs.front().text;
            for (const ViewNode& child : node.children)
                if (std::string found = title(child); !found.empty()) return found;
            return "";
        };
        EXPECT_EQ(title(link), "In General\xE2\x80\xA6");
        return true;
    });
}

TEST(GeneralPane, ThePictures) {
    const struct {
        const char* name;
        const char* config;
    } pictures[] = {
        {"settings-general-icons-off.png", "config-version = 1\n[app-icons]\nenabled = false\n"},
    };
    for (const auto& picture : pictures) {
        GeneralScene scene(picture.config);
        scene.run([&] {
            // The surface takes the size of the window's content area, so a change to that size
            // affects the picture as well.
            ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 1);
            scene.controller->hosting().view().render(surface);
            // A new row in the table needs a picture of the same name in this directory to be
            // compared with.
            expectLikeGolden(surface,
                             std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden" / picture.name);
            return true;
        });
    }
}

}  // namespace
}  // namespace kestrune
