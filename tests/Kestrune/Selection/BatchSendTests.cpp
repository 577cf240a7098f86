#include "tests/Kestrune/WindowSending/SendFixture.hpp"

#include "Kestrune/Selection/BatchSendQueue.hpp"

#include <gtest/gtest.h>

// Sending a selection: display sends at once, desktop sends one at a time
// through the queue, drops on another display's Desktop, the switcher's drop
// and the group refusal. Desktop 1 of "1A2B3C4D" tiles 101 102 201.

namespace kestrune {
namespace {

using IDs = std::vector<WindowNumber>;

class BatchSendProgram : public SendProgram {
public:
    using SendProgram::SendProgram;

    void select(std::initializer_list<WindowNumber> ids) {
        withCanvas([&](WindowManager&, Canvas& canvas) {
            canvas.selection.clear();
            for (const WindowNumber id : ids) canvas.selection.toggle(id);
            return true;
        });
    }
    StripSelection selection() {
        return withCanvas([](WindowManager&, Canvas& canvas) { return canvas.selection; });
    }
    /// When each bridged move to a managed Space was issued, in order.
    std::vector<double> moveTimes() const {
        std::vector<double> out;
        for (const auto& entry : world.journal().entries(host->pid()))
            if (entry.method == "bridge.performSync" &&
                entry.text().find("SLSBridgedMoveWindowsToManagedSpaceOperation") != std::string::npos)
                out.push_back(entry.time);
        return out;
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
        for (const WindowNumber id : {101, 102, 201}) EXPECT_EQ(p.spacesOf(id), std::vector<SpaceId>{12}) << id;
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
    p.run([](WindowManager& wm) { return (wm.batchSendToSpace(101, 77), true); });
    EXPECT_TRUE(p.logged("batch send\u2192space 77: 3 windows queued"));
    EXPECT_TRUE(p.selection().isEmpty());
    for (const WindowNumber id : {101, 102, 201}) EXPECT_EQ(p.spacesOf(id), std::vector<SpaceId>{77}) << id;
    const std::vector<double> times = p.moveTimes();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_GE(times[1] - times[0], BatchSendQueue::drainDelay - 1e-9);
    EXPECT_GE(times[2] - times[1], BatchSendQueue::drainDelay - 1e-9);
    EXPECT_FALSE(p.logged("send: already in progress")) << "the queue never sends into a held lock";
    EXPECT_EQ(p.pending(), 0u);
}

TEST(BatchSend, ALockThatNeverClearsEndsTheQueueOnTheThirteenthBusyAttempt) {
    BatchSendProgram p;
    p.select({101, 102, 201});
    const double start = p.run([](WindowManager& wm) {
        wm.desktops.isSendingWindow = true;  // a send that never finishes
        StripSelection selection;
        for (const WindowNumber id : {101u, 102u, 201u}) selection.toggle(id);
        wm.notes.pendingBatchSends = {{102, 77}, {201, 77}};
        wm.notes.batchSendRetries = 0;
        wm.drainBatchSends();
        return wm.context().host().processInfo().uptime();
    });
    EXPECT_TRUE(p.logged("WARN  batch send: lock held for 13 attempts \u2014 abandoning 2 queued window(s)"));
    EXPECT_EQ(p.pending(), 0u);
    const double end = p.run([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); });
    EXPECT_NEAR(end - start, 12 * BatchSendQueue::drainDelay, 0.05) << "about 3.4 s after the first attempt";
    EXPECT_TRUE(p.moveTimes().empty());
}

TEST(BatchSend, ANewBatchSaysWhatItReplaces) {
    BatchSendProgram p;
    p.select({101, 102, 201});
    p.run([](WindowManager& wm) {
        wm.desktops.isSendingWindow = true;
        wm.notes.pendingBatchSends = {{103, 3}};
        wm.batchSendToSpace(101, 77);
        const bool replaced = wm.notes.pendingBatchSends.size() == 3;
        wm.desktops.isSendingWindow = false;
        return replaced;
    });
    EXPECT_TRUE(p.logged("batch send: replacing 1 queued window(s)"));
    EXPECT_EQ(p.spacesOf(103), std::vector<SpaceId>{77}) << "the replaced entry was not sent";
}

TEST(BatchSend, ADropOnAnotherDisplaysDesktopReHomesWhatItCanAndQueuesTheRest) {
    {
        BatchSendProgram p;
        p.select({101, 102, 201});
        p.window(102)->minimized = true;
        p.select({101, 102, 201});
        p.run([](WindowManager& wm) { return (wm.batchSendToDisplay(101, 12, otherDisplay, false), true); });
        EXPECT_TRUE(p.logged("batch drop\u2192display 5E6F7A8B space 12: 2 re-homed, 1 queued"))
            << "the window server's current Desktop overrides the caller's flag";
        EXPECT_TRUE(p.selection().isEmpty());
    }
    {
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
    EXPECT_TRUE(three.run([](WindowManager& wm) { return wm.switcherDropOnSpace({101, 102, 201}, 3, {}); }));
    EXPECT_TRUE(three.logged("switcher drop\u2192space 3: 1 sent, 2 queued"));
    const std::vector<double> times = three.moveTimes();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_GE(times[1] - times[0], BatchSendQueue::drainDelay - 1e-9);
    for (const WindowNumber id : {101, 102, 201}) EXPECT_EQ(three.spacesOf(id), std::vector<SpaceId>{3}) << id;
}

TEST(BatchSend, AGroupThatMustStayRefusesEverySendWithItsNote) {
    BatchSendProgram p;
    p.select({101, 102});
    const bool locked = p.run([](WindowManager& wm) {
        const auto display = displayInfoForUUID(wm.context().displayModel(), sendDisplay);
        return wm.lockAsGroup(wm.currentCanvas(*display)->first, *display, std::set<WindowNumber>{101, 102});
    });
    ASSERT_TRUE(locked);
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
    const std::size_t notes = p.loggedCount("A group stays on its Desktop.");
    EXPECT_TRUE(p.run([](WindowManager& wm) { return wm.groupForbidsLeavingDesktop(wm.batchTargets(201)); }));
    EXPECT_EQ(p.loggedCount("A group stays on its Desktop."), notes) << "the question alone shows no note";
}

}  // namespace
}  // namespace kestrune
