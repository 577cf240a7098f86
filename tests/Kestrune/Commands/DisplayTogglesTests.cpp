/*
 * Checks commands that change what is drawn rather than the layout: the limelight and border
 * toggles, and the waking of the minimap. The toggles write to the config, and the tests read the
 * result back from there. The limelight uses a second store as well: the config holds the current
 * intensity, while user defaults keep the last one above zero, to which a toggle returns.
 */
#include "tests/Kestrune/Commands/CommandsFixture.hpp"

#include "Kestrune/Minimap/MinimapController.hpp"

namespace kestrune {
namespace {

using K = CommandIdentity::Kind;

// Both stores read in one go. After switching off they differ on purpose: intensity is 0 while
// remembered still holds the earlier value.
struct Limelight {
    std::optional<JSONValue> intensity;  // none while not set in the file
    std::optional<PlistValue> remembered;
};

Limelight limelight(CommandsProgram& program) {
    return program.run([](WindowManager& wm) {
        Limelight out;
        const auto read = ConfigKeyPath::get(wm.context().configStore().config, "limelight.intensity");
        // The lookup can also return a default, which would pass for a value written by the toggle
        // if explicit_ were not checked.
        if (read && read->explicit_) out.intensity = read->value;
        out.remembered = wm.settings().defaults()->object("limelightLastIntensity");
        return out;
    });
}

// Puts a value in user defaults as an earlier toggle would have left it, without touching the
// config.
void remember(CommandsProgram& program, double value) {
    program.run([&](WindowManager& wm) {
        wm.settings().defaults()->setObject("limelightLastIntensity", PlistValue(value));
        return true;
    });
}

TEST(DisplayToggles, TheFirstLimelightToggleTurnsItOnAt70PercentThenOffRememberingIt) {
    CommandsProgram program;
    program.perform(K::toggleLimelight);
    EXPECT_EQ(limelight(program).intensity, JSONValue(0.7));
    program.perform(K::toggleLimelight);
    // Off is written as an explicit 0.0; the key is not removed from the config.
    EXPECT_EQ(limelight(program).intensity, JSONValue(0.0));
    EXPECT_EQ(limelight(program).remembered, PlistValue(0.7));
    // Here 0.7 is both the first-time value and the remembered one, so this step cannot tell which
    // was used. The next test can, with 0.45.
    program.perform(K::toggleLimelight);
    EXPECT_EQ(limelight(program).intensity, JSONValue(0.7));
}

TEST(DisplayToggles, ALimelightSwitchedOffComesBackAtItsRememberedIntensity) {
    CommandsProgram program("[limelight]\nintensity = 0.45\n");
    program.perform(K::toggleLimelight);
    EXPECT_EQ(limelight(program).intensity, JSONValue(0.0));
    EXPECT_EQ(limelight(program).remembered, PlistValue(0.45));
    program.perform(K::toggleLimelight);
    EXPECT_EQ(limelight(program).intensity, JSONValue(0.45));
}

TEST(DisplayToggles, AnIntegerIntensityCountsAndARememberedOneIsUsedOnFirstToggle) {
    // Written as an integer in the file but remembered as 1.0, so the intensity must be read as a
    // number of either kind.
    CommandsProgram whole("[limelight]\nintensity = 1\n");
    whole.perform(K::toggleLimelight);
    EXPECT_EQ(limelight(whole).remembered, PlistValue(1.0));

    CommandsProgram remembered;
    // Nothing is set in the file, and the remembered 0.3 takes precedence over the first-time 0.7.
    remember(remembered, 0.3);
    remembered.perform(K::toggleLimelight);
    EXPECT_EQ(limelight(remembered).intensity, JSONValue(0.3));
}

TEST(DisplayToggles, SteppingDownFromATenthSwitchesOffAndSteppingUpStartsAtATenth) {
    // A step is 0.1. Going down writes 0.0 but remembers 0.1, since a remembered zero would leave
    // the toggle nothing to return to. Going up gives 0.1 and then 0.2, and the remembered value
    // rises with it.
    CommandsProgram program("[limelight]\nintensity = 0.1\n");
    program.perform(K::decreaseLimelightIntensity);
    EXPECT_EQ(limelight(program).intensity, JSONValue(0.0));
    EXPECT_EQ(limelight(program).remembered, PlistValue(0.1));
    program.perform(K::increaseLimelightIntensity);
    EXPECT_EQ(limelight(program).intensity, JSONValue(0.1));
    program.perform(K::increaseLimelightIntensity);
    EXPECT_EQ(limelight(program).intensity, JSONValue(0.2));
    EXPECT_EQ(limelight(program).remembered, PlistValue(0.2));
}

TEST(DisplayToggles, TheBorderToggleWritesTheOppositeOfTheFile) {
    // A key missing from the file counts as off, so the first toggle writes true.
    const struct {
        const char* config;
        bool written;
    } cases[] = {{"", true}, {"[border]\nenabled = true\n", false}, {"[border]\nenabled = false\n", true}};
    for (const auto& c : cases) {
        CommandsProgram program(c.config);
        program.perform(K::toggleBorder);
        const bool written = program.run([](WindowManager& wm) {
            const auto read = ConfigKeyPath::get(wm.context().configStore().config, "border.enabled");
            return read && read->explicit_ && read->value.boolValue() == true;
        });
        EXPECT_EQ(written, c.written) << c.config;
    }
}

TEST(MinimapWake, NavigationWakesTheMinimapUnderThePointerButToggleAndRetileDoNot) {
    // Changing the centering counts as navigation here, while a retile does not. The last row
    // repeats the first command with the setting off, which alone must keep the minimap asleep.
    const struct {
        CommandIdentity command;
        const char* config;
        bool wakes;
    } cases[] = {
        {K::scrollLeft, "", true},
        {CommandIdentity::gotoSpace(2), "", true},
        {K::cycleCentering, "", true},
        {K::retile, "", false},
        {K::toggleMinimap, "", false},
        {K::toggleBorder, "", false},
        {K::scrollLeft, "[minimap]\nwake-on-navigation = false\n", false},
    };
    for (const auto& c : cases) {
        CommandsProgram program(c.config);
        // The test keeps its own reference, so that it can read the wakes after the command.
        auto minimap = std::make_shared<MinimapController>();
        program.run([&](WindowManager& wm) {
            wm.collaborators.minimap = minimap;
            return true;
        });
        program.perform(c.command);
        EXPECT_EQ(minimap->wakes.count(displayA), c.wakes ? 1u : 0u) << c.command.id() << " " << c.config;
    }
}

}  // namespace
}  // namespace kestrune
