/*
 * Checks the Limelight & Border tab from the text helpers up to the whole window. FocusScene
 * installs hooks that only count, so each test can compare what was stored with how often the
 * limelight or the border was told to reapply. perform() and drag() act on the view and then let
 * virtual time pass; text(), value() and setting() read afterwards. The first test needs no
 * window, since it calls the static formatting and clamping functions directly. The later ones
 * cover defaults, odd stored values, the accent colour and the colour panel.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

// The Limelight & Border tab: what each control shows by the reading rule,
// what it writes (clamped) and that the overlay's hook follows every write;
// the accent colour the border follows, the colour well and its panel.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;

constexpr const char* focusIDs = "settings.focus.";
// For input only: as an expected value it would fail every EXPECT_EQ, because NaN is not equal
// even to itself.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct FocusScene : testing::SettingsWindowScene {
    // Set to 0 only after the base class is built, so a hook call during that time would be lost.
    // The window is shown after that, and the tests that expect exactly one call rely on showing
    // it causing none.
    int limelightChanges = 0;
    int borderChanges = 0;

    explicit FocusScene(const std::string& config = "")
        : SettingsWindowScene({}, {}, config, countingHooks(this)) {
        show(Tab::focus);
    }
    // Static, as it runs before the scene is complete; the lambdas store the pointer and use it
    // only when a control writes.
    static PreferenceHooks countingHooks(FocusScene* scene) {
        PreferenceHooks hooks;
        hooks.onLimelightChanged = [scene] { ++scene->limelightChanges; };
        hooks.onBorderChanged = [scene] { ++scene->borderChanges; };
        return hooks;
    }
    bool has(const std::string& id) {
        return run([&] { return probe().byID(focusIDs + id) != nullptr; });
    }
    std::string value(const std::string& id) {
        return run([&] { return probe().value(focusIDs + id); });
    }
    std::string text(const std::string& id) {
        return run([&] { return probe().text(focusIDs + id); });
    }
    // The action is a name with an optional argument, such as "toggle" or "select:1". The 0.3 s
    // afterwards let the view catch up with the store before it is read.
    void perform(const std::string& id, const std::string& action) {
        run([&] {
            EXPECT_TRUE(controller->hosting().view().performAccessibilityAction(focusIDs + id, action)) << id;
            return true;
        });
        world.advance(0.3);
    }
    // The fractions are positions along the track from 0 to 1, visited in order, and the last one
    // is where the slider is released.
    void drag(const std::string& id, const std::vector<double>& fractions) {
        run([&] {
            EXPECT_TRUE(probe().dragSlider(focusIDs + id, fractions)) << id;
            return true;
        });
        world.advance(0.3);
    }
    // Null for a key that is not explicit, so a default on show is never mistaken for a write.
    JSONValue setting(const std::string& key) {
        return run([&] {
            auto reply = context->sharedConfigStore()->value(key);
            return reply && reply->explicit_ ? reply->value : JSONValue();
        });
    }
};

TEST(FocusPane, TheIntensityTextAndTheClampsOfWhatIsWritten) {
    // The text rounds to whole percent but does not clamp, so 0.456 gives 46% and 1.5 gives 150%.
    // A tiny negative must not come out as -0%, and NaN reads as 0%.
    const struct {
        double value;
        const char* text;
    } texts[] = {{0, "0%"}, {0.456, "46%"}, {1, "100%"}, {1.5, "150%"}, {-0.001, "0%"}, {0.005, "1%"}, {nan, "0%"}};
    for (const auto& c : texts) EXPECT_EQ(GeneralSettingsView::intensityText(c.value), c.text) << c.value;

    const struct {
        // A function pointer, so the three clamps share one table and one loop.
        double (*written)(double);
        double given;
        double stored;
    } clamps[] = {
        {&GeneralSettingsView::intensityWritten, 0.456, 0.46},  {&GeneralSettingsView::intensityWritten, 1.0, 1.0},
        {&GeneralSettingsView::intensityWritten, 1.2, 1.0},     {&GeneralSettingsView::intensityWritten, -0.3, 0},
        {&GeneralSettingsView::intensityWritten, nan, 0},       {&GeneralSettingsView::borderWidthWritten, 0.5, 1},
        {&GeneralSettingsView::borderWidthWritten, 25, 20},     {&GeneralSettingsView::borderWidthWritten, 8, 8},
        {&GeneralSettingsView::borderWidthWritten, nan, 1},     {&GeneralSettingsView::cornerRadiusWritten, -2, 0},
        {&GeneralSettingsView::cornerRadiusWritten, 45, 40},    {&GeneralSettingsView::cornerRadiusWritten, 12, 12},
    };
    // Intensity is rounded to hundredths and held to 0 up to 1, the width to 1 up to 20 and the
    // radius to 0 up to 40. NaN becomes the lower end, so a width can never be stored as 0.
    for (const auto& c : clamps) EXPECT_EQ(c.written(c.given), c.stored) << c.given;
}

TEST(FocusPane, WithoutLimelightKeysEveryControlShowsItsDefault) {
    FocusScene scene;
    EXPECT_EQ(scene.text("intensity.value"), "0%");
    EXPECT_EQ(scene.value("intensity"), "0 percent");
    EXPECT_EQ(scene.value("focusScope"), "Global");
    EXPECT_EQ(scene.value("keepBright"), "Window");
    // One display still gets its switch, titled with its row label.
    EXPECT_EQ(scene.value("display.A"), "1");
    scene.run([&] {
        // The A in the id is the same key the configuration uses in displays.A, while the label is
        // the readable title of the display.
        const PlacedNode* display = scene.probe().byID(std::string(focusIDs) + "display.A");
        EXPECT_TRUE(display && display->node->accessibility.label == "Display 1 \xE2\x80\x94 Landscape" &&
                    display->node->accessibility.hint == "Apply Limelight on this display.");
        const PlacedNode* intensity = scene.probe().byID(std::string(focusIDs) + "intensity");
        EXPECT_TRUE(intensity && intensity->node->accessibility.label == "Limelight intensity");
        // The sections are the deferred scroll's targets.
        EXPECT_TRUE(scene.probe().byID("limelight") && scene.probe().byID("border"));
        return true;
    });
    EXPECT_EQ(scene.text("limelightFooter"),
              "A window follows the display it belongs to. Its dimmed edge can still appear on a display you've "
              "excluded.");
    EXPECT_EQ(scene.value("border.enabled"), "0");
    // With the border off its style rows are not merely dimmed but absent from the view.
    EXPECT_FALSE(scene.has("border.thickness"));
    EXPECT_FALSE(scene.has("border.followsAccent"));
}

TEST(FocusPane, EachControlShowsItsKeyAsRead) {
    // Wrong kinds and unknown tokens fall back to the default: "half" shows 0% and "sideways"
    // shows Global. An integer 1 is a valid intensity and shows 100%.
    const struct {
        const char* config;
        const char* id;
        const char* shown;
    } cases[] = {
        {"[limelight]\nintensity = 1\n", "intensity.value", "100%"},
        {"[limelight]\nintensity = \"half\"\n", "intensity.value", "0%"},
        {"[limelight]\nfocus-scope = \"sideways\"\n", "focusScope", "Global"},
        {"[limelight]\nfocus-scope = \"per-monitor\"\n", "focusScope", "Per display"},
        {"[limelight]\nhighlight = \"app\"\n", "keepBright", "App"},
        {"[displays.A]\nlimelight-enabled = false\n", "display.A", "0"},
        {"[border]\nenabled = true\n", "border.thickness.value", "3"},
        {"[border]\nenabled = true\n", "border.radius.value", "10"},
        {"[border]\nenabled = true\ncorner-radius = 6\n", "border.radius.value", "6"},
        {"[border]\nenabled = \"yes\"\n", "border.enabled", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        FocusScene scene(std::string("config-version = 1\n") + c.config);
        // Ids ending in ".value" are plain text labels and are read as text; the others are
        // controls and are read by their accessibility value.
        EXPECT_EQ(std::string(c.id).ends_with(".value") ? scene.text(c.id) : scene.value(c.id), c.shown);
    }
}

// The file's loader refuses such values; one that reaches the configuration
// otherwise is shown as it is until the control moves.
TEST(FocusPane, AStoredValueOutOfRangeShowsAsReadUntilMoved) {
    FocusScene scene("config-version = 1\n[border]\nenabled = true\n");
    scene.run([&] {
        // Goes around the loader by changing the configuration in memory. limelight must be
        // created with emplace because the text has no such section, while border exists thanks to
        // its section and can be dereferenced. The refresh tick then makes the pane read again.
        KestruneConfig& config = scene.context->configStore().config;
        config.limelight.emplace().intensity = 1.5;
        config.border->width = 30;
        scene.controller->rootView().generalPane().bumpRefreshTick();
        return true;
    });
    scene.world.advance(0.3);
    EXPECT_EQ(scene.text("intensity.value"), "150%");
    EXPECT_EQ(scene.value("intensity"), "150 percent");
    EXPECT_EQ(scene.text("border.thickness.value"), "30");
    // Moving the control brings the value back into range: half the track stores 0.5, and the far
    // end of the thickness stores 20 in place of 30.
    scene.drag("intensity", {1, 0.5});
    EXPECT_EQ(scene.setting("limelight.intensity"), JSONValue(0.5));
    scene.drag("border.thickness", {1, 1});
    EXPECT_EQ(scene.setting("border.width"), JSONValue(20.0));
}

TEST(FocusPane, TheIntensitySliderWritesHundredthsAndEveryWriteReappliesTheLimelight) {
    FocusScene scene;
    scene.drag("intensity", {0, 0.456});
    EXPECT_EQ(scene.setting("limelight.intensity"), JSONValue(0.46));
    EXPECT_EQ(scene.text("intensity.value"), "46%");
    EXPECT_EQ(scene.value("intensity"), "46 percent");
    const int afterDrag = scene.limelightChanges;
    // A lower bound, since the drag has two positions and the release may write once more.
    EXPECT_GE(afterDrag, 2);

    scene.drag("intensity", {0.46, 1});
    EXPECT_EQ(scene.setting("limelight.intensity"), JSONValue(1.0));
    EXPECT_EQ(scene.text("intensity.value"), "100%");
    // The release writes the value the last move wrote: the store ignores it, the hook still runs.
    const int before = scene.limelightChanges;
    // At 100% there is no room to go up, so the stored value stays 1.0, yet the hook has to run
    // exactly once more.
    scene.perform("intensity", "increment");
    EXPECT_EQ(scene.setting("limelight.intensity"), JSONValue(1.0));
    EXPECT_EQ(scene.limelightChanges, before + 1);
}

TEST(FocusPane, ThePickersAndDisplaySwitchesWriteThenCallTheLimelightHook) {
    const struct {
        const char* id;
        const char* action;
        const char* key;
        JSONValue written;
    } cases[] = {
        {"focusScope", "select:1", "limelight.focus-scope", JSONValue("per-monitor")},
        {"focusScope", "select:0", "limelight.focus-scope", JSONValue("global")},
        {"keepBright", "select:1", "limelight.highlight", JSONValue("app")},
        {"keepBright", "select:0", "limelight.highlight", JSONValue("window")},
        {"display.A", "toggle", "displays.A.limelight-enabled", JSONValue(false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.action);
        // The scope starts with an unknown token, so select:0 has to write "global" although the
        // picker shows Global already. Likewise "window" is written out although it is the
        // default. The [future] section is there to check that a save leaves foreign keys alone.
        FocusScene scene("config-version = 1\n[limelight]\nfocus-scope = \"sideways\"\n[future]\nkept = 1\n");
        scene.perform(c.id, c.action);
        EXPECT_EQ(scene.setting(c.key), c.written);
        EXPECT_EQ(scene.limelightChanges, 1);
        EXPECT_EQ(scene.borderChanges, 0);
        // Leaves further time for the save, because the next line reads the file and not the
        // store.
        scene.world.advance(0.5);
        EXPECT_NE(scene.configFile().find("kept = 1"), std::string::npos) << "keys it does not know are kept";
    }
}

TEST(FocusPane, TheBorderSwitchShowsTheStyleBlockAndItsSlidersClampWhatTheyWrite) {
    FocusScene scene;
    scene.perform("border.enabled", "toggle");
    EXPECT_EQ(scene.setting("border.enabled"), JSONValue(true));
    EXPECT_EQ(scene.borderChanges, 1);
    EXPECT_EQ(scene.text("border.thickness.value"), "3");
    EXPECT_EQ(scene.value("border.followsAccent"), "1");
    // The colour row appears only when the border stops following the accent.
    EXPECT_FALSE(scene.has("border.color"));
    scene.run([&] {
        const PlacedNode* radius = scene.probe().byID(std::string(focusIDs) + "border.radius.title");
        EXPECT_TRUE(radius && radius->node->helpText ==
                                  "Corners are matched automatically when Screen Recording is allowed. This radius is "
                                  "used when sampling is unavailable.");
        return true;
    });

    // One step from the default 3 gives 4, and the drags after it end at the limits: 20 for the
    // width and 0 for the radius.
    scene.perform("border.thickness", "increment");
    EXPECT_EQ(scene.setting("border.width"), JSONValue(4.0));
    scene.drag("border.thickness", {0.2, 1});
    EXPECT_EQ(scene.setting("border.width"), JSONValue(20.0));
    scene.drag("border.radius", {0.5, 0});
    EXPECT_EQ(scene.setting("border.corner-radius"), JSONValue(0.0));
    // A lower bound, as one drag writes several times. The limelight's counter must stay at 0,
    // which shows that the two hooks are not mixed up.
    EXPECT_GE(scene.borderChanges, 5);
    EXPECT_EQ(scene.limelightChanges, 0);

    scene.perform("border.enabled", "toggle");
    EXPECT_EQ(scene.setting("border.enabled"), JSONValue(false));
    EXPECT_FALSE(scene.has("border.thickness"));
}

TEST(FocusPane, FollowingTheAccentReadsTheStoredColourAndTurningItWritesOrRemovesIt) {
    // Any text that is not empty counts as a chosen colour, even "#GG0000", which cannot be
    // parsed. The number 5 is no text, so the border still follows the accent.
    const struct {
        const char* color;
        const char* follows;
    } reads[] = {
        {"", "1"}, {"color = 5\n", "1"}, {"color = \"\"\n", "1"}, {"color = \"#GG0000\"\n", "0"},
        {"color = \"#F80\"\n", "0"},
    };
    for (const auto& c : reads) {
        SCOPED_TRACE(c.color);
        FocusScene scene(std::string("config-version = 1\n[border]\nenabled = true\n") + c.color);
        EXPECT_EQ(scene.value("border.followsAccent"), c.follows);
        EXPECT_EQ(scene.has("border.color"), std::string(c.follows) == "0");
    }

    // Off writes the accent of now and shows the colour row; on removes the key.
    FocusScene turned("config-version = 1\n[border]\nenabled = true\n");
    turned.perform("border.followsAccent", "toggle");
    EXPECT_EQ(turned.setting("border.color"), JSONValue("#007AFF"));
    EXPECT_TRUE(turned.has("border.color"));
    // Turning it on again has to remove the key: with the old colour still stored, the switch
    // would read as off.
    turned.perform("border.followsAccent", "toggle");
    EXPECT_NE(turned.setting("border.color"), JSONValue("#007AFF"));
    EXPECT_EQ(turned.value("border.followsAccent"), "1");
    EXPECT_FALSE(turned.has("border.color"));
    EXPECT_EQ(turned.borderChanges, 2);

    // On while unset: nothing is written.
    FocusScene unset("config-version = 1\n[border]\nenabled = true\n");
    // Lets any save from building the window land first, so a later difference in the file can
    // only come from the call below.
    unset.world.advance(0.5);
    const std::string before = unset.configFile();
    unset.run([&] {
        // Calls the setter directly, because a toggle would turn the switch off: with no colour
        // stored it is on already.
        unset.controller->rootView().generalPane().settings()->setBorderColorFollowsAccent(true);
        return true;
    });
    unset.world.advance(0.5);
    EXPECT_EQ(unset.configFile(), before);

    // Off writes the appearance's accent of that moment.
    FocusScene orange("config-version = 1\n[border]\nenabled = true\n");
    Appearance appearance;
    // Half of 255 is 127.5, which rounds up to 128, or 80 in hexadecimal, so this accent is stored
    // as #FF8000.
    appearance.accent = SRGBColor{1, 0.5, 0, 1};
    // The accent changes after the window is built, so a colour remembered from that time would
    // give #007AFF and fail.
    orange.run([&] {
        orange.world.setAppearance(appearance);
        return true;
    });
    orange.perform("border.followsAccent", "toggle");
    EXPECT_EQ(orange.setting("border.color"), JSONValue("#FF8000"));
}

TEST(FocusPane, TheColourWellRunsThePanelFromItsColourAndWritesTheChoiceOnce) {
    // 136/255 is 88 in hexadecimal, which gives #FF8800. An alpha of 0.5 adds a fourth pair, 80,
    // while an opaque colour is written without one. A NaN component becomes 00. Closing the panel
    // without a choice must leave even the unreadable stored text alone and must not call the
    // hook.
    const struct {
        const char* name;
        std::optional<SRGBColor> answer;
        JSONValue stored;
        int borderChanges;
    } cases[] = {
        {"opaque", SRGBColor{1, 136.0 / 255, 0, 1}, JSONValue("#FF8800"), 1},
        {"half transparent", SRGBColor{1, 136.0 / 255, 0, 0.5}, JSONValue("#FF880080"), 1},
        {"not a number", SRGBColor{nan, 0, 0, 1}, JSONValue("#000000"), 1},
        {"closed without a choice", std::nullopt, JSONValue("#GG0000"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FocusScene scene("config-version = 1\n[border]\nenabled = true\ncolor = \"#GG0000\"\n");
        // The answer has to be in place before the press, since the press runs the panel and takes
        // the answer at once.
        scene.world.scriptColorPanelAnswer(c.answer);
        scene.perform("border.color", "press");
        EXPECT_EQ(scene.setting("border.color"), c.stored);
        EXPECT_EQ(scene.borderChanges, c.borderChanges);
        // A colour that is no colour draws the accent, and the panel opens from it, opaque.
        std::vector<std::string> shown;
        for (const JournalEntry& entry : scene.world.journal().entries(scene.host->pid()))
            if (entry.method == "panel.runColorPanel") shown.push_back(entry.arguments.front().text());
        // Exactly one panel with one starting colour is expected. The inner quotes belong to the
        // journal's way of printing a text argument.
        EXPECT_EQ(shown, std::vector<std::string>{"\"#007AFF\""});
    }
}

TEST(FocusPane, ThePictureWithTheBorderAndItsColourRow) {
    // The stored colour turns following the accent off, which is what brings the colour row into
    // the picture.
    FocusScene scene("config-version = 1\n[limelight]\nintensity = 0.35\n[border]\nenabled = true\ncolor = "
                     "\"#FF8800\"\nwidth = 4\n");
    scene.run([&] {
        ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 2);
        scene.controller->hosting().view().render(surface);
        expectLikeGolden(surface,
                         std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden/settings-focus.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
