#include "tests/Kestrune/TileHosting/OverviewKeyFixture.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

// The curtain as the physical Mission Control key drives it through tile
// hosting: the hosted windows handed over behind opaque covers, the plates
// going once the overview is ready, and after Escape the exit cover, the
// return and the clean-up.

namespace kestrune {
namespace {

// The hosted strip with the system's WindowManager running, whose overview
// tree shows when a display is ready.
inline std::string handOverScenario() {
    std::string scenario = overviewKeyScenario();
    const std::string apps = R"("apps": [)";
    scenario.replace(scenario.find(apps), apps.size(),
                     apps + R"( { "pid": 91, "bundle": "com.apple.WindowManager", "name": "WindowManager",
                                 "policy": "accessory" },)");
    return scenario;
}

struct HandOverProgram : OverviewKeyProgram {
    HandOverProgram() : OverviewKeyProgram(scenarioText()) {}
    static const std::string& scenarioText() {
        static const std::string text = handOverScenario();
        return text;
    }
    std::vector<WindowNumber> covers() {
        return now([](WindowManager& wm) {
            std::vector<WindowNumber> out;
            for (const auto& cover : wm.physicalMissionControlCurtain().covers) out.push_back(cover.windowID);
            return out;
        });
    }
    std::size_t curtainSpaces() const {
        std::size_t n = 0;
        for (const auto& [id, container] : world.state().containers)
            n += container.name.find(".mc-curtain.") != std::string::npos;
        return n;
    }
};

// A picture line "window <id> …": the id, and whether it is drawn from a
// Space of the program's (its container) and at what alpha.
struct PictureLine {
    WindowNumber id = 0;
    bool inContainer = false;
    double alpha = 1;
};

std::vector<PictureLine> pictureLines(const std::string& picture) {
    std::vector<PictureLine> out;
    std::istringstream lines(picture);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("window ", 0) != 0) continue;
        PictureLine parsed;
        parsed.id = static_cast<WindowNumber>(std::stoul(line.substr(7)));
        parsed.inContainer = line.find(" space ") != std::string::npos;
        if (const auto at = line.find(" alpha "); at != std::string::npos) parsed.alpha = std::stod(line.substr(at + 7));
        out.push_back(parsed);
    }
    return out;
}

TEST(CurtainHandOver, ThePhysicalKeyHandsOverBehindTheCurtainAndEscapeCleansItUp) {
    HandOverProgram program;
    program.tapAttempt = 5;
    const std::size_t first = program.world.presentationLog().size();
    program.shortcut(5);
    program.world.advance(0.15);
    ASSERT_EQ(program.outcomes, std::vector<PhysicalOverviewReply>{PhysicalOverviewReply::prepared});
    ASSERT_TRUE(program.logged("JQX246-MC curtain ready generation=5 displays=1"));
    const auto covers = program.covers();
    ASSERT_EQ(covers.size(), 1u);
    const double triggered = program.world.now();

    program.replay(5);
    program.world.advance(0.2);
    program.opened(true);
    program.world.advance(1);
    EXPECT_TRUE(program.logged("JQX246-MC plate ready generation=5 display=HHHHHHHH-7777"));
    EXPECT_EQ(program.world.hazards("missionControlOverHostedWindows"), 0u);
    EXPECT_FALSE(program.logged("forced uncover"));

    // Until the overview was triggered, no hosted window showed at its native
    // place unless the cover over its display was opaque.
    const std::set<WindowNumber> hosted{11, 12, 13, 14};
    const auto& log = program.world.presentationLog();
    std::size_t checked = 0;
    for (std::size_t i = first; i < log.size() && log[i].time < triggered; ++i) {
        const auto lines = pictureLines(log[i].picture);
        bool opaqueCover = false;
        for (const auto& line : lines) opaqueCover |= line.id == covers[0] && line.alpha >= 1;
        for (const auto& line : lines)
            if (hosted.contains(line.id) && !line.inContainer) {
                EXPECT_TRUE(opaqueCover) << "at " << log[i].time << ":\n" << log[i].picture;
                ++checked;
            }
    }
    EXPECT_GT(checked, 0u) << "the hand-over was presented";

    program.now([](WindowManager& wm) {
        wm.handlePhysicalEscape();
        return true;
    });
    EXPECT_TRUE(program.logged("JQX246-MC curtain exit cover begin generation=5"));
    program.world.pressKey(OverviewKeyProgram::escapeKey, 0);
    program.opened(false);
    program.world.advance(1.5);
    EXPECT_TRUE(program.logged("JQX246-MC curtain exit fade begin generation=5"));
    EXPECT_TRUE(program.logged("JQX246-MC curtain cleanup generation=5 panels=1"));
    EXPECT_TRUE(program.inOwnContainers());
    EXPECT_EQ(program.curtainSpaces(), 0u);
    EXPECT_FALSE(program.logged("cleanup unconfirmed"));
}

}  // namespace
}  // namespace kestrune
