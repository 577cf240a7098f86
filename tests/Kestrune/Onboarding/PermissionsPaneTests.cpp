/*
 * Builds a settings window on a simulated Mac, opens it on the Permissions tab and compares what
 * the pane says with the state given to that Mac. A GateMac describes the starting state,
 * gateScenario turns it into scenario JSON, and PermissionsScene hands both to the settings window
 * scene. The tests then change the world directly (trust, Secure Input, the active application),
 * advance its clock so that a poll can notice, and read rows and views back inside run. Counts of
 * journal entries and of view builds show what a poll did not do.
 */
#include "tests/Kestrune/Onboarding/SetupGateScene.hpp"
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Onboarding/GateRowView.hpp"
#include "Kestrune/Onboarding/PermissionsSettingsView.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The Permissions pane of the Settings window: its rows, their statuses and
// actions, the Accessibility verdict's cache, the Secure Input notice and
// the poll that runs only while the pane shows.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;
using Tone = GateRowStatus::Tone;
using testing::GateMac;

// Starts with a comma because gateScenario appends it straight after the "apps" member; without
// the comma the scenario would not be valid JSON.
constexpr const char* paneTilingOn = R"(, "preferences": {"com.apple.WindowManager": {"EnableTilingByEdgeDrag": 1,
  "EnableTopTilingByEdgeDrag": 1, "EnableTilingOptionAccelerator": 1, "EnableSnapToEdgeTiling": 1}})";
// The same four switches at 0. Whether the row then counts them as turned off by the user or by
// Kestrune depends on the config, not on these values.
constexpr const char* paneTilingOff = R"(, "preferences": {"com.apple.WindowManager": {"EnableTilingByEdgeDrag": 0,
  "EnableTopTilingByEdgeDrag": 0, "EnableTilingOptionAccelerator": 0, "EnableSnapToEdgeTiling": 0}})";

// The constructor leaves the pane already showing, so its poll is running when a test takes its
// first reading.
struct PermissionsScene : testing::SettingsWindowScene {
    explicit PermissionsScene(const GateMac& mac = {})
        : SettingsWindowScene({}, {}, mac.config, {}, testing::gateScenario(mac)) {
        show(Tab::permissions);
    }
    PermissionsSettingsView& pane() { return rootView().permissionsPane(); }
    PermissionRows& rows() { return *pane().rows(); }
    // Copies the status out of run, so a test can compare it after the world has moved on. The row
    // must have a status, since at() does not make one up for an unknown id.
    GateRowStatus status(const std::string& row) {
        return run([&] { return rows().statuses().at(row); });
    }
    /// The self-test's reads of each application's windows so far.
    std::size_t selfTests() const {
        // The total runs from the start of the process and never falls, so a test keeps an earlier
        // value and compares: equal means no self-test in between, greater means at least one.
        std::size_t n = 0;
        for (const auto& entry : world.journal().entries(host->pid()))
            if (entry.method == "ax.copyAttribute" && entry.text().find("AXWindows") != std::string::npos) ++n;
        return n;
    }
    // Tells which of the four sections the probe finds. The ids come out in the order of the list
    // below, whatever the layout.
    std::vector<std::string> sectionHeaders() {
        return run([&] {
            std::vector<std::string> out;
            for (const char* id : {"permissions.required", "permissions.optional", "permissions.secureInput",
                                   "permissions.troubleshooting"})
                if (probe().byID(id)) out.push_back(id);
            return out;
        });
    }
};

