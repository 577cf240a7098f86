/*
 * Exercises the commands that change a strip's height and the per-strip centring mode. Height
 * commands work on two maps, the current height and a saved height to return to, and the tests
 * follow both through presets, the full-height toggle and the command for all strips. The centring
 * tests cover setStripCentering, the menu callbacks that check their target again when called, and
 * the adoption of a changed configuration. Refusals are checked along with successes: a false
 * answer, unchanged state and, where one is given, the note.
 */
#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "Kestrune/Lanes/LaneHeights.hpp"
#include "Kestrune/Lanes/StripCentering.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

namespace kestrune {
namespace {

using K = CommandIdentity::Kind;
// Desktop 1 on the fixture's display, where presetStrips puts its windows. Desktop 2 on the same
// display serves below as one that isn't shown.
const SpaceKey presetKey{laneDisplay, 1};

void presetStrips(LanesProgram& program) { program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 11); }

// Goes through performLaneCommand, so a test sees the same true or false a dispatched lane command
// gives. The lane acted on follows from the focused window, 11 in top for presetStrips.
bool command(LanesProgram& program, K kind) {
    return program.run([&](WindowManager& wm) { return wm.performLaneCommand(CommandIdentity(kind)); });
}

// Asks LaneHeights instead of reading the map, so a lane without an entry still has a height.
double heightOf(LanesProgram& program, const char* lane) {
    return LaneHeights::height(*program.canvas(), LaneID(lane));
}

// Looks the lane up without inserting it, so checking for a saved height can't create an entry. An
// empty result means nothing is saved.
std::optional<double> savedOf(LanesProgram& program, const char* lane) {
    const auto c = program.canvas();
    const auto found = c->laneSavedHeight.find(LaneID(lane));
    return found == c->laneSavedHeight.end() ? std::nullopt : std::optional(found->second);
}

// Replaces both maps outright. Leaving out the second argument therefore clears saved heights left
// by an earlier step.
void setHeights(LanesProgram& program, std::map<LaneID, double> heights, std::map<LaneID, double> saved = {}) {
    program.run([&](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        c.laneHeight = heights;
        c.laneSavedHeight = saved;
        return true;
    });
}

TEST(LanePresets, PresetsStepFromFullHeightAndDropTheSavedHeight) {
    struct Case {
        K kind;
        bool answer;
        double height;
        const char* line;
    };
    // Each case starts at full height with 0.3 saved. Up has nowhere to go and is refused, down
    // steps to 0.75, and next goes to 0.5.
    const std::vector<Case> cases = {
        {K::cycleLanePresetUp, false, 1.0, nullptr},
        {K::cycleLanePresetDown, true, 0.75, "lanes: height preset down lane 'top' \u2192 0.75"},
        {K::cycleLanePresetNext, true, 0.5, "lanes: height preset next lane 'top' \u2192 0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.kind));
        LanesProgram program;
        presetStrips(program);
        setHeights(program, {{LaneID("top"), 1.0}}, {{LaneID("top"), 0.3}});
        EXPECT_EQ(command(program, c.kind), c.answer);
        EXPECT_EQ(heightOf(program, "top"), c.height);
        // The refused step must leave the saved 0.3 in place. A step that succeeds sets a new
        // height, and the old one is no longer something to return to.
        EXPECT_EQ(savedOf(program, "top").has_value(), !c.answer) << "a success drops the saved height";
        if (c.line) {
            EXPECT_EQ(program.logLines(c.line).size(), 1u);
        }
    }

    // The configured list holds 0 and 2. Stepping down from full still gives 0.75, the same result
    // as with no list configured.
    LanesProgram none(lanesScenario, "[layout]\nlane-height-presets = [0, 2]\n");
    presetStrips(none);
    EXPECT_TRUE(command(none, K::cycleLanePresetDown));
    EXPECT_EQ(heightOf(none, "top"), 0.75) << "an invalid list falls back to the built-in presets";
}

// Follows the pair of current and saved height through three toggles: 0.5 with nothing saved
// becomes 1.0 with 0.5 saved, then 0.5 with nothing saved, then 1.0 again. The saved value is used
// up on the way back, so each round starts fresh.
TEST(LanePresets, TheToggleGoesToFullHeightAndBackOnTheSavedHeight) {
    LanesProgram program;
    presetStrips(program);
    setHeights(program, {{LaneID("top"), 0.5}});
    EXPECT_TRUE(command(program, K::toggleFullHeightLane));
    EXPECT_EQ(std::pair(heightOf(program, "top"), savedOf(program, "top")), std::pair(1.0, std::optional(0.5)));
    EXPECT_EQ(program.logLines("lanes: full height toggle lane 'top' \u2192 1.0").size(), 1u);
    EXPECT_TRUE(command(program, K::toggleFullHeightLane));
    EXPECT_EQ(std::pair(heightOf(program, "top"), savedOf(program, "top")), std::pair(0.5, std::optional<double>()));
    EXPECT_TRUE(command(program, K::toggleFullHeightLane));
    EXPECT_EQ(heightOf(program, "top"), 1.0);

    // With both maps empty the strip counts as full height and there is nothing to return to. The
    // toggle is refused without saving a height or leaving a note.
    setHeights(program, {});
    EXPECT_FALSE(command(program, K::toggleFullHeightLane)) << "full, nothing saved";
    EXPECT_TRUE(program.canvas()->laneSavedHeight.empty());
    EXPECT_FALSE(program.takeNote());
}

TEST(LanePresets, CommandsThatCannotActSayWhyQuietly) {
    struct Case {
        const char* what;
        LanesProgram::Strips strips;
        K kind;
        const char* note;
    };
    const std::vector<Case> cases = {
        {"one strip", {{"only", {11, 12, 13, 14}}}, K::cycleLanePresetDown, "lanes inactive"},
        {"one strip, toggle", {{"only", {11, 12, 13, 14}}}, K::toggleFullHeightLane, "lanes inactive"},
        {"one occupied strip", {{"top", {11, 12, 13}}, {"hidden", {14}}}, K::cycleLanePresetDown,
         "one visible lane; height unchanged"},
        {"already full", {{"top", {11, 12}}, {"bottom", {13, 14}}}, K::makeLaneFullHeight, "already full height"},
        {"all already full", {{"top", {11, 12}}, {"bottom", {13, 14}}}, K::makeAllLanesFullHeight,
         "already full height"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        program.strips(c.strips, 11);
        // Hiding 14 matters for the "one occupied strip" case, where it is the second strip's sole
        // window. Two strips exist there but one is visible, which gives a different note from
        // having a single strip.
        program.hideByApp(14);
        // Drops a note left over from the setup, so the one read after the command belongs to the
        // command.
        program.takeNote();
        EXPECT_FALSE(command(program, c.kind));
        EXPECT_EQ(program.takeNote(), std::optional<std::string>(c.note));
    }
}

TEST(LanePresets, AllStripsFullHeightKeepsTheHeightsToReturnToAndAlwaysLeavesTheOverview) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13}}, {"third", {14}}}, 11);
    program.hideByApp(14);  // a member that does not tile still counts
    // Three starting points: below full with nothing saved, above full with 0.6 saved, and below
    // full on a strip whose window is hidden. The first and third save their current height.
    // Bottom goes from 1.2 to 1.0 and keeps 0.6, so 1.2 is not what it returns to.
    setHeights(program, {{LaneID("top"), 0.5}, {LaneID("bottom"), 1.2}, {LaneID("third"), 0.4}},
               {{LaneID("bottom"), 0.6}});
    // The assignment is followed by true because run passes on the callback's result.
    program.run([](WindowManager& wm) { return (wm.zoom = openOverview(presetKey), true); });
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.makeAllStripsFullHeight(presetKey); }));
    EXPECT_EQ(program.stepCount("exitZoom All Strips full height"), 1u);
    EXPECT_EQ(std::pair(heightOf(program, "top"), savedOf(program, "top")), std::pair(1.0, std::optional(0.5)));
    EXPECT_EQ(std::pair(heightOf(program, "bottom"), savedOf(program, "bottom")), std::pair(1.0, std::optional(0.6)))
        << "above full keeps its saved height";
    EXPECT_EQ(std::pair(heightOf(program, "third"), savedOf(program, "third")), std::pair(1.0, std::optional(0.4)));
    EXPECT_EQ(program.logLines("lanes: all strips full height").size(), 1u);

    // The first call closed the overview, so it is opened again. The second call changes no height
    // and answers false, yet the exit count must still rise to 2.
    program.run([](WindowManager& wm) { return (wm.zoom = openOverview(presetKey), true); });
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.makeAllStripsFullHeight(presetKey); }));
    EXPECT_EQ(program.takeNote(), std::optional<std::string>("already full height"));
    EXPECT_EQ(program.stepCount("exitZoom All Strips full height"), 2u) << "left though nothing changed";
}

