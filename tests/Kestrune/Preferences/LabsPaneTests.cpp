/*
 * Clicks the two switches of the Labs tab and checks what they show, what ends up in the standard
 * defaults and which hooks were called in which order. LabsScene plays the application: its
 * Scratchpad hook stores the flag itself or returns false to refuse, while its Smart Strips hook
 * merely records the value it finds already stored. Tests steer the refusal through windowStuck
 * and read the log in calls.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The Labs tab: the Scratchpad switch whose hook stores the flag or refuses
// (the notice then stays until a change is taken), and Smart Strips, stored
// by the pane in the standard defaults even when on.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;

constexpr const char* labs = "settings.labs.";
constexpr const char* labsRefusal = "Some windows couldn\xE2\x80\x99t be returned to the Desktop. Scratchpad is still on.";

// The application's hook as far as the pane sees it: off is refused while a
// window cannot go back; a change taken stores the flag.
struct LabsScene : testing::SettingsWindowScene {
    // Read by the hook at the moment of the click, so a test can flip it between two clicks of the
    // same scene.
    bool windowStuck = false;
    std::vector<std::string> calls;

    LabsScene() : SettingsWindowScene({}, {}, "", hooks(this)) { show(Tab::labs); }
    static PreferenceHooks hooks(LabsScene* scene) {
        PreferenceHooks made;
        made.setLabsScratchpad = [scene](bool on) {
            // Logged before the decision, so refused attempts appear in calls too.
            scene->calls.push_back(on ? "setLabsScratchpad on" : "setLabsScratchpad off");
            // Returns before anything is stored, which is why the switch goes on showing "1" after
            // a refusal. Turning on is not refused, even with a window stuck.
            if (!on && scene->windowStuck) return false;
            scene->defaults()->setBool("labsScratchpadEnabled", on);
            return true;
        };
        // Reads the defaults during the call instead of being given the value. An entry ending in
        // 0 after a click to off thus proves that the pane stored the state first and told the
        // application second.
        made.onLabsSmartStripsChanged = [scene] {
            scene->calls.push_back("onLabsSmartStripsChanged " +
                                   std::to_string(scene->defaults()->boolForKey("labsSmartStripsEnabled")));
        };
        return made;
    }
    std::shared_ptr<UserDefaults> defaults() { return host->defaults().userDefaults().standard(); }
    std::string value(const std::string& id) {
        return run([&] { return probe().value(labs + id); });
    }
    bool has(const std::string& id) {
        return run([&] { return probe().byID(labs + id) != nullptr; });
    }
    // Unlike the General scene's act, this does not advance the clock, so the result of a click
    // must be visible at once.
    void click(const std::string& id) {
        run([&] {
            EXPECT_TRUE(probe().click(labs + id)) << id;
            return true;
        });
    }
};

TEST(LabsPane, AFreshInstallationShowsScratchpadOffAndSmartStripsOn) {
    LabsScene scene;
    EXPECT_EQ(scene.run([&] { return scene.probe().text(std::string(labs) + "caption"); }),
              "Experimental features that are still being polished");
    EXPECT_EQ(scene.value("scratchpad"), "0");
    EXPECT_EQ(scene.value("smartStrips"), "1");
    EXPECT_FALSE(scene.has("scratchpadRefused"));
    scene.run([&] {
        for (const auto& [id, label, hint] :
             {std::tuple{"scratchpad", "Scratchpad", "Keep windows in a strip you can show from any Desktop."},
              std::tuple{"smartStrips", "Smart Strips", "Open matching windows in named strips on their current Desktop."}}) {
            const PlacedNode* toggle = scene.probe().byID(std::string(labs) + id);
            EXPECT_TRUE(toggle && toggle->node->accessibility.label == label) << id;
            EXPECT_TRUE(toggle && toggle->node->accessibility.hint == hint) << id;
        }
        return true;
    });
}

TEST(LabsPane, ARefusedScratchpadOffStaysOnWithTheNoticeUntilATakenChange) {
    LabsScene scene;
    scene.click("scratchpad");
    EXPECT_EQ(scene.value("scratchpad"), "1");
    // From here the flag is stored as on, and the next click asks for off and is refused. Clearing
    // windowStuck lets the same click succeed, which must also take the notice away.
    scene.windowStuck = true;
    scene.click("scratchpad");
    EXPECT_EQ(scene.value("scratchpad"), "1") << "the flag as stored";
    EXPECT_EQ(scene.run([&] { return scene.probe().text(std::string(labs) + "scratchpadRefused"); }), labsRefusal);
    scene.windowStuck = false;
    scene.click("scratchpad");
    EXPECT_EQ(scene.value("scratchpad"), "0");
    EXPECT_FALSE(scene.has("scratchpadRefused"));
    // One entry for each click, with the refused one in the middle. The pane asks the hook once
    // per click and does not retry by itself.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"setLabsScratchpad on", "setLabsScratchpad off",
                                                     "setLabsScratchpad off"}));
    EXPECT_EQ(scene.settingsChanges, 0);
}

TEST(LabsPane, SmartStripsStoresEachStateThenTellsTheApplication) {
    LabsScene scene;
    const std::string before = scene.configFile();
    scene.click("smartStrips");
    // Fetches the entry itself and not just its boolean, so that a stored false can be told from a
    // missing entry. That matters because the switch shows on when nothing is stored.
    const auto stored = scene.run([&] { return scene.defaults()->object("labsSmartStripsEnabled"); });
    ASSERT_TRUE(stored);
    // Both ASSERTs guard the dereference in the next check, which needs an entry that holds a
    // boolean.
    ASSERT_TRUE(stored->asBool());
    EXPECT_FALSE(*stored->asBool()) << "written although absence means on";
    EXPECT_EQ(scene.value("smartStrips"), "0");
    scene.click("smartStrips");
    // Fatal assertions need a function returning void, so this lambda joins the same conditions
    // into one result and leaves the check to the caller.
    EXPECT_TRUE(scene.run([&] {
        const auto again = scene.defaults()->object("labsSmartStripsEnabled");
        return again && again->asBool() && *again->asBool();
    }));
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"onLabsSmartStripsChanged 0", "onLabsSmartStripsChanged 1"}));
    EXPECT_EQ(scene.configFile(), before) << "not in the file";
}

TEST(LabsPane, ThePictureWithTheRefusal) {
    LabsScene scene;
    // The notice appears only through a refusal, so the switch is first turned on and then clicked
    // again with a window stuck.
    scene.click("scratchpad");
    scene.windowStuck = true;
    scene.click("scratchpad");
    scene.run([&] {
        ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 2);
        scene.controller->hosting().view().render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden/settings-labs.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
