/*
 * Drives placeWindow and parkWindow against simulated windows and checks both what reached the
 * window system and what the ManagedWindow remembers afterwards. Placer and Parker supply the
 * surrounding arguments and run the call on the program's lane. Tests take a journal mark just
 * before the call of interest, so that frameWrites and positionWrites count only what followed it.
 * The remembered state, such as lastManagedRect, parked and the learned limits, decides what the
 * next call writes, so the order of calls within a test matters.
 */
#include "PlacementFixture.hpp"

#include "Kestrune/LayoutEngine/WindowFrameWrite.hpp"
#include "Kestrune/LayoutEngine/WindowParking.hpp"

#include <cstdio>

namespace kestrune {
namespace {

// Holds what stays the same between placements of one test: canvas, display and neighbours. The
// members can be changed before a call, as the vertical strip test does with the display's main
// axis.
struct Placer {
    PlacementProgram& program;
    Canvas canvas{SpaceKey{"AAAAAAAA-1111", 1}};
    DisplayInfo display = placementDisplay();
    std::vector<Rect> neighbours{placementDisplay(false).frameFull};
    bool rerunNeeded = false;

    // The target is what the window is asked to take, while logical is its place in the strip
    // before trimming. When logical is left out the target serves as both, which means that
    // nothing was cut off.
    void place(ManagedWindow& w, const Rect& target, FrameWriteFlags flags = {}, bool clipped = false,
               bool trimmed = false, std::optional<StripLayout::ParkPlan> trimPark = std::nullopt,
               std::optional<Rect> logical = std::nullopt) {
        StripLayout::Place place{target, clipped, trimmed, std::move(trimPark)};
        StripLayout::ItemPlan item{w.windowID, logical.value_or(target), place};
        program.onLane([&] {
            placeWindow(program.services(), canvas, w, item, place, display, neighbours, placementConfiguration(), flags,
                        rerunNeeded);
            return true;
        });
    }
};

// By that rule the first rectangle reads [0,2 2x4] and the second [-0,-2 1439x900].
TEST(FrameWrites, FrameTextReadsAsPrintfRoundsIt) {
    // Halves go to even, as printf's "%.0f" takes them; negative zero keeps its sign.
    for (const Rect& rect : {Rect{0.5, 1.5, 2.5, 3.5}, Rect{-0.4, -1.5, 1439.4999, 899.5001}, Rect{1e7, -2e9, 0, 1e-9}}) {
        char expected[160];
        std::snprintf(expected, sizeof expected, "[%.0f,%.0f %.0fx%.0f]", rect.minX(), rect.minY(), rect.width(),
                      rect.height());
        EXPECT_EQ(frameText(rect), expected);
    }
}

TEST(FrameWrites, AFullWriteLandsReadsBackLogsAndMarksItsEcho) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    Placer placer{program};
    const Rect target{100, 40, 600, 500};
    placer.place(*w, target);
    EXPECT_EQ(program.frameOf(11), target);
    EXPECT_EQ(w->lastManagedRect, target);
    EXPECT_FALSE(w->parked);
    // A write moves this mark 0.35 s ahead of now. Tests below that expect it to stay 0 use it as
    // a second sign that nothing was written.
    EXPECT_DOUBLE_EQ(w->echoSuppressUntil, program.now() + 0.35);
    EXPECT_TRUE(program.logged("place wid=11 'notes.md' [100,40 600x500]"));
}

TEST(FrameWrites, UnchangedWithinHalfAPointUnderSlideWritesAndLogsNothing) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    Placer placer{program};
    // Set by hand without moving the window, so only the remembered rectangle can make the target
    // count as unchanged. Each of the four values then differs from it by 0.4.
    w->lastManagedRect = Rect{100, 40, 600, 500};
    const std::size_t start = program.journalSize();
    placer.place(*w, Rect{100.4, 40.4, 600.4, 499.6}, {.allowSlide = true});
    EXPECT_EQ(program.frameWrites(start), 0u);
    EXPECT_FALSE(program.logged("wid=11"));
    EXPECT_EQ(w->echoSuppressUntil, 0);
}

