/*
 * Runs the setup gate's controller against a simulated Mac and checks its rows, window and system
 * calls. A test describes the Mac with a GateMac, shows the gate, then clicks through the probe or
 * changes the world and advances the clock for the poll. Results are read from the row statuses,
 * from the steps the scene records, and from the world's journal, log and opened URLs. Reads and
 * clicks go through the scene's at, which leaves the clock alone unless something inside takes
 * time; show has to come first, as the other calls need the gate's model and window.
 */
#include "tests/Kestrune/Onboarding/SetupGateScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/Onboarding/GateRowView.hpp"
#include "Kestrune/Onboarding/StatusLabel.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <filesystem>

// The setup gate on the simulated Mac: its rows and their live statuses,
// what each fix does, the poll and the raise it makes, Continue with its
// confirmation, the window and where it goes, and its pictures.

namespace kestrune {
namespace {

using testing::GateMac;
using testing::SetupGateScene;
using Tone = GateRowStatus::Tone;

// Compared as a whole string with the URLs the world records as opened, so it has to match the
// controller's to the character.
constexpr const char* accessibilityURL = "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

/// The four macOS tiling switches, all off.
constexpr const char* tilingOff = R"(, "preferences": {"com.apple.WindowManager": {"EnableTilingByEdgeDrag": 0,
  "EnableTopTilingByEdgeDrag": 0, "EnableTilingOptionAccelerator": 0, "EnableSnapToEdgeTiling": 0}})";

TEST(SetupGate, ListsItsFiveRowsInOrder) {
    SetupGateScene scene;
    scene.show();
    const struct {
        const char* id;
        const char* symbol;
        const char* title;
        bool required;
        const char* action;
        bool recommended;
    } expected[] = {
        {"accessibility", "macwindow.and.cursorarrow", "Move and resize windows", true, "Open…", false},
        {"separateSpaces", "rectangle.on.rectangle", "Separate Spaces for each display", true, "Open…", false},
        {"edgeTiling", "rectangle.split.2x1", "Turn off macOS edge tiling", false, "Turn Off", true},
        {"menuBarBackground", "menubar.rectangle", "Show menu bar background", false, "Turn On", true},
        {"windowPreviews", "rectangle.inset.filled.on.rectangle", "Window previews", false, "Allow…", false},
    };
    scene.at([&] {
        const auto& rows = scene.gate->model()->rows;
        EXPECT_EQ(rows.size(), std::size(expected));
        // A wrong number of rows is recorded above but does not end the lambda, so the loop stops
        // at the shorter list.
        for (std::size_t i = 0; i < std::min(rows.size(), std::size(expected)); ++i) {
            SCOPED_TRACE(expected[i].id);
            EXPECT_EQ(rows[i].id, expected[i].id);
            EXPECT_EQ(rows[i].symbol, expected[i].symbol);
            EXPECT_EQ(rows[i].title, expected[i].title);
            EXPECT_EQ(rows[i].required, expected[i].required);
            EXPECT_EQ(rows[i].actionTitle, expected[i].action);
            // The two recommended rows, edge tiling and the menu bar background, are also the ones
            // that the confirmation after Continue lists while they are pending.
            EXPECT_EQ(rows[i].recommended, expected[i].recommended);
        }
        EXPECT_EQ(rows[0].detail,
                  "In System Settings, turn on Kestrune under Privacy & Security › Device Control and Data Access.");
        return true;
    });
}

