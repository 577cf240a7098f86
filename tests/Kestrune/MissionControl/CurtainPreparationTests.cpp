/*
 * Runs the curtain from raised plates to opaque covers on simulated displays, then through the
 * ways a preparation can stop early. Plates may go up first through showPending; begin then claims
 * a generation, and prepare, called with the same number, adopts those plates or makes new ones,
 * takes the screenshots and puts up the covers. The tests compare the curtain's own fields with
 * the World's panels and containers, so a field that is cleared while its panel or Space stays
 * behind still fails a test. Failures come from faults added to one program, or from changes made
 * to the World while a screenshot is on its way.
 */
#include "tests/Kestrune/MissionControl/CurtainFixture.hpp"

#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

// Pending plates and the preparation: the curtain Space, the plates in it,
// the screenshots with the plates left out, the covers, and every way a
// preparation falls back, leaving nothing behind.

namespace kestrune {
namespace {

using Curtain = JQX246MissionControlCurtain;

// A 1512 × 982 display at scale 2 and a 1280 × 800 one at scale 1 to its right.
constexpr const char* twoPreparedDisplays =
    R"([{"id": 1, "uuid": "UUID-AAAAAAAA-1", "frame": [0, 0, 1512, 982], "scale": 2, "desktops": [1, 2], "current": 1},
        {"id": 2, "uuid": "UUID-BBBBBBBB-2", "frame": [1512, 0, 1280, 800], "scale": 1, "desktops": [3, 4], "current": 3}])";

// Two displays of different size and scale, so that a test can tell one plate, capture or cover
// per display from a single shared one, and can break one display while the other stays as it was.
struct PreparedProgram : CurtainProgram {
    PreparedProgram() : CurtainProgram(twoPreparedDisplays) {}
    /// The Spaces holding window `number`.
    std::vector<SpaceId> spacesOf(WindowNumber number) {
        // A window number the World does not know gives an empty list, so the comparison in the
        // test fails with a readable message instead of a null dereference.
        const sim::PanelState* panel = world.panel(number);
        return panel ? panel->window.spaces : std::vector<SpaceId>{};
    }
    std::string statusOf(const std::shared_ptr<CurtainPanel>& panel) const { return panel->box().text; }
};

// Follows one pair of plates from showing to dismissal, then tries again under a running
// generation. The second showPending must answer false without making another Space, which is why
// the count of curtain Spaces is still 1 after it.
TEST(CurtainPendingPlates, OnePlateADisplayInASpaceOfTheirOwnOnlyOnAnIdleCurtain) {
    PreparedProgram p;
    ASSERT_TRUE(p.showPending());
    ASSERT_TRUE(p.curtain.pendingSpace);
    ASSERT_TRUE(p.curtain.pendingSpaceName);
    // regex_match has to cover the whole name, so the fixed prefix must be followed by exactly one
    // upper-case UUID. The unique ending keeps the name of one curtain Space from meeting that of
    // another.
    EXPECT_TRUE(std::regex_match(*p.curtain.pendingSpaceName,
                                 std::regex(R"(org\.kestrune\.Kestrune\.mc-curtain\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})")))
        << *p.curtain.pendingSpaceName;
    EXPECT_EQ(p.world.containerNamed(*p.curtain.pendingSpaceName), *p.curtain.pendingSpace);
    ASSERT_EQ(p.curtain.pendingPlates.size(), 2u);
    for (const auto& plate : p.curtain.pendingPlates) {
        EXPECT_EQ(p.spacesOf(plate.windowID), std::vector<SpaceId>{*p.curtain.pendingSpace});
        EXPECT_EQ(p.statusOf(plate.panel), "Opening macOS window view…");
    }
    EXPECT_TRUE(p.logged("JQX246-MC pending plate shown displays=2"));
    EXPECT_FALSE(p.showPending()) << "already up";
    EXPECT_EQ(p.curtainSpaces(), 1u);

    p.clearPending();
    EXPECT_TRUE(p.logged("JQX246-MC pending plate dismissed panels=2"));
    EXPECT_FALSE(p.logged("cleanup unconfirmed"));
    EXPECT_EQ(p.shownPanels(), 0u);
    EXPECT_EQ(p.curtainSpaces(), 0u);

    // begin alone, with no preparation after it, is enough to make showPending refuse. The Space
    // count of 0 shows that the refusal comes before a Space is made, or at least leaves none.
    ASSERT_TRUE(p.curtain.begin(3));
    EXPECT_FALSE(p.showPending()) << "a generation runs";
    EXPECT_EQ(p.curtainSpaces(), 0u);
}

