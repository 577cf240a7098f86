/*
 * Takes the hosted windows through a round trip. A hand-off stamps the hosts with a frame, a home
 * and the new generation and puts the windows on their home Desktop; the restore works from those
 * stamps, puts the windows back and raises the generation again. Some tests run a real hand-off,
 * others write the stamps by hand and leave the windows in their containers, so the restore starts
 * from different places. Preparation wraps the hand-off in a reply to the caller, an owner and a
 * recovery task.
 */
#include "tests/Kestrune/TileHosting/ManualHostsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/TileHosting/OverviewFrames.hpp"
#include "Kestrune/TileHosting/OverviewHandOff.hpp"

#include <gtest/gtest.h>

#include <algorithm>

// Handing hosted windows to Mission Control before it opens, and taking them
// back: the hand-off, its declines and its rollback, the restore pass, and
// the preparation around them.

namespace kestrune {
namespace {

// Gives the tests the hand-off, the episode state and the Spaces of each window on top of the
// hand-made hosts.
struct HandOffProgram : ManualHostsProgram {
    HandOffProgram() : ManualHostsProgram(hostedStripScenario) {}

    // A failed query reads as an empty list, so comparing it with a real Space fails the check.
    std::vector<SpaceId> spacesOf(WindowNumber window) {
        return now([&](WindowManager& wm) {
            return wm.context().spaceMover().bridgedSpacesForWindow(window).value_or(std::vector<SpaceId>{});
        });
    }
    TileHost hostNow(WindowNumber window) {
        return now([&](WindowManager& wm) { return *wm.model.tileHosts.host(window); });
    }
    // The hand-off asks isCurrent whether the overview is still wanted. The default says yes; a
    // test can pass one that changes its answer part of the way through.
    bool handOff(std::function<bool()> isCurrent = [] { return true; }) {
        return now([&](WindowManager& wm) { return wm.handOffHostsToOverview(isCurrent); });
    }
    bool held() {
        return now([](WindowManager& wm) { return wm.tileHosting.tileOverviewHeld; });
    }
    std::int64_t generation() {
        return now([](WindowManager& wm) { return wm.missionControl.tileOverviewGeneration; });
    }
    /// Each window in its container, and on its home Desktop too only when
    /// it holds its desktop copy.
    bool inOwnContainers() {
        for (WindowNumber id : {11u, 12u, 13u, 14u}) {
            const TileHost host = hostNow(id);
            std::vector<SpaceId> wanted{host.space};
            if (host.desktopCopy) wanted.push_back(host.key.spaceID);
            auto spaces = spacesOf(id);
            std::sort(spaces.begin(), spaces.end());
            std::sort(wanted.begin(), wanted.end());
            // The match is exact, so a window that is also on an extra Desktop fails just as one
            // missing from its container does.
            if (spaces != wanted) return false;
        }
        return true;
    }
    /// Stamps every host with the next episode as a hand-off would, windows left where they are.
    std::int64_t stampEpisode() {
        return now([](WindowManager& wm) {
            wm.tileHosting.tileOverviewHeld = true;
            // Raised before use, so the first episode of a fresh program is 1, as it is after a
            // real hand-off.
            const std::int64_t g = ++wm.missionControl.tileOverviewGeneration;
            std::vector<TileHost> all;
            // The hosts are copied out first, because store changes the collection that this loop
            // walks.
            for (const auto& [window, host] : wm.model.tileHosts) all.push_back(host);
            for (TileHost host : all) {
                host.overviewFrame = host.native;
                host.overviewHome = host.key;
                host.overviewGeneration = g;
                wm.model.tileHosts.store(host);
            }
            return g;
        });
    }
};

// Runs the whole round trip with nothing in its way, including a second request while the first
// episode is still held.
TEST(OverviewHandOff, EveryCurrentHostLeavesItsContainerAtItsSavedFrameAndTheEpisodeIsHeld) {
    HandOffProgram program;
    std::map<WindowNumber, Rect> saved;
    // Taken from the simulated windows before the hand-off, as the reference for both the release
    // and the return.
    for (WindowNumber id : {11u, 12u, 13u, 14u}) saved[id] = program.world.window(id).window->frame;
    ASSERT_TRUE(program.inOwnContainers());
    EXPECT_TRUE(program.handOff());
    EXPECT_TRUE(program.held());
    EXPECT_EQ(program.generation(), 1);
    for (WindowNumber id : {11u, 12u, 13u, 14u}) {
        // Desktop 1 alone. A window left in its container as well would fail here.
        EXPECT_EQ(program.spacesOf(id), std::vector<SpaceId>{1}) << id;
        const TileHost host = program.hostNow(id);
        EXPECT_EQ(host.overviewGeneration, 1) << id;
        EXPECT_EQ(host.overviewFrame, saved[id]) << id;
        EXPECT_EQ(host.overviewHome, (SpaceKey{hostDisplay, 1})) << id;
        EXPECT_TRUE(host.hidden) << id;
        EXPECT_EQ(program.world.window(id).window->frame, saved[id]) << "kept where it stands: " << id;
        EXPECT_TRUE(program.logged("tileHost: overview handoff verified wid=" + std::to_string(id))) << id;
    }
    EXPECT_TRUE(program.logged("tileHost: native release kept wid=11 frame=(40.0, 60.0, 700.0, 600.0)"));
    EXPECT_TRUE(program.logged("JQX246-MC handoff overviewGeneration=1 wid=11 preserved=true saved="));

    // Held already: answered true, nothing moves.
    const auto writes = program.count("ax.setAttribute");
    EXPECT_TRUE(program.handOff());
    EXPECT_EQ(program.generation(), 1);
    EXPECT_EQ(program.count("ax.setAttribute"), writes);

    // Taken back: every window in its container again, at its frame.
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.restoreTileOverviewNow(); }));
    EXPECT_TRUE(program.inOwnContainers());
    EXPECT_FALSE(program.held());
    // The end of the episode takes the generation from 1 to 2, while the log line names the one
    // that was finished.
    EXPECT_EQ(program.generation(), 2);
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1"));
    for (WindowNumber id : {11u, 12u, 13u, 14u}) {
        const TileHost host = program.hostNow(id);
        EXPECT_TRUE(host.admitted) << id;
        // The stamp is cleared, so that a later restore does not take the window for unfinished
        // work.
        EXPECT_FALSE(host.overviewGeneration) << id;
        EXPECT_EQ(host.native, saved[id]) << id;
    }
}

