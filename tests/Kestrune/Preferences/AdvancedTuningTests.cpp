/*
 * Drives the settings window in a simulated world and checks what its Advanced rows show, store
 * and launch. TuningScene builds the window from a configuration text, and its hooks append to
 * calls, two of them also writing their key to the store. Actions mostly go through now(), which
 * leaves the virtual clock alone, so a test can step up to a deadline with world.advance() and
 * look on both sides of it. Results are read back from the config store, the world's preferences
 * and its tool launches. Tests scroll a section into reach before they click, step or type.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Shell/AppNapControl.hpp"
#include "Kestrune/Shell/DockControl.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

// The Advanced tab's "Fine tuning", "macOS tweaks", "Performance",
// "Diagnostics" and "Experimental" sections: what each row shows of the
// configuration, what it writes or hands to its hook, and when the Dock's
// timings are applied on the virtual clock.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;
using Glide = GeneralSettingsView::GlideSelection;
using GlideItem = GeneralSettingsView::GlideItem;

// Prefix of the rows' view ids. It is a plain pointer, so it joins directly with a std::string id,
// but with a literal it must first be wrapped as std::string(tuning).
constexpr const char* tuning = "settings.advanced.";
constexpr const char* dockDomain = "com.apple.dock";
// Gives the shortcut preset an explicit base of its own, so a gesture row that shows the follow
// item does so while there is a concrete base to follow.
constexpr const char* tuningPresetWritten =
    "config-version = 1\n[keybindings]\npreset-base = \"option\"\npreset-layout = \"home-row\"\n";

// Hooks that do what the application's do with the keys these rows read,
// and say what they were handed.
struct TuningScene : testing::SettingsWindowScene {
    // What the hooks were handed, in call order, as the hook's name, a space and the value, for
    // example "appNapToggle false".
    std::vector<std::string> calls;
    AppNapControl appNap;
    std::unique_ptr<Settings> settings;

    // The hooks get this before calls, appNap and settings exist, since the base class is built
    // first. They only keep the pointer, so none of them may run until the base constructor has
    // returned.
    explicit TuningScene(const std::string& config = "", Tab tab = Tab::advanced)
        : SettingsWindowScene({}, {}, config, recordingHooks(this)) {
        // The first apply stands in for the one at application start: it begins the activity that
        // the performance test finds already held, before anyone touches the switch. It must come
        // after settings is built, because apply reads through it.
        run([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(),
                                                  host->defaults().userDefaults().standard());
            appNap.apply(*settings, host->processInfo());
            return true;
        });
        show(tab);
    }
    // Static because it runs while the object is still under construction and so must not use a
    // member itself; the lambdas reach the scene later through the captured pointer.
    static PreferenceHooks recordingHooks(TuningScene* scene) {
        PreferenceHooks hooks;
        hooks.edgeWarpDelay = [scene](double seconds) { 
            // %g keeps six significant digits, so a sum such as 0.35 + 0.05 is recorded as 0.4
            // whatever its last bits are. The longest such text is well under 32 characters.
            char text[32];
            std::snprintf(text, sizeof text, "%g", seconds);
            scene->calls.push_back(std::string("edgeWarpDelay ") + text);
         };
        // An empty optional means no base of its own and is recorded as "none", which keeps it
        // apart from the token of any real base.
        hooks.chordScrollBaseSet = [scene](std::optional<ChordModifierBase> base) {
            scene->calls.push_back("chordScrollBaseSet " + (base ? std::string(toString(*base)) : std::string("none")));
        };
        // The key is written before apply runs, because apply reads settings, which sits on the
        // same store. In the other order it would act on the previous value and the activity would
        // lag one click behind the switch.
        hooks.appNapToggle = [scene](bool on) {
            scene->calls.push_back(std::string("appNapToggle ") + (on ? "true" : "false"));
            scene->store().set("system.prevent-app-nap", JSONValue(on));
            scene->appNap.apply(*scene->settings, scene->host->processInfo());
        };
        hooks.computerUseCompatibilityToggle = [scene](bool on) {
            scene->calls.push_back(std::string("computerUseCompatibilityToggle ") + (on ? "true" : "false"));
            scene->store().set("system.computer-use-compatibility", JSONValue(on));
        };
        hooks.exportDiagnostics = [scene] { scene->calls.push_back("exportDiagnostics"); };
        return hooks;
    }
    ConfigStore& store() { return *context->sharedConfigStore(); }
    GeneralSettingsView& pane() { return rootView().generalPane(); }
    // The probe also gets the window's focus chain, because typeInto clicks a field and then sends
    // keys that have to reach whatever holds the focus.
    ViewProbe keyed() {
        ViewWindowHost& window = controller->hosting();
        return ViewProbe(window.view(), &window.focusChain());
    }
    /// The key's value and whether it is set explicitly, read with the clock where it is.
    std::pair<JSONValue, bool> setting(const std::string& key) {
        // A failed lookup leaves a null value and false. A reply for a key that is not written
        // down carries false too, so callers test the second member to tell a default from a
        // stored value.
        std::pair<JSONValue, bool> read{JSONValue(), false};
        post([&] {
            if (auto reply = store().value(key)) read = {reply->value, reply->explicit_};
        });
        return read;
    }
    // Gives nothing unless the key is explicit, so a default can never pass for a number the row
    // has written.
    std::optional<double> number(const std::string& key) {
        const auto [value, explicitly] = setting(key);
        return explicitly ? value.doubleValue() : std::nullopt;
    }
    std::string value(const std::string& id) {
        return run([&] { return probe().value(tuning + id); });
    }
    bool has(const std::string& id) {
        return run([&] { return probe().byID(tuning + id) != nullptr; });
    }
    /// Brings the section to the top, so the pointer reaches its rows.
    void scrollTo(const std::string& section) {
        run([&] {
            pane().scrollTo(tuning + section);
            return true;
        });
    }
    /// On the lane with only the work due now: the clock stays.
    template <class F>
    void now(F fn) {
        // The callback gets a fresh probe inside the posted work, so it sees the view as it is at
        // that moment. No time passes, and a pending delay such as the Dock's 0.3 s keeps running
        // from where it was.
        post([&] { fn(keyed()); });
    }
    void click(const std::string& id) {
        now([&](ViewProbe p) { EXPECT_TRUE(p.click(tuning + id)) << id; });
    }
    // The tag is the item's value as the picker holds it: an enum's number for the scopes and
    // bases, a position for the glide items.
    void select(const std::string& id, std::int64_t tag) {
        now([&](ViewProbe p) { EXPECT_TRUE(p.select(tuning + id, tag)) << id; });
    }
    // A direction of 1 is one step up and -1 one step down; how much that changes is the row's own
    // business.
    void step(const std::string& id, int direction) {
        now([&](ViewProbe p) { EXPECT_TRUE(p.step(tuning + id, direction)) << id; });
    }
    /// Clicks the field, replaces its text and presses Return.
    void typeInto(const std::string& id, const std::string& text) {
        now([&](ViewProbe p) {
            EXPECT_TRUE(p.click(tuning + id)) << id;
            // The count is fixed, so a text longer than twelve characters would keep a remainder
            // in front of what is typed next. The fields here hold short texts such as 1.5 or 3.5,
            // and the surplus presses find nothing left to erase.
            for (int i = 0; i < 12; ++i) p.press(51);
            EXPECT_TRUE(p.type(text));
            EXPECT_TRUE(p.pressReturn());
        });
    }
    // A restart is a launched tool whose first argument is "Dock". The tool's path is returned, so
    // a test can check both how often it ran and that it was killall. The empty check has to come
    // first, since front() on no arguments is undefined.
    std::vector<std::string> dockRestarts() const {
        std::vector<std::string> out;
        for (const auto& launch : world.state().system.toolLaunches)
            if (!launch.arguments.empty() && launch.arguments.front() == "Dock") out.push_back(launch.path);
        return out;
    }
    // Reads what the Dock itself would find. A missing domain and a missing key both give an empty
    // optional, which compares unequal to any expected PlistValue and so fails the test instead of
    // crashing it.
    std::optional<PlistValue> dock(const std::string& key) const {
        const auto domain = world.state().preferences.find(dockDomain);
        if (domain == world.state().preferences.end()) return std::nullopt;
        const auto found = domain->second.find(key);
        return found == domain->second.end() ? std::nullopt : std::optional<PlistValue>(found->second);
    }
    /// Journal entries of the process that name the Dock's domain.
    int dockAccesses() const {
        int count = 0;
        // The comparison adds 1 or 0, so an entry that names the domain twice still counts once.
        for (const auto& entry : world.journal().entries(host->pid()))
            count += entry.text().find(dockDomain) != std::string::npos;
        return count;
    }
};

// Joins the titles in menu order, so one string comparison checks their number, order and wording
// together, as in "Fast|Normal|Slow".
std::string glideTitles(const Glide& glide) {
    std::string out;
    for (const GlideItem& item : glide.items) out += (out.empty() ? "" : "|") + item.title;
    return out;
}

TEST(FineTuningSection, TheGlideSelectionClampsMatchesAPresetOrAddsItsOwnItem) {
    const double inf = std::numeric_limits<double>::infinity();
    // The stored value is held to 0.05 up to 0.6, so 2 becomes 0.6 and -3 becomes 0.05. Infinity
    // is clamped like any large number, while NaN falls back to the default 0.22. A value within
    // about a billionth of a preset counts as that preset: 0.35 + 5e-10 selects Slow, but 0.35 +
    // 2e-9 gets an item of its own, whose title still rounds to 0.35 s.
    const struct {
        std::optional<double> stored;
        double selected;
        const char* titles;
    } cases[] = {
        {std::nullopt, 0.22, "Fast|Normal|Slow"},
        {0.2, 0.2, "Fast|Normal|Slow|Custom (0.20 s)"},
        {2, 0.6, "Fast|Normal|Slow|Custom (0.60 s)"},
        {0.01, 0.05, "Fast|Normal|Slow|Custom (0.05 s)"},
        {0.05, 0.05, "Fast|Normal|Slow|Custom (0.05 s)"},
        {-3, 0.05, "Fast|Normal|Slow|Custom (0.05 s)"},
        {0.12, 0.12, "Fast|Normal|Slow"},
        {0.35 + 5e-10, 0.35, "Fast|Normal|Slow"},
        {0.35 + 2e-9, 0.35 + 2e-9, "Fast|Normal|Slow|Custom (0.35 s)"},
        {0.6, 0.6, "Fast|Normal|Slow|Custom (0.60 s)"},
        {inf, 0.6, "Fast|Normal|Slow|Custom (0.60 s)"},
        {std::nan(""), 0.22, "Fast|Normal|Slow"},
    };
    for (const auto& c : cases) {
        const Glide glide = GeneralSettingsView::glideSelection(c.stored);
        // Compared exactly on purpose: a value close to a preset must turn into the preset's own
        // number, or no item would equal the selection in the count below.
        EXPECT_EQ(glide.selected, c.selected) << c.stored.value_or(-1);
        EXPECT_EQ(glideTitles(glide), c.titles) << c.stored.value_or(-1);
        // Exactly one item carries the selection.
        EXPECT_EQ(std::count_if(glide.items.begin(), glide.items.end(),
                                [&](const GlideItem& item) { return item.seconds == glide.selected; }),
                  1);
    }
}

TEST(FineTuningSection, TheGestureKeysAndTheWriteClamps) {
    // The order is the menu's order, and the empty base marks the follow item. The titles are
    // spelled as UTF-8 bytes because they contain the modifier symbols.
    const std::vector<GeneralSettingsView::GestureKeysItem> items{
        {"Follow shortcut style", std::nullopt},
        {"Option (\xE2\x8C\xA5)", ChordModifierBase::option},
        {"Command + Option (\xE2\x8C\xA5\xE2\x8C\x98)", ChordModifierBase::commandOption},
        {"Hyper (\xE2\x8C\x83\xE2\x8C\xA5\xE2\x8C\x98)", ChordModifierBase::hyper}};
    EXPECT_EQ(GeneralSettingsView::gestureKeysItems(), items);

    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // The same input goes through both clamps. The multiplier is only kept from going below 0, so
    // 500 passes, while the band is held to 4 up to 200. Infinity is not clamped to the upper end
    // here: like NaN it gives the defaults, 1.5 and 30.
    const struct {
        double entered, multiplier, band;
    } clamps[] = {{-2, 0, 4}, {0, 0, 4}, {2.5, 2.5, 4}, {7.5, 7.5, 7.5}, {500, 500, 200},
                  {nan, 1.5, 30}, {inf, 1.5, 30}, {-inf, 1.5, 30}};
    for (const auto& c : clamps) {
        EXPECT_EQ(GeneralSettingsView::edgeScrollMultiplierWritten(c.entered), c.multiplier) << c.entered;
        EXPECT_EQ(GeneralSettingsView::edgeScrollBandWritten(c.entered), c.band) << c.entered;
    }
}

TEST(FineTuningSection, TheGestureKeysPickerFollowsWithoutWritingFollow) {
    // With the preset's base written down, an unset base follows it.
    for (const char* stored : {"", "base = \"follow\"\n", "base = \"meta\"\n"}) {
        // The token "meta" is no known base, so it must read like "follow" and not leave the
        // picker without a selection.
        TuningScene scene(std::string(tuningPresetWritten) + "[mouse.chord-scroll]\n" + stored);
        EXPECT_EQ(scene.value("gestureKeys"), "Follow shortcut style") << stored;
    }
    TuningScene scene("config-version = 1\n[mouse.chord-scroll]\nbase = \"hyper\"\n");
    EXPECT_EQ(scene.value("gestureKeys"), "Hyper (\xE2\x8C\x83\xE2\x8C\xA5\xE2\x8C\x98)");
    EXPECT_EQ(scene.run([&] {
        return scene.probe().text(std::string(tuning) + "gestureKeys.caption");
    }), "Which modifier keys the hold-and-scroll gesture uses. Following your shortcut style is the default.");
    // Choosing the item already shown is accepted by the picker but must not reach the hook, or a
    // needless write would follow.
    scene.select("gestureKeys", static_cast<std::int64_t>(ChordModifierBase::hyper));
    EXPECT_TRUE(scene.calls.empty()) << "the item chosen already";
    // Tag -1 is the follow item. It reaches the hook as an empty optional and not as a "follow"
    // token, while a real base uses the enum's number as its tag.
    scene.select("gestureKeys", -1);
    scene.select("gestureKeys", static_cast<std::int64_t>(ChordModifierBase::option));
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"chordScrollBaseSet none", "chordScrollBaseSet option"}));
}

TEST(FineTuningSection, TheNumberRowsReadClampAndWrite) {
    // The band lies above the slider's top of 200, and the delay is an integer where the row
    // expects seconds with a fraction.
    TuningScene scene("config-version = 1\n[mouse.edge-scroll]\nband = 500\n[mouse.edge-warp]\ndelay = 1\n");
    EXPECT_EQ(scene.value("edgeScrollBand.slider"), "200 px") << "a stored 500 pins the slider";
    EXPECT_EQ(scene.run([&] { return scene.probe().text(std::string(tuning) + "warpDelay.value"); }), "1.00 s")
        << "an integer read as seconds";
    EXPECT_EQ(scene.value("edgeScrollMultiplier.field"), "1.5");

    scene.scrollTo("fineTuning");
    // Out of range is corrected here, not refused: -2 is stored as 0. The Dock's delay field
    // treats a negative number differently and drops it.
    scene.typeInto("edgeScrollMultiplier.field", "-2");
    EXPECT_EQ(scene.number("mouse.edge-scroll.multiplier"), 0.0);
    scene.typeInto("edgeScrollMultiplier.field", "2.75");
    EXPECT_EQ(scene.number("mouse.edge-scroll.multiplier"), 2.75);

    // The step starts from the pinned 200 the slider shows, not from the stored 500, so one
    // decrement stores 199 and not 499.
    scene.run([&] {
        EXPECT_TRUE(scene.controller->hosting().view().performAccessibilityAction(std::string(tuning) + "edgeScrollBand.slider",
                                                                                 "decrement"));
        return true;
    });
    EXPECT_EQ(scene.number("mouse.edge-scroll.band"), 199.0);

    // A stored 0.35 is not set: the stepper hands every step to the hook.
    TuningScene unset;
    unset.scrollTo("fineTuning");
    // The hook here only records and stores nothing, so both steps start from 0.35: up gives 0.4
    // and down gives 0.3. Had the first step been kept, the second would have led back to 0.35.
    unset.step("warpDelay.stepper", 1);
    unset.step("warpDelay.stepper", -1);
    EXPECT_EQ(unset.calls, (std::vector<std::string>{"edgeWarpDelay 0.4", "edgeWarpDelay 0.3"}));
    // These rows must not count as settings changes, unlike the automatic naming switch further
    // down, which raises this counter with each click.
    EXPECT_EQ(unset.settingsChanges, 0);
    EXPECT_EQ(scene.settingsChanges, 0);
}

TEST(FineTuningSection, TheScopePickersWriteTheirTokens) {
    TuningScene scene;
    EXPECT_EQ(scene.value("minimizeScope.picker"), "All displays");
    EXPECT_EQ(scene.value("enableScope.picker"), "This display");
    EXPECT_EQ(scene.run([&] { return scene.probe().text(std::string(tuning) + "minimizeScope.help"); }),
              "Whether the minimap's collapse button collapses its own display or every minimap.");
    EXPECT_EQ(scene.run([&] { return scene.probe().text(std::string(tuning) + "enableScope.help"); }),
              "Whether the Toggle Minimap shortcut turns the focused display's minimap on or off, or every display's.");
    // Each picker is moved to the opposite of its default, so a write is certain, and the two
    // defaults differ. The stored tokens are checked as text because the file uses "per-monitor",
    // not the enum's name.
    scene.select("minimizeScope.picker", static_cast<std::int64_t>(MinimapScope::perMonitor));
    scene.select("enableScope.picker", static_cast<std::int64_t>(MinimapScope::all));
    EXPECT_EQ(scene.setting("minimap.minimize-scope").first, JSONValue("per-monitor"));
    EXPECT_EQ(scene.setting("minimap.enable-scope").first, JSONValue("all"));
    EXPECT_EQ(scene.settingsChanges, 0);
}

TEST(FineTuningSection, ThePreviewHoverDelayWritesOnlyAwayFromWhatIsStored) {
    TuningScene scene;
    scene.scrollTo("fineTuning");
    EXPECT_EQ(scene.run([&] { return scene.probe().text(std::string(tuning) + "previewHoverDelay.value"); }), "0.5 s");
    // The mirror moved to 0.5 while the key is unset: nothing.
    scene.run([&] {
        // Sets only the pane's copy and leaves the store alone. One step of 0.1 then brings the
        // copy back to 0.5, the value in force anyway, so nothing may be written and the key must
        // stay unset.
        scene.pane().windowPreviewHoverDelay = 0.4;
        return true;
    });
    scene.step("previewHoverDelay.stepper", 1);
    EXPECT_FALSE(scene.setting("previews.hover-delay").second);
    scene.step("previewHoverDelay.stepper", 1);
    EXPECT_EQ(scene.number("previews.hover-delay"), 0.6);
    // The same 0.5 as before, but now it differs from the stored 0.6, so it has to be written.
    scene.step("previewHoverDelay.stepper", -1);
    EXPECT_EQ(scene.number("previews.hover-delay"), 0.5) << "the key is set now";

    // Twenty steps from 0 land on 2 exactly; a twenty-first does nothing.
    TuningScene zero("config-version = 1\n[previews]\nhover-delay = 0\n");
    zero.scrollTo("fineTuning");
    // Adding 0.1 again and again drifts (ten additions give 0.9999999999999999), so each step has
    // to be rounded for twenty of them to reach exactly 2. The last step is still accepted by the
    // stepper but changes nothing at the upper limit.
    for (int i = 0; i < 21; ++i) zero.step("previewHoverDelay.stepper", 1);
    EXPECT_EQ(zero.number("previews.hover-delay"), 2.0);
    EXPECT_EQ(zero.run([&] { return zero.probe().text(std::string(tuning) + "previewHoverDelay.value"); }), "2.0 s");
    EXPECT_EQ(zero.settingsChanges, 0);
}

TEST(FineTuningSection, TheGlideSpeedRowFollowsTheStoredValueAndTheAnimation) {
    TuningScene scene("config-version = 1\n[scrolling]\nnavigation-animation = \"glide\"\nnavigation-animation-seconds = 2\n");
    EXPECT_EQ(scene.value("glideSpeed"), "Custom (0.60 s)");
    EXPECT_TRUE(scene.run([&] { return scene.probe().enabled(std::string(tuning) + "glideSpeed"); }));
    // Taken before the custom item is chosen again. That item shows 0.60 s for a stored 2, and
    // choosing it must not replace the 2 with the clamped number. The second of clock time after
    // it lets a delayed save land, so a wrong write would show in the comparison.
    const std::string file = scene.configFile();
    scene.select("glideSpeed", 3);
    scene.world.advance(1);
    EXPECT_EQ(scene.configFile(), file) << "the item chosen already";
    // The tags count the items from 0, so 2 is Slow with 0.35 s and 3 was the custom item behind
    // the presets.
    scene.select("glideSpeed", 2);
    EXPECT_EQ(scene.number("scrolling.navigation-animation-seconds"), 0.35);
    // An empty run gives the window a turn after the write, before the picker is read again.
    scene.run([&] { return true; });
    EXPECT_EQ(scene.value("glideSpeed"), "Slow");
    EXPECT_FALSE(scene.has("glideSpeed.option.3")) << "the custom item is gone";
    EXPECT_EQ(scene.settingsChanges, 0);

    // Not explicitly gliding: dimmed and deaf.
    for (const char* animation : {"", "navigation-animation = \"instant\"\n", "navigation-animation = \"GLIDE\"\n"}) {
        TuningScene off(std::string("config-version = 1\n[scrolling]\n") + animation);
        off.run([&] {
            const PlacedNode* cell = off.probe().byID(std::string(tuning) + "glideSpeed.cell");
            EXPECT_TRUE(cell && cell->node->opacity == 0.4) << animation;
            EXPECT_FALSE(off.probe().enabled(std::string(tuning) + "glideSpeed"));
            // Dimming alone is not enough: a disabled picker must also refuse the action that
            // assistive software would send, and the key must remain unset afterwards.
            EXPECT_FALSE(off.controller->hosting().view().performAccessibilityAction(std::string(tuning) + "glideSpeed",
                                                                                    "select:0"));
            return true;
        });
        EXPECT_FALSE(off.setting("scrolling.navigation-animation-seconds").second);
    }
}

TEST(FineTuningSection, ThePictureWithACustomGlide) {
    // 0.2 matches no preset, so the picture includes the extra item Custom (0.20 s).
    TuningScene scene("config-version = 1\n[scrolling]\nnavigation-animation = \"glide\"\nnavigation-animation-seconds = 0.2\n");
    scene.scrollTo("fineTuning");
    scene.run([&] {
        // The surface takes the size of the window's content, so a change to the window's size
        // changes the picture as well.
        ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 2);
        scene.controller->hosting().view().render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) /
                                      "tests/Kestrune/Preferences/golden/settings-advanced-fine-tuning.png");
        return true;
    });
}

// ---- The Dock reveal delay, on the virtual clock.

TEST(DockRevealDelay, ADragAppliesOnceAfterTheRelease) {
    TuningScene scene("config-version = 1\n[system]\ndock-reveal-delay = 0.5\n");
    scene.world.state().preferences[dockDomain] = {{"autohide-delay", PlistValue(0.7)}};
    scene.scrollTo("macOSTweaks");
    // Taken after the window is built and scrolled, so only accesses caused by the drag can raise
    // the count.
    const int before = scene.dockAccesses();
    std::vector<double> fractions;
    // The fractions run from 0.25 to 0.75 in 21 positions. On a track of 0 to 2 seconds that is
    // 0.5, the stored value, up to 1.5.
    for (int i = 0; i <= 20; ++i) fractions.push_back(0.25 + 0.025 * i);
    std::vector<double> written;
    scene.now([&](ViewProbe p) { EXPECT_TRUE(p.dragSlider(std::string(tuning) + "dockDelay.slider", fractions)); });
    // The configuration is written straight away, and moving the slider also turns instant-dock
    // on. Only the Dock's own preferences and its restart wait.
    EXPECT_EQ(scene.number("system.dock-reveal-delay"), 1.5);
    EXPECT_EQ(scene.setting("system.instant-dock").first, JSONValue(true));
    scene.world.advance(0.29);
    EXPECT_EQ(scene.dockAccesses(), before) << "nothing before 0.3 s";
    EXPECT_TRUE(scene.dockRestarts().empty());
    // 0.29 + 0.02 = 0.31 s after the release, just past the 0.3 s wait. The time modifier of 0 is
    // what removes the hide and show animation.
    scene.world.advance(0.02);
    EXPECT_EQ(scene.dock("autohide-delay"), PlistValue(1.5));
    EXPECT_EQ(scene.dock("autohide-time-modifier"), PlistValue(0.0));
    EXPECT_EQ(scene.dockRestarts(), std::vector<std::string>{"/usr/bin/killall"});
    // A long further wait shows that no position of the drag left a timer of its own behind; each
    // would restart the Dock once more.
    scene.world.advance(5);
    EXPECT_EQ(scene.dockRestarts().size(), 1u);
}

TEST(DockRevealDelay, ClicksWithoutADragApplyOnce0_3sAfterTheLast) {
    TuningScene scene;
    // The domain exists but is empty, so the Dock has no delay of its own to begin with.
    scene.world.state().preferences[dockDomain] = {};
    scene.scrollTo("macOSTweaks");
    scene.now([&](ViewProbe p) { EXPECT_TRUE(p.click(std::string(tuning) + "dockDelay.slider")); });
    EXPECT_EQ(scene.number("system.dock-reveal-delay"), 1.0) << "the middle of the track";
    scene.world.advance(0.2);
    EXPECT_TRUE(scene.dockRestarts().empty());
    scene.now([&](ViewProbe p) { EXPECT_TRUE(p.click(std::string(tuning) + "dockDelay.slider")); });
    // Calls the pane directly to give a value other than the middle of the track, at the same
    // instant as the second click.
    scene.post([&] { scene.pane().dockDelayChanged(0.25); });
    // This reaches 0.49 s after the first click but only 0.29 s after the last value. A wait that
    // was not restarted would have ended at 0.3 s and applied 1.0.
    scene.world.advance(0.29);
    EXPECT_TRUE(scene.dockRestarts().empty()) << "the second value restarted the wait";
    scene.world.advance(0.02);
    EXPECT_EQ(scene.dock("autohide-delay"), PlistValue(0.25));
    EXPECT_EQ(scene.dockRestarts().size(), 1u);
}

TEST(DockRevealDelay, ATypedDelayAppliesAtOnceAndABadOneWritesNothing) {
    TuningScene scene;
    // The Dock's own delay from before any change. The restore step at the end has to bring back
    // exactly this 0.7.
    scene.world.state().preferences[dockDomain] = {{"autohide-delay", PlistValue(0.7)}};
    EXPECT_EQ(scene.value("dockDelay.slider"), "0");
    EXPECT_EQ(scene.value("dockDelay.field"), "0");
    EXPECT_FALSE(scene.has("restoreDock"));
    scene.run([&] {
        const PlacedNode* field = scene.probe().byID(std::string(tuning) + "dockDelay.field");
        EXPECT_TRUE(field && field->node->accessibility.label == "Custom Dock reveal delay in seconds");
        return true;
    });
    scene.scrollTo("macOSTweaks");
    scene.typeInto("dockDelay.field", "3.5");
    EXPECT_EQ(scene.number("system.dock-reveal-delay"), 3.5);
    EXPECT_EQ(scene.setting("system.instant-dock").first, JSONValue(true));
    // Read without advancing the clock: Return ends the input, so there is no wait as there is for
    // the slider.
    EXPECT_EQ(scene.dock("autohide-delay"), PlistValue(3.5)) << "at once, the clock where it was";
    EXPECT_EQ(scene.dockRestarts().size(), 1u);
    scene.run([&] { return true; });
    // The typed 3.5 lies beyond the slider's range. The slider rests at its upper end while the
    // field shows the true value.
    EXPECT_EQ(scene.value("dockDelay.slider"), "2");
    EXPECT_EQ(scene.value("dockDelay.field"), "3.5");
    EXPECT_TRUE(scene.has("restoreDock"));

    // A negative number and a text that is no number are refused whole: nothing is clamped to 0,
    // the field goes back to 3.5 and the Dock is not restarted again.
    for (const char* bad : {"-1", "abc"}) {
        scene.typeInto("dockDelay.field", bad);
        EXPECT_EQ(scene.number("system.dock-reveal-delay"), 3.5) << bad;
        EXPECT_EQ(scene.value("dockDelay.field"), "3.5") << bad;
    }
    EXPECT_EQ(scene.dockRestarts().size(), 1u);

    // Restore: off, the delay kept, the Dock's own value back, the button gone.
    scene.now([&](ViewProbe p) { EXPECT_TRUE(p.click(std::string(tuning) + "restoreDock")); });
    EXPECT_EQ(scene.setting("system.instant-dock").first, JSONValue(false));
    EXPECT_EQ(scene.number("system.dock-reveal-delay"), 3.5);
    EXPECT_EQ(scene.dock("autohide-delay"), PlistValue(0.7));
    EXPECT_EQ(scene.dockRestarts().size(), 2u);
    scene.run([&] { return true; });
    EXPECT_FALSE(scene.has("restoreDock"));
}

TEST(DockRevealDelay, TheRestoreButtonNeedsAnExplicitTrue) {
    // Only the Boolean true counts. The quoted "true" and the number 1 are not converted, so the
    // button stays hidden for both.
    const struct {
        const char* instant;
        bool shown;
    } cases[] = {{"", false}, {"instant-dock = false\n", false}, {"instant-dock = \"true\"\n", false},
                 {"instant-dock = 1\n", false}, {"instant-dock = true\n", true}};
    for (const auto& c : cases) {
        TuningScene scene(std::string("config-version = 1\n[system]\n") + c.instant);
        EXPECT_EQ(scene.has("restoreDock"), c.shown) << c.instant;
    }
    TuningScene scene("config-version = 1\n[system]\ninstant-dock = true\ndock-reveal-delay = 1.25\n");
    EXPECT_EQ(scene.value("dockDelay.slider"), "1.25");
    EXPECT_EQ(scene.run([&] { return scene.probe().text(std::string(tuning) + "dockDelay.help"); }),
              "Removes the Dock's hide/show animation and waits this long before revealing an auto-hidden Dock. 0 "
              "seconds reveals immediately. The slider goes up to 2 seconds; type a custom delay above that. Briefly "
              "restarts the Dock to apply.");
}

TEST(DockRevealDelay, ThePictureWithTheRestoreButton) {
    // A delay of 3.5 puts the slider at its end with a larger number in the field, and the
    // explicit true brings the button into the picture.
    TuningScene scene("config-version = 1\n[system]\ninstant-dock = true\ndock-reveal-delay = 3.5\n");
    scene.scrollTo("macOSTweaks");
    scene.run([&] {
        ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 2);
        scene.controller->hosting().view().render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) /
                                      "tests/Kestrune/Preferences/golden/settings-advanced-macos-tweaks.png");
        return true;
    });
}

// ---- Performance, Diagnostics and Experimental.

TEST(PerformanceSection, TheSwitchesShowWhatTheHooksStore) {
    TuningScene scene;
    EXPECT_EQ(scene.value("preventAppNap"), "1");
    EXPECT_EQ(scene.value("computerUseCompatibility"), "1");
    const auto activities = [&] { return scene.world.activitiesOf(scene.host->pid()); };
    // ASSERT stops the test here, as the steps below make sense only if the scene's constructor
    // has already begun one activity.
    ASSERT_EQ(activities().size(), 1u);
    scene.scrollTo("performance");
    scene.click("preventAppNap");
    EXPECT_TRUE(activities().empty()) << "off ends the held activity";
    EXPECT_EQ(scene.setting("system.prevent-app-nap").first, JSONValue(false));
    scene.run([&] { return true; });
    EXPECT_EQ(scene.value("preventAppNap"), "0");
    scene.click("preventAppNap");
    // ASSERT again, because the next two lines index the first activity and would read past the
    // end of an empty list.
    ASSERT_EQ(activities().size(), 1u) << "on again begins a new one";
    EXPECT_EQ(activities()[0].reason, "Kestrune responsiveness");
    EXPECT_EQ(activities()[0].options, AppNapControl::activityOptions);

    scene.click("computerUseCompatibility");
    scene.run([&] { return true; });
    EXPECT_EQ(scene.value("computerUseCompatibility"), "0");
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"appNapToggle false", "appNapToggle true",
                                                     "computerUseCompatibilityToggle false"}));

    // A key that is not a Boolean shows on.
    TuningScene odd("config-version = 1\n[system]\nprevent-app-nap = \"no\"\ncomputer-use-compatibility = false\n");
    EXPECT_EQ(odd.value("preventAppNap"), "1");
    EXPECT_EQ(odd.value("computerUseCompatibility"), "0");
}

TEST(PerformanceSection, ExportDiagnosticsOnlyCallsItsHook) {
    TuningScene scene;
    // The file as it was before the click. The row must leave the work to its hook and not touch
    // the configuration at all.
    const std::string before = scene.configFile();
    scene.scrollTo("diagnostics");
    scene.click("exportDiagnostics");
    EXPECT_EQ(scene.calls, std::vector<std::string>{"exportDiagnostics"});
    EXPECT_EQ(scene.configFile(), before);
    EXPECT_EQ(scene.settingsChanges, 0);
}

TEST(ExperimentalSection, TheOnDeviceModelSwitchWaitsForAutomaticNames) {
    // The stored false differs from the default, so the switch can be seen to keep its own value
    // while it is disabled.
    TuningScene scene("config-version = 1\n[desktops]\nauto-name-llm = false\n");
    const std::string id = std::string(tuning) + "autoNameUsesLLM";
    scene.run([&] {
        EXPECT_EQ(scene.probe().value(id), "0") << "its stored value";
        EXPECT_FALSE(scene.probe().enabled(id));
        const PlacedNode* row = scene.probe().byID(id);
        EXPECT_TRUE(row && row->node->opacity == 0.4);
        EXPECT_FALSE(scene.controller->hosting().view().performAccessibilityAction(id, "toggle"));
        return true;
    });
    scene.run([&] {
        // Changes the pane's copy and announces it, without writing the key. The dependent switch
        // must follow what the pane holds now, and settingsChanges stays 0.
        scene.pane().autoNameDesktops = true;
        scene.pane().onStateChange();
        return true;
    });
    EXPECT_TRUE(scene.run([&] { return scene.probe().enabled(id); }));
    EXPECT_EQ(scene.value("autoNameUsesLLM"), "0") << "unchanged";
    EXPECT_EQ(scene.settingsChanges, 0);

    TuningScene unset("config-version = 1\n[desktops]\nauto-name = true\n");
    unset.scrollTo("experimental");
    // With its key unset the switch stands at on, so the first click writes false and the second
    // an explicit true. Each click counts as one settings change.
    unset.click("autoNameUsesLLM");
    EXPECT_EQ(unset.setting("desktops.auto-name-llm").first, JSONValue(false));
    EXPECT_EQ(unset.settingsChanges, 1);
    unset.click("autoNameUsesLLM");
    EXPECT_EQ(unset.setting("desktops.auto-name-llm").first, JSONValue(true));
    EXPECT_EQ(unset.settingsChanges, 2);
}

}  // namespace
}  // namespace kestrune
