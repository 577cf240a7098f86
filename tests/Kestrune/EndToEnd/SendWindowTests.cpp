#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The focused tile sent to the next desktop on a hosted strip of macOS 27, by
// the chords the bindings give without a preset (the right bracket with Shift,
// Option and Command stays, with Control too it follows) and by the command
// line's `window send next`, with and without `--follow`. One bridged
// move and no synthetic mouse event; a follow takes the display along and
// focuses the window there, a stay leaves the display where it was; either
// way the target desktop's strip adopts the window at the moved-window
// placement.

namespace kestrune {
namespace {

constexpr std::uint16_t rightBracket = 30;
constexpr std::uint32_t shiftOptionCommand = 2816;
constexpr std::uint32_t controlShiftOptionCommand = 6912;
constexpr const char* bridgedMoveClass = "SLSBridgedMoveWindowsToManagedSpaceOperation";

// Desktop 2 holds two windows of its own; a window moved there goes to the end
// of its strip, a new one would go after the focus.
std::string sendScenarioOn27() {
    std::string scenario = endToEndScenarioOn27();
    const std::string desktops = R"("desktops": [1], "current": 1)";
    scenario.replace(scenario.find(desktops), desktops.size(), R"("desktops": [1, 2], "current": 1)");
    const std::string last = R"("frame": [120, 100, 700, 600] })";
    scenario.replace(scenario.find(last), last.size(),
                     std::string(last) +
                         R"(,
        { "id": 104, "element": 4, "title": "four.md", "frame": [40, 60, 700, 600], "spaces": [2] },
        { "id": 105, "element": 5, "title": "five.md", "frame": [80, 80, 700, 600], "spaces": [2] })");
    return scenario;
}

struct SendEndToEnd : EndToEndProgram {
    SendEndToEnd() : EndToEndProgram("[layout]\nmoved-window-placement = \"end\"\n", sendScenarioOn27()) {
        // The journal is read for the send alone (see `watchFromHere`).
        world.journal().setEnabled(false);
        start();
        // Only the socket's replies come from another thread, and they are waited for apart.
        world.scheduler().setRealWaitLimit(0.002);
        world.state().pointer = Point{720, 450};
        // Desktop 2 visited once, its strip focused on 104, then back on Desktop 1.
        world.switchDesktop(2);
        world.setFocusedWindow(501, 104);
        world.advance(0.5);
        world.switchDesktop(1);
        world.advance(0.5);
        if (strip(2) != std::vector<WindowNumber>{104, 105}) throw std::runtime_error("Desktop 2's strip is not 104, 105");
        const auto key = world.keyWindow();
        if (!key || *key == 104 || *key == 105) throw std::runtime_error("no window of Desktop 1 has the focus");
        sent = *key;
    }

    template <class F>
    auto now(F f) {
        std::optional<decltype(f(*manager))> out;
        host->mainQueue().async([&] { out = f(*manager); });
        world.advanceUntil([&] { return out.has_value(); }, 0.1);
        if (!out) throw std::runtime_error("the lane did not run");
        return *out;
    }
    std::vector<WindowNumber> strip(SpaceId space) {
        return now([&](WindowManager& wm) {
            std::vector<WindowNumber> ids;
            const auto canvas = wm.model.canvases.find(SpaceKey{endToEndDisplay, space});
            if (canvas != wm.model.canvases.end())
                for (const auto& w : canvas->second->tiledWindows()) ids.push_back(w->windowID);
            return ids;
        });
    }
    /// The journal and the posted events from here on: where to count from.
    std::pair<std::size_t, std::size_t> watchFromHere() {
        world.journal().setEnabled(true);
        return {journalSize(), world.postedEvents().size()};
    }
    /// The bridged Desktop moves the program issued since `first`.
    std::size_t bridgedMoves(std::size_t first) const {
        const auto sends = calls("bridge.performAsync", first);
        return static_cast<std::size_t>(std::count_if(sends.begin(), sends.end(), [](const std::string& line) {
            return line.find(bridgedMoveClass) != std::string::npos;
        }));
    }
    /// Mouse events the program posted since `first`.
    std::size_t mouseEvents(std::size_t first) const {
        std::size_t n = 0;
        const auto& posted = world.postedEvents();
        for (std::size_t i = first; i < posted.size(); ++i) {
            const std::uint32_t type = posted[i].event.type;
            n += (type >= cgEventType::leftMouseDown && type <= cgEventType::rightMouseDragged) ||
                 (type >= cgEventType::otherMouseDown && type <= cgEventType::otherMouseDragged);
        }
        return n;
    }