// Passing no mode removes the strip's override. The desktop is fixed to the shown one, so the test
// for another desktop calls the manager directly.
bool centre(LanesProgram& program, std::optional<CenteringMode> mode, const char* lane, WindowNumber window) {
    return program.run([&](WindowManager& wm) { return wm.setStripCentering(mode, LaneID(lane), window, presetKey); });
}

TEST(StripCentering, AStripTakesAModeOfItsOwnOnlyForOneOfItsTiledWindows) {
    LanesProgram program;
    presetStrips(program);
    program.hideByApp(12);
    EXPECT_FALSE(centre(program, CenteringMode::edgePacked, "top", 13)) << "another strip's window";
    EXPECT_FALSE(centre(program, CenteringMode::edgePacked, "top", 12)) << "a member that does not tile";
    EXPECT_FALSE(centre(program, CenteringMode::edgePacked, "nowhere", 11));
    EXPECT_FALSE(program.run([](WindowManager& wm) {
        return wm.setStripCentering(CenteringMode::edgePacked, LaneID("top"), 11, SpaceKey{laneDisplay, 2});
    })) << "a desktop not shown";
    // Removing an override that isn't there counts as no change and answers false, just like
    // setting the same mode twice further down.
    EXPECT_FALSE(centre(program, std::nullopt, "top", 11)) << "no override to remove";
    EXPECT_TRUE(program.canvas()->laneCentering.empty());

    program.run([](WindowManager& wm) { return (wm.zoom = openOverview(presetKey), true); });
    EXPECT_TRUE(centre(program, CenteringMode::edgePacked, "top", 11));
    // The refused calls came before the overview was opened. The accepted change is the one that
    // leaves it, exactly once.
    EXPECT_EQ(program.stepCount("exitZoom Strip centering"), 1u);
    EXPECT_EQ(program.canvas()->laneCentering,
              (std::map<LaneID, CenteringMode>{{LaneID("top"), CenteringMode::edgePacked}}));
    EXPECT_FALSE(centre(program, CenteringMode::edgePacked, "top", 11)) << "the same mode again";
    EXPECT_TRUE(centre(program, std::nullopt, "top", 11));
    EXPECT_TRUE(program.canvas()->laneCentering.empty());
    // Layout edits must be closed as often as they are opened, across the refused calls as well as
    // the accepted ones.
    EXPECT_EQ(program.stepCount("beginLayoutEdit"), program.stepCount("endLayoutEdit"));

    program.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; });
    EXPECT_FALSE(centre(program, CenteringMode::edgePacked, "top", 11)) << "paused";
}