TEST(FrameWrites, SameSizeSlidesWithOnePositionWriteAndOneLinePerHalfSecond) {
    PlacementProgram program;
    auto a = program.window(501, 1, 11);
    auto b = program.window(501, 2, 12);
    Placer placer{program};
    placer.place(*a, Rect{40, 60, 700, 600});
    placer.place(*b, Rect{800, 60, 700, 600});
    const std::size_t start = program.journalSize();
    placer.place(*a, Rect{20, 60, 700, 600}, {.allowSlide = true});
    placer.place(*b, Rect{780, 60, 700, 600}, {.allowSlide = true});
    // Equal counts mean that the two frame writes were both position writes and no size was sent.
    EXPECT_EQ(program.frameWrites(start), 2u);
    EXPECT_EQ(program.positionWrites(start), 2u);
    EXPECT_EQ(program.frameOf(12).origin, (Point{780, 60}));
    // Two windows slid at the same moment but only one line came out, so the limit is shared
    // between windows and not kept for each one. It holds back the log line only, not the write.
    EXPECT_EQ(program.loggedCount("slide wid="), 1u);
    program.world.advance(0.5);
    placer.place(*a, Rect{0, 60, 700, 600}, {.allowSlide = true});
    EXPECT_EQ(program.loggedCount("slide wid="), 2u);
    EXPECT_EQ(a->lastManagedRect, (Rect{0, 60, 700, 600}));
}

TEST(FrameWrites, VerifyBeforeWriteFindsAWindowInPlaceAndWritesNothing) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    Placer placer{program};
    const std::size_t start = program.journalSize();
    // The window is 700 x 600, so the width asked is 0.8 off and still counts as in place.
    placer.place(*w, Rect{40.6, 59.5, 700.8, 600.5}, {.verifyBeforeWrite = true});
    EXPECT_EQ(program.frameWrites(start), 0u);
    // The remembered rectangle joins the origin that was asked for with the size that was read.
    EXPECT_EQ(w->lastManagedRect, (Rect{40.6, 59.5, 700, 600}));
    EXPECT_EQ(program.context->phaseTimes().phaseTimeLedger().count("read"), 1u);
}

TEST(FrameWrites, VerifyBeforeWriteOfAnUnreadableWindowLeavesItAloneUnlessParked) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    Placer placer{program};
    // This fault has no count and lasts for both placements, so the second one fails at its
    // read-back too.
    program.addFault(axFault("ax.copyMultipleAttributes", {{"window", "11"}}, "error:-25202"));
    std::size_t start = program.journalSize();
    placer.place(*w, Rect{100, 40, 600, 500}, {.verifyBeforeWrite = true});
    EXPECT_EQ(program.frameWrites(start), 0u);
    // A parked window sits off screen, so leaving it alone after a failed read would strand it
    // there. It is written without the check.
    w->parked = true;
    start = program.journalSize();
    placer.place(*w, Rect{100, 40, 600, 500}, {.verifyBeforeWrite = true});
    EXPECT_GT(program.frameWrites(start), 0u);
    // A failed read-back keeps the target as the last managed rectangle.
    EXPECT_EQ(w->lastManagedRect, (Rect{100, 40, 600, 500}));
    EXPECT_FALSE(w->parked);
}

