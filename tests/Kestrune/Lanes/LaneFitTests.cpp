#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "Kestrune/Lanes/LaneFit.hpp"
#include "Kestrune/Lanes/LaneMoves.hpp"
#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "KestruneRules/Groups/GroupID.hpp"

#include <cmath>
#include <limits>

namespace kestrune {
namespace {

/// Three strips (11 top, 12 middle, 13 and 14 bottom), each 0.4 of the tile band.
void threeFitStrips(LanesProgram& program) {
    program.strips({{"top", {11}}, {"middle", {12}}, {"bottom", {13, 14}}}, 11);
    program.run([](WindowManager& wm) {
        for (const char* lane : {"top", "middle", "bottom"}) LanesProgram::canvasIn(wm)->laneHeight[LaneID(lane)] = 0.4;
        return true;
    });
}

double fitTileCross(LanesProgram& program) {
    const DisplayInfo shown = program.display();
    return program.run([&](WindowManager& wm) {
        return LaneMoves::tileCross(shown, currentLayoutConfiguration(wm.settings()));
    });
}

double fitBand(LanesProgram& program, const char* lane) {
    const DisplayInfo shown = program.display();
    return program.run([&](WindowManager& wm) {
        return laneBands(*LanesProgram::canvasIn(wm), LaneID(lane), shown,
                         currentLayoutConfiguration(wm.settings()))
            ->height();
    });
}

bool refit(LanesProgram& program, WindowNumber window, double height) {
    const DisplayInfo shown = program.display();
    return program.run([&](WindowManager& wm) { return wm.refitLaneForWindowHeight(window, shown, height); });
}

std::optional<double> minCrossOf(LanesProgram& program, WindowNumber window) {
    return program.window(window)->minCross;
}

std::string whole(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

TEST(LaneFit, ATallerWindowGrowsItsStripOrOverflowsPastTheDisplayEdge) {
    struct Case {
        const char* lane;
        WindowNumber window;
        /// Past the tile cross + 1 when true, else between the band and the tile cross.
        bool pastTileCross;
        const char* ending;
    };
    const std::vector<Case> cases = {
        {"top", 11, true, "bottom-aligned, overflow above the display top"},
        {"bottom", 13, true, "top-aligned, overflow below the display bottom"},
        {"top", 11, false, "the lane grows to it"},
        {"middle", 12, false, "the lane grows to it"},
        {"bottom", 14, false, "the lane grows to it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lane) + " " + c.ending);
        LanesProgram program;
        threeFitStrips(program);
        const double tileCross = fitTileCross(program);
        const double band = fitBand(program, c.lane);
        ASSERT_LT(band + 10, tileCross);
        const double height = c.pastTileCross ? tileCross + 5.9 : band + 5.9;
        EXPECT_TRUE(refit(program, c.window, height));
        EXPECT_EQ(minCrossOf(program, c.window), std::optional(height));
        const std::string line = "lanes: wid=" + std::to_string(c.window) + " kept " + whole(height) + " pt in lane '" +
                                 c.lane + "' (band " + whole(band) + ") \u2014 " + c.ending;
        EXPECT_EQ(program.logLines(line).size(), 1u) << line;
        EXPECT_FALSE(refit(program, c.window, height + 1)) << "grown by 1 pt or less: no change, no line";
        EXPECT_EQ(minCrossOf(program, c.window), std::optional(height));
        EXPECT_EQ(program.logLines("lanes: wid=").size(), 1u);
        EXPECT_TRUE(program.canvas()->pendingRehome.empty());
    }
}

TEST(LaneFit, AnOnlyStripOrASingleLaneKeepsTheLayout) {
    LanesProgram program;
    program.strips({{"top", {11, 12, 13, 14}}, {"empty", {}}}, 11);
    const double tall = fitTileCross(program) + 50;
    EXPECT_FALSE(refit(program, 11, tall));
    EXPECT_EQ(minCrossOf(program, 11), std::optional(tall)) << "the minimum is still kept";

    LanesProgram single;
    single.strips({{"top", {11, 12, 13, 14}}}, 11);
    EXPECT_FALSE(refit(single, 11, tall));
    EXPECT_FALSE(minCrossOf(single, 11));
    EXPECT_TRUE(single.logLines("lanes: wid=").empty());
}

TEST(LaneFit, AHeightThatIsNotANumberChangesNothing) {
    for (const double height : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}) {
        LanesProgram program;
        threeFitStrips(program);
        EXPECT_FALSE(refit(program, 12, height));
        EXPECT_FALSE(minCrossOf(program, 12));
        EXPECT_TRUE(program.canvas()->pendingRehome.empty());
        EXPECT_TRUE(program.logLines("lanes: wid=").empty());
    }
}

TEST(LaneFit, AMiddleWindowPastTheTileBandIsReHomedToTheTopStrip) {
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "alone");
        LanesProgram program;
        threeFitStrips(program);
        if (grouped)
            program.run([](WindowManager& wm) {
                Canvas& c = *LanesProgram::canvasIn(wm);
                c.laneOf[13] = LaneID("middle");
                c.groupOf[12] = GroupID("g");
                c.groupOf[13] = GroupID("g");
                return true;
            });
        const double tall = fitTileCross(program) + 5.5;
        EXPECT_TRUE(refit(program, 12, tall));
        const std::string line = "lanes: wid=12 refused lane 'middle' height (kept " + whole(tall) +
                                 ", past the band) \u2014 re-homed to the top visible lane";
        EXPECT_EQ(program.logLines(line).size(), 1u);
        EXPECT_EQ(program.canvas()->pendingRehome, Canvas::WindowSet{12});
        EXPECT_FALSE(program.canvas()->groupOf.count(12));
        const auto note = program.takeNote();
        if (grouped)
            EXPECT_EQ(note, std::optional<std::string>(LaneFit::leftGroupNote));
        else
            EXPECT_FALSE(note);

        EXPECT_TRUE(refit(program, 12, tall)) << "a re-home acts on every report";
        EXPECT_EQ(program.logLines(line).size(), 2u);
        program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->normalizeArrangement(), true); });
        EXPECT_TRUE(program.canvas()->pendingRehome.empty());
        EXPECT_EQ(program.canvas()->lane(12), LaneID("top"));
    }
}

}  // namespace
}  // namespace kestrune