// Each case sets up one reason to decline. A decline must come before the first change, because
// there is no episode yet through which a change could be taken back.
TEST(OverviewHandOff, DeclinesBeforeTouchingAnyWindow) {
    struct Case {
        const char* name;
        // Gets the program for changes to the simulated world and the manager for changes to its
        // own state.
        std::function<void(HandOffProgram&, WindowManager&)> set;
    };
    const Case cases[] = {
        {"every application hidden", [](HandOffProgram& p, WindowManager&) { p.world.hide(501); }},
        {"a desktop switch hold",
         [](HandOffProgram&, WindowManager& wm) {
             // The hold is filed under a display other than the strip's, which shows that a switch
             // in progress elsewhere is enough to decline.
             WindowManager::TileSpaceSwitches holds;
             holds["OTHER-DISPLAY"] = TileSpaceSwitchHold{};
             wm.setTileSpaceSwitches(holds);
         }},
        {"a held button", [](HandOffProgram& p, WindowManager&) { p.world.setMouseButtons(1); }},
        {"navigation unsettled", [](HandOffProgram&, WindowManager& wm) { wm.focus.navCoalesced = 1; }},
        {"a drag settle", [](HandOffProgram&, WindowManager& wm) { wm.drag.dragSettleTarget = 11; }},
    };
    for (const Case& c : cases) {
        HandOffProgram program;
        program.now([&](WindowManager& wm) {
            c.set(program, wm);
            return true;
        });
        EXPECT_FALSE(program.handOff()) << c.name;
        EXPECT_FALSE(program.held()) << c.name;
        // The generation is still 0, unlike after a rollback, where the failed try has used up a
        // number.
        EXPECT_EQ(program.generation(), 0) << c.name;
        EXPECT_FALSE(program.hostNow(11).overviewGeneration) << c.name;
        // The hidden application is left out, as this test makes no claim about the Spaces of its
        // windows.
        if (std::string(c.name) != "every application hidden") {
            EXPECT_TRUE(program.inOwnContainers()) << c.name;
        }
    }
}