TEST(FrameWrites, RefusedSizesTeachTheLimits) {
    struct Case {
        const char* what;
        Pid pid;
        WindowNumber id;
        double asked;
        bool clipped;
        std::optional<double> minMain, maxMain;
    };
    // The window with a 760 pt minimum is asked for 720 and stays at 760, which becomes minMain.
    // The one that stops at 560 when asked for 600 gives maxMain. For a clipped target the same
    // shortfall proves nothing about the window, so neither limit is set.
    const Case cases[] = {
        {"stays 40 pt wider: minimum learned", 503, 31, 720, false, 760, std::nullopt},
        {"stops 40 pt short: maximum learned", 502, 21, 600, false, std::nullopt, 560},
        {"stops short but clipped: nothing learned", 502, 21, 600, true, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new program because the limits are kept on the window: the 560 learned
        // in the second case would otherwise show up in the third.
        PlacementProgram program;
        auto w = program.window(c.pid, 1, c.id);
        Placer placer{program};
        placer.place(*w, Rect{100, 40, c.asked, 500}, {}, c.clipped);
        EXPECT_EQ(w->minMain, c.minMain);
        EXPECT_EQ(w->maxMain, c.maxMain);
    }
}

TEST(FrameWrites, ATrimmedWindowLandingMostlyOnTheNeighbourIsParked) {
    PlacementProgram program;
    auto w = program.window(503, 1, 31);
    Placer placer{program};
    // Trimmed to 300 pt at the right edge, the window keeps its 760 pt minimum
    // and reaches 460 pt onto the display to the right.
    placer.place(*w, Rect{1300, 40, 300, 500}, {}, false, true);
    EXPECT_TRUE(w->parked);
    EXPECT_TRUE(program.logged("park  wid=31"));
    EXPECT_FALSE(program.frameOf(31).intersects(placementDisplay(false).frameFull));
}

TEST(FrameWrites, AVerticalStripPeekThatWillNotShrinkIsParkedAndThenParkedAtOnce) {
    // A window that will not be shorter than 500 pt.
    std::string scenario = placementScenario;
    const std::string tall = R"({ "pid": 504, "bundle": "com.example.tall", "name": "Tall",
      "windows": [ { "id": 41, "element": 1, "title": "Tall", "frame": [100, 100, 600, 600], "min": [100, 500] } ] },
    { "pid": 502,)";
    // The new application goes in front of pid 502, whose opening text is put back at the end of
    // the inserted piece. The search text must match the scenario letter for letter: if it were
    // not found, replace would throw std::out_of_range.
    scenario.replace(scenario.find(R"({ "pid": 502,)"), std::string(R"({ "pid": 502,)").size(), tall);
    PlacementProgram program(scenario);
    auto w = program.window(504, 1, 41);
    Placer placer{program};
    placer.display.mainAxis = Axis::vertical;
    // With no origin to keep, no candidates and no physical display, parking goes straight to the
    // fallback at 100, 5000.
    const StripLayout::ParkPlan park{Size{600, 500}, std::nullopt, {}, Point{100, 5000}, std::nullopt, std::nullopt};

    // Its top lies above what is shown: a peek trimmed to the display's top.
    const Rect logical{100, -175, 600, 500};
    const Rect target{100, 25, 600, 300};
    placer.place(*w, target, {}, false, true, park, logical);
    // Asked for a height of 300, the window stayed at 500. The size it insisted on is remembered,
    // and that lets the next placement park it without asking again.
    EXPECT_EQ(w->portraitRefusedSize, (Size{600, 500}));
    EXPECT_TRUE(w->parked);
    EXPECT_EQ(w->portraitPeek, (PortraitPeek{logical, target}));

    // Same width, still shorter: parked at once, its peek recorded, no size asked.
    const std::size_t start = program.journalSize();
    const Rect shorter{100, 25, 600, 250};
    // The strip has moved up by 50, so the bottom edge is now at 275 and only 250 points would
    // show. The peek must follow to the new pair of rectangles even though the window was parked
    // already.
    placer.place(*w, shorter, {}, false, true, park, Rect{100, -225, 600, 500});
    EXPECT_TRUE(w->parked);
    EXPECT_EQ(w->portraitPeek, (PortraitPeek{Rect{100, -225, 600, 500}, shorter}));
    EXPECT_EQ(program.frameWrites(start), program.positionWrites(start));
    EXPECT_EQ(program.frameOf(41).size, (Size{600, 500}));

    // Below the focused window, its bottom cut off: a peek all the same.
    w->parked = false;
    w->portraitPeek.reset();
    w->portraitRefusedSize.reset();
    // Here the tops agree at 700 and the bottoms differ, 1200 against 950, the reverse of the
    // peeks above.
    const Rect below{100, 700, 600, 500};
    const Rect cut{100, 700, 600, 250};
    placer.place(*w, cut, {}, false, true, park, below);
    EXPECT_TRUE(w->parked);
    EXPECT_EQ(w->portraitPeek, (PortraitPeek{below, cut}));
}

