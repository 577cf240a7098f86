#pragma once

// A program on a simulated Mac of macOS 27 with a Mission Control curtain of
// its own, screen capture granted.

#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "tests/Kestrune/SpaceCreator/MissionControlFixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

constexpr const char* curtainTrust = R"(["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"])";

// macOS 27, one display (scale 2), screen capture granted; Editor's window
// 101 is on Desktop 2, and a second window 102 is on the current Desktop.
// The lane runs only what is due soon: a curtain's 5 s watchdog waits for the
// test to advance the World.
struct CurtainProgram : MissionControlProgram {
    explicit CurtainProgram(const char* displays = oneMissionControlDisplay)
        : MissionControlProgram(27, "", curtainTrust, displays) {
        settleLimit = 0.01;
        sim::WindowState window;
        window.id = 102;
        window.title = "b";
        window.frame = Rect{{20, 50}, {300, 200}};
        world.openWindow(501, window);
        world.runUntilIdle();
    }
    JQX246MissionControlCurtain curtain;

    /// Starts a preparation and runs the World until it answers.
    std::optional<bool> prepareTask(Task<bool> task, double limit = 2) {
        host->mainQueue().async([&] { task.start(host->mainQueue()); });
        world.advanceUntil([&] { return task.isDone(); }, limit);
        if (!task.isDone()) return std::nullopt;
        return *task.value();
    }
    bool prepare(std::uint64_t generation, bool granted, bool returning = false, bool stillValid = true,
                 std::optional<JQX246MissionControlCurtain::Mode> mode = JQX246MissionControlCurtain::Mode::missionControl) {
        std::vector<DisplayInfo> all = onLane([&] { return DisplayInfo::all(context->displayModel()); });
        return prepareTask(curtain.prepare(*context, generation, all, {101}, granted, returning, mode,
                                           [stillValid] { return stillValid; }))
            .value_or(false);
    }
    bool showPending() {
        return onLane([&] { return curtain.showPendingPlates(*context, DisplayInfo::all(context->displayModel())); });
    }
    void clearPending() {
        onLane([&] {
            curtain.clearPendingPlates(*context);
            return true;
        });
    }
    /// The program's panels shown (alpha above 0 or not).
    std::size_t shownPanels() const {
        std::size_t n = 0;
        for (const auto& [number, panel] : world.state().panels) n += panel.owner == host->pid() && panel.visible;
        return n;
    }
    std::vector<std::string> logLines(std::string_view containing) const {
        std::vector<std::string> out;
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(containing) != std::string::npos) out.push_back(line);
        return out;
    }
    /// Curtain Spaces left in the World.
    std::size_t curtainSpaces() const {
        std::size_t n = 0;
        for (const auto& [id, container] : world.state().containers)
            n += container.name.find(".mc-curtain.") != std::string::npos;
        return n;
    }
    /// Begun, prepared and faded in: the overview shows over a transparent curtain.
    void showOverview(std::uint64_t generation) {
        ASSERT_TRUE(curtain.begin(generation));
        ASSERT_TRUE(prepare(generation, true));
        onLane([&] {
            curtain.beginFade(*context, generation);
            return true;
        });
        world.advance(0.35);
        ASSERT_TRUE(curtain.entryFadeFinished);
    }
    bool matches(std::uint64_t generation, const std::vector<DisplayInfo>& displays) {
        return onLane([&] { return curtain.lastAttemptMatches(*context, generation, displays); });
    }
    /// On the main lane, leaving the curtain's deferred work pending.
    bool exitCover(std::uint64_t generation, bool requireShield) {
        std::optional<bool> raised;
        host->mainQueue().async([&] { raised = curtain.beginExitCover(*context, generation, requireShield); });
        world.advanceUntil([&] { return raised.has_value(); }, 1);
        return raised.value_or(false);
    }
};

}  // namespace kestrune
