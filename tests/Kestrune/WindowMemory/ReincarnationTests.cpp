/*
 * Tests how a window that vanishes under one number and appears under another is recognised as the
 * same window. The first tests change the simulated world and refresh, then compare record
 * pointers, strip order and logs to see whether the old record was re-keyed or replaced.
 * `DirectCase` stops just before that refresh and calls the matching step itself, so the kind of
 * candidate and the time can be chosen freely. A match changes the record in place, which is why
 * checks on it follow the call.
 */
#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

namespace kestrune {
namespace {

using Ids = std::vector<WindowNumber>;

// Returns the manager's own record, so comparing two results by pointer shows whether a record was
// kept or made anew. The canvas must exist, because `at` throws otherwise; a refresh has to come
// first.
std::shared_ptr<ManagedWindow> managed(RecordingProgram& program, WindowNumber id) {
    return program.run([&](WindowManager& wm) -> std::shared_ptr<ManagedWindow> {
        for (const auto& window : wm.model.canvases.at(SpaceKey{displayA, 1})->windows)
            if (window->windowID == id) return window;
        return nullptr;
    });
}

// Points into the world's own state, so writing through it changes the simulated window. Use it at
// once: opening or closing windows may move the elements.
sim::WindowState* simWindow(RecordingProgram& program, WindowNumber id) {
    for (auto& app : program.world.state().apps)
        for (auto& window : app.windows)
            if (window.id == id) return &window;
    return nullptr;
}

// Under the Mission Control probe only its fixture windows are matched: a
// fixture window back under another fixture number keeps its slot.
TEST(Reincarnation, UnderTheMissionControlProbeItsFixtureWindowsAreMatched) {
    // The window numbers are changed in the scenario text before the world is built. Both search
    // texts have to occur in it, as `replace` throws when `find` has found nothing.
    std::string scenario = managerScenario;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"id\": 11,", "\"id\": 46001,"},
                                   {"\"id\": 12,", "\"id\": 46002,"}})
        scenario.replace(scenario.find(from), from.size(), to);
    // The replacement number 46003 is on the list as well as 46001, so both sides of the match are
    // fixture windows.
    RecordingProgram program(
        "", {{"KESTRUNE_JQX246_MC_PROBE", "1"}, {"KESTRUNE_JQX246_FIXTURE_IDS", "46001,46002,46003,46004"}}, scenario);
    program.refresh();
    ASSERT_EQ(program.strip(displayA), (Ids{46001, 46002}));
    const auto before = managed(program, 46001);
    ASSERT_TRUE(program.world.reincarnate(46001, 46003));
    program.refresh();
    EXPECT_EQ(program.strip(displayA), (Ids{46003, 46002}));
    EXPECT_EQ(managed(program, 46003), before);
}