TEST(PermissionsPane, ListsItsRowsBySection) {
    PermissionsScene scene;
    const struct {
        const char* id;
        const char* symbol;
        const char* title;
        const char* detail;
        const char* action;
    } expected[] = {
        {"accessibility", "macwindow.and.cursorarrow", "Move and resize windows",
         "Privacy & Security › Device Control and Data Access.", "Open…"},
        {"separateSpaces", "rectangle.on.rectangle", "Separate Spaces for each display",
         "Desktop & Dock › Mission Control.", "Open…"},
        {"edgeTiling", "rectangle.split.2x1", "macOS edge tiling",
         "Desktop & Dock › Windows. Turned off, dragging a window to a screen edge reorders the Strip instead of "
         "snapping it to half the screen.",
         "Turn Off"},
        {"windowPreviews", "rectangle.inset.filled.on.rectangle", "Window previews",
         "Privacy & Security › Screen Recording. Kestrune uses it only for window previews.", "Allow…"},
        {"inputMonitoring", "keyboard", "Input Monitoring",
         "Privacy & Security › Input Monitoring. On macOS 27 it comes with Device Control and Data Access after "
         "Kestrune reopens.",
         ""},
    };
    // The three groups are joined in the order required, optional, troubleshooting, which is the
    // order of the expected table; a row moved to another group therefore shows up as mismatched
    // ids as well as wrong sizes.
    scene.run([&] {
        PermissionRows& rows = scene.rows();
        EXPECT_EQ(rows.required.size(), 2u);
        EXPECT_EQ(rows.optional.size(), 2u);
        EXPECT_EQ(rows.troubleshooting.size(), 1u);
        std::vector<GateRow> all = rows.required;
        all.insert(all.end(), rows.optional.begin(), rows.optional.end());
        all.insert(all.end(), rows.troubleshooting.begin(), rows.troubleshooting.end());
        // The lambda returns a value, so the ASSERT macros, which return nothing, cannot be used
        // in it. A wrong size is only recorded, and the smaller of the two sizes keeps the loop
        // inside both lists.
        for (std::size_t i = 0; i < std::min(all.size(), std::size(expected)); ++i) {
            SCOPED_TRACE(expected[i].id);
            EXPECT_EQ(all[i].id, expected[i].id);
            EXPECT_EQ(all[i].symbol, expected[i].symbol);
            EXPECT_EQ(all[i].title, expected[i].title);
            EXPECT_EQ(all[i].detail, expected[i].detail);
            EXPECT_EQ(all[i].actionTitle, expected[i].action);
            EXPECT_FALSE(all[i].recommended);
            // Indices 0 and 1 are accessibility and separateSpaces, the rows of the required
            // section; from index 2 on the flag must be false.
            EXPECT_EQ(all[i].required, i < 2);
        }
        // The spoken label joins the row's title, its section and its live status. The default
        // GateMac is untrusted, hence "Not allowed" here.
        const PlacedNode* texts = scene.probe().byID(GateRowView::nodeID("accessibility") + ".texts");
        EXPECT_TRUE(texts && texts->node->accessibility.label == "Move and resize windows, Required, Not allowed");
        const PlacedNode* monitoring = scene.probe().byID(GateRowView::nodeID("inputMonitoring") + ".texts");
        EXPECT_TRUE(monitoring &&
                    monitoring->node->accessibility.label == "Input Monitoring, Troubleshooting, Not allowed");
        // The empty action title in the table means that no action node is built at all, not a
        // button without text.
        EXPECT_EQ(scene.probe().byID(GateRowView::nodeID("inputMonitoring") + ".action"), nullptr)
            << "never a button";
        return true;
    });
}

