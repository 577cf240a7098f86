#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/DiagnosticsCommands.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// A focus move on a hosted strip that glides while an Accessibility call of
// the main thread hangs: the navigation trace, the bench lines and the
// watchdog each tell of it, from their own queues.

namespace kestrune {
namespace {

TEST(MainThreadStall, AFocusMoveStalledByAnAccessibilityCallIsReportedByEveryInstrument) {
    EndToEndProgram program("[scrolling]\nnavigation-animation = \"glide\"\n", endToEndScenarioOn27(),
                            {{"KESTRUNE_DEV_LOG", "1"}});
    program.onLaneNow([&] {
        program.manager->desktopTransition().suspended = true;
        return true;
    });
    program.start();
    program.onLaneNow([&] {
        performDiagnosticsCommand("bench:navtrace:on", *program.manager);
        performDiagnosticsCommand("bench:benchlog:on", *program.manager);
        return true;
    });
    const KeyChord chord = program.onLaneNow([&] {
        return program.keybindings->effectiveChords(CommandIdentity(CommandIdentity::Kind::scrollRight)).at(0);
    });
    // The move's first read of the focused window, on the main lane after the
    // host-all pass has committed the glide; the raise worker's reads run on
    // a lane of their own.
    program.addFault(axFault("ax.copyAttribute", {{"attribute", "AXFocusedWindow"}}, "latency:0.2", 1));
    const std::size_t from = program.context->logger().tailSnapshot().size();
    program.world.pressKey(chord.keyCode, chord.modifiers);
    program.world.advance(1.5);

    const auto lines = program.context->logger().tailSnapshot();
    const auto find = [&](std::string_view text) -> std::optional<std::size_t> {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return std::nullopt;
    };
    const auto count = [&](std::string_view text) {
        int n = 0;
        for (std::size_t i = from; i < lines.size(); ++i) n += lines[i].find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("NAVTRACE press toCommitMs="), 1);
    EXPECT_EQ(count("MAINSTALL stack at +"), 1);
    ASSERT_EQ(count("] INFO  MAINSTALL ") - count("MAINSTALL stack at +"), 1);
    const auto stack = find("MAINSTALL stack at +");
    std::optional<std::size_t> stall;
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].find("INFO  MAINSTALL ") != std::string::npos && lines[i].find("stack at") == std::string::npos)
            stall = i;
    ASSERT_TRUE(stack && stall);
    EXPECT_LT(*stack, *stall) << "the stack is logged while the call still hangs";
    // The ping leaves on a tick inside the call: its age is at most the latency.
    const std::string stallLine = lines[*stall];
    const int ms = std::stoi(stallLine.substr(stallLine.find("MAINSTALL ") + 10));
    EXPECT_GE(ms, 120);
    EXPECT_LE(ms, 200);
    const auto bench = find("BENCH stall ms=");
    ASSERT_TRUE(bench);
    EXPECT_NE(lines[*bench].find("ax:AXFocusedWindow"), std::string::npos) << lines[*bench];
    const auto glide = find("NAVTRACE glide durMs=");
    ASSERT_TRUE(glide);
    EXPECT_NE(lines[*glide].find(" stalls=1/" + std::to_string(ms)), std::string::npos) << lines[*glide];
}

}  // namespace
}  // namespace kestrune
