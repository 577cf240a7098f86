/*
 * Checks the Desktops tab through accessibility actions on its view ids, reading results from the
 * config store and from the base scene's settingsChanges counter. DesktopsScene opens the window
 * on that tab; toggle() acts and then lets virtual time pass, so a following setting() or value()
 * sees the settled state. The switches are run from a table, each in a scene of its own, so
 * counters start at 0. The remaining tests cover wording, the link and a picture.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The Desktops tab: three switches that write only a change from what the
// file holds (or the default), the two naming ones then re-laying out, and
// the link to the General tab.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;

constexpr const char* desktopsIDs = "settings.desktops.";

struct DesktopsScene : testing::SettingsWindowScene {
    explicit DesktopsScene(const std::string& config = "") : SettingsWindowScene({}, {}, config) { show(Tab::desktops); }
    std::string value(const std::string& id) {
        return run([&] { return probe().value(desktopsIDs + id); });
    }
    // Goes by id through the accessibility action, so no scrolling is needed. The half second
    // afterwards lets work that the change set off finish before the next read.
    void toggle(const std::string& id) {
        run([&] {
            EXPECT_TRUE(controller->hosting().view().performAccessibilityAction(desktopsIDs + id, "toggle")) << id;
            return true;
        });
        world.advance(0.5);
    }
    // An unset key gives a null value, not its default, so a test can tell a written default from
    // one that merely applies.
    JSONValue setting(const std::string& key) {
        return run([&] {
            auto reply = context->sharedConfigStore()->value(key);
            return reply && reply->explicit_ ? reply->value : JSONValue();
        });
    }
};

TEST(DesktopsPane, EachSwitchWritesOnlyAChangeAndOnlyTheNamingOnesReLayOut) {
    const struct {
        const char* id;
        const char* key;
        const char* shownUnset;
        // Whether a write also has to raise settingsChanges, which only the naming switches do.
        bool reLaysOut;
    } switches[] = {
        {"switchOverlay", "desktops.switch-overlay", "1", false},
        {"missionControlLabels", "desktops.mission-control-labels", "1", true},
        {"autoName", "desktops.auto-name", "0", true},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.id);
        DesktopsScene scene("config-version = 1\n[desktops]\nauto-name-llm = \"maybe\"\n");
        EXPECT_EQ(scene.value(s.id), s.shownUnset);
        // The default as a Boolean. For switchOverlay it is true, so the first toggle writes false
        // and the second true; for autoName it is false and the two writes are the other way
        // round.
        const bool unset = std::string(s.shownUnset) == "1";
        scene.toggle(s.id);
        EXPECT_EQ(scene.setting(s.key), JSONValue(!unset));
        EXPECT_EQ(scene.settingsChanges, s.reLaysOut ? 1 : 0);
        // Back again: the key is now explicit, so the default is written too.
        scene.toggle(s.id);
        EXPECT_EQ(scene.setting(s.key), JSONValue(unset));
        EXPECT_EQ(scene.settingsChanges, s.reLaysOut ? 2 : 0);
        // The store's notification reloads the mirror, which finds nothing to write.
        scene.world.advance(1);
        EXPECT_EQ(scene.settingsChanges, s.reLaysOut ? 2 : 0);
        EXPECT_EQ(scene.value(s.id), s.shownUnset);
    }
    // A value of another kind shows the default.
    DesktopsScene odd("config-version = 1\n[desktops]\nswitch-overlay = 0\nauto-name = \"yes\"\n");
    EXPECT_EQ(odd.value("switchOverlay"), "1");
    EXPECT_EQ(odd.value("autoName"), "0");
}

TEST(DesktopsPane, TheTextsHintsAndTheMenuBarLink) {
    DesktopsScene scene;
    scene.run([&] {
        // The null test comes first in each of these checks: EXPECT_TRUE does not stop the test,
        // so a missing row must fail without being dereferenced.
        const PlacedNode* overlay = scene.probe().byID(std::string(desktopsIDs) + "switchOverlay");
        EXPECT_TRUE(overlay && overlay->node->accessibility.hint ==
                                   "Briefly show the Desktop's number, and its name if it has one, when you switch.");
        const PlacedNode* labels = scene.probe().byID(std::string(desktopsIDs) + "missionControlLabels");
        EXPECT_TRUE(labels && labels->node->accessibility.hint ==
                                  "Show each named Desktop's name over its picture in Mission Control.");
        const PlacedNode* autoName = scene.probe().byID(std::string(desktopsIDs) + "autoName");
        // This row has no hint, because its explanation is a visible help text, checked next.
        EXPECT_TRUE(autoName && autoName->node->accessibility.label == "Name Desktops automatically" &&
                    autoName->node->accessibility.hint.empty());
        EXPECT_EQ(scene.probe().text(std::string(desktopsIDs) + "autoName.help"),
                  "Name each Desktop from its windows, on this Mac. A name you typed is never replaced, and turning "
                  "this off removes the automatic names.");
        EXPECT_EQ(scene.probe().text(std::string(desktopsIDs) + "menuBar"), "Desktops in the menu bar");
        // Plants a leftover scroll target, so the check at the end proves that the link clears it
        // and General does not open scrolled to some section.
        scene.model().setScrollTarget("border");
        return true;
    });
    scene.run([&] { return scene.controller->hosting().view().performAccessibilityAction("settings.link.general", "press"); });
    scene.world.advance(0.3);
    EXPECT_EQ(scene.tab(), Tab::general);
    EXPECT_EQ(scene.scrollTarget(), std::nullopt);
}

TEST(DesktopsPane, ThePicture) {
    DesktopsScene scene;
    // Rendered from an empty configuration, so the picture shows the switches at their defaults.
    scene.run([&] {
        ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 2);
        scene.controller->hosting().view().render(surface);
        expectLikeGolden(surface,
                         std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden/settings-desktops.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
