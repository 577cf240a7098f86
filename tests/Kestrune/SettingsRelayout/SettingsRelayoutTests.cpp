/*
 * Checks what relayoutAllCanvases does after a settings change: which scroll offsets it moves,
 * what it schedules and which other parts it refreshes. The first test pins down
 * onlyCenteringChanged, the comparison between the configuration last applied and the current one.
 * The next follows the cycle command from key to log, stored setting, relayout and file. The rest
 * plant a state in the manager, call the relayout in the same run and compare the state
 * afterwards. Recorded steps and log lines serve as evidence that a part ran.
 */
#include "tests/Kestrune/SettingsRelayout/SettingsRelayoutFixture.hpp"

#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kestrune {
namespace {

using K = CommandIdentity::Kind;

TEST(OnlyCenteringChanged, OnlyADifferentCentringModeAndNothingElseCounts) {
    StripLayout::Configuration applied;
    applied.innerGap = 8;
    applied.centeringMode = CenteringMode::alwaysCenter;
    // Works on a copy, so every row differs from the applied configuration only by its own change.
    const auto with = [&](auto change) {
        StripLayout::Configuration next = applied;
        change(next);
        return next;
    };
    const struct {
        const char* what;
        StripLayout::Configuration current;
        bool only;
    } rows[] = {
        {"the same configuration", applied, false},
        {"the centring alone", with([](auto& c) { c.centeringMode = CenteringMode::edgePacked; }), true},
        {"the centring and a gap",
         with([](auto& c) {
             c.centeringMode = CenteringMode::fillToEdges;
             c.innerGap = 9;
         }),
         false},
        {"a gap alone", with([](auto& c) { c.outerGapVertical = 3; }), false},
        {"the centring and the tail mode",
         with([](auto& c) {
             c.centeringMode = CenteringMode::fillToEdges;
             c.peekTailMode = PeekTailMode::trim;
         }),
         false},
    };
    for (const auto& row : rows) EXPECT_EQ(onlyCenteringChanged(applied, row.current), row.only) << row.what;
}

TEST(CycleCentering, TheNextModeIsWrittenLoggedAndLaidOutWrappingAfterEdgePacked) {
    // next is the mode's name as logged, token its spelling in the configuration. From edge-packed
    // the cycle wraps to always-center.
    const struct {
        const char* config;
        const char* next;
        const char* token;
    } rows[] = {
        {"", "fillToEdges", "fill-to-edges"},
        {"[scrolling]\ncentering = \"fill-to-edges\"\n", "edgePacked", "edge-packed"},
        {"[scrolling]\ncentering = \"edge-packed\"\n", "alwaysCenter", "always-center"},
    };
    for (const auto& row : rows) {
        RelayoutProgram program(row.config);
        // Marks the end of the start-up steps, so the relayout counted below can only come from
        // the command.
        const std::size_t first = program.steps.size();
        EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.performCommand(K::cycleCentering, CommandOrigin::hotkey); }));
        EXPECT_TRUE(program.logged(std::string("INFO  cycle centering \u2192 ") + row.next)) << row.config;
        // This reads the configuration held in memory; the file on disk is checked separately
        // after a second of simulated time.
        const auto written = program.explicitValue("scrolling.centering");
        EXPECT_EQ(written ? written->stringValue() : std::nullopt, std::optional<std::string>(row.token)) << row.config;
        EXPECT_EQ(program.stepsStarting("exitZoom settings", first).size(), 1u) << "the relayout ran";

        program.world.advance(1.0);
        std::ifstream file(program.context->configStore().path());
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_NE(text.str().find(std::string("centering = \"") + row.token + "\""), std::string::npos) << text.str();
    }
}

// Lane 1 holds the focused window, lane 2 the other one; each starts at an
// offset no recentring gives.
constexpr double keptOffset = 7;
// Unlike the first lane's 7 in size and sign, so offsets swapped between the lanes would show.
constexpr double otherLaneOffset = -9;

// What one relayout leaves behind, copied out so that it can be checked after run returns.
struct Laid {
    double activeOffset = 0;
    double otherOffset = 0;
    bool readBack = false;
};