// The three faults stop the showing at successive points: before there is a Space, once a panel
// exists but has no number, and when the plates' Spaces are read back. Whatever was made up to
// that point has to be undone.
TEST(CurtainPendingPlates, AFailureLeavesNothingAndAnUnconfirmedCleanUpWarns) {
    struct Case {
        const char* name;
        const char* on;
        sim::FaultSubject match;
        const char* effect;
    };
    const std::vector<Case> cases{
        {"the Space refused", "bridge.performSync", {{"class", "SLSBridgedSpaceCreateOperation"}}, "null"},
        {"no window number", "panel.windowNumber", {}, "value:0"},
        {"read back elsewhere", "bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "null"},
    };
    for (const auto& c : cases) {
        // A fresh program for each case, because a fault stays in force once added and would
        // otherwise spoil the cases after it.
        PreparedProgram p;
        p.addFault(axFault(c.on, c.match, c.effect));
        EXPECT_FALSE(p.showPending()) << c.name;
        EXPECT_FALSE(p.curtain.pendingSpace) << c.name;
        EXPECT_TRUE(p.curtain.pendingPlates.empty()) << c.name;
        EXPECT_EQ(p.shownPanels(), 0u) << c.name;
        EXPECT_EQ(p.curtainSpaces(), 0u) << c.name;
    }
    PreparedProgram p;
    ASSERT_TRUE(p.showPending());
    // Added only once the plates are up, so that just the removal of the Space meets it. The
    // curtain then logs a warning and still forgets the Space: pendingSpace is empty although the
    // Space was not confirmed gone, and the curtain is not left stuck on it.
    p.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceDestroyOperation"}}, "refuse:silent"));
    p.clearPending();
    EXPECT_TRUE(p.logged("JQX246-MC pending plate Space cleanup unconfirmed"));
    EXPECT_FALSE(p.curtain.pendingSpace);
}

TEST(CurtainPendingPlates, UnadoptedPlatesGoByForceAfterFiveSeconds) {
    PreparedProgram p;
    ASSERT_TRUE(p.showPending());
    // The two steps sit on either side of the limit: at 4.9 s nothing has happened, at 4.9 + 0.2 =
    // 5.1 s the watchdog has fired. Exactly one forced line is expected, so it must not fire a
    // second time.
    p.world.advance(4.9);
    EXPECT_FALSE(p.logged("forced uncover"));
    p.world.advance(0.2);
    const auto forced = p.logLines("JQX246-MC pending plate forced uncover");
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_NE(forced[0].find("WARN"), std::string::npos);
    EXPECT_TRUE(p.logged("JQX246-MC pending plate dismissed panels=2"));
    EXPECT_EQ(p.shownPanels(), 0u);
    EXPECT_EQ(p.curtainSpaces(), 0u);
}

TEST(CurtainPendingPlates, APreparationOnTheSameDisplaysAdoptsThemAndAChangedDisplayIsNotAdopted) {
    PreparedProgram p;
    ASSERT_TRUE(p.showPending());
    // The Space id and window numbers are copied now because adoption empties the pending fields.
    // Comparing them afterwards shows that the same panels went over to the generation, and not
    // new ones that look alike.
    const SpaceId pending = *p.curtain.pendingSpace;
    const std::vector<WindowNumber> numbers{p.curtain.pendingPlates[0].windowID, p.curtain.pendingPlates[1].windowID};
    ASSERT_TRUE(p.curtain.begin(4));
    ASSERT_TRUE(p.prepare(4, true));
    EXPECT_TRUE(p.logged("JQX246-MC pending plate adopted generation=4"));
    EXPECT_EQ(p.curtain.space, std::optional<SpaceId>(pending));
    ASSERT_EQ(p.curtain.plates.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(p.curtain.plates[i].windowID, numbers[i]);
        EXPECT_EQ(p.statusOf(p.curtain.plates[i].panel), "Activating Mission Control…");
    }
    EXPECT_TRUE(p.curtain.pendingPlates.empty());
    EXPECT_FALSE(p.curtain.pendingWatchdog);
    // Its watchdog is gone; the curtain's own one ends the generation.
    p.world.advance(5.5);
    // More than 5 s have passed since the adoption, so a pending watchdog left armed would have
    // logged its line by now and pulled away plates that belong to the generation.
    EXPECT_FALSE(p.logged("JQX246-MC pending plate forced uncover"));

    PreparedProgram q;
    ASSERT_TRUE(q.showPending());
    const SpaceId was = *q.curtain.pendingSpace;
    // The second display shrinks from 1280 × 800 to 1024 × 768 under its plate. One display that
    // no longer matches is enough to give up both plates, as the dismissal of 2 panels below
    // shows, and the preparation makes a Space of its own.
    q.world.resizeDisplay(2, Size{1024, 768});
    // A short limit lets the display change arrive without running on to the plates' 5 s watchdog,
    // which would remove them before the preparation could decide.
    q.world.runUntilIdle(0.01);
    ASSERT_TRUE(q.curtain.begin(4));
    ASSERT_TRUE(q.prepare(4, true));
    EXPECT_FALSE(q.logged("pending plate adopted"));
    EXPECT_TRUE(q.logged("JQX246-MC pending plate dismissed panels=2"));
    ASSERT_TRUE(q.curtain.space);
    EXPECT_NE(*q.curtain.space, was);
    // One Space remains, the generation's. A count of 2 would mean that the rejected plates had
    // left theirs behind.
    EXPECT_EQ(q.curtainSpaces(), 1u);
}

TEST(CurtainPreparation, EachDisplayIsCapturedAtItsScaleWithoutThePlatesAndCoveredOpaquelyInTheSpace) {
    PreparedProgram p;
    ASSERT_TRUE(p.curtain.begin(5));
    // Marks the end of the journal, so that only captures made by this preparation are counted.
    const std::size_t from = p.journalSize();
    ASSERT_TRUE(p.prepare(5, true));
    const auto captures = p.calls("capture.display", from);
    ASSERT_EQ(captures.size(), 2u);
    // The picture is asked for in pixels, not points: 1512 × 2 = 3024 by 982 × 2 = 1964. The
    // second display has scale 1, so its 1280 points stay 1280 pixels.
    EXPECT_NE(captures[0].find("3024"), std::string::npos) << captures[0];
    EXPECT_NE(captures[0].find("1964"), std::string::npos) << captures[0];
    // The plates left out, in the shareable content's order (front to back).
    const std::string first = std::to_string(p.curtain.plates[0].windowID);
    const std::string second = std::to_string(p.curtain.plates[1].windowID);
    EXPECT_TRUE(captures[0].find("excluding=" + first + "," + second) != std::string::npos ||
                captures[0].find("excluding=" + second + "," + first) != std::string::npos)
        << captures[0];
    EXPECT_NE(captures[1].find("1280"), std::string::npos) << "scale 1: " << captures[1];

    ASSERT_TRUE(p.curtain.space);
    ASSERT_EQ(p.curtain.covers.size(), 2u);
    // A cover hides the hand-over only if it is fully opaque and sits in the curtain's Space and
    // no other, so both are read from the World and not from the curtain's own record.
    for (const auto& cover : p.curtain.covers) {
        const sim::PanelState* panel = p.world.panel(cover.windowID);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->window.alpha, 1);
        EXPECT_EQ(panel->window.spaces, std::vector<SpaceId>{*p.curtain.space});
        EXPECT_EQ(cover.panel->box().text, "Activating Mission Control…");
    }
    EXPECT_TRUE(p.logged("JQX246-MC curtain ready generation=5 displays=2"));
    EXPECT_TRUE(p.curtain.cleanupTask) << "the watchdog is armed";
}

