/*
 * Reports to a strip that one of its windows wants more height, and checks what the layout does
 * with that. A report is dropped when the board has a single lane or the number is not finite.
 * Otherwise the height is kept as the window's minimum and the strip grows or the window
 * overflows, or a middle window is marked for re-homing. The helpers take the tile cross and the
 * band from the program's own display and settings, so a test can pick a height just on one side
 * of a limit.
 */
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
        // Dereferenced without a check, so the lane must have a band on this display: pass only a
        // strip that threeFitStrips made.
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

// Cuts toward zero as the log line does: a height of 905.9 prints as 905, where rounding would
// print 906.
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
        // Leaves more than 10 pt between band and tile cross, so band + 5.9 is sure to fall
        // between them in the cases that must grow.
        ASSERT_LT(band + 10, tileCross);
        const double height = c.pastTileCross ? tileCross + 5.9 : band + 5.9;
        EXPECT_TRUE(refit(program, c.window, height));
        EXPECT_EQ(minCrossOf(program, c.window), std::optional(height));
        const std::string line = "lanes: wid=" + std::to_string(c.window) + " kept " + whole(height) + " pt in lane '" +
                                 c.lane + "' (band " + whole(band) + ") \u2014 " + c.ending;
        EXPECT_EQ(program.logLines(line).size(), 1u) << line;
        // A report 1 pt above the kept minimum is still within the tolerance, so the minimum stays
        // at the first height and does not creep up with it.
        EXPECT_FALSE(refit(program, c.window, height + 1)) << "grown by 1 pt or less: no change, no line";
        EXPECT_EQ(minCrossOf(program, c.window), std::optional(height));
        EXPECT_EQ(program.logLines("lanes: wid=").size(), 1u);
        // None of these windows leaves its strip: overflow at the top or bottom edge is allowed,
        // where a middle window past the tile cross would be re-homed.
        EXPECT_TRUE(program.canvas()->pendingRehome.empty());
    }
}

TEST(LaneFit, AnOnlyStripOrASingleLaneKeepsTheLayout) {
    LanesProgram program;
    program.strips({{"top", {11, 12, 13, 14}}}, 11);
    const double tall = fitTileCross(program) + 50;
    const DisplayInfo shown = program.display();
    // An empty strip beside the only occupied one lasts until the next normalisation.
    EXPECT_FALSE(program.run([&](WindowManager& wm) {
        // Two lanes in the order take the report past the single-lane exit, yet only one holds
        // windows, so the layout has nothing to change. Push and report must share this one run
        // call.
        LanesProgram::canvasIn(wm)->laneOrder.push_back(LaneID("empty"));
        return wm.refitLaneForWindowHeight(11, shown, tall);
    }));
    EXPECT_EQ(minCrossOf(program, 11), std::optional(tall)) << "the minimum is still kept";

    LanesProgram single;
    single.strips({{"top", {11, 12, 13, 14}}}, 11);
    EXPECT_FALSE(refit(single, 11, tall));
    // With a single lane the report is dropped before the minimum is stored, unlike the case
    // above.
    EXPECT_FALSE(minCrossOf(single, 11));
    EXPECT_TRUE(single.logLines("lanes: wid=").empty());
}

TEST(LaneFit, AHeightThatIsNotANumberChangesNothing) {
    // Positive infinity on middle window 12 would count as past the tile cross and re-home it, if
    // the number were compared before being checked.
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
                // Puts 13 beside 12 in the middle strip and groups the two, so the re-home has a
                // group to take 12 out of.
                Canvas& c = *LanesProgram::canvasIn(wm);
                c.laneOf[13] = LaneID("middle");
                c.groupOf[12] = GroupID("g");
                c.groupOf[13] = GroupID("g");
                return true;
            });
        const double tall = fitTileCross(program) + 5.5;
        const DisplayInfo shown = program.display();
        // Each flag starts at the opposite of its expected value, so a field left unset fails the
        // test.
        struct Reports {
            bool first = false;
            Canvas::WindowSet pending;
            bool grouped = true;
            std::optional<std::string> note;
            bool again = false;
        };
        // Both reports before the refresh they ask for normalises the canvas.
        const Reports reports = program.run([&](WindowManager& wm) {
            Reports out;
            Canvas& c = *LanesProgram::canvasIn(wm);
            out.first = wm.refitLaneForWindowHeight(12, shown, tall);
            out.pending = c.pendingRehome;
            out.grouped = c.groupOf.count(12) != 0;
            // Takes the note and clears it, so it is the one left by the first report alone.
            out.note = std::exchange(wm.notes.lastActionNote, std::nullopt);
            out.again = wm.refitLaneForWindowHeight(12, shown, tall);
            return out;
        });
        EXPECT_TRUE(reports.first);
        EXPECT_EQ(reports.pending, Canvas::WindowSet{12});
        EXPECT_FALSE(reports.grouped);
        if (grouped)
            EXPECT_EQ(reports.note, std::optional<std::string>(LaneFit::leftGroupNote));
        else
            EXPECT_FALSE(reports.note);
        EXPECT_TRUE(reports.again) << "a re-home acts on every report";
        const std::string line = "lanes: wid=12 refused lane 'middle' height (kept " + whole(tall) +
                                 ", past the band) \u2014 re-homed to the top visible lane";
        EXPECT_EQ(program.logLines(line).size(), 2u);
        // Time for the refresh to run: its normalisation carries out the pending move and empties
        // the set.
        program.world.advance(0.1);
        EXPECT_TRUE(program.canvas()->pendingRehome.empty());
        EXPECT_EQ(program.canvas()->lane(12), LaneID("top"));
    }
}

}  // namespace
}  // namespace kestrune
