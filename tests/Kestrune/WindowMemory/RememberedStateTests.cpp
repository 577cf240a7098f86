/*
 * Tests what a pass of `rememberWindowState` writes about the windows of a canvas, and when it
 * leaves a stored record alone. Each test refreshes to get a canvas, changes live state or the
 * stored record, runs the pass again and reads the result from state memory. A write is recognised
 * by its `updatedAt`, so the tests have to control the wall clock between passes. The rules
 * covered are which differences cause a write, how old a record may be, and how holds, pending
 * orders and lanes limit what is stored.
 */
#include "tests/Kestrune/WindowMemory/WindowMemoryFixture.hpp"

#include <chrono>
#include <functional>

namespace kestrune {
namespace {

// The stored form of a canvas key: the display's identifier, a colon and the desktop number.
const std::string keyTextA = std::string(displayA) + ":1";

// Seconds since the epoch on the simulated wall clock, the scale that `updatedAt` uses. It is not
// the uptime given by `world.now()`.
double wallNow(RecordingProgram& program) {
    return std::chrono::duration<double>(program.world.wallClock().time_since_epoch()).count();
}

// Gives a copy, or nothing when the window has no record. Since it is a copy, one taken before a
// pass can be compared with one taken after it.
std::optional<WindowStateRecord> record(RecordingProgram& program, WindowNumber id) {
    return program.run([&](WindowManager& wm) -> std::optional<WindowStateRecord> {
        const auto& entries = wm.stateMemory().entries;
        const auto found = entries.find(id);
        if (found == entries.end()) return std::nullopt;
        return found->second;
    });
}

// The pass writes every window of the canvas, stamped on the wall clock
// (uptime here is about a thousand seconds, the wall clock decades more).
TEST(RememberedState, APassWritesEachWindowWithItsFieldsOnTheWallClockAndFlushesASecondLater) {
    RecordingProgram program;
    ASSERT_TRUE(program.run([](WindowManager& wm) { return wm.stateMemory().defaults() != nullptr; }));
    program.refresh();
    const double wall = wallNow(program);
    // Makes sure that the two clocks are far apart, as otherwise a stamp taken from uptime could
    // pass for wall time.
    ASSERT_GT(wall - program.world.now(), 1e9);
    program.run([](WindowManager& wm) {
        const auto canvas = wm.model.canvases.at(keyA);
        canvas->windows.front()->savedWidth = 480;
        // Below the minimum set on the next line, so the record must hold the clamped width: 100
        // is raised to 300.
        canvas->windows.front()->requestedWidth = 100;
        canvas->windows.front()->minMain = 300;
        canvas->soloStretched.insert(11);
        canvas->groupOf[12] = GroupID("g");
        canvas->groupOf[11] = GroupID("g");
        wm.smartStrips.smartMembers[12] = "work";
        wm.rememberWindowState(*canvas);
        return true;
    });
    const auto first = record(program, 11);
    ASSERT_TRUE(first);
    WindowStateRecord expected;
    expected.width = 300;
    expected.savedWidth = 480;
    expected.autoStretched = true;
    expected.bundleID = "com.example.editor";
    expected.updatedAt = wall;
    expected.canvas = keyTextA;
    expected.stripIndex = 0;
    expected.group = "g";
    // Comparing the whole JSON also catches fields that should be absent, such as a lane or a
    // Smart Strip for window 11.
    EXPECT_EQ(first->toJSON(), expected.toJSON());
    const auto second = record(program, 12);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->stripIndex, 1);
    EXPECT_EQ(second->smartStripID, "work");
    EXPECT_FALSE(second->autoStretched);