// Without a mode the text is the one the pending plates carry. Returning wins over the mode: the
// last two cases share missionControl and differ only in that flag, which also sets
// exitCoverOpaque from the start.
TEST(CurtainPreparation, TheStatusTextFollowsTheModeAndAReturnStartsWithTheExitCover) {
    struct Case {
        std::optional<Curtain::Mode> mode;
        bool returning;
        const char* text;
    };
    const std::vector<Case> cases{
        {std::nullopt, false, "Opening macOS window view…"},
        {Curtain::Mode::appExpose, false, "Activating App Exposé…"},
        {Curtain::Mode::missionControl, false, "Activating Mission Control…"},
        {Curtain::Mode::missionControl, true, "Returning to desktop…"},
    };
    for (const auto& c : cases) {
        CurtainProgram p;
        ASSERT_TRUE(p.curtain.begin(2));
        ASSERT_TRUE(p.prepare(2, true, c.returning, true, c.mode)) << c.text;
        EXPECT_EQ(p.curtain.covers.at(0).panel->box().text, c.text);
        EXPECT_EQ(p.curtain.plates.at(0).panel->box().text, c.text);
        EXPECT_EQ(p.curtain.exitCoverOpaque, c.returning) << c.text;
        EXPECT_EQ(p.curtain.attemptMode, c.mode) << c.text;
    }
}

