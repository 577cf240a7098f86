/*
 * Sends strip commands as JSON to a simulated program and judges them by the reply text, by fresh
 * canvas and focus queries, and by the window frames in the World. Each test starts its own
 * program, so no strips or focus carry over between tests. Every test first gets its second strip
 * from moveWindowLaneDown, and the later steps rely on it: without it there is no strip to focus,
 * reorder or step to. Replies are searched as raw text, while queries are decoded into reply
 * structures whose optional parts are asserted before they are read.
 */
#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include "KestruneControl/Wire/CanvasInfo.hpp"
#include "KestruneControl/Wire/FocusedWindowReply.hpp"

#include <gtest/gtest.h>

#include <string>

// Strips on macOS 27: a window moved into a new strip over the control
// socket, focus back up, and the notes of refused commands in the replies;
// the strip heights the height commands give the World's windows; a strip
// step on one display followed by the other display's selection.

namespace kestrune {
namespace {

// The name is pasted into the JSON unescaped, so it must hold no quotes or backslashes. A call
// that gives nothing becomes "no reply", which contains none of the wanted texts, so a check for
// one fails and prints it.
std::string performLaneCommand(EndToEndProgram& program, const char* command) {
    return program.call("action.perform", std::string(R"({"command":")") + command + "\"}").value_or("no reply");
}

TEST(EndToEnd, AWindowMovesIntoANewStripAndFocusComesBackUp) {
    EndToEndProgram program("", endToEndScenarioOn27());
    program.start();
    program.world.state().pointer = Point{720, 450};

    const auto focused = program.query<FocusedWindowReply>("query.focusedWindow");
    ASSERT_TRUE(focused.window);
    // Kept from before the move, since this id is what finds the window again in the later
    // replies.
    const std::uint32_t moved = focused.window->windowID;

    const std::string down = performLaneCommand(program, "moveWindowLaneDown");
    EXPECT_NE(down.find("\"changed\":true"), std::string::npos) << down;

    const auto canvases = program.query<CanvasList>("query.canvases");
    ASSERT_EQ(canvases.canvases.size(), 1u);
    // A reference into the reply held above, so it still shows the strips as they were before the
    // focus commands below.
    const auto& lanes = canvases.canvases.front().lanes;
    ASSERT_TRUE(lanes);
    ASSERT_EQ(lanes->size(), 2u);
    // Strips are listed from top to bottom: index 1 is the new lower strip with the moved window
    // alone, and index 0 keeps the other two.
    EXPECT_EQ((*lanes)[1].windowIDs, (std::vector<std::uint32_t>{moved}));
    EXPECT_EQ((*lanes)[0].windowIDs.size(), 2u);

    const std::string focusUp = performLaneCommand(program, "focusLaneUp");
    EXPECT_NE(focusUp.find("\"changed\":true"), std::string::npos) << focusUp;
    const auto after = program.query<FocusedWindowReply>("query.focusedWindow");
    ASSERT_TRUE(after.window);
    // Either of the two windows left above may take the focus; only the strip it belongs to is
    // fixed.
    EXPECT_NE(after.window->windowID, moved);
    EXPECT_EQ(after.window->laneID, std::optional<std::string>((*lanes)[0].id));

    // The order matters from here: focus is already in the top strip, so a further step up is
    // refused. The jump down then returns to the bottom strip, which makes the last step down a
    // refusal too.
    const std::string refused = performLaneCommand(program, "focusLaneUp");
    EXPECT_NE(refused.find("\"note\":\"no lane above\""), std::string::npos) << refused;
    const std::string below = performLaneCommand(program, "laneJumpDown");
    EXPECT_NE(below.find("\"changed\":true"), std::string::npos) << below;
    const std::string none = performLaneCommand(program, "focusLaneDown");
    EXPECT_NE(none.find("\"note\":\"no lane below\""), std::string::npos) << none;
}

TEST(EndToEnd, HeightCommandsMakeTheActiveStripShorterAndBringItBack) {
    EndToEndProgram program("", endToEndScenarioOn27());
    program.start();
    program.world.state().pointer = Point{720, 450};
    const auto focused = program.query<FocusedWindowReply>("query.focusedWindow");
    ASSERT_TRUE(focused.window);
    const std::uint32_t moved = focused.window->windowID;
    ASSERT_NE(performLaneCommand(program, "moveWindowLaneDown").find("\"changed\":true"), std::string::npos);
    // Reads the simulated window's own frame, so the test sees what the command did to the window
    // and not just what the reply claims.
    const auto height = [&] {
        return program.onLaneNow([&] { return program.world.window(moved).window->frame.height(); });
    };
    // Measured after the window has its own strip and before the preset, so both later comparisons
    // are against that strip at full height.
    const double full = height();

    const std::string down = performLaneCommand(program, "cycleLanePresetDown");
    EXPECT_NE(down.find("\"changed\":true"), std::string::npos) << down;
    // With a full height of 800, for example, anything from 560 to 640 passes.
    EXPECT_NEAR(height() / full, 0.75, 0.05) << "about three quarters as tall";
    const std::string back = performLaneCommand(program, "toggleFullHeightLane");
    EXPECT_NE(back.find("\"changed\":true"), std::string::npos) << back;
    EXPECT_NEAR(height(), full, 1);
    // The toggle has already restored the height, so this command finds nothing to change and
    // answers with a note.
    const std::string again = performLaneCommand(program, "makeLaneFullHeight");
    EXPECT_NE(again.find("\"note\":\"already full height\""), std::string::npos) << again;
}

TEST(EndToEnd, AStripMovesUpAndTheCanvasQueryShowsTheNewOrder) {
    EndToEndProgram program("", endToEndScenarioOn27());
    program.start();
    program.world.state().pointer = Point{720, 450};
    const auto focused = program.query<FocusedWindowReply>("query.focusedWindow");
    ASSERT_TRUE(focused.window);
    const std::uint32_t moved = focused.window->windowID;
    ASSERT_NE(performLaneCommand(program, "moveWindowLaneDown").find("\"changed\":true"), std::string::npos);

    // This moves the whole strip, not the window between strips, so there are still two strips
    // afterwards and the focus stays on the same window.
    const std::string up = performLaneCommand(program, "moveLaneUp");
    EXPECT_NE(up.find("\"changed\":true"), std::string::npos) << up;
    const auto canvases = program.query<CanvasList>("query.canvases");
    ASSERT_EQ(canvases.canvases.size(), 1u);
    const auto& lanes = canvases.canvases.front().lanes;
    ASSERT_TRUE(lanes && lanes->size() == 2u);
    EXPECT_EQ((*lanes)[0].windowIDs, (std::vector<std::uint32_t>{moved})) << "the moved window's strip is on top";
    // The strip was created as the lower one, yet it carries this name once it is on top.
    EXPECT_EQ((*lanes)[0].name, "Strip 1");
    for (const LaneInfo& lane : *lanes) {
        EXPECT_EQ(lane.heightFraction, std::optional(1.0));
        EXPECT_EQ(lane.effectiveCentering, std::optional<std::string>("always-center"));
        // No strip sets its own centring, so the effective value above comes from elsewhere than
        // the strip.
        EXPECT_FALSE(lane.centeringOverride);
        EXPECT_GT(lane.band.height, 0);
    }
    // Smaller y is higher on the screen, so the bands must agree with the list order.
    EXPECT_LT((*lanes)[0].band.y, (*lanes)[1].band.y);
    const auto after = program.query<FocusedWindowReply>("query.focusedWindow");
    ASSERT_TRUE(after.window);
    EXPECT_EQ(after.window->windowID, moved);
    // Already on top, the strip has nowhere to go; only the absence of a reported change is
    // checked, not the wording of the reply.
    const std::string again = performLaneCommand(program, "moveLaneUp");
    EXPECT_EQ(again.find("\"changed\":true"), std::string::npos) << again;
}

// Two displays side by side, each showing its own Desktop with two windows.
constexpr const char* syncScenario = R"({ "format": 1, "os": { "major": 27 },
  "displays": [
    { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 },
    { "id": 2, "uuid": "BBBBBBBB-2222", "frame": [1440, 0, 1440, 900], "menuBar": 0, "desktops": [2], "current": 2 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] } ] },
    { "pid": 601, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [
        { "id": 201, "element": 11, "title": "a.png", "frame": [1480, 60, 700, 600], "spaces": [2] },
        { "id": 202, "element": 12, "title": "b.png", "frame": [1520, 80, 700, 600], "spaces": [2] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

TEST(EndToEnd, AStripStepOnOneDisplayMovesTheOtherDisplaysSelectionWithIt) {
    EndToEndProgram program("[layout]\nsync-strips-across-displays = true\n", syncScenario);
    program.start();
    const auto focus = [&](Pid pid, WindowNumber window) {
        // The window is chosen before its app is activated, so the app comes forward with it
        // already focused; the second of simulated time lets the program react before the next
        // command.
        program.world.setFocusedWindow(pid, window);
        program.world.activate(pid);
        program.world.advance(1.0);
    };
    // Two strips on each display, the second window of each in the lower one.
    focus(601, 202);
    ASSERT_NE(performLaneCommand(program, "moveWindowLaneDown").find("\"changed\":true"), std::string::npos);
    // Focused last on purpose: the strip steps below then start from the first display, and the
    // second can only be following.
    focus(501, 102);
    ASSERT_NE(performLaneCommand(program, "moveWindowLaneDown").find("\"changed\":true"), std::string::npos);

    // Queries anew on each call, so every reading reflects the commands sent so far.
    const auto board = [&](const char* uuid) {
        const auto canvases = program.query<CanvasList>("query.canvases");
        for (const CanvasInfo& canvas : canvases.canvases)
            if (canvas.displayUUID == uuid && canvas.isCurrentSpace) return canvas;
        // A fatal assertion cannot be used in a lambda that returns a value, so this records the
        // failure and hands back an empty canvas.
        ADD_FAILURE() << "no canvas shown on " << uuid;
        return CanvasInfo{};
    };
    const CanvasInfo before = board("BBBBBBBB-2222");
    ASSERT_TRUE(before.lanes && before.lanes->size() == 2u);
    // Copied before any step, so the ids can be compared with the active strip after each one.
    // Both displays start in their lower strip, index 1: the step up should lead to strips[0] here
    // and the step down back to strips[1].
    const std::vector<LaneInfo> strips = *before.lanes;

    const std::string up = performLaneCommand(program, "focusLaneUp");
    EXPECT_NE(up.find("\"changed\":true"), std::string::npos) << up;
    EXPECT_EQ(board("BBBBBBBB-2222").activeLaneID, std::optional(strips[0].id)) << "B follows A up";

    const std::string down = performLaneCommand(program, "focusLaneDown");
    EXPECT_NE(down.find("\"changed\":true"), std::string::npos) << down;
    const CanvasInfo after = board("BBBBBBBB-2222");
    EXPECT_EQ(after.activeLaneID, std::optional(strips[1].id)) << "B follows A down";
    ASSERT_TRUE(after.lanes && after.lanes->size() == 2u);
    EXPECT_EQ((*after.lanes)[1].windowIDs, (std::vector<std::uint32_t>{202}));
    // Returning to the strip also brings back its window as the selection, though the commands
    // were given on the other display.
    EXPECT_EQ((*after.lanes)[1].selectedWindowID, std::optional<std::uint32_t>(202));

    // Both boards' strip records: bands top to bottom, the global centring.
    for (const char* uuid : {"AAAAAAAA-1111", "BBBBBBBB-2222"}) {
        SCOPED_TRACE(uuid);
        const CanvasInfo canvas = board(uuid);
        ASSERT_TRUE(canvas.lanes && canvas.lanes->size() == 2u);
        EXPECT_LT((*canvas.lanes)[0].band.y, (*canvas.lanes)[1].band.y);
        for (const LaneInfo& lane : *canvas.lanes) {
            EXPECT_EQ(lane.heightFraction, std::optional(1.0));
            EXPECT_EQ(lane.effectiveCentering, std::optional<std::string>("always-center"));
        }
    }
}

}  // namespace
}  // namespace kestrune