// Parking.

struct Parker {
    // Calls parkWindow directly, without the decisions placeWindow makes first, so that a plan can
    // be tested on its own.
    PlacementProgram& program;
    std::vector<Rect> neighbours{placementDisplay(false).frameFull};
    ParkOutcome park(ManagedWindow& w, const StripLayout::ParkPlan& plan) {
        return program.onLane([&] { return parkWindow(program.services(), w, plan, neighbours); });
    }
};

TEST(Parking, AKeptOriginWritesLogsAndEchoesNothing) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    // The same point is given as the origin to keep, as the only candidate and as the fallback;
    // keeping wins, so no write is made. At -699 a window 700 wide leaves one point on the
    // display.
    StripLayout::ParkPlan plan{Size{700, 600}, Point{-699, 60}, {Point{-699, 60}}, Point{-699, 60}, {}, {}};
    const std::size_t start = program.journalSize();
    EXPECT_EQ(Parker{program}.park(*w, plan), ParkOutcome{ParkOutcome::Kept{}});
    EXPECT_EQ(program.frameWrites(start), 0u);
    EXPECT_EQ(w->echoSuppressUntil, 0);
}

TEST(Parking, NoCandidatesWithoutAPhysicalDisplayWritesTheFallbackOnce) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    // The fallback leaves -690 + 700 = 10 points showing. Without a physical display to check
    // against, that is accepted with a warning and the window still counts as parked.
    StripLayout::ParkPlan plan{Size{700, 600}, std::nullopt, {}, Point{-690, 60}, {}, {}};
    const std::size_t start = program.journalSize();
    Parker{program}.park(*w, plan);
    EXPECT_EQ(program.positionWrites(start), 1u);
    EXPECT_TRUE(w->parked);
    EXPECT_EQ(w->parkedOrigin, (Point{-690, 60}));
    EXPECT_TRUE(program.logged("WARN"));
    EXPECT_TRUE(program.logged("park  wid=11 'notes.md': no bleed-free spot, least-bleed @[-690,60 700x600]"));
    EXPECT_DOUBLE_EQ(w->echoSuppressUntil, program.now() + 0.35);
}

TEST(Parking, NoCandidatesWithAPhysicalDisplayWritesNothingAndStaysUnparked) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    // An earlier park is set up by hand so that the test can see it cleared. With a physical
    // display given, the fallback is not used, and a window that could not be confirmed must not
    // go on being taken for parked.
    w->parked = true;
    w->parkedOrigin = Point{-699, 60};
    StripLayout::ParkPlan plan{Size{700, 600}, std::nullopt, {}, Point{-690, 60}, Rect{0, 0, 1600, 1000}, {}};
    const std::size_t start = program.journalSize();
    Parker{program}.park(*w, plan);
    EXPECT_EQ(program.frameWrites(start), 0u);
    EXPECT_FALSE(w->parked);
    EXPECT_FALSE(w->parkedOrigin);
    EXPECT_TRUE(program.logged(
        "stack: native hidden-child park unconfirmed wid=11 bundle=com.example.editor reason=no-safe-physical-origin"));
}