// An intent to raise a window stands in the way while it is current. This one carries a generation
// that the focus state does not have, so it must be passed over.
TEST(OverviewHandOff, AStaleRaiseIntentDoesNotBlock) {
    HandOffProgram program;
    program.now([](WindowManager& wm) {
        FocusRaiseIntent intent;
        intent.windowID = 12;
        // One more than the current pin generation, so the two cannot match.
        intent.generation = wm.focus.focusPinGeneration + 1;
        wm.focus.focusRaiseIntent = intent;
        return true;
    });
    EXPECT_TRUE(program.handOff());
}

// Calls the ordering step by itself, without handing over a window.
TEST(OverviewHandOff, OffScreenHostsGoFirst) {
    HandOffProgram program;
    program.now([](WindowManager& wm) {
        TileHost host = *wm.model.tileHosts.host(13);
        // The presented position is moved far to the right while the native frame stays put, so
        // the order has to come from where the window is shown.
        host.presented.origin = {2500, 25};
        wm.model.tileHosts.store(host);
        return true;
    });
    const std::vector<WindowNumber> order = program.now([](WindowManager& wm) {
        OverviewHandOff handOff(wm);
        OverviewHandOff::Plan plan;
        // The plan frames are left empty and alike. Window 13 still comes first, so its place does
        // not come from the plan.
        for (WindowNumber id : {11u, 12u, 13u, 14u}) plan[id] = {Rect{}, SpaceKey{hostDisplay, 1}};
        return handOff.order({11, 12, 13, 14}, plan);
    });
    // The front is checked and the size with it, so no window may get lost. The order among the
    // other three is left open.
    EXPECT_EQ(order.front(), 13u);
    EXPECT_EQ(order.size(), 4u);
}

// Withdraws the request in the middle of the hand-off, when one window is already out and the
// others are not.
TEST(OverviewHandOff, AFailureAfterTheFirstWindowTakesEverythingBackAndAnswersFalse) {
    HandOffProgram program;
    // The caller stops wanting the overview once one window has been handed over.
    const auto isCurrent = [&program] {
        for (const auto& line : program.context->logger().tailSnapshot())
            if (line.find("tileHost: overview handoff verified wid=") != std::string::npos) return false;
        return true;
    };
    EXPECT_FALSE(program.handOff(isCurrent));
    // Still one after the rollback, so no second window was handed over once the answer had
    // changed.
    EXPECT_EQ(program.loggedCount("tileHost: overview handoff verified wid="), 1u);
    EXPECT_TRUE(program.inOwnContainers());
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1"));
    EXPECT_FALSE(program.held());
    // The try took generation 1 and its restore ended it at 2, so anything still waiting on 1 can
    // see that it is out of date.
    EXPECT_EQ(program.generation(), 2);
}

// Two ways of having nothing to put back: stamps from another episode, and no hosts at all. Both
// have to count as complete, or the episode would stay held with no work left that could end it.
TEST(OverviewRestore, EmptyOrOlderEpisodesAreComplete) {
    HandOffProgram program;
    EXPECT_TRUE(program.now([](WindowManager& wm) {
        for (WindowNumber id : {11u, 12u}) {
            TileHost host = *wm.model.tileHosts.host(id);
            // A stamp of 0 is present but old, which is not the same as having none. With the
            // current generation at 3 it does not match.
            host.overviewGeneration = 0;
            host.overviewFrame = host.native;
            host.overviewHome = host.key;
            wm.model.tileHosts.store(host);
        }
        wm.missionControl.tileOverviewGeneration = 3;
        return wm.restoreTileOverviewFrames(false);
    }));
    EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=3"));
    EXPECT_EQ(program.hostNow(11).overviewGeneration, 0) << "an older stamp is never touched";
    EXPECT_TRUE(program.now([](WindowManager& wm) {
        wm.model.tileHosts.clear();
        return wm.restoreTileOverviewFrames(true);
    }));
}