TEST(PermissionsPane, StatusesFollowWhatTheMacSays) {
    // The value is pasted in as raw JSON: spans("true") gives "spans-displays": true, a boolean.
    // That setting means one Space spans the displays, so true makes the separateSpaces row read
    // "Off".
    const auto spans = [](const char* value) {
        return std::string(R"(, "preferences": {"com.apple.spaces": {"spans-displays": )") + value + "}}";
    };
    // The two "tiling turned off" cases have the same switches at 0 and both offer "Turn On". Only
    // disable-macos-tiling = true in the config changes the flag before that title from false to
    // true, so this row depends on the config as well as on the Mac. A switch whose value is text
    // instead of a number leaves the row at "On", the same as a Mac where tiling is active.
    const struct {
        const char* name;
        GateMac mac;
        const char* row;
        GateRowStatus status;
    } cases[] = {
        {"untrusted", {}, "accessibility", {"Not allowed", Tone::needed, std::nullopt, true, std::nullopt}},
        {"trusted", {true}, "accessibility", {"Allowed", Tone::done, std::nullopt, false, std::nullopt}},
        {"reads broken",
         {true, false, "AXDialog"},
         "accessibility",
         {"Allowed but not working", Tone::warning, "Turn Kestrune off and on again in Device Control and Data Access.",
          true, std::nullopt}},
        {"spaces off",
         {true, false, "AXStandardWindow", spans("true")},
         "separateSpaces",
         {"Off", Tone::needed, "Turn on “Displays have separate Spaces” in Desktop & Dock › Mission Control.", true,
          std::nullopt}},
        {"tiling on", {true, false, "AXStandardWindow", paneTilingOn}, "edgeTiling",
         {"On", Tone::needed, std::nullopt, true, std::nullopt}},
        {"tiling turned off by the user", {true, false, "AXStandardWindow", paneTilingOff}, "edgeTiling",
         {"Turned off", Tone::done, std::nullopt, false, "Turn On"}},
        {"tiling turned off by Kestrune",
         {true, false, "AXStandardWindow", paneTilingOff, "config-version = 1\n[system]\ndisable-macos-tiling = true\n"},
         "edgeTiling",
         {"Turned off", Tone::done, std::nullopt, true, "Turn On"}},
        {"tiling preferences of another kind", {true, false, "AXStandardWindow",
          R"(, "preferences": {"com.apple.WindowManager": {"EnableTilingByEdgeDrag": "no"}})"},
         "edgeTiling", {"On", Tone::needed, std::nullopt, true, std::nullopt}},
        {"previews", {true}, "windowPreviews", {"Not allowed", Tone::needed, std::nullopt, true, std::nullopt}},
        {"previews allowed", {true, true}, "windowPreviews", {"Allowed", Tone::done, std::nullopt, false, std::nullopt}},
        {"input monitoring", {true}, "inputMonitoring", {"Not allowed", Tone::needed, std::nullopt, false, std::nullopt}},
    };
    // Every case gets its own scene, so no trust, preference or cached verdict carries over to the
    // next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PermissionsScene scene(c.mac);
        // Compares the whole status, so a wrong tone, detail or action fails even when the text is
        // right.
        EXPECT_EQ(scene.status(c.row), c.status);
    }
}

// The pane keeps a passed Accessibility verdict and drops it when trust goes away. The setup gate
// differs here: it runs the self-test on every poll while trusted.
TEST(PermissionsPane, OncePassedAPollOnlyAsksForTrustUntilItIsLost) {
    PermissionsScene scene({true});
    EXPECT_EQ(scene.status("accessibility").text, "Allowed");
    const std::size_t passed = scene.selfTests();
    // Without this check the equalities below could hold as 0 == 0 and prove nothing about the
    // cache.
    EXPECT_GT(passed, 0u);
    // Three seconds give the poll several turns, so a self-test made on each of them would raise
    // the count.
    scene.world.advance(3.0);
    EXPECT_EQ(scene.selfTests(), passed) << "polls re-check trust only";

    // Trust is taken away in the world only; the pane is not told and has to find out by its next
    // poll.
    scene.world.state().trust.accessibility.clear();
    scene.world.advance(1.0);
    EXPECT_EQ(scene.status("accessibility").text, "Not allowed");
    EXPECT_EQ(scene.selfTests(), passed) << "no self-test without trust";

    // Granting trust again must not bring back the old verdict: "Allowed" may show only after a
    // new self-test, which the growing count proves.
    scene.world.state().trust.accessibility.insert("org.kestrune.Kestrune");
    scene.world.advance(1.0);
    EXPECT_EQ(scene.status("accessibility").text, "Allowed");
    EXPECT_GT(scene.selfTests(), passed) << "the self-test runs again first";
}

TEST(PermissionsPane, TheTilingRowTurnsTilingOffAndBackOn) {
    PermissionsScene scene({true, false, "AXStandardWindow", paneTilingOn});
    const std::string action = GateRowView::nodeID("edgeTiling") + ".action";
    // One action id serves both directions, as the row keeps its button and changes its title. The
    // rest of the test depends on the click, so a failed one ends it.
    ASSERT_TRUE(scene.run([&] { return scene.probe().click(action); }));
    scene.world.advance(0.3);
    // The flag is true here for the same reason as in the "turned off by Kestrune" case above: the
    // click also wrote disable-macos-tiling = true to the config, which the next line checks.
    EXPECT_EQ(scene.status("edgeTiling"), (GateRowStatus{"Turned off", Tone::done, std::nullopt, true, "Turn On"}));
    EXPECT_NE(scene.configFile().find("disable-macos-tiling = true"), std::string::npos) << scene.configFile();
    ASSERT_TRUE(scene.run([&] { return scene.probe().click(action); }));
    scene.world.advance(0.3);
    // The scene began with all four switches at 1, so putting the remembered values back makes the
    // row read "On" again.
    EXPECT_EQ(scene.status("edgeTiling").text, "On") << "the remembered values are back";
}