    /// What a send of the focused window to Desktop 2 with the follow must leave.
    void expectFollowedThere(std::size_t journalFrom, std::size_t postedFrom) {
        const std::string wid = std::to_string(sent);
        world.advanceUntil([&] { return logged("send follow focus: "); }, 3.0);
        // The lock's refresh adopts the window there.
        world.advance(0.4);
        EXPECT_EQ(bridgedMoves(journalFrom), 1u);
        EXPECT_EQ(mouseEvents(postedFrom), 0u);
        EXPECT_TRUE(logged("send next (bridged) follow=true wid=" + wid + " '" + world.window(sent).window->title +
                           "' \u2192 space 2 issued=true"));
        EXPECT_TRUE(logged("send follow: landed wid=" + wid));
        EXPECT_TRUE(logged("send follow focus: arrived wid=" + wid));
        EXPECT_EQ(world.state().displays[0].current, 2u);
        EXPECT_EQ(world.keyWindow(), sent);
        EXPECT_FALSE(now([](WindowManager& wm) { return wm.desktops.isSendingWindow; }));
        EXPECT_EQ(strip(2), (std::vector<WindowNumber>{104, 105, sent})) << "at the end, the moved-window placement";
        EXPECT_FALSE(now([&](WindowManager& wm) { return wm.model.moveArrivals.count(sent) != 0; }))
            << "the adoption took the arrival";
        const auto source = strip(1);
        EXPECT_EQ(std::count(source.begin(), source.end(), sent), 0);
    }

    /// What a send of the focused window to Desktop 2 without the follow must
    /// leave: the display stays, and Desktop 2 adopts the window once shown.
    void expectSentAway(std::size_t journalFrom, std::size_t postedFrom) {
        const std::string wid = std::to_string(sent);
        world.advanceUntil([&] { return logged("send next (bridged) follow=false"); }, 1.0);
        world.advance(0.5);
        EXPECT_EQ(bridgedMoves(journalFrom), 1u);
        EXPECT_EQ(mouseEvents(postedFrom), 0u);
        EXPECT_TRUE(logged("send next (bridged) follow=false wid=" + wid + " '" + world.window(sent).window->title +
                           "' \u2192 space 2 issued=true"));
        EXPECT_FALSE(logged("send follow"));
        EXPECT_EQ(world.state().displays[0].current, 1u) << "the display stays";
        const auto& spaces = world.window(sent).window->spaces;
        EXPECT_EQ(std::count(spaces.begin(), spaces.end(), SpaceId{2}), 1);
        EXPECT_EQ(std::count(spaces.begin(), spaces.end(), SpaceId{1}), 0);
        EXPECT_FALSE(now([](WindowManager& wm) { return wm.desktops.isSendingWindow; }));
        const auto source = strip(1);
        EXPECT_EQ(std::count(source.begin(), source.end(), sent), 0) << "the source strip let it go";
        world.switchDesktop(2);
        world.advance(0.6);
        EXPECT_EQ(strip(2), (std::vector<WindowNumber>{104, 105, sent})) << "at the end, the moved-window placement";
        EXPECT_FALSE(now([&](WindowManager& wm) { return wm.model.moveArrivals.count(sent) != 0; }));
    }

    WindowNumber sent = 0;
};

TEST(EndToEnd, TheSendNextChordMovesTheTileOnceAndTheDisplayFollowsIt) {
    SendEndToEnd program;
    const auto chords = program.now([&](WindowManager&) {
        return program.keybindings->effectiveChords(CommandIdentity::sendNextSpace(true));
    });
    ASSERT_FALSE(chords.empty());
    EXPECT_EQ(chords.front().keyCode, rightBracket);
    EXPECT_EQ(chords.front().modifiers, controlShiftOptionCommand);
    const auto [journal, posted] = program.watchFromHere();
    program.world.pressKey(static_cast<std::uint16_t>(chords.front().keyCode), chords.front().modifiers);
    program.expectFollowedThere(journal, posted);
    EXPECT_EQ(program.hotkeyCommands, std::vector<std::string>{CommandIdentity::sendNextSpace(true).id()});
}

TEST(EndToEnd, TheCommandLinesSendNextWithFollowDoesTheSame) {
    SendEndToEnd program;
    const auto [journal, posted] = program.watchFromHere();
    const auto reply = program.call("action.perform", R"({"command":"sendNextSpace.follow"})");
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->find("\"changed\":true"), std::string::npos) << *reply;
    program.expectFollowedThere(journal, posted);
}

// Shift-Option-Command without Control, or no --follow on the command line: the window goes alone.
TEST(EndToEnd, TheSendNextStayChordAndTheCommandLineWithoutFollowLeaveTheDisplayWhereItWas) {
    for (const bool byChord : {true, false}) {
        SCOPED_TRACE(byChord ? "chord" : "command line");
        SendEndToEnd program;
        if (byChord) {
            const auto chords = program.now([&](WindowManager&) {
                return program.keybindings->effectiveChords(CommandIdentity::sendNextSpace(false));
            });
            ASSERT_FALSE(chords.empty());
            EXPECT_EQ(chords.front().keyCode, rightBracket);
            EXPECT_EQ(chords.front().modifiers, shiftOptionCommand);
            const auto [journal, posted] = program.watchFromHere();
            program.world.pressKey(static_cast<std::uint16_t>(chords.front().keyCode), chords.front().modifiers);
            program.expectSentAway(journal, posted);
            EXPECT_EQ(program.hotkeyCommands, std::vector<std::string>{CommandIdentity::sendNextSpace(false).id()});
        } else {
            const auto [journal, posted] = program.watchFromHere();
            const auto reply = program.call("action.perform", R"({"command":"sendNextSpace.stay"})");
            ASSERT_TRUE(reply);
            EXPECT_NE(reply->find("\"changed\":true"), std::string::npos) << *reply;
            program.expectSentAway(journal, posted);
        }
    }
}

}  // namespace
}  // namespace kestrune