// The windows of a hidden application are not written to. They lose their stamp and the pass still
// answers true, so they cannot keep the episode open.
TEST(OverviewRestore, AHiddenApplicationIsClearedAndLeftAlone) {
    HandOffProgram program;
    program.stampEpisode();
    program.world.hide(501);
    // The total before the restore. The same total afterwards shows that no attribute was written.
    const auto calls = program.count("ax.setAttribute");
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.restoreTileOverviewFrames(false); }));
    EXPECT_FALSE(program.hostNow(11).overviewGeneration);
    EXPECT_EQ(program.count("ax.setAttribute"), calls);
    // Its abandon clears the stamp and neither un-admits nor backs it off.
    program.now([](WindowManager& wm) {
        wm.abandonOverviewRestore(12, "test");
        return true;
    });
    EXPECT_TRUE(program.hostNow(12).admitted);
    EXPECT_TRUE(program.backOffsLogged().empty());
}

// Writes the stamps by hand, so the window is still in its container and the restore has a frame
// to correct but no Space to change.
TEST(OverviewRestore, AWindowStillInItsContainerIsTrimmedAndTranslatedWithoutReAdmission) {
    HandOffProgram program;
    program.stampEpisode();
    const TileHost before = program.hostNow(12);
    // 30 to the right of the native frame and 20 below it, at a size of 700 × 600. The difference
    // shows whether the native frame or the saved one was used.
    const Rect overview{before.native.minX() + 30, before.native.minY() + 20, 700, 600};
    program.now([&](WindowManager& wm) {
        TileHost host = before;
        host.overviewFrame = overview;
        wm.model.tileHosts.store(host);
        return true;
    });
    EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.restoreTileOverviewFrames(false); }));
    const TileHost after = program.hostNow(12);
    EXPECT_EQ(after.native, overview);
    // The native frame moves while the presented one stays, so the translation between them has to
    // be worked out again.
    EXPECT_EQ(after.presented, before.presented);
    EXPECT_TRUE(after.hidden);
    EXPECT_EQ(program.spacesOf(12), std::vector<SpaceId>{before.space});
    const auto transform = program.now([&](WindowManager& wm) { return wm.context().spaceMover().spaceTransform(before.space); });
    ASSERT_TRUE(transform);
    // The transform runs against the visible movement. A window standing at x 110 that should
    // appear at x 710 needs a tx of -600, the presented x less the native x with its sign turned
    // round.
    EXPECT_DOUBLE_EQ(transform->tx, -(before.presented.minX() - overview.minX()));
}

// The flag decides which home counts: the one saved at entry, or the Desktop the window was
// dragged to.
TEST(OverviewRestore, ForcedEntryHomeBringsADraggedWindowBackAndOtherwiseItIsHandedToItsNewDesktop) {
    for (const bool force : {true, false}) {
        HandOffProgram program;
        // A real hand-off is needed here. With stamps alone the window would still be in its
        // container and a drag would not start from its Desktop.
        ASSERT_TRUE(program.handOff());
        // Dragged to Desktop 2 in Mission Control; an earlier pass chose Desktop 2 too.
        program.now([&](WindowManager& wm) {
            wm.context().spaceMover().moveWindowsToSpace(12, 2);
            TileHost host = *wm.model.tileHosts.host(12);
            host.overviewRestoreHome = SpaceKey{hostDisplay, 2};
            wm.model.tileHosts.store(host);
            return true;
        });
        // Both ways answer true. A window released to its new Desktop is settled, although it is
        // no longer hosted.
        EXPECT_TRUE(program.now([&](WindowManager& wm) { return wm.restoreTileOverviewFrames(force); })) << force;
        if (force) {
            EXPECT_EQ(program.spacesOf(12), std::vector<SpaceId>{program.hostNow(12).space});
        } else {
            EXPECT_EQ(program.spacesOf(12), std::vector<SpaceId>{2});
            const TileHost released = program.hostNow(12);
            EXPECT_FALSE(released.admitted) << "released, not re-hosted";
            EXPECT_FALSE(released.overviewGeneration);
        }
        // Window 11 was not dragged, so it returns to its container whichever home counts.
        EXPECT_EQ(program.spacesOf(11), std::vector<SpaceId>{program.hostNow(11).space}) << force;
    }
}

