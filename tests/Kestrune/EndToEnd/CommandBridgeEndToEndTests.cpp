/*
 * Launches the whole program in process with a chosen value of KESTRUNE_BRIDGE, posts distributed
 * notifications to it and looks for their effects. The effects are read from four places: the log,
 * the window manager's model, the config file on disk and the journal of the simulated world.
 * Model access goes through the main lane, and the world has to be advanced after a post before
 * its effect can be seen. The second test posts commands that work in the first and expects
 * nothing to change.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"
#include "Kestrune/Diagnostics/CommandBridge.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// The command bridge end to end on the simulated Mac in process: the program
// launched as the process entry launches it, the commands posted as a script
// posts them, each reaching what the delegate wired.

namespace kestrune {
namespace {

// Must equal the display's uuid in the scenario below, as it is half of the key under which the
// canvas is found.
constexpr const char* bridgeDisplay = "BBBBBBBB-2222";

// The three windows are 1200 wide on a display of 1600, so side by side they overflow it and
// scrolling has somewhere to go.
constexpr const char* bridgeScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "BBBBBBBB-2222", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1, 2],
      "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 1200, 900], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [80, 60, 1200, 900], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [120, 60, 1200, 900], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class BridgeEndToEndProgram : public DelegateProgram {
public:
    // The bridge value is part of the launch environment, so it is fixed before the program is
    // created. The extra second after the start lets later comparisons begin from a settled
    // layout.
    explicit BridgeEndToEndProgram(const std::string& bridge)
        : DelegateProgram({"kestrune"}, "", bridgeScenario, {{"KESTRUNE_BRIDGE", bridge}}) {
        create();
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1.0);
    }
    // Returns after one more second of the world's time, so callers can check the effect directly.
    void post(const std::string& command) {
        onLaneNow([&] {
            context->host().workspace().postDistributed(CommandBridge::notificationName(), command);
            return true;
        });
        world.advance(1.0);
    }
    double offset() {
        return onLaneNow([&] { return delegate->windowManager->model.canvases.at(SpaceKey{bridgeDisplay, 1})->scrollOffset(); });
    }
    // The return type is spelled out because the lambda returns both nullopt and a window number.
    // No focused window gives nullopt.
    std::optional<WindowNumber> focused() {
        return onLaneNow([&]() -> std::optional<WindowNumber> {
            const auto window = delegate->windowManager->model.canvases.at(SpaceKey{bridgeDisplay, 1})->focusedWindow();
            if (!window) return std::nullopt;
            return window->windowID;
        });
    }
    // Reads the file anew at each call; a file that can't be opened gives an empty text.
    std::string configText() {
        std::ifstream in(root + "/config.toml");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST(CommandBridgeEndToEnd, PostedCommandsReachTheProgram) {
    BridgeEndToEndProgram program("1");
    ASSERT_TRUE(program.logged("command bridge listening on org.kestrune.Kestrune.command"));

    // A command by name moves the strip as its hot key does.
    const auto before = std::make_pair(program.focused(), program.offset());
    program.post("scrollRight");
    program.post("scrollRight");
    // Focus and scroll offset are compared as a pair, since a scroll command may change one and
    // leave the other.
    const auto moved = std::make_pair(program.focused(), program.offset());
    EXPECT_NE(moved, before);
    EXPECT_TRUE(program.logged("bridge command: scrollRight"));
    program.post("scrollLeft");
    EXPECT_TRUE(program.logged("bridge command: scrollLeft"));
    EXPECT_NE(std::make_pair(program.focused(), program.offset()), moved) << "back a column";

    // A desktop's name lands in the names store.
    program.post("mmRenameDesktop:1:Mail: work");
    // The name holds a colon of its own: only the first two colons separate command, desktop and
    // name, and the rest is kept whole.
    EXPECT_TRUE(program.logged("bridge mmRenameDesktop space 1 name='Mail: work'"));
    program.onLaneNow([&] {
        const auto& store = program.delegate->windowManager->desktopNames;
        EXPECT_TRUE(store);
        // An ASSERT macro returns void and would not compile in a lambda that returns bool, so the
        // missing store is handled by an early return.
        if (!store) return true;
        const auto found = store->names().find("1");
        EXPECT_NE(found, store->names().end());
        if (found != store->names().end()) {
            EXPECT_EQ(found->second.name, "Mail: work");
        }
        return true;
    });

    // A setting form rewrites the file.
    program.post("soloOn");
    program.world.advance(1.0);
    EXPECT_NE(program.configText().find("maximize-solo-window = true"), std::string::npos);

    // The refresh reads the window server again.
    const std::size_t journal = program.world.journal().entries().size();
    program.post("reconcileNow");
    EXPECT_TRUE(program.logged("bridge reconcileNow"));
    // The log line only shows that the command arrived; a longer journal shows that it led to work
    // in the simulated world.
    EXPECT_GT(program.world.journal().entries().size(), journal);
}

TEST(CommandBridgeEndToEnd, AnyValueButOneLeavesTheBridgeDeaf) {
    // The trailing space is the point: the value is compared whole, without trimming, so "1 " does
    // not count as "1".
    BridgeEndToEndProgram program("1 ");
    EXPECT_TRUE(program.logged("command bridge DISABLED — no distributed-notification listener installed "
                               "(production-safe launch). Set KESTRUNE_BRIDGE=1 at launch for dev/e2e."));
    const auto before = std::make_pair(program.focused(), program.offset());
    program.post("scrollRight");
    program.post("soloOn");
    // Gives soloOn the same two seconds as in the test above, where the setting had reached the
    // file by then, so its absence below means something.
    program.world.advance(1.0);
    EXPECT_EQ(std::make_pair(program.focused(), program.offset()), before);
    EXPECT_FALSE(program.logged("bridge command:"));
    EXPECT_EQ(program.configText().find("maximize-solo-window = true"), std::string::npos);
}

}  // namespace
}  // namespace kestrune
