/*
 * Moves selected windows to other displays and Desktops on a simulated clock and checks both where
 * they end up and when. Display sends happen within the call, while a send of several windows to a
 * Desktop fills pendingBatchSends, which drainBatchSends empties one window at a time, drainDelay
 * apart, waiting while isSendingWindow is set. Tests that measure time start the batch through
 * now(), which adds nothing to the clock, and then step it with arrivals() or wait(). The others
 * use run() and look at the final state.
 */
#include "tests/Kestrune/WindowSending/SendFixture.hpp"

#include "Kestrune/Selection/BatchSendQueue.hpp"

#include <gtest/gtest.h>

// Sending a selection: display sends at once, desktop sends one at a time
// through the queue, drops on another display's Desktop, the switcher's drop
// and the group refusal. Desktop 1 of "1A2B3C4D" tiles 101 102 201.

namespace kestrune {
namespace {

using IDs = std::vector<WindowNumber>;

// Adds the canvas selection and the timing tools to the send fixture. The timing tests call now()
// first and arrivals() straight after, so that the times are measured from the moment of the batch
// call.
class BatchSendProgram : public SendProgram {
public:
    using SendProgram::SendProgram;

    void select(std::initializer_list<WindowNumber> ids) {
        withCanvas([&](WindowManager&, Canvas& canvas) {
            // Cleared first because the loop toggles: an id left over from an earlier selection
            // would be switched off instead of on.
            canvas.selection.clear();
            for (const WindowNumber id : ids) canvas.selection.toggle(id);
            return true;
        });
    }
    StripSelection selection() {
        return withCanvas([](WindowManager&, Canvas& canvas) { return canvas.selection; });
    }
    /// When each window reached `space`, stepping the clock 0.01 s at a time for at most `seconds`.
    std::vector<double> arrivals(const std::vector<WindowNumber>& ids, SpaceId space, double seconds = 6) {
        // -1 stands for not arrived and is what remains if a window never gets there, so callers
        // can test for a time of at least 0.
        std::vector<double> out(ids.size(), -1);
        const double start = world.now();
        while (world.now() - start < seconds) {
            // The first sighting is kept and later ones are ignored. The window must be on exactly
            // this Space, so one that is on two Spaces at once does not count yet. Looking before
            // the clock moves lets a window that is already there score 0.
            for (std::size_t i = 0; i < ids.size(); ++i)
                if (out[i] < 0 && spacesOf(ids[i]) == std::vector<SpaceId>{space}) out[i] = world.now() - start;
            world.advance(0.01);
        }
        // The loop runs for the full time even when all windows have arrived early, so what a test
        // reads next, such as the log or the queue's length, is the state after the queue had time
        // to finish.
        return out;
    }
    /// Runs `f` on the lane with only the work due now.
    template <class F>
    auto now(F f) {
        // The result is filled in from the main queue, and the block captures this local by
        // reference. It must therefore run during the advance(0) below, before the value is read
        // and the function returns.
        std::optional<decltype(f(*manager))> out;
        host->mainQueue().async([&] { out = f(*manager); });
        world.advance(0);
        return *out;
    }
    std::size_t pending() {
        return run([](WindowManager& wm) { return wm.notes.pendingBatchSends.size(); });
    }
};

TEST(BatchSend, DisplaySendsGoAtOnceAndOneLineCountsThem) {
    {
        BatchSendProgram p;
        p.select({101, 102, 201});
        p.run([](WindowManager& wm) { return (wm.batchMoveToAdjacentDisplay(102, 1), true); });
        EXPECT_TRUE(p.logged("batch send\u2192display delta=1: 3 windows"));
        EXPECT_EQ(p.loggedCount("batch send\u2192display"), 1u);
        EXPECT_TRUE(p.selection().isEmpty());
        // The second display starts at x = 1440, so a centre beyond that means the window itself
        // moved and not just its record.
        for (const WindowNumber id : {101, 102, 201})
            EXPECT_GT(p.world.window(id).window->frame.midX(), 1440) << id << " stands on the other display";
    }
    {
        BatchSendProgram p;
        p.select({101, 102});
        p.run([](WindowManager& wm) { return (wm.batchMoveToAdjacentDisplay(201, 1), true); });
        EXPECT_TRUE(p.logged("batch send\u2192display delta=1: 1 windows"));
        EXPECT_EQ(p.selection().count(), 2u) << "one window keeps the selection";
    }
    BatchSendProgram p;
    p.select({101, 201});
    p.run([](WindowManager& wm) { return (wm.batchMoveToDisplay(101, otherDisplay), true); });
    EXPECT_TRUE(p.logged("batch send\u2192display 5E6F7A8B: 2 windows"));
}

TEST(BatchSend, DesktopSendsLeaveOneAtATimeAfterThePreviousFinished) {
    {
        BatchSendProgram p;
        p.select({101, 102});
        p.run([](WindowManager& wm) { return (wm.batchSendToSpace(201, 77), true); });
        EXPECT_FALSE(p.logged("batch send\u2192space")) << "one window goes out directly";
        EXPECT_EQ(p.spacesOf(201), std::vector<SpaceId>{77});
        EXPECT_EQ(p.selection().count(), 2u);
    }
    BatchSendProgram p;
    p.select({101, 102, 201});
    // With now() the later sends are still waiting when arrivals() starts its clock, so the first
    // window is seen almost at 0 and the gaps between the others can be measured.
    p.now([](WindowManager& wm) { return (wm.batchSendToSpace(101, 77), true); });
    const std::vector<double> times = p.arrivals({101, 102, 201}, 77);
    EXPECT_TRUE(p.logged("batch send\u2192space 77: 3 windows queued"));
    EXPECT_TRUE(p.selection().isEmpty());
    ASSERT_EQ(times.size(), 3u);
    EXPECT_LT(times[0], 0.05) << "the first at once";
    // arrivals() looks every 0.01 s, so a reading can be late by up to one step and a gap can seem
    // that much too short. The 0.011 allows for one step and a little rounding.
    EXPECT_GE(times[1] - times[0], BatchSendQueue::drainDelay - 0.011);
    EXPECT_GE(times[2] - times[1], BatchSendQueue::drainDelay - 0.011);
    EXPECT_FALSE(p.logged("send: already in progress")) << "the queue never sends into a held lock";
    EXPECT_EQ(p.pending(), 0u);
}

TEST(BatchSend, ALockThatNeverClearsEndsTheQueueOnTheThirteenthBusyAttempt) {
    BatchSendProgram p;
    // Builds the stuck state by hand: the lock held, two windows queued and no retries used. The
    // direct drain call is then busy attempt 1 at time 0, and the following ones come one
    // drainDelay apart, which puts attempt 13 at 12 delays.
    p.now([](WindowManager& wm) {
        wm.desktops.isSendingWindow = true;  // a send that never finishes
        wm.notes.pendingBatchSends = {{102, 77}, {201, 77}};
        wm.notes.batchSendRetries = 0;
        wm.drainBatchSends();
        return true;
    });
    const auto queued = [&] { return p.now([](WindowManager& wm) { return wm.notes.pendingBatchSends.size(); }); };
    // Stops 0.05 s before attempt 13, and the later wait of 0.1 s ends 0.05 s after it. The two
    // checks thus sit on either side of the attempt that gives up.
    p.wait(12 * BatchSendQueue::drainDelay - 0.05);
    EXPECT_EQ(queued(), 2u) << "twelve busy attempts are tolerated";
    EXPECT_FALSE(p.logged("abandoning"));
    p.wait(0.1);
    EXPECT_EQ(queued(), 0u) << "the thirteenth, about 3.4 s after the first, gives up";
    EXPECT_TRUE(p.logged("WARN  batch send: lock held for 13 attempts \u2014 abandoning 2 queued window(s)"));
    EXPECT_EQ(p.spacesOf(102), std::vector<SpaceId>{1});
}

TEST(BatchSend, ANewBatchSaysWhatItReplaces) {
    BatchSendProgram p;
    p.select({101, 102, 201});
    p.run([](WindowManager& wm) {
        // The held lock stops the new batch from sending its first window at once, so that all
        // three can be counted in the queue. It is released before returning so that the queue can
        // drain afterwards.
        wm.desktops.isSendingWindow = true;
        wm.notes.pendingBatchSends = {{103, 3}};
        wm.batchSendToSpace(101, 77);
        const bool replaced = wm.notes.pendingBatchSends.size() == 3;
        wm.desktops.isSendingWindow = false;
        return replaced;
    });
    EXPECT_TRUE(p.logged("batch send: replacing 1 queued window(s)"));
    // 103 is in neither the selection nor the new queue and stands on 77 from the start. Had the
    // old entry survived, it would have moved to Space 3.
    EXPECT_EQ(p.spacesOf(103), std::vector<SpaceId>{77}) << "the replaced entry was not sent";
}

TEST(BatchSend, ADropOnAnotherDisplaysDesktopReHomesWhatItCanAndQueuesTheRest) {
    {
        BatchSendProgram p;
        // A minimized window is a target only of the switcher's selection.
        p.window(102)->minimized = true;
        p.run([](WindowManager& wm) {
            StripSelection selection;
            for (const WindowNumber id : {101u, 102u, 201u}) selection.toggle(id);
            wm.switcherSelectionChanged(selection, {101, 102, 201});
            // The last argument says that Space 12 is not the one showing, yet two windows are
            // re-homed directly, so the flag was not believed.
            wm.batchSendToDisplay(101, 12, otherDisplay, false);
            return true;
        });
        EXPECT_TRUE(p.logged("batch drop\u2192display 5E6F7A8B space 12: 2 re-homed, 1 queued"))
            << "the window server's current Desktop overrides the caller's flag";
        EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.notes.switcherSelection.has_value(); }));
    }
    {
        // This layout gives the second display a Desktop 13 that is not showing. The flag passed
        // below is true and is wrong the other way round: nothing is re-homed and all three
        // windows go through the queue to reach 13.
        BatchSendProgram p("", R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "1A2B3C4D-5555", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 77], "current": 1 },
    { "id": 2, "uuid": "5E6F7A8B-6666", "frame": [1440, 0, 1440, 900], "menuBar": 25, "desktops": [12, 13], "current": 12 } ],
  "apps": [ { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600], "spaces": [1] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600], "spaces": [1] },
        { "id": 201, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })");
        p.select({101, 102, 201});
        p.run([](WindowManager& wm) { return (wm.batchSendToDisplay(101, 13, otherDisplay, true), true); });
        EXPECT_TRUE(p.logged("batch drop\u2192display 5E6F7A8B space 13: 0 re-homed, 3 queued"));
        for (const WindowNumber id : {101, 102, 201}) EXPECT_EQ(p.spacesOf(id), std::vector<SpaceId>{13}) << id;
    }
    // One window onto a Space that is not a user desktop: nothing.
    BatchSendProgram p;
    p.fault("ws.spaceGetType", {{"space", "12"}}, "value:4");
    p.run([](WindowManager& wm) { return (wm.batchSendToDisplay(201, 12, otherDisplay, true), true); });
    EXPECT_EQ(p.spacesOf(201), std::vector<SpaceId>{1});
    EXPECT_FALSE(p.logged("batch drop"));
}