TEST(Relayout, OnlyACentringChangeWithLanesOnLeavesTheLaneOffsetsToTheApply) {
    // How the configuration recorded as last applied differs from the settings: no record, the
    // centring mode alone, or the mode and the inner gap.
    enum class Applied { none, centringOnly, centringAndGap };
    const struct {
        const char* what;
        std::string config;
        bool lanes;
        Applied applied;
        bool paused;
        bool recentred;
        bool readBack;
        /// The apply refocuses every lane that follows the changed centring.
        bool adopted;
    } rows[] = {
        // Strips need tile hosting, whose layout writes transforms and reads no frame back.
        {"centring only, lanes on", "", true, Applied::centringOnly, false, true, false, true},
        {"a gap changed too", "", true, Applied::centringAndGap, false, true, false, true},
        {"never laid out", "", true, Applied::none, false, true, false, false},
        {"centring only, lanes off", "", false, Applied::centringOnly, false, true, false, false},
        {"centring only, but a solo window stretched", "[layout]\nmaximize-solo-window = true\n", true,
         Applied::centringOnly, false, true, false, true},
        {"tiling paused", "", true, Applied::centringAndGap, true, false, false, false},
    };
    for (const auto& row : rows) {
        // Strips are available from macOS 27 on.
        RelayoutProgram program(row.config, 27);
        const LaneID second("second");
        const Laid laid = program.run([&](WindowManager& wm) {
            const auto display = *displayInfoForUUID(wm.context().displayModel(), relayoutDisplayA);
            const auto canvas = wm.currentCanvas(display)->first;
            EXPECT_EQ(canvas->tiledWindows().size(), 2u) << row.what;
            const WindowNumber focused = canvas->focusedWindow()->windowID;
            canvas->lanesEnabled = row.lanes;
            if (row.lanes) {
                canvas->laneOrder = {LaneID::defaultLane(), second};
                // The focused window's lane is the default one, so the canvas's scrollOffset()
                // below reads that lane's offset, 7 before the relayout.
                for (const auto& window : canvas->tiledWindows())
                    canvas->laneOf[window->windowID] = window->windowID == focused ? LaneID::defaultLane() : second;
                canvas->laneScroll = {{LaneID::defaultLane(), keptOffset}, {second, otherLaneOffset}};
            } else {
                canvas->setScrollOffset(keptOffset);
            }
            // Starts from the current settings and makes the record differ from them. The rows
            // leave the centring at its default, which is not edge-packed, so this always counts
            // as a centring change. The extra 6 on the gap adds a second difference.
            StripLayout::Configuration applied = currentLayoutConfiguration(wm.settings());
            applied.centeringMode = CenteringMode::edgePacked;
            if (row.applied == Applied::centringAndGap) applied.innerGap += 6;
            canvas->appliedLayoutConfiguration = row.applied == Applied::none
                                                     ? std::nullopt
                                                     : std::optional(applied);
            wm.tileHosting.tilingPaused = row.paused;
            // Taken and dropped before the relayout, so that a "read" phase found afterwards
            // belongs to it.
            wm.context().phaseTimes().takePhaseTimeSummary();

            wm.relayoutAllCanvases();
            // Without lanes there is no second offset to read, so the starting constant is passed
            // through and the check on it holds.
            const double other = row.lanes ? canvas->laneScroll.at(second) : otherLaneOffset;
            return Laid{canvas->scrollOffset(), other,
                        wm.context().phaseTimes().phaseTimeLedger().count("read") != 0};
        });
        // Recentred means that the offset moved away from 7. Only the paused row keeps it.
        EXPECT_EQ(laid.activeOffset != keptOffset, row.recentred) << row.what << ": " << laid.activeOffset;
        // Where the apply refocuses the lanes, the second offset may move, so it is compared only
        // in the other rows.
        if (!row.adopted) {
            EXPECT_EQ(laid.otherOffset, otherLaneOffset) << row.what << ": the relayout leaves the other lane alone";
        }
        EXPECT_EQ(laid.readBack, row.readBack) << row.what;
        // The chrome follows the settings whether the canvases were laid out or not.
        EXPECT_EQ(program.stepsStarting("applyLimelightConfiguration").size(), 1u) << row.what;
    }
}

TEST(Relayout, TheDesktopListsAreRefreshedAFifthOfASecondLater) {
    RelayoutProgram program;
    program.world.advance(1.0);
    const auto wait = program.run([](WindowManager& wm) {
        wm.relayoutAllCanvases();
        // Deadline and uptime are read in the same run as the relayout, so the difference is the
        // full delay. The pointer is dereferenced, so the relayout must have scheduled the work.
        return wm.model.contentWork->deadline() - wm.context().host().processInfo().uptime();
    });
    EXPECT_NEAR(wait, 0.2, 1e-9);
}

TEST(Relayout, BeforeStartOnlyTheSmartStripRulesAreAppliedAgain) {
    // The program is built but never started, unlike RelayoutProgram, which starts in its
    // constructor.
    StartupProgram program;
    const bool heldWindowDecided = program.run([](WindowManager& wm) {
        // A window held for rules that the settings no longer hold.
        wm.smartStrips.smartRoutePending[7].rules.push_back(SmartRoute::Rule{"gone", true, {}, std::nullopt});
        wm.relayoutAllCanvases();
        return wm.smartStrips.smartRouteDecided.contains(7) && wm.smartStrips.smartRoutePending.empty();
    });
    EXPECT_TRUE(heldWindowDecided);
    EXPECT_TRUE(program.stepsStarting("").empty());
}

TEST(Relayout, AnOpenSwitcherIsRefreshedUnlessACardIsBeingDragged) {
    // pending and refreshes are the expected results. Dragging defers the refresh and leaves it
    // pending, but only for a visible switcher; a hidden one neither refreshes nor keeps a refresh
    // waiting.
    const struct {
        bool visible;
        bool dragging;
        bool pending;
        int refreshes;
    } rows[] = {{true, false, false, 1}, {true, true, true, 0}, {false, true, false, 0}};
    RelayoutProgram program;
    for (const auto& row : rows) {
        const auto [switcher, refreshes] = program.run([&](WindowManager& wm) {
            // A refresh is recognised by its snapshot line in the log. All rows share one program
            // and its log, so the count is taken as a difference.
            const auto captures = [&] {
                const auto lines = wm.context().logger().tailSnapshot();
                return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                    return line.find("switcher snapshot: monitors=") != std::string::npos;
                });
            };
            const auto before = captures();
            auto made = SwitcherController::make(&wm.context());
            made->visible = row.visible;
            if (row.dragging) made->model.setDraggingWindow(11);
            // Set to the opposite of the expected value, so the relayout has to write the flag in
            // every row. In the first row it starts true and must become false.
            made->refreshPending = !row.pending;
            wm.collaborators.switcher = made;
            wm.relayoutAllCanvases();
            return std::pair(made, captures() - before);
        });
        EXPECT_EQ(switcher->refreshPending, row.pending) << row.visible << row.dragging;
        EXPECT_EQ(refreshes, row.refreshes) << row.visible << row.dragging;
    }
}

}  // namespace
}  // namespace kestrune