// The callbacks are built once and then called while the state changes around them. Each call has
// to judge the window, its strip and the pause at that moment, not as they were when the callback
// was made.
TEST(StripCentering, TheMenuCommitsCheckTheWindowAndItsStripWhenCalled) {
    LanesProgram program;
    presetStrips(program);
    const auto commits = program.run([](WindowManager& wm) {
        const auto window = LanesProgram::windowIn(wm, 11);
        const std::weak_ptr<WindowManager> weak = wm.weak_from_this();
        return std::tuple(StripCentering::centeringCommit(weak, window, 11, presetKey, LaneID("top")),
                          StripCentering::heightCommit(weak, window, 11, presetKey, LaneID("top")),
                          StripCentering::centeringCommit(weak, window, 12, presetKey, LaneID("top")));
    });
    const auto& [centring, height, wrongID] = commits;
    EXPECT_FALSE(program.run([&](WindowManager&) { return wrongID(CenteringMode::edgePacked); }))
        << "the window has another number";
    program.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; });
    EXPECT_FALSE(program.run([&](WindowManager&) { return centring(CenteringMode::edgePacked); })) << "paused";
    // Resumes tiling. The negation turns the assigned false into a true result for run.
    program.run([](WindowManager& wm) { return !(wm.tileHosting.tilingPaused = false); });
    EXPECT_TRUE(program.run([&](WindowManager&) { return centring(CenteringMode::edgePacked); }));
    EXPECT_TRUE(program.run([&](WindowManager&) { return height(0.5); }));
    // Rewrites the lane entry directly, so the callbacks made for top now hold a window that
    // belongs to bottom. Both must refuse, including the height callback, which doesn't change
    // centring.
    program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneOf[11] = LaneID("bottom"), true); });
    EXPECT_FALSE(program.run([&](WindowManager&) { return centring(std::nullopt); })) << "left the strip";
    EXPECT_FALSE(program.run([&](WindowManager&) { return height(1.0); }));
}

TEST(StripCentering, AGlobalCentringChangeRefocusesOnlyTheStripsThatFollowIt) {
    LanesProgram program(lanesScenario, "[scrolling]\ncentering = \"edge-packed\"\n");
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 12);
    const DisplayInfo display = program.display();
    program.run([&](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        // Bottom's own mode equals the configured global one. Having an entry of its own is what
        // exempts it from the refocus, not a difference in value.
        c.laneCentering[LaneID("bottom")] = CenteringMode::edgePacked;
        c.laneScroll[LaneID("top")] = 123;
        c.laneScroll[LaneID("bottom")] = 456;
        // With no recorded configuration there is nothing to compare against, so the first
        // adoption stores the current one and leaves the offsets alone.
        c.appliedLayoutConfiguration.reset();
        adoptLayoutConfiguration(c, display, wm.settings());
        return true;
    });
    EXPECT_EQ(program.canvas()->laneScroll.at(LaneID("top")), 123) << "a new canvas only records the configuration";
    EXPECT_TRUE(program.canvas()->appliedLayoutConfiguration);

    program.run([&](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        // Changes the recorded mode instead of the settings. The next adoption then sees a change
        // from always centred to edge packed: top follows the global mode and its 123 is
        // recomputed, while bottom keeps 456.
        c.appliedLayoutConfiguration->centeringMode = CenteringMode::alwaysCenter;
        adoptLayoutConfiguration(c, display, wm.settings());
        return true;
    });
    EXPECT_NE(program.canvas()->laneScroll.at(LaneID("top")), 123) << "refocused";
    EXPECT_EQ(program.canvas()->laneScroll.at(LaneID("bottom")), 456) << "its own mode";
    EXPECT_EQ(program.canvas()->appliedLayoutConfiguration->centeringMode, CenteringMode::edgePacked);
}

}  // namespace
}  // namespace kestrune
