#include "tests/Kestrune/Navigation/NavigationFixture.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

// Raising a managed window through its exact handle: the skips, the echo held
// open while the raise is in flight, the completion's checks and the copies
// of other hosted windows taken back.

namespace kestrune {
namespace {

constexpr double raiseEcho = 0.35;

std::shared_ptr<ManagedWindow> windowOf(WindowManager& wm, WindowNumber id) {
    for (const auto& [key, canvas] : wm.model.canvases)
        for (const auto& window : canvas->windows)
            if (window->windowID == id) return window;
    return nullptr;
}

// Each refusal: no request id, the WARN line, the intent completed and a
// 0.35 s echo for the window asked for.
TEST(RaiseAndFocus, WithoutAnExactHandleOfThatWindowAndProcessTheRaiseIsSkipped) {
    struct Case {
        const char* name;
        WindowNumber elementOf;
        WindowNumber windowID;
        Pid pid;
        bool tokenFunctions;
    };
    const Case cases[] = {
        {"token functions missing", 11, 11, 501, false},
        {"a stale element of another window", 12, 11, 501, true},
        {"another process", 11, 11, 777, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The functions are looked up once, at the first raise: missing from the start.
        std::string scenario = managerScenario;
        if (!c.tokenFunctions)
            scenario.insert(scenario.rfind('}'), R"(, "faults": [ { "on": "ws.lookup",
                "match": { "name": "_AXUIElementRemoteTokenCreate" }, "effect": "missing" } ])");
        RecordingProgram program("", {}, scenario);
        program.refresh();
        const std::size_t first = program.journalSize();
        const auto outcome = program.run([&](WindowManager& wm) {
            const auto window = windowOf(wm, c.elementOf);
            const double now = wm.context().host().processInfo().uptime();
            const auto id = wm.raiseAndFocus(window->element, window->app, c.windowID, c.pid, true, true);
            EXPECT_FALSE(id);
            EXPECT_TRUE(wm.focus.focusRaiseIntent && wm.focus.focusRaiseIntent->completed &&
                        !wm.focus.focusRaiseIntent->submitted);
            EXPECT_EQ(wm.focus.raiseEcho, (FocusEchoStamp{c.windowID, c.pid, now + raiseEcho}));
            return true;
        });
        EXPECT_TRUE(outcome);
        EXPECT_TRUE(program.logged("WARN  focus raise skipped: exact AX handle unavailable or identity mismatch for wid=" +
                                   std::to_string(c.windowID) + " pid=" + std::to_string(c.pid)));
        EXPECT_TRUE(program.calls("ax.setAttribute", first).empty()) << "nothing was raised";
    }
}

// In flight every report of the window is an echo; the completion closes the
// echo 0.35 s after it and activates the application.
TEST(RaiseAndFocus, TheEchoIsHeldOpenInFlightThenEndsAfterTheCompletion) {
    NavigationProgram program;
    const std::size_t first = program.journalSize();
    program.run([](WindowManager& wm) {
        const auto id = wm.raiseAndFocus(*windowOf(wm, 12));
        EXPECT_TRUE(id);
        EXPECT_TRUE(wm.focus.focusRaiseIntent && wm.focus.focusRaiseIntent->submitted &&
                    !wm.focus.focusRaiseIntent->completed);
        EXPECT_EQ(wm.focus.raiseEcho->until, std::numeric_limits<double>::max());
        return true;
    });
    const auto [intent, echo, result] = program.run([](WindowManager& wm) {
        return std::tuple(wm.focus.focusRaiseIntent, wm.focus.raiseEcho,
                          wm.context().focusRaiseWorker().snapshot().latestResult);
    });
    ASSERT_TRUE(intent && echo && result);
    EXPECT_TRUE(intent->completed);
    EXPECT_EQ(echo->until, result->completedAt + raiseEcho);
    EXPECT_EQ(program.count("workspace.activate", first), 1u);
    EXPECT_EQ(program.world.keyWindow(), 12u);
}

// A newer intent before the completion: the stale result changes nothing.
TEST(RaiseAndFocus, AResultOfAnOlderGenerationStopsAfterTheCancelCheck) {
    NavigationProgram program;
    const std::size_t first = program.journalSize();
    program.run([](WindowManager& wm) {
        wm.raiseAndFocus(*windowOf(wm, 12));
        wm.noteFocusIntent(11, 501, false);
        return true;
    });
    EXPECT_EQ(program.count("workspace.activate", first), 0u);
    const auto echo = program.run([](WindowManager& wm) { return wm.focus.raiseEcho; });
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->windowID, 11u) << "the newer note's echo is untouched";
}