TEST(SetupGate, StatusesFollowWhatTheMacSays) {
    // The value is raw JSON and the setting is the reverse of the row: true means Spaces span the
    // displays, so the row reads "Off".
    const auto spansDefaults = [](const char* value) {
        return std::string(R"(, "preferences": {"com.apple.spaces": {"spans-displays": )") + value + "}}";
    };
    // In "log out to finish" the preference already says separate (spans-displays false) while the
    // running session still has separateSpaces false, and this disagreement gives the warning.
    // With SLSCopyManagedDisplaySpaces missing the mode cannot be read, and the row says "Couldn’t
    // check" instead of guessing "Off". Previews switched on in the config without the permission
    // add the hint to reopen Kestrune.
    const struct {
        const char* name;
        GateMac mac;
        std::function<void(sim::World&)> tweak;
        const char* row;
        GateRowStatus status;
    } cases[] = {
        {"untrusted", {}, {}, "accessibility", {"Not allowed", Tone::needed, std::nullopt, true, std::nullopt}},
        {"trusted, reads fine", {true}, {}, "accessibility", {"Allowed", Tone::done, std::nullopt, false, std::nullopt}},
        {"trusted, reads broken",
         {true, false, "AXDialog"},
         {},
         "accessibility",
         {"Allowed but not working", Tone::warning, "Turn Kestrune off and on again in Device Control and Data Access.",
          true, std::nullopt}},
        {"spaces on", {true}, {}, "separateSpaces", {"On", Tone::done, std::nullopt, false, std::nullopt}},
        {"spaces off",
         {true, false, "AXStandardWindow", spansDefaults("true")},
         {},
         "separateSpaces",
         {"Off", Tone::needed, "Turn on “Displays have separate Spaces” in Desktop & Dock › Mission Control.", true,
          std::nullopt}},
        {"spaces log out to finish",
         {true, false, "AXStandardWindow", spansDefaults("false")},
         [](sim::World& world) { world.state().separateSpaces = false; },
         "separateSpaces",
         {"Log out to finish", Tone::warning,
          "It’s turned on. Log out and back in, then open Kestrune; setup continues here.", false, std::nullopt}},
        {"spaces unreadable",
         {true, false, "AXStandardWindow", R"(, "symbols": {"missing": ["SLSCopyManagedDisplaySpaces"]})"},
         {},
         "separateSpaces",
         {"Couldn’t check", Tone::unknown, std::nullopt, false, std::nullopt}},
        {"a spans preference of another kind, unreadable mode",
         {true, false, "AXStandardWindow",
          R"(, "symbols": {"missing": ["SLSCopyManagedDisplaySpaces"]}, "preferences": {"com.apple.spaces": {"spans-displays": "yes"}})"},
         {},
         "separateSpaces",
         {"Couldn’t check", Tone::unknown, std::nullopt, false, std::nullopt}},
        {"macOS tiling on", {}, {}, "edgeTiling", {"On", Tone::needed, std::nullopt, true, std::nullopt}},
        {"macOS tiling off", {false, false, "AXStandardWindow", tilingOff}, {}, "edgeTiling",
         {"Turned off", Tone::done, std::nullopt, false, std::nullopt}},
        {"background on", {false, false, "AXStandardWindow", R"(, "menuBarBackground": true)"}, {}, "menuBarBackground",
         {"On", Tone::done, std::nullopt, false, std::nullopt}},
        {"background off", {}, {}, "menuBarBackground", {"Off", Tone::needed, std::nullopt, true, std::nullopt}},
        {"capture granted", {false, true}, {},
         "windowPreviews",
         {"Allowed", Tone::done, std::nullopt, false, std::nullopt}},
        {"capture not granted", {}, {}, "windowPreviews", {"Not allowed", Tone::needed, std::nullopt, true, std::nullopt}},
        {"capture not granted, previews switched on",
         {false, false, "AXStandardWindow", "", "[previews]\nenabled = true\n"},
         {},
         "windowPreviews",
         {"Not allowed", Tone::needed, "After you allow it in Screen Recording, quit and reopen Kestrune.", true,
          std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupGateScene scene(c.mac);
        // Most cases leave the tweak empty, and calling an empty std::function throws. It runs
        // before show, so the gate comes up on the changed Mac.
        if (c.tweak) c.tweak(scene.world);
        scene.show();
        EXPECT_EQ(scene.status(c.row), c.status);
    }
}

TEST(SetupGate, TheMenuBarRowIsHiddenWithoutItsQueryAndOptionalShowsTheOthers) {
    // The missing symbol is the one that reads the background. Without it the state cannot be
    // known and the row goes away; when only the setter is missing, as in a later test, the row
    // stays.
    SetupGateScene scene({false, false, "AXStandardWindow", R"(, "symbols": {"missing": ["SLSGetMenuBarUseBlurredAppearance"]})"});
    scene.show();
    EXPECT_FALSE(scene.hasStatus("menuBarBackground"));
    scene.at([&] {
        std::vector<std::string> optional;
        // visibleRows(false) gives the optional rows that are shown, so the hidden one must be
        // absent from the list as well as from the view.
        for (const GateRow& row : scene.gate->model()->visibleRows(false)) optional.push_back(row.id);
        EXPECT_EQ(optional, (std::vector<std::string>{"edgeTiling", "windowPreviews"}));
        ViewProbe probe = scene.probe();
        EXPECT_TRUE(probe.byID(GateRowView::nodeID("edgeTiling")));
        EXPECT_FALSE(probe.byID(GateRowView::nodeID("menuBarBackground")));
        // Edge tiling is on and recommended: the header offers to apply it.
        EXPECT_TRUE(probe.byID("gate.applyRecommended"));
        return true;
    });
}

// The self-test runs on every poll while trusted: a hung application costs
// one messaging time-out a poll, and the poll still ends and reads the rest.
TEST(SetupGate, AHungApplicationCostsOnePollAtMostItsTimeOut) {
    SetupGateScene scene({true});
    scene.show();
    // Only the editor, 501, hangs, and only after show, so the first refresh still went through
    // normally.
    for (sim::AppState& app : scene.world.state().apps) app.hung = app.pid == 501;
    const double before = scene.world.now();
    scene.at([&] {
        scene.gate->poll();
        return true;
    });
    // Measured on the simulated clock, which stands still for ordinary work here, so the
    // difference is the time the poll spent waiting for the editor.
    const double spent = scene.world.now() - before;
    // More than zero proves that the poll really sent a message to the hung application; otherwise
    // the upper bound would hold without testing anything.
    EXPECT_GT(spent, 0.0);
    // The tiny margin absorbs rounding from subtracting two clock readings.
    EXPECT_LE(spent, AXClient::shortTimeout + 1e-9);
    // No window could be read, so the reads do not look broken.
    EXPECT_EQ(scene.status("accessibility").text, "Allowed");
    // Spaces are still reported, so the time-out did not cut the poll short.
    EXPECT_EQ(scene.status("separateSpaces").text, "On");
}

TEST(SetupGate, OpenAsksForAccessAndWaitsUntilItIsGrantedThenRaisesTheGateWithinASecond) {
    SetupGateScene scene;
    scene.show();
    EXPECT_EQ(scene.count("SetupGateController.show"), 1u);
    const WindowNumber number = scene.number();
    // The backdrop's step text ends in the window number, so counting it counts the raises of this
    // very window: one for show, a second for showing again, a third when Continue turns on.
    const std::string raised = "OnboardingBackdrop.show front " + std::to_string(number);
    EXPECT_EQ(scene.count(raised), 1u);
    scene.at([&] {
        const PlacedNode* texts = scene.probe().byID(GateRowView::nodeID("accessibility") + ".texts");
        EXPECT_TRUE(texts && texts->node->accessibility.label == "Move and resize windows, Required, Not allowed");
        EXPECT_TRUE(texts && texts->node->accessibility.hint == scene.gate->model()->rows[0].detail);
        const PlacedNode* button = scene.probe().byID(GateRowView::nodeID("accessibility") + ".action");
        EXPECT_TRUE(button && button->node->accessibility.label == "Open for Move and resize windows");
        return true;
    });

    // The click does two things: it asks for trust with the system prompt and opens the settings
    // page. The last trust call must be the prompting one.
    EXPECT_TRUE(scene.click(GateRowView::nodeID("accessibility") + ".action"));
    const auto prompts = scene.journal("ax.isProcessTrusted");
    ASSERT_FALSE(prompts.empty());
    EXPECT_NE(prompts.back().find("prompt"), std::string::npos) << prompts.back();
    // Compares the complete list, so a second page opened by the same click would fail.
    EXPECT_EQ(scene.world.state().openedURLs, (std::vector<std::string>{accessibilityURL}));
    EXPECT_EQ(scene.status("accessibility").text, "Waiting…");
    EXPECT_EQ(scene.status("accessibility").tone, Tone::waiting);
    // Showing again only raises and keeps the wait.
    scene.show();
    EXPECT_EQ(scene.status("accessibility").text, "Waiting…");
    EXPECT_EQ(scene.count(raised), 2u);

    // The grant is made in the world alone; the gate learns of it from its poll, and one second
    // must be enough for that.
    scene.world.state().trust.accessibility.insert("org.kestrune.Kestrune");
    scene.world.advance(1.0);
    EXPECT_EQ(scene.status("accessibility").text, "Allowed");
    // The wait has to end with the grant, or the row would go on reading "Waiting…".
    EXPECT_FALSE(scene.at([&] { return scene.gate->waitingForAccess; }));
    EXPECT_TRUE(scene.at([&] { return scene.gate->model()->canContinue(); }));
    // Continue turned on: the gate was raised once more, key and at the normal level.
    EXPECT_EQ(scene.count(raised), 3u);
    EXPECT_TRUE(scene.at([&] { return scene.host->panels().isKey(*scene.gate->window); }));
    // Looks the window up by its number. If it is not listed the result is -1, which cannot equal
    // the normal level 0, so a lost window fails too.
    EXPECT_EQ(scene.at([&] {
        for (const OwnWindow& window : scene.host->panels().ownWindows())
            if (window.number == number) return window.level;
        return -1;
    }),
              0);
}

TEST(SetupGate, ContinueIsTheDefaultButtonEnabledOnlyWhenBothRequiredItemsAreOn) {
    SetupGateScene untrusted;
    untrusted.show();
    untrusted.at([&] {
        ViewProbe probe = untrusted.probe();
        EXPECT_FALSE(probe.enabled("gate.continue"));
        const PlacedNode* button = probe.byID("gate.continue");
        // The tool tip is there only while Continue is off; the enabled button further down must
        // have none.
        EXPECT_TRUE(button && button->node->helpText == SetupGateView::continueToolTip);
        // Return does nothing while it is off.
        probe.pressReturn();
        return true;
    });
    EXPECT_EQ(untrusted.continued, 0);

    // Unreadable Spaces do not hold the user back; tiling off and the background on: no question.
    SetupGateScene ready({true, false, "AXStandardWindow",
                          std::string(tilingOff) +
                              R"(, "menuBarBackground": true, "symbols": {"missing": ["SLSCopyManagedDisplaySpaces"]})"});
    ready.show();
    EXPECT_TRUE(ready.at([&] { return ready.gate->model()->canContinue(); }));
    ready.at([&] {
        ViewProbe probe = ready.probe();
        EXPECT_TRUE(probe.enabled("gate.continue"));
        EXPECT_EQ(probe.keyRole("gate.continue"), ViewKeyRole::defaultAction);
        const PlacedNode* button = probe.byID("gate.continue");
        EXPECT_TRUE(button && button->node->helpText.empty());
        // With no recommended row pending there is nothing to apply, so the header has no such
        // button.
        EXPECT_FALSE(probe.byID("gate.applyRecommended"));
        return true;
    });
    // A steady Mac: ten polls build nothing.
    const std::uint64_t builds = ready.builds();
    ready.world.advance(10.0);
    EXPECT_EQ(ready.builds(), builds);
    EXPECT_TRUE(ready.at([&] { return ready.probe().pressReturn(); }));
    // Runs the work that Return left queued, without moving the clock, before the results are
    // checked.
    ready.world.advance(0);
    EXPECT_EQ(ready.continued, 1);
    EXPECT_TRUE(ready.journal("panel.runAlert").empty());
    // Continuing closes the gate's window and clears it, while the backdrop stays up for what
    // follows.
    EXPECT_FALSE(ready.gate->window);
    EXPECT_EQ(ready.count("SetupGateController.close"), 1u);
    EXPECT_TRUE(ready.backdrop->layer()) << "the backdrop is the shell's";
}

TEST(SetupGate, TheFixesDoTheirSystemWork) {
    // Spaces span the displays and previews are off in the config, so both of these rows start
    // with something to fix.
    SetupGateScene scene({false, false, "AXStandardWindow", R"(, "preferences": {"com.apple.spaces": {"spans-displays": true}})",
                          "[previews]\nenabled = false\n"});
    scene.show();
    EXPECT_TRUE(scene.click(GateRowView::nodeID("separateSpaces") + ".action"));

    scene.click(GateRowView::nodeID("edgeTiling") + ".action");
    // No tiling preferences are given and macOS then counts as tiling, so the fix has real changes
    // to make and logs changed: true.
    EXPECT_TRUE(scene.logged("MacTilingControl: disabled native tiling (changed: true)."));
    EXPECT_EQ(scene.status("edgeTiling").text, "Turned off");

    scene.click(GateRowView::nodeID("menuBarBackground") + ".action");
    // The row says "On" while the value written is 0, as the switch behind it is for the blurred
    // look. The log line also holds the state read back after the write.
    EXPECT_TRUE(scene.logged("SkyLight: show menu bar background → 0, reads on"));
    EXPECT_EQ(scene.status("menuBarBackground").text, "On");

    scene.click(GateRowView::nodeID("windowPreviews") + ".action");
    EXPECT_FALSE(scene.journal("graphics.requestScreenCapture").empty());
    EXPECT_EQ(scene.status("windowPreviews").detail, "After you allow it in Screen Recording, quit and reopen Kestrune.");
    // Only the Spaces and previews rows open a settings page. Edge tiling and the menu bar
    // background were changed in place, so they add no URL.
    EXPECT_EQ(scene.world.state().openedURLs,
              (std::vector<std::string>{"x-apple.systempreferences:com.apple.Desktop-Settings.extension",
                                        "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"}));
    scene.at([&] {
        // The config began with enabled = false, so an explicit true can come only from the click
        // on the previews row.
        const auto read = ConfigKeyPath::get(scene.context->configStore().config, "previews.enabled");
        EXPECT_TRUE(read && read->explicit_ && read->value.boolValue() == true);
        return true;
    });
}

TEST(SetupGate, ABackgroundThatCannotBeSwitchedOpensControlCenterAndApplyAndContinueStays) {
    // The setter is missing: the row stays "Off".
    SetupGateScene scene({true, false, "AXStandardWindow", R"(, "symbols": {"missing": ["SLSSetMenuBarUseBlurredAppearance"]})"});
    scene.show();
    // Answer 0 is the first button, "Apply and Continue".
    scene.world.scriptAlertAnswer(0);
    scene.click("gate.continue");
    scene.world.advance(1.0);
    const auto alerts = scene.journal("panel.runAlert");
    // The next line indexes the first alert, so the test must end here if there is none.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Continue without the recommended settings?"), std::string::npos) << alerts[0];
    EXPECT_EQ(scene.world.state().openedURLs,
              (std::vector<std::string>{"x-apple.systempreferences:com.apple.ControlCenter-Settings.extension"}));
    // The part that could be applied stays applied. Tiling is off, but the background still reads
    // "Off", so the gate opens Control Center's settings and does not continue.
    EXPECT_EQ(scene.status("edgeTiling").text, "Turned off");
    EXPECT_EQ(scene.status("menuBarBackground").text, "Off");
    EXPECT_EQ(scene.continued, 0);
    EXPECT_TRUE(scene.gate->window);
}

TEST(SetupGate, TheConfirmationListsThePendingRowsAndItsAnswersDecide) {
    // The button is an offset from the first one: 0, 1 and 2 are the three titles in order. An
    // answer such as 5 matches none of them and has to act like Cancel, leaving both the gate and
    // tiling as they were.
    const struct {
        const char* name;
        int button;
        bool continues;
        const char* tiling;
    } cases[] = {
        {"Apply and Continue", 0, true, "Turned off"},
        {"Continue Without", 1, true, "On"},
        {"Cancel", 2, false, "On"},
        {"an answer outside the three", 5, false, "On"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupGateScene scene({true});
        scene.show();
        AlertDescription seen;
        // Replaces the modal alert, so the test sees the exact description and picks the answer
        // itself; no simulated time passes.
        scene.gate->runModal = [&](const AlertDescription& alert) {
            seen = alert;
            return AlertAnswer{alertFirstButtonReturn + c.button, std::nullopt};
        };
        scene.click("gate.continue");
        // Lets the work queued by the click finish before the description and the result are
        // checked.
        scene.world.advance(0);
        EXPECT_EQ(seen.message, "Continue without the recommended settings?");
        // The titles of the pending recommended rows, one to a line in the order of the gate,
        // followed by a blank line and the closing sentence.
        EXPECT_EQ(seen.informativeText,
                  "Turn off macOS edge tiling\nShow menu bar background\n\nYou can change these later.");
        EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Apply and Continue", "Continue Without", "Cancel"}));
        EXPECT_EQ(scene.continued, c.continues ? 1 : 0);
        EXPECT_EQ(scene.gate->window.has_value(), !c.continues);
        // After continuing, the window is gone, so the row's status is read only where the gate
        // stays up.
        if (!c.continues) {
            EXPECT_EQ(scene.status("edgeTiling").text, c.tiling);
        }
    }
}

TEST(SetupGate, ContinueAfterARequiredItemWentOffAndThePollDuringTheAlertDoNothing) {
    SetupGateScene scene({true});
    scene.show();
    // Trust revoked since the last poll: Continue (still shown enabled) leaves the gate up, silently.
    scene.world.state().trust.accessibility.clear();
    // Calls the controller directly, before a poll can notice the lost trust, so requestContinue
    // has to read the required items anew instead of relying on the last statuses.
    scene.at([&] {
        scene.gate->requestContinue();
        return true;
    });
    EXPECT_EQ(scene.continued, 0);
    EXPECT_TRUE(scene.journal("panel.runAlert").empty());
    EXPECT_TRUE(scene.gate->window);

    // The alert stays up across a tick: no refresh runs meanwhile.
    scene.world.state().trust.accessibility.insert("org.kestrune.Kestrune");
    // The poll has to see the restored trust first; until then the button would be off and the
    // click below would do nothing.
    scene.world.advance(1.0);
    std::size_t trustReads = 0;
    // trustReads first holds the number of trust calls before the alert and then the difference.
    // With 7 before and 7 after it ends at 0, meaning no refresh ran while the alert was up.
    scene.gate->runModal = [&](const AlertDescription& alert) {
        trustReads = scene.journal("ax.isProcessTrusted").size();
        const AlertAnswer answer = scene.host->panels().runAlert(alert);
        trustReads = scene.journal("ax.isProcessTrusted").size() - trustReads;
        return answer;
    };
    // The alert lasts 1.5 seconds, longer than the second in which the gate polls, so at least one
    // tick falls inside it.
    scene.world.knobs().modalSeconds = 1.5;
    // Answer 2 is "Cancel", so the gate stays open afterwards.
    scene.world.scriptAlertAnswer(2);
    scene.click("gate.continue");
    EXPECT_EQ(trustReads, 0u);
}

TEST(SetupGate, IsPlacedAsTheLeftPartOfACentredBandOrCentredWhenThereIsNoRoom) {
    SetupGateScene wide;
    wide.show();
    const Rect frame = wide.at([&] { return wide.host->panels().frame(*wide.gate->window); });
    // The band is 1384 wide and centred on the display: (1512 - 1384) / 2 = 64.
    EXPECT_EQ(frame.minX(), 64);
    // The visible part excludes the menu bar: 982 - 25 = 957 high, with its middle at 478.5.
    // Heights count upwards from the bottom, so the origin stays at 0.
    const Rect visible{0, 0, 1512, 982 - 25};
    // Half a point is allowed because a window's position may be rounded to whole points.
    EXPECT_NEAR(frame.midY(), visible.midY(), 0.5);
    const sim::PanelState* panel = wide.world.panel(wide.number());
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->closable);
    EXPECT_TRUE(panel->titleHidden);
    EXPECT_TRUE(panel->titlebarTransparent);
    EXPECT_TRUE(panel->movableByBackground);
    EXPECT_FALSE(panel->releasedWhenClosed);
    EXPECT_TRUE(panel->joinsAllSpaces);
    // The whole mask is compared, so a close, resize or minimise bit added to the window fails
    // here.
    EXPECT_EQ(panel->styleMask, windowStyle::titled | windowStyle::fullSizeContentView);

    // 1400 wide is less than 1384 + 48: the backdrop's card placement, a tenth of the visible height above centre.
    GateMac small;
    small.displayWidth = 1400;
    SetupGateScene narrow(small);
    narrow.show();
    const Rect placed = narrow.at([&] { return narrow.host->panels().frame(*narrow.gate->window); });
    // Half of the 1400 wide display. The gate is centred alone here, with no band around it.
    EXPECT_NEAR(placed.midX(), 700, 0.5);
    // 478.5 + 957 / 10 = 574.2, which lies above the middle because heights count upwards.
    EXPECT_NEAR(placed.midY(), visible.midY() + visible.height() / 10, 0.5);
}

TEST(SetupGate, ThePictures) {
    // Waiting for Accessibility, Spaces on, edge tiling on, no menu-bar query, previews not allowed.
    SetupGateScene scene({false, false, "AXStandardWindow", R"(, "symbols": {"missing": ["SLSGetMenuBarUseBlurredAppearance"]})"});
    scene.show();
    // The click puts the Accessibility row into "Waiting…", the state this picture is meant to
    // hold.
    scene.click(GateRowView::nodeID("accessibility") + ".action");
    scene.world.advance(0);
    scene.at([&] {
        // The full-size content view reaches under the title bar, so the frame's size is also the
        // size of the content to draw.
        ViewSurface surface(scene.host->panels().frame(*scene.gate->window).size, 1);
        scene.gate->hosting()->view().render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Onboarding/golden/gate-waiting.png");
        return true;
    });

    // The opposite state: both permissions granted, tiling off and the background on, so every row
    // is done and no recommended setting is left to apply.
    SetupGateScene done({true, true, "AXStandardWindow", std::string(tilingOff) + R"(, "menuBarBackground": true)"});
    done.show();
    done.at([&] {
        ViewSurface surface(done.host->panels().frame(*done.gate->window).size, 1);
        done.gate->hosting()->view().render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Onboarding/golden/gate-done.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
