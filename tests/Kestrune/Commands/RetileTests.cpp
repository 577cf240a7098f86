/*
 * Checks what a retile resets and what it leaves alone, on two displays of different widths.
 * RetileProgram builds the settings and the window manager and refreshes once, so that canvases
 * exist before a test disturbs them. The tests then spoil widths or other canvas state, call
 * retile, and compare the requested widths, the log lines and the window frames in the World. Work
 * on the window manager is done through onLane.
 */
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <map>

namespace kestrune {
namespace {

// These must match the identifiers in the scenario below, because canvases are looked up by them.
constexpr const char* wide = "DDDDDDDD-4444";
constexpr const char* narrow = "EEEEEEEE-5555";

// A 1000-point display beside a 400-point one; the editor's "narrow" windows
// take three tenths of the strip by rule.
constexpr const char* retileScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "DDDDDDDD-4444", "frame": [0, 0, 1000, 800], "menuBar": 25, "desktops": [1], "current": 1 },
    { "id": 2, "uuid": "EEEEEEEE-5555", "frame": [1000, 0, 400, 800], "menuBar": 25, "desktops": [2, 4], "current": 2 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "narrow one", "frame": [40, 60, 500, 600] },
        { "id": 12, "element": 2, "title": "grouped", "frame": [60, 60, 500, 600] },
        { "id": 13, "element": 3, "title": "grouped too", "frame": [80, 60, 500, 600] },
        { "id": 14, "element": 4, "title": "plain", "frame": [100, 60, 500, 600] },
        { "id": 21, "element": 5, "title": "narrow two", "frame": [1040, 60, 300, 600], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// The pattern is anchored at the start of the title, so it takes windows 11 and 21 and leaves 12,
// 13 and 14 to the default. With no outer gap the strip is as wide as the display, so three tenths
// of 1000 points is 300.
constexpr const char* retileConfig = "config-version = 2\n[layout]\nouter-gap-horizontal = 0\n"
                                     "[[rules]]\nbundle-id = \"com.example.editor\"\ntitle-regex = \"^narrow\"\n"
                                     "width-fraction = 0.3\n";

class RetileProgram : public ProgramOnWorld {
public:
    RetileProgram() : ProgramOnWorld(retileScenario, retileConfig) {
        onLane([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            // Takes in the windows and makes the canvases of the current desktops; canvas() would
            // throw without them.
            manager->refresh(true, true, std::nullopt);
            return true;
        });
    }
    // Undone on the lane where it was built and in reverse order, so the window manager goes
    // before the settings it was created with.
    ~RetileProgram() {
        onLane([&] {
            manager.reset();
            settings.reset();
            return true;
        });
    }
    Canvas& canvas(const char* display, SpaceId space) { return *manager->model.canvases.at(SpaceKey{display, space}); }
    // Gives the width asked for, not the frame on screen, so the result shows the retile's
    // decision apart from the placement.
    std::map<WindowNumber, double> widths(const char* display, SpaceId space) {
        std::map<WindowNumber, double> out;
        for (const auto& window : canvas(display, space).windows) out[window->windowID] = window->requestedWidth;
        return out;
    }
    // Cuts each matching log line down to the part from the word retile to the last character
    // before the line break, so that whole messages can be compared. The order of the log is kept,
    // and a later test relies on the last entry being the newest.
    std::vector<std::string> retileLines() const {
        std::vector<std::string> out;
        for (const auto& line : context->logger().tailSnapshot())
            if (auto at = line.find("retile: "); at != std::string::npos)
                out.push_back(line.substr(at, line.find_last_not_of('\n') + 1 - at));
        return out;
    }

    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
};

TEST(Retile, EveryCurrentDesktopGoesBackToRuleOrDefaultWidthsExceptLiveGroups) {
    RetileProgram program;
    program.onLane([&] {
        for (const char* display : {wide, narrow}) {
            Canvas& canvas = program.canvas(display, display == wide ? 1 : 2);
            for (const auto& window : canvas.windows) {
                // Neither a rule nor the default gives 777 here, so a window that still has it
                // afterwards was left alone.
                window->requestedWidth = 777;
                window->savedWidth = 600;
            }
        }
        Canvas& canvas = program.canvas(wide, 1);
        const LaneID lane = LaneID::defaultLane();
        // A group needs more than one member to count as live. Window 11 is alone in its group and
        // is reset, while 12 and 13 share one and keep both the requested 777 and the saved 600.
        canvas.groupOf = {{11, GroupID("alone")}, {12, GroupID("pair")}, {13, GroupID("pair")}};
        // From here on each leftover gets a value, since the checks for emptiness would prove
        // nothing on a fresh canvas. The stored held group is to be dropped even though it names
        // the live pair.
        canvas.soloLatch[lane] = SoloWidth::Latch{true, false};
        canvas.soloStretched = {11};
        canvas.laneHeld[lane] = {12};
        canvas.storedHeldGroup = Canvas::WindowSet{12, 13};
        canvas.retiredHolds = {{14, 1.0}};
        program.manager->retile();
        return true;
    });

    // Window 11 gets 0.3 of 1000, the pair keeps 777, and 14, which no rule matches, gets the
    // default of 500.
    EXPECT_EQ(program.widths(wide, 1), (std::map<WindowNumber, double>{{11, 300}, {12, 777}, {13, 777}, {14, 500}}));
    // Three tenths of 400 would be 120, yet 240 is expected, so the plain fraction does not settle
    // the width on the narrow display.
    EXPECT_EQ(program.widths(narrow, 2), (std::map<WindowNumber, double>{{21, 240}}));
    program.onLane([&] {
        Canvas& canvas = program.canvas(wide, 1);
        for (const auto& window : canvas.windows)
            EXPECT_EQ(window->savedWidth.has_value(), window->windowID == 12 || window->windowID == 13)
                << window->windowID;
        EXPECT_TRUE(canvas.soloLatch.empty());
        EXPECT_TRUE(canvas.soloStretched.empty());
        EXPECT_TRUE(canvas.laneHeld.empty());
        EXPECT_FALSE(canvas.storedHeldGroup.has_value());
        EXPECT_TRUE(canvas.retiredHolds.empty());
        return true;
    });
    // The count takes in the whole canvas: it says 4 although the widths of 12 and 13 were kept.
    EXPECT_EQ(program.retileLines(),
              (std::vector<std::string>{
                  "retile: 4 windows at rule/default widths on SpaceKey(displayUUID: \"DDDDDDDD-4444\", spaceID: 1)",
                  "retile: 1 windows at rule/default widths on SpaceKey(displayUUID: \"EEEEEEEE-5555\", spaceID: 2)"}));
}

TEST(Retile, ANeverVisitedDesktopGetsACanvasAndGoneDisplaysLoseTheirMinimap) {
    RetileProgram program;
    // Desktop 4 was not current during the first refresh, so it has no canvas until the retile
    // makes one.
    program.world.switchDesktop(4);
    program.onLane([&] {
        auto minimap = std::make_shared<MinimapController>();
        minimap->update(MinimapState{}, wide);
        // No display in the scenario has this name, so its slot must go while that of the wide
        // display stays.
        minimap->update(MinimapState{}, "GONE");
        program.manager->collaborators.minimap = minimap;
        program.manager->retile();
        EXPECT_EQ(minimap->slots().count(wide), 1u);
        EXPECT_EQ(minimap->slots().count("GONE"), 0u);
        EXPECT_EQ(program.manager->model.canvases.count(SpaceKey{narrow, 4}), 1u);
        return true;
    });
    // An empty desktop is still logged, with a count of zero.
    EXPECT_EQ(program.retileLines().back(),
              "retile: 0 windows at rule/default widths on SpaceKey(displayUUID: \"EEEEEEEE-5555\", spaceID: 4)");
}

TEST(Retile, AFocusedWindowIsScrolledIntoViewAndPlacedAtItsNewWidth) {
    RetileProgram program;
    program.onLane([&] {
        Canvas& canvas = program.canvas(wide, 1);
        // Index 3 is window 14. The windows before it take 300 + 500 + 500 = 1300 points after the
        // retile, so at offset 0 it would start beyond the 1000-point display and has to be
        // scrolled in.
        canvas.focusedIndex = 3;
        canvas.setScrollOffset(0);
        program.manager->retile();
        return true;
    });
    // Read from the World rather than the canvas, which shows that the new width and position
    // reached the window itself. Both edges must lie within the wide display, from 0 to 1000.
    const Rect frame = program.world.window(14).window->frame;
    EXPECT_EQ(frame.width(), 500);
    EXPECT_GE(frame.minX(), 0);
    EXPECT_LE(frame.maxX(), 1000);
}

}  // namespace
}  // namespace kestrune