// Window 11 comes back as 99, moved sideways by `shift` of its width: 90 %
// of each frame still overlapping is the same window, 85 % is not.
TEST(Reincarnation, AWindowBackUnderANewNumberKeepsItsRecordAndSlotOnlyWhenItOverlapsEnough) {
    struct Row {
        double shift;
        std::map<std::string, std::string> environment;
        bool kept;
    };
    // The last row does not move the window at all and is still refused: the probe is on and
    // neither 11 nor 99 has been named as a fixture window.
    for (const Row& row : {Row{0, {}, true}, Row{0.10, {}, true}, Row{0.15, {}, false},
                           Row{0, {{"KESTRUNE_JQX246_MC_PROBE", "1"}}, false}}) {
        SCOPED_TRACE(row.shift);
        RecordingProgram program("", row.environment);
        program.refresh();
        ASSERT_EQ(program.strip(displayA), (Ids{11, 12}));
        const auto before = managed(program, 11);
        // Fills the places that refer to a window by its number. After a match each of them has to
        // speak of 99, or the manager would go on using a number that no longer exists.
        program.run([&](WindowManager& wm) {
            before->requestedWidth = 612;
            wm.setFlowAnchorID(11);
            wm.smartStrips.smartMembers[11] = "work";
            wm.floats.floatHostState.confirmed = {11};
            wm.floats.floatHostSentAway[11] = SpaceKey{displayA, 1};
            return true;
        });
        ASSERT_TRUE(program.world.reincarnate(11, 99));
        sim::WindowState* back = simWindow(program, 99);
        ASSERT_NE(back, nullptr);
        // The shift is a share of the window's own width: for one 800 points wide, 0.10 moves it
        // by 80 and leaves 720 of 800 overlapping.
        back->frame.origin.x += row.shift * back->frame.size.width;
        // From here on the steps belong to the matching refresh alone, which the order check below
        // relies on.
        program.steps.clear();
        program.refresh();

        if (row.kept) {
            EXPECT_EQ(program.strip(displayA), (Ids{99, 12}));
            EXPECT_EQ(managed(program, 99), before);
            EXPECT_TRUE(before->isReincarnated);
            EXPECT_EQ(before->requestedWidth, 612);
            EXPECT_TRUE(program.logged("reincarnate wid=99 \u2190 old=11 'notes.md' (tab/identity change, slot kept)"));
            EXPECT_FALSE(program.logged("remove wid=11"));
            program.run([](WindowManager& wm) {
                EXPECT_EQ(wm.flowAnchorID(), 99u);
                // The old key must be gone and not merely copied, or one strip membership would
                // count for two windows.
                EXPECT_EQ(wm.smartStrips.smartMembers.count(11), 0u);
                EXPECT_EQ(wm.smartStrips.smartMembers.at(99), "work");
                EXPECT_EQ(wm.model.removedState.count(11), 0u);
                // The float host's record moves to the new number as a fresh add.
                EXPECT_FALSE(wm.floats.floatHostState.isTracked(11));
                EXPECT_EQ(wm.floats.floatHostState.pending.count(99), 1u);
                EXPECT_EQ(wm.floats.floatHostSentAway.count(11), 0u);
                return true;
            });
            const auto texts = program.stepTexts();
            const auto at = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text); };
            EXPECT_LT(at("rekeyLimelightWindow 11 99"), at("forgetLimelightWindow 11"));
            // Needed beside the order check: a missing forget step would be found at the end of
            // the list, and the comparison above would then hold by itself.
            EXPECT_NE(at("forgetLimelightWindow 11"), texts.end());
        } else {
            // Without a match the window is treated as new, so it loses the first slot and goes
            // behind 12.
            EXPECT_EQ(program.strip(displayA), (Ids{12, 99}));
            EXPECT_NE(managed(program, 99), before);
            EXPECT_TRUE(program.logged("remove wid=11"));
            EXPECT_FALSE(program.logged("reincarnate wid="));
        }
    }
}

TEST(Reincarnation, OneNewWindowServesTheFirstRemovedWindowInStripOrderOnly) {
    RecordingProgram program;
    program.refresh();
    const auto first = managed(program, 11);
    const auto second = managed(program, 12);
    // Both vanished windows now claim the same last frame, so 99 overlaps them equally and only
    // strip order can choose between them.
    second->lastManagedRect = first->lastManagedRect;
    ASSERT_TRUE(program.world.closeWindow(501, 12));
    ASSERT_TRUE(program.world.reincarnate(11, 99));
    program.refresh();
    EXPECT_EQ(program.strip(displayA), (Ids{99}));
    EXPECT_EQ(managed(program, 99), first);
    EXPECT_TRUE(program.logged("remove wid=12"));
}

// The removal step's own inputs, with window 11 back as 99 and still on the canvas.
struct DirectCase {
    RecordingProgram program;
    std::shared_ptr<ManagedWindow> old;
    std::vector<LiveEntry> live;

    DirectCase() {
        // The order matters. The refresh creates the record, the world then changes the number,
        // and no further refresh follows, so the canvas still lists the old window when the step
        // is called.
        program.refresh();
        old = managed(program, 11);
        program.world.reincarnate(11, 99);
        program.run([&](WindowManager& wm) {
            live = wm.scanLiveWindows(1, {11, 12}, nullptr, nullptr).live;
            // Leaves 99 as the only candidate, so a match cannot come from another window on the
            // screen.
            std::erase_if(live, [](const LiveEntry& entry) { return entry.wid != 99; });
            return true;
        });
    }
    // Overrides the scanned verdicts on each entry and runs the step at the time `at`. In the
    // result the old number maps to the new one for a match and to itself while the old window is
    // shielded; an empty map means neither. The record and the entries carry over from one call to
    // the next.
    std::map<WindowNumber, WindowNumber> match(WindowAdmission::PhysicalTileability tileability, double at,
                                               bool dialog = false) {
        for (LiveEntry& entry : live) {
            entry.tileability = tileability;
            entry.isDialog = dialog;
        }
        return program.run([&](WindowManager& wm) {
            auto canvas = wm.model.canvases.at(SpaceKey{displayA, 1});
            return wm.reconcileReincarnations({old}, live, *canvas, DisplayInfo::all(wm.context().displayModel()), at);
        });
    }
};

