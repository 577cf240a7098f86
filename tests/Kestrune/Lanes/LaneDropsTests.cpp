/*
 * Checks dropping windows on strips: what the silent admission allows, what the drop itself
 * changes and logs, and which strip move the practice tour asks for. The admission and the drop
 * take the same description of a drag, so a test can ask first and then act on the identical
 * values. An admission must leave the arrangement and the user's notes untouched, while a refused
 * drop of a group explains itself.
 */
#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "Kestrune/LayoutEngine/LaneBands.hpp"
#include "KestruneRules/Onboarding/PracticeContext.hpp"

#include <functional>

namespace kestrune {
namespace {

using Destination = LaneLayout::Destination;

constexpr const char* dropHeightNote = "A group moves only between strips of the same height.";

// The defaults describe a drop that is allowed with the strips of laneDropStrips: window 12 from
// "bottom" to the start of "top" on the shown desktop. A case overrides just the field it is
// about, so a refusal can be put down to that field.
struct LaneDrop {
    std::string display = laneDisplay;
    SpaceId space = 1;
    bool current = true;
    WindowNumber window = 12;
    Destination destination = LaneLayout::ToLane{LaneID("top"), 0};
    std::int64_t index = 0;
};

// Asks whether the drop would be accepted, as a drag does while it hovers.
bool laneAdmits(LanesProgram& program, const LaneDrop& d) {
    return program.run([&](WindowManager& wm) {
        return wm.laneDragPreview(d.display, d.space, d.current, d.window, d.destination, d.index);
    });
}

// Carries the drop out. The result tells whether it was accepted; focus is passed on for the
// window dropped.
bool laneDropNow(LanesProgram& program, const LaneDrop& d, bool focus = true) {
    return program.run([&](WindowManager& wm) {
        return wm.dropWindowInLane(d.display, d.space, d.current, d.window, d.destination, d.index, focus);
    });
}

LaneLayout::ToLane intoLane(const char* lane) { return LaneLayout::ToLane{LaneID(lane), 0}; }

// Strip "hidden" holds only a window its application hides: listed, not occupied.
void laneDropStrips(LanesProgram& program) {
    // With 14 hidden, its strip has a member but nothing to show, which is the state the
    // "unoccupied" cases need.
    program.hideByApp(14);
    program.strips({{"top", {11}}, {"bottom", {12, 13}}, {"hidden", {14}}}, 12);
}

TEST(LaneDrops, TheAdmissionRefusesWhatCannotBeDroppedThere) {
    struct Case {
        const char* what;
        LaneDrop drop;
        bool allowed;
        std::function<void(LanesProgram&)> arrange = [](LanesProgram&) {};
    };
    // The value is copied into the step, because the step runs long after this call has returned.
    const auto dragReorder = [](PlistValue value) {
        return [value](LanesProgram& p) {
            p.run([&](WindowManager& wm) { return (wm.settings().defaults()->setObject("dragReorder", value), true); });
        };
    };
    // Inside its own strip a window may go to any position but its present one. In "bottom", which
    // holds 12 and 13, window 12 is at 0, so 1 is accepted, 0 would change nothing, and 2 and -1
    // lie outside the two positions. A stored 0 for the reorder setting is a number and not a
    // boolean, and does not switch it off.
    const std::vector<Case> cases = {
        {"intoLane another strip", {}, true},
        {"intoLane a new strip below", {.destination = LaneLayout::NewLaneBelow{}}, true},
        {"intoLane a new strip above", {.destination = LaneLayout::NewLaneAbove{}}, true},
        {"drag reorder off", {}, false, dragReorder(false)},
        {"drag reorder off, new strip", {.destination = LaneLayout::NewLaneBelow{}}, false, dragReorder(false)},
        {"drag reorder not a boolean", {}, true, dragReorder(PlistValue(0))},
        {"switcher, the current desktop", {.space = 1, .current = false}, true},
        {"switcher, another desktop", {.space = 2, .current = false}, false},
        {"own strip, own position", {.destination = intoLane("bottom"), .index = 0}, false},
        {"own strip, another position", {.destination = intoLane("bottom"), .index = 1}, true},
        {"own strip, one past the last", {.destination = intoLane("bottom"), .index = 2}, false},
        {"own strip, before the first", {.destination = intoLane("bottom"), .index = -1}, false},
        {"an unoccupied strip", {.destination = intoLane("hidden")}, false},
        {"a new strip before an unoccupied one", {.destination = LaneLayout::NewLane{LaneID("hidden")}}, false},
        {"a strip not on the desktop", {.destination = intoLane("gone")}, false},
        {"a window not on the desktop", {.window = 99}, false},
        {"a display that is gone", {.display = "GONE"}, false},
        {"tiling paused", {}, false,
         [](LanesProgram& p) { p.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        laneDropStrips(program);
        c.arrange(program);
        // Taken after arrange, so that the comparison shows what the question alone has changed.
        const auto before = program.membership();
        EXPECT_EQ(laneAdmits(program, c.drop), c.allowed);
        EXPECT_EQ(program.membership(), before);
        EXPECT_EQ(program.laneIDs(), (std::vector<std::string>{"top", "bottom", "hidden"}));
        EXPECT_EQ(program.takeNote(), std::nullopt) << "silent";
    }
}

TEST(LaneDrops, ADropIntoANewStripNamesItFreshlyAndSaysSo) {
    LanesProgram program;
    // Both strips hold two windows, so "bottom" keeps 14 when 13 leaves and three strips remain.
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 13);
    const LaneDrop below{.window = 13, .destination = LaneLayout::NewLaneBelow{}};
    ASSERT_TRUE(laneAdmits(program, below));
    ASSERT_TRUE(laneDropNow(program, below));
    const auto lanes = program.laneIDs();
    ASSERT_EQ(lanes.size(), 3u);
    // A strip made below the others comes last in the order, hence index 2.
    const std::string created = lanes[2];
    // None of these placeholder names may reach the stored order; the strip must get a name of its
    // own.
    for (const char* placeholder : {"drag-preview", "drag-preflight", "refused"})
        EXPECT_EQ(std::count(lanes.begin(), lanes.end(), placeholder), 0) << placeholder;
    EXPECT_EQ(created.size(), 36u);
    EXPECT_EQ(program.canvas()->lane(13), LaneID(created));
    EXPECT_EQ(program.focusedID(), 13u);
    EXPECT_EQ(program.logLines("lane drop wid=13 'bottom' \u2192 '" + created + "' at 0 (created) lanes=[\"top\", "
                               "\"bottom\", \"" + created + "\"]")
                  .size(),
              1u);
}

TEST(LaneDrops, ADropInsideItsOwnStripReordersIt) {
    LanesProgram program;
    laneDropStrips(program);
    ASSERT_TRUE(laneDropNow(program, {.destination = intoLane("bottom"), .index = 1}));
    // Window 12 moves from position 0 to 1, so 13 comes first now. A reorder within a strip writes
    // no drop line, unlike a move between strips.
    EXPECT_EQ(program.membership(), (std::vector<std::string>{"11:top", "13:bottom", "12:bottom", "14:hidden"}));
    EXPECT_TRUE(program.logLines("lane drop").empty());

    // A second program, because the first one has already been reordered.
    LanesProgram elsewhere;
    laneDropStrips(elsewhere);
    const auto before = elsewhere.membership();
    EXPECT_FALSE(laneDropNow(elsewhere, {.space = 2, .current = false}, false));
    EXPECT_EQ(elsewhere.membership(), before) << "a switcher drop on a desktop not shown";
}

TEST(LaneDrops, AGroupRefusalIsShownOnceOnTheDropOnly) {
    LanesProgram program;
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, 11);
    const DisplayInfo display = program.display();
    // The strips get different heights and 11 and 12 become a group, so moving 11 concerns both.
    // The heights are set before the band is worked out, since its extent is the one compared
    // against next.
    const double h = program.run([&](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        c.laneHeight[LaneID("top")] = 0.5;
        c.laneHeight[LaneID("bottom")] = 0.3;
        c.groupOf[11] = GroupID("g");
        c.groupOf[12] = GroupID("g");
        const auto band = laneBands(c, LaneID("top"), display, currentLayoutConfiguration(wm.settings()));
        return display.mainAxis.crossExtent(*band);
    });
    // Window 12 now needs 5 more than its present strip offers. The refusal must still give the
    // height rule as its reason.
    program.run([&](WindowManager& wm) { return (LanesProgram::windowIn(wm, 12)->minCross = h + 5, true); });
    const LaneDrop down{.window = 11, .destination = intoLane("bottom")};
    const std::string shown = std::string("group: ") + dropHeightNote;
    EXPECT_FALSE(laneAdmits(program, down));
    EXPECT_TRUE(program.logLines(shown).empty()) << "the admission is silent";
    EXPECT_FALSE(laneDropNow(program, down));
    EXPECT_EQ(program.logLines(shown).size(), 1u);
    // The refusal leaves the dragged window where it was.
    EXPECT_EQ(program.canvas()->lane(11), LaneID("top"));

    // Explaining is a call of its own, for a drag that ends without a drop being tried. It writes
    // the same note again, which makes the count two.
    program.run([&](WindowManager& wm) {
        wm.explainLaneDropRefusal(laneDisplay, 11, down.destination, 0);
        return true;
    });
    EXPECT_EQ(program.logLines(shown).size(), 2u) << "a refused drag's end explains it too";
}

TEST(LaneDrops, ThePracticeTourAsksForTheMoveTheWindowCanMake) {
    using Move = std::optional<PracticeContext::StripMove>;
    struct Case {
        const char* what;
        LanesProgram::Strips strips;
        WindowNumber focused;
        bool stacked;
        Move expected;
    };
    // The flag of ToOther follows the active strip: false when the first is active and the other
    // lies after it, true when the second is active. A single strip has no other to go to, so the
    // tour asks for a new one below.
    const std::vector<Case> cases = {
        {"one strip", {{"only", {11, 12, 13, 14}}}, 12, false, PracticeContext::StartBelow{}},
        {"two strips, the first active", {{"top", {11, 12}}, {"bottom", {13, 14}}}, 11, false,
         PracticeContext::ToOther{false}},
        {"two strips, the second active", {{"top", {11, 12}}, {"bottom", {13, 14}}}, 13, false,
         PracticeContext::ToOther{true}},
        {"a stacked window", {{"top", {11, 12}}, {"bottom", {13, 14}}}, 11, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        program.strips(c.strips, c.focused);
        const DisplayInfo display = program.display();
        const Move answer = program.run([&](WindowManager& wm) {
            Canvas& canvas = *LanesProgram::canvasIn(wm);
            // Stacks the focused window with its neighbour directly in the canvas. The strips are
            // those of the second case, so the stack alone accounts for there being no move to ask
            // for.
            if (c.stacked) {
                canvas.stackOf[11] = StackID("S");
                canvas.stackOf[12] = StackID("S");
            }
            return wm.practiceStripMove(*LanesProgram::windowIn(wm, c.focused), canvas, display);
        });
        EXPECT_EQ(answer, c.expected);
    }
}

}  // namespace
}  // namespace kestrune