// Two early exits that are not fallbacks: a missing permission logs a skip, a display without a
// current Space logs neither a skip nor a fallback. In both, plates that were already up must go
// as well and the generation must end, or the next begin would find the curtain busy.
TEST(CurtainPreparation, WithoutPermissionOrACurrentSpaceNothingIsMadeAndNoFallbackIsLogged) {
    {
        PreparedProgram p;
        ASSERT_TRUE(p.showPending());
        ASSERT_TRUE(p.curtain.begin(6));
        EXPECT_FALSE(p.prepare(6, false));
        EXPECT_TRUE(p.logged("JQX246-MC curtain skipped: Screen Recording permission unavailable"));
        EXPECT_EQ(p.curtain.generation, std::nullopt);
        EXPECT_EQ(p.shownPanels(), 0u);
        EXPECT_EQ(p.curtainSpaces(), 0u);
    }
    PreparedProgram p;
    ASSERT_TRUE(p.showPending());
    // Only the second display reads back 0 as its current Space. One such display stops the
    // preparation for both.
    p.addFault(axFault("ws.managedDisplayGetCurrentSpace", {{"display", "UUID-BBBBBBBB-2"}}, "value:0"));
    ASSERT_TRUE(p.curtain.begin(6));
    EXPECT_FALSE(p.prepare(6, true));
    EXPECT_FALSE(p.logged("fallback"));
    EXPECT_FALSE(p.logged("skipped"));
    EXPECT_EQ(p.curtain.generation, std::nullopt);
    EXPECT_EQ(p.shownPanels(), 0u);
    EXPECT_EQ(p.curtainSpaces(), 0u);
}