TEST(PermissionsPane, TheSecureInputNoticeShowsBetweenOptionalAndTroubleshooting) {
    PermissionsScene scene({true});
    // The sections of a Mac without Secure Input, used before and after, so that the notice must
    // also leave nothing behind.
    const std::vector<std::string> plain{"permissions.required", "permissions.optional", "permissions.troubleshooting"};
    EXPECT_EQ(scene.sectionHeaders(), plain);
    scene.world.setSecureInput(true);
    // Changing the world does not refresh the pane; a second on the clock lets the poll pick up
    // the change.
    scene.world.advance(1.0);
    EXPECT_EQ(scene.sectionHeaders(), (std::vector<std::string>{"permissions.required", "permissions.optional",
                                                                "permissions.secureInput",
                                                                "permissions.troubleshooting"}));
    EXPECT_EQ(scene.run([&] { return scene.probe().text("permissions.secureInput.notice"); }),
              "Another app has Secure Input on. Shortcuts still work; \"Show shortcut keys on screen\" can't see key "
              "presses until it ends.");
    scene.world.setSecureInput(false);
    scene.world.advance(1.0);
    EXPECT_EQ(scene.sectionHeaders(), plain);
}

TEST(PermissionsPane, PollsOnlyWhileShownAndRefreshesOnActivation) {
    PermissionsScene scene({true});
    // Asks again on each call, so the same lambda can be used after every change of tab or
    // visibility.
    const auto polling = [&] { return scene.run([&] { return scene.rows().polling(); }); };
    EXPECT_TRUE(polling());
    // The build count grows when the view is rebuilt. Kept from before the three seconds, it shows
    // that polls with unchanged results cause no rebuild.
    const std::uint64_t builds = scene.run([&] { return scene.controller->hosting().view().builds(); });
    scene.world.advance(3.0);
    EXPECT_EQ(scene.run([&] { return scene.controller->hosting().view().builds(); }), builds)
        << "a steady poll redraws nothing";

    scene.run([&] {
        scene.model().setTab(Tab::general);
        return true;
    });
    scene.world.advance(0.1);
    EXPECT_FALSE(polling());
    // Secure Input changes while another tab shows. Two seconds would be enough for a poll, so a
    // value still false means that none ran.
    scene.world.setSecureInput(true);
    scene.world.advance(2.0);
    EXPECT_FALSE(scene.run([&] { return scene.rows().secureInput(); })) << "no poll off the pane";

    // The test advances no time between showing the tab and reading the value, so the change made
    // off the pane must arrive with the refresh on showing, not with a later tick.
    scene.show(Tab::permissions);
    EXPECT_TRUE(polling());
    EXPECT_TRUE(scene.run([&] { return scene.rows().secureInput(); })) << "refreshed at once";

    // Hiding the window has to stop the poll even though the Permissions tab is still the selected
    // one.
    scene.run([&] {
        scene.model().setIsVisible(false);
        return true;
    });
    scene.world.advance(0.1);
    EXPECT_FALSE(polling());
    scene.world.setSecureInput(false);
    // Application 501 is the scenario's editor. It takes the front first, so that activating the
    // test's own process afterwards is a real change.
    scene.world.activate(501);
    scene.world.advance(0.1);
    scene.world.activate(scene.host->pid());
    scene.world.advance(0.1);
    // The poll is off, so the value can go from true to false only through the activation.
    EXPECT_FALSE(scene.run([&] { return scene.rows().secureInput(); })) << "activation refreshes once";
    // Activation gives one refresh and does not start the poll again while the window is hidden.
    EXPECT_FALSE(polling());
}

TEST(PermissionsPane, ThePicture) {
    // Trust with only a dialog window gives the "Allowed but not working" warning, and Secure
    // Input adds its section, so one picture holds the longest status and all four sections.
    PermissionsScene scene({true, false, "AXDialog"});
    scene.world.setSecureInput(true);
    // The poll has to see Secure Input before the drawing, or the notice would be absent from the
    // picture.
    scene.world.advance(1.0);
    scene.run([&] {
        ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 1);
        scene.controller->hosting().view().render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) /
                                      "tests/Kestrune/Onboarding/golden/settings-permissions.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