    // The pass itself changes the entries in memory; after this second the payload must have
    // reached the defaults as well.
    program.world.advance(1.0);
    EXPECT_TRUE(program.run([](WindowManager& wm) {
        return wm.stateMemory().defaults()->object(WindowStateMemory::payloadKey).has_value();
    }));
}

TEST(RememberedState, AnUnchangedRecordIsRewrittenOnlyOnceThreeHundredSecondsHavePassed) {
    RecordingProgram program;
    program.refresh();
    // Only the work due now runs between the steps: the clock moves only here.
    const auto updatedAt = [&] {
        double at = 0;
        program.now([&](WindowManager& wm) {
            wm.rememberWindowState(*wm.model.canvases.at(keyA));
            at = wm.stateMemory().entries.at(11).updatedAt;
        });
        return at;
    };
    const double written = record(program, 11)->updatedAt;
    // Subtracts the time already gone since the write, which puts the clock at exactly 299.5
    // seconds of age. The next half second makes it 300, and the limit includes that value.
    program.world.advance(299.5 - (wallNow(program) - written));
    EXPECT_EQ(updatedAt(), written);
    program.world.advance(0.5);
    EXPECT_EQ(updatedAt() - written, 300);
    // A changed place is written at once.
    program.now([](WindowManager& wm) {
        auto& windows = wm.model.canvases.at(keyA)->windows;
        std::swap(windows[0], windows[1]);
    });
    // Without this step a new write would carry the same stamp as the last one and could not be
    // told from no write.
    program.world.advance(1);
    EXPECT_EQ(updatedAt() - written, 301);
    EXPECT_EQ(record(program, 11)->stripIndex, 1);
}

// Window 11's stored record after one pass, then one change before the next
// pass ten seconds later: a field that is known and differs is written at
// once; what is not known now keeps its stored value and writes nothing.
TEST(RememberedState, OnlyAKnownFieldThatDiffersFromTheStoredRecordWritesIt) {
    // `change` may alter the live manager, the canvas or the stored record, and `writes` says
    // whether the following pass must store the window again.
    struct Case {
        const char* name;
        std::function<void(WindowManager&, Canvas&, WindowStateRecord&)> change;
        bool writes;
    };
    const Case cases[] = {
        {"nothing", [](auto&, auto&, auto&) {}, false},
        {"the width", [](auto&, Canvas& c, auto&) { c.windows.front()->requestedWidth += 40; }, true},
        {"the saved width", [](auto&, Canvas& c, auto&) { c.windows.front()->savedWidth = 480; }, true},
        {"auto-stretched", [](auto&, Canvas& c, auto&) { c.soloStretched.insert(11); }, true},
        {"the stored application", [](auto&, auto&, WindowStateRecord& r) { r.bundleID = "com.example.other"; },
         true},
        {"a seeded record", [](auto&, auto&, WindowStateRecord& r) { r.seeded = true; }, true},
        {"the stored desktop", [](auto&, auto&, WindowStateRecord& r) { r.canvas = "elsewhere"; }, true},
        {"the stored desktop while places are held",
         [](auto&, Canvas& c, WindowStateRecord& r) {
             // The hold names only window 12, so 11 is still considered. Its place counts as
             // unknown while there is a hold on the canvas, and the differing stored desktop is
             // therefore left as it is.
             r.canvas = "elsewhere";
             c.storedHeldGroup = std::set<WindowNumber>{12};
         },
         false},
        {"a group joined", [](auto&, Canvas& c, auto&) { c.groupOf[11] = GroupID("g"); }, true},
        {"a stored group left", [](auto&, auto&, WindowStateRecord& r) { r.group = "g"; }, true},
        {"a stored lane while lanes are off", [](auto&, auto&, WindowStateRecord& r) { r.lane = "top"; }, false},
        {"a Smart Strip joined", [](WindowManager& wm, auto&, auto&) { wm.smartStrips.smartMembers[11] = "work"; },
         true},
        {"a stored Smart Strip, carried over", [](auto&, auto&, WindowStateRecord& r) { r.smartStripID = "work"; },
         false},
        {"a stored Smart Strip of a stale record",
         [](auto&, auto&, WindowStateRecord& r) {
             r.smartStripID = "work";
             // 259200 seconds are three days. The id is then too old to carry over, so the
             // rewritten record must come out without it. A record this old is also past the three
             // hundred seconds, so the comparison of `smartStripID` further down is what shows the
             // loss.
             r.updatedAt -= 259200;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own program, so a change made for one cannot cause a write in the
        // next.
        RecordingProgram program;
        program.refresh();
        program.run([&](WindowManager& wm) {
            WindowStateRecord& stored = wm.stateMemory().entries.at(11);
            c.change(wm, *wm.model.canvases.at(keyA), stored);
            return true;
        });
        // Taken after the change, because some cases edit the stored record itself.
        const WindowStateRecord before = *record(program, 11);
        // Ten seconds are enough for a write to show in the stamp and far fewer than the three
        // hundred after which an unchanged record is renewed anyway.
        program.world.advance(10);
        program.run([](WindowManager& wm) {
            wm.rememberWindowState(*wm.model.canvases.at(keyA));
            return true;
        });
        const WindowStateRecord after = *record(program, 11);
        EXPECT_EQ(after.updatedAt != before.updatedAt, c.writes);
        if (!c.writes) {
            // Besides the stamp, nothing else in the record may have been altered without a write.
            EXPECT_EQ(after.toJSON(), before.toJSON());
            continue;
        }
        // A write stores what is true now, so values planted in the record, such as `elsewhere` or
        // the other bundle, must be gone.
        EXPECT_EQ(after.canvas, keyTextA);
        EXPECT_EQ(after.bundleID, "com.example.editor");
        EXPECT_EQ(after.seeded, std::nullopt);
        // The expected value is read from the live membership: `work` in the case that joined a
        // strip, and nothing in the others that write.
        EXPECT_EQ(after.smartStripID, program.run([](WindowManager& wm) {
            const auto smart = wm.smartStrips.smartMembers.find(11);
            return smart != wm.smartStrips.smartMembers.end() ? std::optional(smart->second) : std::nullopt;
        }));
    }
}

// The Smart Strip id a window has lost is carried over only from a record
// fresh on the wall clock; uptime would call both fresh or both stale.
TEST(RememberedState, AMissingSmartStripIsTakenFromAStoredRecordYoungerThanThreeDaysOfWallTime) {
    // The two ages lie on either side of the limit. One second short of three days still counts as
    // fresh, exactly three days does not.
    for (const double age : {259199.0, 259200.0}) {
        RecordingProgram program;
        program.refresh();
        const double wall = wallNow(program);
        program.run([&](WindowManager& wm) {
            WindowStateRecord& stored = wm.stateMemory().entries.at(11);
            stored.updatedAt = wall - age;
            stored.smartStripID = "work";
            wm.rememberWindowState(*wm.model.canvases.at(keyA));
            return true;
        });
        EXPECT_EQ(record(program, 11)->smartStripID,
                  age < 259200 ? std::optional<std::string>("work") : std::nullopt)
            << age;
    }
}

TEST(RememberedState, NothingIsWrittenWhileAnOrderIsPendingNorForHeldOrRetiredWidths) {
    RecordingProgram program;
    program.refresh();
    program.run([](WindowManager& wm) {
        // Starts from an empty memory, so that any entry found below was written by the pass under
        // test.
        wm.stateMemory().entries.clear();
        return true;
    });
    program.run([](WindowManager& wm) {
        // While an order for this canvas is waiting, the pass stores nothing at all, not even
        // widths. The entry is erased again afterwards so that the next checks are not stopped by
        // it.
        wm.refreshing.pendingArrangement[keyA] = {12, 11};
        wm.rememberWindowState(*wm.model.canvases.at(keyA));
        EXPECT_TRUE(wm.stateMemory().entries.empty());
        wm.refreshing.pendingArrangement.erase(keyA);

        // Held: skipped. The rest keep the place of their stored record, none here.
        const auto canvas = wm.model.canvases.at(keyA);
        canvas->storedHeldGroup = std::set<WindowNumber>{11};
        wm.rememberWindowState(*canvas);
        EXPECT_EQ(wm.stateMemory().entries.count(11), 0u);
        EXPECT_EQ(wm.stateMemory().entries.at(12).canvas, std::nullopt);
        EXPECT_EQ(wm.stateMemory().entries.at(12).stripIndex, std::nullopt);
        // The hold must go before the next part, or window 11 would be skipped for being held and
        // the check of its width would prove nothing.
        canvas->storedHeldGroup.reset();

        // The width a hold left behind is not remembered; another width is, and the mark goes.
        const auto window = canvas->windows.front();
        // The mark stores the width itself and not just the window, so the pass can see whether
        // the window still has the width that the hold gave it.
        canvas->retiredHolds[11] = window->clampedRequestedWidth();
        wm.rememberWindowState(*canvas);
        EXPECT_EQ(wm.stateMemory().entries.count(11), 0u);
        // 40 points away from the marked width, so the window is stored again and the mark has
        // served its purpose.
        window->requestedWidth += 40;
        wm.rememberWindowState(*canvas);
        EXPECT_EQ(wm.stateMemory().entries.at(11).width, window->clampedRequestedWidth());
        EXPECT_EQ(canvas->retiredHolds.count(11), 0u);
        // With no hold left the other window's place is filled in.
        EXPECT_EQ(wm.stateMemory().entries.at(12).canvas, keyTextA);
        return true;
    });
}

TEST(RememberedState, LanesWriteABoardOnlyWhenThereIsMoreThanOnePlainLane) {
    RecordingProgram program;
    program.refresh();
    const auto board = [&] {
        return program.run([](WindowManager& wm) { return wm.stateMemory().board(keyTextA); });
    };
    program.run([](WindowManager& wm) {
        // Each lane gets only some of the settings: the top one a name and a height, the bottom
        // one a scroll offset and a centering mode. The other lane then shows what is stored for a
        // setting that was not made.
        const auto canvas = wm.model.canvases.at(keyA);
        canvas->lanesEnabled = true;
        canvas->laneOrder = {LaneID("top"), LaneID("bottom")};
        canvas->laneOf = {{11, LaneID("top")}, {12, LaneID("bottom")}};
        canvas->laneNames[LaneID("top")] = "Mail";
        canvas->laneNameSources[LaneID("top")] = LaneNameSource::appDefault;
        canvas->laneScroll[LaneID("bottom")] = 120;
        canvas->laneHeight[LaneID("top")] = 0.4;
        canvas->laneCentering[LaneID("bottom")] = CenteringMode::edgePacked;
        wm.rememberWindowState(*canvas);
        return true;
    });
    const auto two = board();
    ASSERT_TRUE(two);
    ASSERT_EQ(two->lanes.size(), 2u);
    const LaneBoardRecord::Lane& top = two->lanes[0];
    EXPECT_EQ(top.id, "top");
    EXPECT_EQ(top.name, "Mail");
    EXPECT_EQ(top.nameSource, "app-default");
    EXPECT_EQ(top.scrollOffset, 0);
    EXPECT_EQ(top.heightFraction, 0.4);
    EXPECT_EQ(top.windowIDs, (std::vector<std::uint32_t>{11}));
    EXPECT_EQ(top.bundleIDs, (std::vector<std::optional<std::string>>{"com.example.editor"}));
    EXPECT_EQ(top.centeringMode, std::nullopt);
    const LaneBoardRecord::Lane& bottom = two->lanes[1];
    // Offset 120 comes from the canvas, while the height was not set and is stored as the full
    // 1.0.
    EXPECT_EQ(bottom.scrollOffset, 120);
    EXPECT_EQ(bottom.heightFraction, 1.0);
    EXPECT_EQ(bottom.centeringMode, "edgePacked");
    EXPECT_EQ(record(program, 12)->lane, "bottom");
    // The index counts within the lane. Window 12 is second in the strip but first in its own
    // lane, hence 0.
    EXPECT_EQ(record(program, 12)->laneIndex, 0);

    // One plain lane is no board, and the older one goes.
    program.run([](WindowManager& wm) {
        const auto canvas = wm.model.canvases.at(keyA);
        canvas->laneOrder = {LaneID("top")};
        canvas->laneOf = {{11, LaneID("top")}, {12, LaneID("top")}};
        // Dropping to one lane is not the only change: its name, name source and height are
        // cleared too, so nothing is left that sets it apart.
        canvas->laneNames.clear();
        canvas->laneNameSources.clear();
        canvas->laneHeight.clear();
        wm.rememberWindowState(*canvas);
        return true;
    });
    EXPECT_EQ(board(), std::nullopt);
    // Both windows are now in the top lane, with 12 behind 11, so its index rises from 0 to 1.
    EXPECT_EQ(record(program, 12)->laneIndex, 1);

    // Lanes off: no board, and each window keeps its stored lane.
    program.run([](WindowManager& wm) {
        const auto canvas = wm.model.canvases.at(keyA);
        // Two lanes and a name are put back at the same time, so the missing board can only be due
        // to lanes being off.
        canvas->lanesEnabled = false;
        canvas->laneOrder = {LaneID("top"), LaneID("bottom")};
        canvas->laneNames[LaneID("top")] = "Mail";
        wm.rememberWindowState(*canvas);
        return true;
    });
    EXPECT_EQ(board(), std::nullopt);
    // The lane comes from the record of the pass before, when 12 was moved to the top one.
    EXPECT_EQ(record(program, 12)->lane, "top");
}

}  // namespace
}  // namespace kestrune
