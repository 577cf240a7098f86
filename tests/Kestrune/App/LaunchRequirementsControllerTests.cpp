/*
 * The tests set up a simulated Mac, have the controller evaluate it, and compare both the unmet
 * requirements and the one-line summary of what was read. A scenario fixes the system version, the
 * trust and the available window server symbols at launch, while preferences and the session's
 * mode can still be altered in the World before an evaluation. The recorded notice lives in the
 * user defaults and decides whether the version is reported again. The last test covers the notice
 * itself, from its record to the alert.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/Shell/LaunchRequirementsController.hpp"

#include <gtest/gtest.h>

// The launch requirements read from the simulated Mac: the Spaces setting, the
// window server's mode, the trust, the version, and the notice's record.

namespace kestrune {
namespace {

// The version and the trust are replaced by exact text, and a missing match would throw
// std::out_of_range. The extra text goes in just before the scenario's last closing brace, so it
// has to begin with a comma to keep the JSON valid.
std::string launchScenarioOn(int major, bool trusted, const std::string& extra = "") {
    std::string scenario = tileHostingScenario;
    const std::string version = R"("major": 27)";
    scenario.replace(scenario.find(version), version.size(), "\"major\": " + std::to_string(major));
    if (!trusted) {
        const std::string trust = R"("accessibility": ["org.kestrune.Kestrune"])";
        scenario.replace(scenario.find(trust), trust.size(), R"("accessibility": [])");
    }
    if (!extra.empty()) scenario.insert(scenario.rfind('}'), extra);
    return scenario;
}

struct LaunchCheck {
    explicit LaunchCheck(const std::string& scenario) : program({"kestrune"}, "", scenario) {}
    std::vector<LaunchRequirement> evaluate() {
        std::vector<LaunchRequirement> unmet;
        program.onLane([&] {
            // The result is swapped into a local outside the lambda, because the lane call itself
            // only hands back true.
            controller().evaluate().swap(unmet);
            return true;
        });
        return unmet;
    }
    // Built on first use and then kept, so a summary or a replaced modal run set through one call
    // is still there at the next.
    LaunchRequirementsController& controller() {
        if (!controller_)
            controller_ = std::make_unique<LaunchRequirementsController>(
                *program.context, program.host->defaults().userDefaults().standard());
        return *controller_;
    }
    UserDefaults& defaults() { return *program.host->defaults().userDefaults().standard(); }
    void setSpacesPreference(PlistValue value) {
        program.world.state().preferences["com.apple.spaces"]["spans-displays"] = std::move(value);
    }

    // Declared before the controller and therefore destroyed after it: the controller is built on
    // this program's context and defaults.
    DelegateProgram program;

private:
    std::unique_ptr<LaunchRequirementsController> controller_;
};

TEST(LaunchRequirementsController, SummarisesWhatItReadAndLogsIt) {
    LaunchCheck check(launchScenarioOn(26, true));
    EXPECT_EQ(check.controller().summary, "not evaluated");
    EXPECT_EQ(check.evaluate(), std::vector<LaunchRequirement>{LaunchRequirement::olderMacOS(26)});
    // With no preference set, the mode decides: 1 means separate Spaces, so the displays do not
    // span and only the version is left to report.
    const std::string summary =
        "macOS 26 spans-displays pref=absent mode=1 → spansDisplays=false ax=true → [olderMacOS(26)]";
    EXPECT_EQ(check.controller().summary, summary);
    EXPECT_TRUE(check.program.logged("INFO  launch requirements: " + summary));

    // Noticed once for 26: no longer reported; a string is no version.
    check.program.onLane([&] {
        check.defaults().setObject("olderMacOSNoticeMajor", PlistValue(26));
        return true;
    });
    // The recorded major equals the running one, 26, so the requirement drops out and the list is
    // empty.
    EXPECT_TRUE(check.evaluate().empty());
    check.program.onLane([&] {
        check.defaults().setObject("olderMacOSNoticeMajor", PlistValue("26"));
        return true;
    });
    EXPECT_EQ(check.evaluate(), std::vector<LaunchRequirement>{LaunchRequirement::olderMacOS(26)});
}

TEST(LaunchRequirementsController, ThePreferenceCountsOnlyAsABooleanAndTheModeOnlyWithItsEntryPoints) {
    {
        LaunchCheck check(launchScenarioOn(27, false));
        check.setSpacesPreference(PlistValue(true));
        // A true preference is enough although the mode says 1. Accessibility is missing too, yet
        // only the Spaces requirement is reported: it comes alone.
        EXPECT_EQ(check.evaluate(), std::vector<LaunchRequirement>{LaunchRequirement::displaysSpanSpaces()});
        EXPECT_EQ(check.controller().summary,
                  "macOS 27 spans-displays pref=true mode=1 → spansDisplays=true ax=false → [displaysSpanSpaces]");
    }
    {
        LaunchCheck check(launchScenarioOn(27, false));
        // A string is read as no preference at all, so the mode decides again and the missing
        // trust comes to the front.
        check.setSpacesPreference(PlistValue("YES"));
        EXPECT_EQ(check.evaluate(), std::vector<LaunchRequirement>{LaunchRequirement::accessibilityMissing()});
        EXPECT_EQ(check.controller().summary,
                  "macOS 27 spans-displays pref=absent mode=1 → spansDisplays=false ax=false → [accessibilityMissing]");
    }
    {
        // The session still spans although the setting was turned off.
        LaunchCheck check(launchScenarioOn(27, true));
        // This turns the mode to 0. Either source can report spanning, so the false preference
        // does not outweigh it: the reading is false, 0 and, as the result, true.
        check.program.world.state().separateSpaces = false;
        check.setSpacesPreference(PlistValue(false));
        EXPECT_EQ(check.evaluate(), std::vector<LaunchRequirement>{LaunchRequirement::displaysSpanSpaces()});
        SpansDisplaysReading reading;
        check.program.onLane([&] {
            reading = readSpansDisplays(*check.program.context);
            return true;
        });
        EXPECT_EQ(reading, (SpansDisplaysReading{false, 0, true}));
    }
    {
        // Without this entry point the mode cannot be read, and with no preference either the
        // answer is unknown. Unknown is not reported as unmet, so the list stays empty.
        LaunchCheck check(launchScenarioOn(27, true, R"(, "symbols": { "missing": ["SLSCopyManagedDisplaySpaces"] })"));
        EXPECT_TRUE(check.evaluate().empty());
        EXPECT_EQ(check.controller().summary,
                  "macOS 27 spans-displays pref=absent mode=unknown → spansDisplays=unknown ax=true → []");
    }
}

TEST(LaunchRequirementsController, TheOlderMacOSNoticeIsRecordedBeforeItShows) {
    LaunchCheck check(launchScenarioOn(26, true));
    std::vector<AlertDescription> shown;
    std::optional<PlistValue> recordedWhenShown;
    check.program.onLane([&] {
        // Stands in for the alert and reads the record while the alert would be up, so finding 26
        // there proves that it was written first.
        check.controller().runModal = [&](const AlertDescription& alert) {
            recordedWhenShown = check.defaults().object("olderMacOSNoticeMajor");
            shown.push_back(alert);
            return alertFirstButtonReturn;
        };
        check.controller().showOlderMacOSNotice(26);
        return true;
    });
    EXPECT_EQ(recordedWhenShown, PlistValue(26));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].style, AlertStyle::informational);
    EXPECT_EQ(shown[0].message, "This Kestrune beta is built for macOS 27");
    EXPECT_EQ(shown[0].informativeText, LaunchRequirement::olderMacOS(26).message(26));
    EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"Continue"});
    // Activated (ignoring other applications) before the alert ran.
    bool activated = false;
    for (const auto& entry : check.program.world.journal().entries(check.program.host->pid()))
        if (entry.method == "workspace.activate") activated = true;
    EXPECT_TRUE(activated);

    // The platform's own modal run is the default.
    check.program.world.scriptAlertAnswer(0);
    check.program.onLane([&] {
        // A new controller has the default modal run, unlike the one changed above. It shares the
        // same defaults, so its 25 replaces the recorded 26.
        LaunchRequirementsController fresh(*check.program.context, check.program.host->defaults().userDefaults().standard());
        fresh.showOlderMacOSNotice(25);
        return true;
    });
    EXPECT_EQ(check.defaults().object("olderMacOSNoticeMajor"), PlistValue(25));
    bool ranAlert = false;
    for (const auto& entry : check.program.world.journal().entries(check.program.host->pid()))
        if (entry.method == "panel.runAlert") ranAlert = true;
    EXPECT_TRUE(ranAlert);
}

}  // namespace
}  // namespace kestrune