// A restore that cannot finish has to leave enough behind for a later pass to carry on.
TEST(OverviewRestore, IncompleteHostsWarnOnceAndRestoringNowLeavesTheEpisodeHeld) {
    HandOffProgram program;
    const std::int64_t g = program.stampEpisode();
    // Two hosts whose elements no longer name their windows, which still exist.
    program.now([](WindowManager& wm) {
        for (WindowNumber id : {11u, 12u}) {
            TileHost host = *wm.model.tileHosts.host(id);
            // Window 11 gets the element of 13, and 12 that of 14. The windows still exist, so
            // they cannot be written off as closed, but they cannot be reached through their own
            // records either.
            host.element = wm.model.tileHosts.host(id == 11 ? 13 : 14)->element;
            wm.model.tileHosts.store(host);
        }
        return true;
    });
    EXPECT_FALSE(program.now([](WindowManager& wm) { return wm.restoreTileOverviewNow(); }));
    // One line for the pass, although two hosts are incomplete.
    EXPECT_EQ(program.loggedCount("tileHost: overview restore incomplete generation=" + std::to_string(g)), 1u);
    EXPECT_TRUE(program.held());
    // Hold, generation and stamp stay together. A raised generation would turn these stamps into
    // older ones, and the next pass would skip the two windows.
    EXPECT_EQ(program.generation(), g);
    EXPECT_EQ(program.hostNow(11).overviewGeneration, g);
    EXPECT_FALSE(program.hostNow(13).overviewGeneration) << "the others were settled";
}

// Two programs, one with windows to hand over and one without, so that the second does not inherit
// an owner or a recovery task from the first.
TEST(OverviewPreparation, AnswersAndOwnership) {
    {
        HandOffProgram program;
        // Collects the replies in order, so that a missing or repeated reply shows up as well as a
        // wrong one.
        std::vector<PhysicalOverviewReply> heard;
        program.now([&](WindowManager& wm) {
            wm.prepareOverview(false, "physical-key", {}, 7, [&](PhysicalOverviewReply o) { heard.push_back(o); });
            return true;
        });
        EXPECT_EQ(heard, std::vector<PhysicalOverviewReply>{PhysicalOverviewReply::prepared});
        EXPECT_TRUE(program.logged("tileHost: overview prepared source=physical-key kind=mission-control"));
        // The number passed in, 7, is paired with the generation that the hand-off has just begun.
        EXPECT_EQ(program.now([](WindowManager& wm) { return wm.missionControl.physicalOverviewOwner; }),
                  (MissionControlState::OverviewOwner{7, 1}));
        // The recovery is already waiting before Mission Control opens, so the way back does not
        // depend on a later request.
        EXPECT_TRUE(program.now([](WindowManager& wm) { return wm.missionControl.tileRecoveryTask.has_value(); }));

        // Held, Mission Control not showing: refused; showing: already showing.
        program.now([&](WindowManager& wm) {
            wm.prepareOverview(true, "bridge", {}, std::nullopt, [&](PhysicalOverviewReply o) { heard.push_back(o); });
            return true;
        });
        program.world.exposeAwake();
        program.world.advance(0.2);
        program.now([&](WindowManager& wm) {
            wm.prepareOverview(true, "bridge", {}, std::nullopt, [&](PhysicalOverviewReply o) { heard.push_back(o); });
            return true;
        });
        EXPECT_EQ(heard, (std::vector<PhysicalOverviewReply>{PhysicalOverviewReply::prepared,
                                                                  PhysicalOverviewReply::cancel,
                                                                  PhysicalOverviewReply::passThrough}));
        // Mission Control closes: the recovery puts every window back.
        program.world.exposeAwake();
        // The close is not reported to the manager by hand here. The time covers the settle and
        // the restore after it.
        program.world.advance(1.5);
        EXPECT_TRUE(program.logged("tileHost: overview restore complete generation=1"));
        EXPECT_FALSE(program.held());
        EXPECT_EQ(program.generation(), 2);
        EXPECT_TRUE(program.inOwnContainers());
    }
    {
        // Nothing hosted: ready, no owner, no recovery, no line and no window-server write.
        HandOffProgram program;
        // Drops the host records without moving a window, so that the preparation finds nothing to
        // hand over.
        program.now([](WindowManager& wm) {
            wm.model.tileHosts.clear();
            return true;
        });
        // Synchronous and asynchronous bridge calls are added up, so a write by either route would
        // change the sum.
        const auto before = program.count("bridge.performSync") + program.count("bridge.performAsync");
        std::optional<PhysicalOverviewReply> heard;
        program.now([&](WindowManager& wm) {
            wm.prepareOverview(false, "bridge", {}, 3, [&](PhysicalOverviewReply o) { heard = o; });
            return true;
        });
        EXPECT_EQ(heard, PhysicalOverviewReply::prepared);
        EXPECT_FALSE(program.logged("tileHost: overview prepared"));
        // The call passes 3 as owner, yet none is recorded. An owner belongs to an episode, and
        // with no hosts none has begun.
        EXPECT_FALSE(program.now([](WindowManager& wm) {
            return wm.missionControl.physicalOverviewOwner.has_value() || wm.missionControl.tileRecoveryTask.has_value();
        }));
        EXPECT_EQ(program.count("bridge.performSync") + program.count("bridge.performAsync"), before);
    }
}