TEST(Parking, TriesCandidatesUntilAReadBackIsSafe) {
    for (bool physical : {false, true}) {
        SCOPED_TRACE(physical ? "with a physical display" : "without");
        PlacementProgram program;
        auto w = program.window(501, 1, 11);
        // The first origin reaches the display to the right; the second is
        // asked above the menu bar and clamped below it, which is still safe.
        std::optional<Rect> display;
        if (physical) display = Rect{0, 0, 1600, 1000};
        StripLayout::ParkPlan plan{Size{700, 600}, std::nullopt,
                                   {Point{1599, 60}, Point{-699, 0}, Point{-699, 300}}, Point{-690, 60}, display, {}};
        const std::size_t start = program.journalSize();
        const ParkOutcome outcome = Parker{program}.park(*w, plan);
        // One write is for the first origin, rejected once read back, and one for the second,
        // which is accepted. The third candidate is never tried.
        EXPECT_EQ(program.positionWrites(start), 2u);
        const Rect landed{-699, 25, 700, 600};
        // The outcome carries both the origin that was asked for, with y 0, and the rectangle that
        // was read, with y 25.
        EXPECT_EQ(outcome, (ParkOutcome{ParkOutcome::Confirmed{Point{-699, 0}, landed}}));
        EXPECT_TRUE(w->parked);
        // With a physical display the read-back origin counts, not the written one.
        EXPECT_EQ(w->parkedOrigin, (physical ? landed.origin : Point{-699, 0}));
        EXPECT_EQ(w->lastManagedRect, landed);
        EXPECT_TRUE(program.logged("park  wid=11 'notes.md' @[-699,25 700x600]"));
    }
}

TEST(Parking, AnUnreadableParkClearsTheLastManagedRectangleSoTheNextPassWrites) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    Placer placer{program};
    placer.place(*w, Rect{100, 40, 600, 500});
    // The count of 1 uses the fault up on the park's read-back, so the placement that follows can
    // read the window again.
    program.addFault(axFault("ax.copyMultipleAttributes", {{"window", "11"}}, "error:-25204", 1));
    StripLayout::ParkPlan plan{Size{600, 500}, std::nullopt, {Point{-599, 40}}, Point{-590, 40}, {}, {}};
    EXPECT_EQ(Parker{program}.park(*w, plan), ParkOutcome{ParkOutcome::ReadbackUnknown{}});
    EXPECT_FALSE(w->parked);
    // The position was written but could not be confirmed, so neither the old rectangle nor the
    // parked one may be trusted as the window's place.
    EXPECT_FALSE(w->lastManagedRect);
    // Without the clear, an unchanged target under slide would leave it parked off screen.
    const std::size_t start = program.journalSize();
    placer.place(*w, Rect{100, 40, 600, 500}, {.allowSlide = true});
    EXPECT_GT(program.frameWrites(start), 0u);
    EXPECT_EQ(program.frameOf(11), (Rect{100, 40, 600, 500}));
}

TEST(Parking, ASliverCheckWithoutAMaximumAllowsOnePointAndOnePointOfTolerance) {
    PlacementProgram program;
    auto w = program.window(501, 1, 11);
    // 2 pt inside the physical display: 1 pt sliver plus 1 pt tolerance.
    StripLayout::ParkPlan two{Size{700, 600}, std::nullopt, {Point{-698, 60}}, Point{-690, 60},
                              Rect{0, 0, 1600, 1000}, {}};
    EXPECT_TRUE(std::holds_alternative<ParkOutcome::Confirmed>(Parker{program}.park(*w, two).value));
    StripLayout::ParkPlan three = two;
    // Here -696 + 700 = 4 points stay inside, above the 2 allowed. Everything else in the plan is
    // copied, so the origin alone turns the outcome from Confirmed to Unconfirmed.
    three.attemptOrigins = {Point{-696, 60}};
    EXPECT_TRUE(std::holds_alternative<ParkOutcome::Unconfirmed>(Parker{program}.park(*w, three).value));
}

}  // namespace
}  // namespace kestrune