// Each case reaches a different reason for the same outcome: prepare answers false, the generation
// is cleared, and neither a panel nor a curtain Space remains. A new way to fail belongs in this
// table with the reason it logs.
TEST(CurtainPreparation, EveryFallbackLogsItsReasonAndLeavesNoPanelAndNoSpace) {
    struct Case {
        const char* name;
        std::string reason;
        /// Before the preparation starts.
        std::function<void(PreparedProgram&)> arrange;
        /// While the first screenshot is on its way (capture latency 0.1 s).
        std::function<void(PreparedProgram&)> during = {};
        // What the preparation hears when it asks whether it is still valid. False gives the same
        // reason, stale, as a change of the displays during the capture.
        bool wanted = true;
    };
    const auto fault = [](const char* on, sim::FaultSubject match, const char* effect) {
        // Captures by copy, since the returned function runs long after this helper's parameters
        // are gone.
        return [=](PreparedProgram& p) { p.addFault(axFault(on, match, effect)); };
    };
    const std::vector<Case> cases{
        {"a Desktop switch during the capture", "stale", {}, [](PreparedProgram& p) { p.world.switchDesktop(2); }},
        {"a disconnection during the capture", "stale", {}, [](PreparedProgram& p) { p.world.removeDisplay(2); }},
        {"a picture of another size", "stale", fault("capture.display", {}, R"(value:"size:100x100")")},
        {"a display the content lacks", "displayMissing",
         fault("capture.shareableDisplay", {{"display", "2"}}, "drop")},
        {"the Space refused", "spaceRefused",
         fault("bridge.performSync", {{"class", "SLSBridgedSpaceCreateOperation"}}, "null")},
        {"a plate read back elsewhere", "panelRefused",
         fault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "null")},
        {"an enumeration error", "The operation couldn't be completed. (SCStreamErrorDomain error -3802.)",
         fault("capture.shareableContent", {}, "error:-3802")},
        {"a screenshot error", "The operation couldn't be completed. (SCStreamErrorDomain error -3805.)",
         fault("capture.display", {}, "error:-3805")},
        {"not wanted", "stale", {}, {}, false},
    };
    for (const auto& c : cases) {
        PreparedProgram p;
        p.world.knobs().captureLatency = 0.1;
        if (c.arrange) c.arrange(p);
        ASSERT_TRUE(p.curtain.begin(7));
        // The displays are read before the World is disturbed, so a switch or a disconnection
        // during the capture leaves the preparation holding an outdated list, which it has to
        // notice by itself.
        std::vector<DisplayInfo> all = p.onLane([&] { return DisplayInfo::all(p.context->displayModel()); });
        // Built by hand because the fixture's prepare runs the World until the answer is there and
        // would leave no moment to interfere.
        Task<bool> task = p.curtain.prepare(*p.context, 7, all, {101}, true, false, Curtain::Mode::missionControl,
                                            [wanted = c.wanted] { return wanted; });
        p.host->mainQueue().async([&] { task.start(p.host->mainQueue()); });
        if (c.during) {
            // Halfway through the 0.1 s capture: the preparation has passed its first steps and is
            // waiting for the screenshot.
            p.world.advance(0.05);
            c.during(p);
        }
        p.world.advanceUntil([&] { return task.isDone(); }, 2);
        ASSERT_TRUE(task.isDone()) << c.name;
        EXPECT_FALSE(*task.value()) << c.name;
        EXPECT_TRUE(p.logged("JQX246-MC curtain fallback generation=7 reason=" + c.reason)) << c.name;
        EXPECT_EQ(p.curtain.generation, std::nullopt) << c.name;
        EXPECT_EQ(p.shownPanels(), 0u) << c.name;
        EXPECT_EQ(p.curtainSpaces(), 0u) << c.name;
    }
}

TEST(CurtainPreparation, ACoverWithoutAWindowNumberAndACancelledPreparationFallBack) {
    {
        PreparedProgram p;
        // The plates must be up before the fault is added. Otherwise they would be the ones
        // without a number, and the preparation would stop before it came to the covers.
        ASSERT_TRUE(p.showPending());
        // The adopted plates keep their numbers; the covers get none.
        p.addFault(axFault("panel.windowNumber", {}, "value:0"));
        ASSERT_TRUE(p.curtain.begin(8));
        EXPECT_FALSE(p.prepare(8, true));
        EXPECT_TRUE(p.logged("JQX246-MC curtain fallback generation=8 reason=panelRefused"));
        EXPECT_EQ(p.shownPanels(), 0u);
        EXPECT_EQ(p.curtainSpaces(), 0u);
    }
    PreparedProgram p;
    p.world.knobs().captureLatency = 0.1;
    ASSERT_TRUE(p.curtain.begin(8));
    std::vector<DisplayInfo> all = p.onLane([&] { return DisplayInfo::all(p.context->displayModel()); });
    Task<bool> task = p.curtain.prepare(*p.context, 8, all, {101}, true, false, std::nullopt, [] { return true; });
    p.host->mainQueue().async([&] { task.start(p.host->mainQueue()); });
    p.world.advance(0.05);
    // The cancellation is queued on the same main queue the task was started on, so it arrives
    // between the task's steps and not in the middle of one.
    p.host->mainQueue().async([&] { task.cancel(); });
    p.world.advanceUntil([&] { return task.isDone(); }, 2);
    ASSERT_TRUE(task.isDone());
    // A cancellation has a reason of its own, distinct from stale, and cleans up in the same way
    // as the other fallbacks.
    EXPECT_TRUE(p.logged("JQX246-MC curtain fallback generation=8 reason=CancellationError()"));
    EXPECT_EQ(p.shownPanels(), 0u);
    EXPECT_EQ(p.curtainSpaces(), 0u);
}

}  // namespace
}  // namespace kestrune