TEST(BatchSend, TheSwitcherDropSendsTheFirstAndQueuesTheRestADrainLater) {
    BatchSendProgram p;
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.switcherDropOnSpace({}, 77, {}); }));
    EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.switcherDropOnSpace({201}, 77, {201}); }));
    EXPECT_FALSE(p.logged("switcher drop"));

    BatchSendProgram three;
    // The first window leaves within the call and only the other two enter the queue, hence 1 sent
    // and 2 queued. The empty drop above returns false, and a single window returns true without
    // this log line.
    EXPECT_TRUE(three.now([](WindowManager& wm) { return wm.switcherDropOnSpace({101, 102, 201}, 3, {}); }));
    const std::vector<double> times = three.arrivals({101, 102, 201}, 3);
    EXPECT_TRUE(three.logged("switcher drop\u2192space 3: 1 sent, 2 queued"));
    ASSERT_EQ(times.size(), 3u);
    for (const double at : times) EXPECT_GE(at, 0) << "every window arrives";
    EXPECT_GE(times[1] - times[0], BatchSendQueue::drainDelay - 0.011) << "the first queued one a drain later";
}

TEST(BatchSend, AGroupThatMustStayRefusesEverySendWithItsNote) {
    BatchSendProgram p;
    p.select({101, 102});
    const bool locked = p.run([](WindowManager& wm) {
        const auto display = displayInfoForUUID(wm.context().displayModel(), sendDisplay);
        return wm.lockAsGroup(wm.currentCanvas(*display)->first, *display, std::set<WindowNumber>{101, 102});
    });
    ASSERT_TRUE(locked);
    // Only 101 belongs to the locked group, and the anchor 201 does not. One grouped window is
    // enough to hold back the whole batch, so 201 stays on Desktop 1 as well.
    p.select({101, 201});
    p.run([](WindowManager& wm) {
        wm.batchSendToSpace(201, 77);
        wm.batchMoveToAdjacentDisplay(201, 1);
        return true;
    });
    EXPECT_TRUE(p.logged("A group stays on its Desktop. Ungroup it to move these windows."));
    EXPECT_FALSE(p.logged("batch send"));
    EXPECT_EQ(p.spacesOf(101), std::vector<SpaceId>{1});
    EXPECT_EQ(p.spacesOf(201), std::vector<SpaceId>{1});
    EXPECT_FALSE(p.run([](WindowManager& wm) { return wm.switcherDropOnSpace({101, 201}, 77, {}); }));
    // The refusals so far have already logged the note, so the count is taken here and must be the
    // same after the plain question, which answers true without logging.
    const std::size_t notes = p.loggedCount("A group stays on its Desktop.");
    EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.groupForbidsLeavingDesktop(wm.batchTargets(201)); }));
    EXPECT_EQ(p.loggedCount("A group stays on its Desktop."), notes) << "the question alone shows no note";
}

}  // namespace
}  // namespace kestrune