// Posts a key-down at once and its key-up a little later, both copied from the events handed in.
TEST(OverviewPreparation, TheBridgeShortcutIsMarkedAndItsKeyUpFollowsWithoutModifiers) {
    HandOffProgram program;
    // Index of the first new event, since the world may already hold others.
    const auto first = program.world.postedEvents().size();
    program.now([](WindowManager& wm) {
        Event down;
        down.type = cgEventType::keyDown;
        down.flags = 0x40000;
        down.keyCode = 126;
        // A copy of the key-down, so it comes in with the same flags. The posted key-up must have
        // lost them.
        Event up = down;
        up.type = cgEventType::keyUp;
        // Two calls with different replies, yet together they post a single key-down, so a reply
        // that cancels the overview does not send the shortcut as well.
        wm.postOverviewShortcut(PhysicalOverviewReply::cancel, down, up);
        wm.postOverviewShortcut(PhysicalOverviewReply::prepared, down, up);
        return true;
    });
    ASSERT_EQ(program.world.postedEvents().size(), first + 1);
    // Nothing new after 39 ms and the key-up present after 41 ms, which places it about 40 ms
    // behind the key-down.
    program.world.advance(0.039);
    EXPECT_EQ(program.world.postedEvents().size(), first + 1);
    program.world.advance(0.002);
    ASSERT_EQ(program.world.postedEvents().size(), first + 2);
    const auto& down = program.world.postedEvents()[first];
    const auto& up = program.world.postedEvents()[first + 1];
    EXPECT_EQ(down.event.type, cgEventType::keyDown);
    EXPECT_EQ(down.location, EventTapLocation::hid);
    // The same marker is checked on both events. It is carried in the event's user data, so a
    // made-up key press can be told from a typed one.
    EXPECT_EQ(down.event.integerField(eventField::sourceUserData), ProcessContext::syntheticOverviewMarker);
    EXPECT_EQ(down.event.flags, 0x40000u);
    EXPECT_EQ(up.event.type, cgEventType::keyUp);
    EXPECT_EQ(up.event.flags, 0u);
    EXPECT_EQ(up.event.integerField(eventField::sourceUserData), ProcessContext::syntheticOverviewMarker);
    EXPECT_TRUE(program.logged("tileHost: overview shortcut key-down"));
    EXPECT_TRUE(program.logged("tileHost: overview shortcut key-up"));
}

}  // namespace
}  // namespace kestrune