// The application is not made frontmost while it has a window suspended for
// native full screen; and a display whose desktop cannot be read leaves the
// raise without a snapshot, so nothing is activated.
TEST(RaiseAndFocus, FrontmostAndActivationNeedAFullPictureOfTheDesktops) {
    {
        NavigationProgram program;
        const std::size_t first = program.journalSize();
        program.run([](WindowManager& wm) {
            windowOf(wm, 21)->nativeFullscreenSuspended = true;
            wm.raiseAndFocus(*windowOf(wm, 12));
            return true;
        });
        EXPECT_TRUE(program.callsWith("ax.copyAttribute", "AXFrontmost", first).empty());
        EXPECT_EQ(program.callsWith("ax.setAttribute", "AXMain", first).size(), 1u);
    }
    {
        NavigationProgram program;
        program.addFault({"ws.managedDisplayGetCurrentSpace", {{"display", displayB}},
                          sim::FaultEffect::answer(PlistValue(std::int64_t{0})), {}, 0, {}});
        const std::size_t first = program.journalSize();
        program.run([](WindowManager& wm) {
            wm.raiseAndFocus(*windowOf(wm, 12));
            return true;
        });
        EXPECT_EQ(program.callsWith("ax.performAction", "AXRaise", first).size(), 1u) << "the raise runs";
        EXPECT_EQ(program.count("workspace.activate", first), 0u);
    }
}

TEST(RaiseAndFocus, RevokingDesktopCopiesKeepsToItsFiltersAndSparesTheException) {
    NavigationProgram program;
    // Each revoke tried logs one line with the window and the reason, confirmed or not.
    const auto tried = [&](const std::string& reason) {
        std::vector<std::string> out;
        const std::string tail = " reason=" + reason;
        for (std::string line : program.context->logger().tailSnapshot()) {
            while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
            if (line.find("focus desktop copy revoke") != std::string::npos && line.ends_with(tail))
                out.push_back(line.substr(line.find("wid=")));
        }
        return out;
    };
    program.run([](WindowManager& wm) {
        const auto host = [](WindowNumber window, const char* display, SpaceId space, bool copy, bool pending) {
            TileHost made;
            made.windowID = window;
            made.key = SpaceKey{display, space};
            made.desktopCopy = copy;
            made.desktopCopyPending = pending;
            return made;
        };
        EXPECT_TRUE(wm.revokeFocusDesktopCopies("focus", std::nullopt, std::nullopt, std::nullopt))
            << "an empty table needs nothing";
        wm.model.tileHosts[11] = host(11, displayA, 1, true, false);
        wm.model.tileHosts[12] = host(12, displayA, 1, false, true);
        wm.model.tileHosts[13] = host(13, displayA, 1, false, false);
        wm.model.tileHosts[21] = host(21, displayB, 2, true, false);
        wm.revokeFocusDesktopCopies("focus", std::nullopt, SpaceKey{displayA, 1}, std::optional<WindowNumber>(11));
        wm.revokeFocusDesktopCopies("zoom overview", std::optional<std::string>(displayB), std::nullopt, std::nullopt);
        wm.revokeFocusDesktopCopies("overview", std::nullopt, std::nullopt, std::nullopt);
        return true;
    });
    EXPECT_EQ(tried("focus"), std::vector<std::string>{"wid=12 reason=focus"});
    EXPECT_EQ(tried("zoom overview"), std::vector<std::string>{"wid=21 reason=zoom overview"});
    EXPECT_EQ(tried("overview"), std::vector<std::string>{"wid=11 reason=overview"})
        << "every copy left: 12 (pending) and 21 were taken back already";
}

}  // namespace
}  // namespace kestrune