TEST(Reincarnation, ADeferredCandidateShieldsTheOldWindowForOneSecondFromTheFirstMatch) {
    using T = WindowAdmission::PhysicalTileability;
    DirectCase c;
    ASSERT_EQ(c.live.size(), 1u);
    using Map = std::map<WindowNumber, WindowNumber>;
    EXPECT_EQ(c.match(T::deferred, 50.0), (Map{{11, 11}}));
    // The shield is timed from this first call, and the later ones do not restart it. At 50.99 it
    // is 0.99 seconds old and holds; at 51.0 a full second has passed and it has ended.
    EXPECT_EQ(c.old->deferredReincarnationSince, 50.0);
    EXPECT_EQ(c.match(T::deferred, 50.99), (Map{{11, 11}}));
    EXPECT_EQ(c.match(T::deferred, 51.0), Map{});
    // The end of the shield changes nothing in the record, so a later candidate can still match
    // it.
    EXPECT_EQ(c.old->windowID, 11u);
    // Admissible by then: re-keyed after all, and the shield's start is gone.
    EXPECT_EQ(c.match(T::eligible, 51.2), (Map{{11, 99}}));
    EXPECT_EQ(c.old->windowID, 99u);
    EXPECT_EQ(c.old->deferredReincarnationSince, std::nullopt);
}

TEST(Reincarnation, AFloatOnlyCandidateTurnsTheTiledRecordIntoAFloatAndTheLimitsAreForgotten) {
    DirectCase c;
    // Set to values that differ from the reset state, so the checks can tell that the size limits
    // and the count of missed passes were cleared.
    c.old->minMain = 500;
    c.old->maxMain = 900;
    c.old->missingPasses = 2;
    EXPECT_EQ(c.match(WindowAdmission::PhysicalTileability::floatOnly, 60, true),
              (std::map<WindowNumber, WindowNumber>{{11, 99}}));
    EXPECT_TRUE(c.old->isFloating());
    EXPECT_TRUE(c.old->isDialogFloat);
    EXPECT_EQ(c.old->minMain, std::nullopt);
    EXPECT_EQ(c.old->maxMain, std::nullopt);
    EXPECT_EQ(c.old->missingPasses, 0);
    EXPECT_TRUE(c.program.logged("float-only wid=99 'notes.md' (adopted as a float)"));
}

TEST(Reincarnation, ARejectedCandidateOneOnAnotherDisplayOrANeverPlacedWindowMatchesNothing) {
    using T = WindowAdmission::PhysicalTileability;
    DirectCase c;
    // A rejected candidate fails on its verdict alone, as the frames still overlap here.
    EXPECT_TRUE(c.match(T::reject, 60).empty());
    // Both frames on display B: they overlap fully, but the canvas is display A's.
    const Rect onB{1700, 25, 800, 975};
    const auto placed = c.old->lastManagedRect;
    ASSERT_TRUE(c.program.world.selfMove(99, onB));
    c.old->lastManagedRect = onB;
    EXPECT_TRUE(c.match(T::eligible, 60).empty());
    // Both frames go back to the same place on display A. That leaves the missing last frame below
    // as the only ground for refusing.
    ASSERT_TRUE(c.program.world.selfMove(99, *placed));
    c.old->lastManagedRect = placed;
    c.old->lastManagedRect.reset();
    EXPECT_TRUE(c.match(T::eligible, 60).empty());
    // Three refusals in a row have not re-keyed the record.
    EXPECT_EQ(c.old->windowID, 11u);
}

}  // namespace
}  // namespace kestrune
