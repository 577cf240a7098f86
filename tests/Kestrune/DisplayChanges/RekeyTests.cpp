/*
 * Checks how rekeyCanvases brings canvases, keyed by display and Desktop, back in line with the
 * Desktops each display lists. A canvas whose Desktop is listed elsewhere is moved, merged into
 * the canvas already there, or dropped; in some cases of doubt it is kept. State stored under the
 * same keys, such as hide views, restores and pending orders, has to follow its canvas or go. The
 * tests plant canvases in the model, change the world or inject a fault, then call rekeyCanvases
 * directly on the manager.
 */
#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

// Display B of the fixture has the number 2 and lists Desktop 2.
constexpr DisplayId displayBNumber = 2;

// A canvas under `key` holding editor windows with these numbers, made when missing.
std::shared_ptr<Canvas> canvasWith(WindowManager& wm, const SpaceKey& key, const std::vector<WindowNumber>& ids) {
    auto app = wm.context().host().workspace().application(501);
    // A reference into the map, so the assignment below also stores the new canvas under its key.
    auto& canvas = wm.model.canvases[key];
    if (!canvas) canvas = std::make_shared<Canvas>(key);
    // Appends without looking for duplicates, and a second call for the same key adds to the
    // canvas. The element id equals the window number, which keeps the elements of one canvas
    // distinct.
    for (WindowNumber id : ids) canvas->windows.push_back(ManagedWindow::create(*app, AXElement{501, id, 0}, id, "", 700));
    return canvas;
}

std::vector<WindowNumber> idsOf(const Canvas& canvas) {
    std::vector<WindowNumber> ids;
    for (const auto& window : canvas.windows) ids.push_back(window->windowID);
    return ids;
}

std::set<SpaceKey> keysOf(WindowManager& wm) {
    std::set<SpaceKey> keys;
    for (const auto& [key, canvas] : wm.model.canvases) keys.insert(key);
    return keys;
}

TEST(CanvasRekeying, AnUnpluggedDisplaysCanvasMovesToTheDisplayThatListsItsSpace) {
    RecordingProgram program;
    const auto moving = program.run([](WindowManager& wm) {
        auto canvas = canvasWith(wm, SpaceKey{displayB, 2}, {21, 22});
        AppHideView older;
        older.capturedAt = 5;
        AppHideView newer;
        newer.capturedAt = 9;
        // Process 501 has a view under both keys, captured at 9 under the old and at 5 under the
        // new one, so the two collide in the move. Process 502 has one under the old key alone and
        // must come across as it is.
        wm.refreshing.appHideViews[SpaceKey{displayB, 2}] = {{501, newer}, {502, older}};
        wm.refreshing.appHideViews[SpaceKey{displayA, 2}] = {{501, older}};
        return canvas;
    });
    ASSERT_TRUE(program.world.removeDisplay(displayBNumber));
    program.run([&](WindowManager& wm) {
        wm.rekeyCanvases();
        const SpaceKey to{displayA, 2};
        // Leaves early because the lookups below would throw on a missing key and hide the actual
        // failure.
        if (!wm.model.canvases.count(to)) {
            ADD_FAILURE() << "nothing under the new key";
            return false;
        }
        // Compares pointers: the canvas is moved, not rebuilt, so holders of the shared pointer
        // keep seeing the live one. Its own key has to change along with the map's.
        EXPECT_EQ(wm.model.canvases.at(to), moving) << "the canvas keeps its identity";
        EXPECT_EQ(moving->key, to);
        EXPECT_FALSE(wm.model.canvases.count(SpaceKey{displayB, 2}));
        EXPECT_FALSE(wm.refreshing.appHideViews.count(SpaceKey{displayB, 2}));
        const auto& views = wm.refreshing.appHideViews.at(to);
        EXPECT_EQ(views.at(501).capturedAt, 9) << "the later capture wins";
        EXPECT_EQ(views.at(502).capturedAt, 5);
        return true;
    });
    EXPECT_TRUE(program.logged("canvas: re-keyed BBBBBBBB space=2 to AAAAAAAA"));
}

TEST(CanvasRekeying, AMovedCanvasMergesIntoAnOccupiedOneWhoseArrangementWins) {
    RecordingProgram program;
    program.run([](WindowManager& wm) {
        // Window 11 is in both canvases, while 21 and 22 are new to the target and share a group.
        auto source = canvasWith(wm, SpaceKey{displayB, 2}, {11, 21, 22});
        source->storedScrollOffset = 400;
        source->groupOf = {{21, GroupID("g")}, {22, GroupID("g")}};
        auto target = canvasWith(wm, SpaceKey{displayA, 2}, {11, 12});
        target->storedScrollOffset = 120;
        target->focusedIndex = 1;
        // Both restores have the same capture time, so neither wins by age and the check below is
        // about the pids being united.
        RefreshState::HideRestore first;
        first.view.capturedAt = 3;
        first.pids = {501};
        RefreshState::HideRestore second;
        second.view.capturedAt = 3;
        second.pids = {502};
        wm.refreshing.appHideRestores[SpaceKey{displayB, 2}] = first;
        wm.refreshing.appHideRestores[SpaceKey{displayA, 2}] = second;
        return true;
    });
    ASSERT_TRUE(program.world.removeDisplay(displayBNumber));
    program.run([&](WindowManager& wm) {
        wm.rekeyCanvases();
        const auto& target = *wm.model.canvases.at(SpaceKey{displayA, 2});
        // The target's windows keep their places and the newcomers go to the end. That is why the
        // focused index 1 still means window 12 after the merge.
        EXPECT_EQ(idsOf(target), (std::vector<WindowNumber>{11, 12, 21, 22})) << "no window twice";
        EXPECT_EQ(target.storedScrollOffset, 120);
        EXPECT_EQ(target.focusedIndex, 1);
        // The memberships of 21 and 22 come along with their windows, although the target had no
        // groups.
        EXPECT_EQ(target.groupOf.size(), 2u);
        EXPECT_FALSE(wm.model.canvases.count(SpaceKey{displayB, 2}));
        const auto& restore = wm.refreshing.appHideRestores.at(SpaceKey{displayA, 2});
        EXPECT_EQ(restore.pids, (std::set<Pid>{501, 502}));
        EXPECT_EQ(wm.refreshing.appHideRestores.size(), 1u);
        return true;
    });
    // The count is of windows actually added: three were in the source, but 11 was already
    // present.
    EXPECT_TRUE(program.logged("canvas: merged BBBBBBBB space=2 into AAAAAAAA windows=2"));
}

// Desktop 9 is listed by no display; Desktop 2 is display B's.
TEST(CanvasRekeying, ACanvasWhoseDesktopItsDisplayNoLongerListsIsDroppedOrKept) {
    // A null line means that no drop may be logged.
    struct Case {
        const char* name;
        SpaceId space;
        std::vector<WindowNumber> windows;
        bool suspended;
        bool kept;
        const char* line;
    } cases[] = {
        {"listed nowhere, with windows", 9, {11}, false, true, nullptr},
        {"listed nowhere, empty", 9, {}, false, false, "canvas: dropped stale AAAAAAAA space=9 windows=0"},
        {"listed by another display", 2, {11, 12}, false, false, "canvas: dropped stale AAAAAAAA space=2 windows=2"},
        {"held for native full screen", 2, {11}, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProgram program;
        program.run([&](WindowManager& wm) {
            const SpaceKey key{displayA, c.space};
            auto canvas = canvasWith(wm, key, c.windows);
            // Switched on first, so that the check in the suspended case can see it being switched
            // off.
            canvas->lanesEnabled = true;
            // Needs at least one window in the case, since front() on an empty list is undefined.
            if (c.suspended) canvas->windows.front()->nativeFullscreenSuspended = true;
            wm.refreshing.appHideViews[key][501] = AppHideView{};
            wm.rekeyCanvases();
            EXPECT_EQ(wm.model.canvases.count(key), c.kept ? 1u : 0u);
            // The hide view must share the fate of its canvas; left behind, it would belong to a
            // key without one.
            EXPECT_EQ(wm.refreshing.appHideViews.count(key), c.kept ? 1u : 0u);
            if (c.suspended) {
                EXPECT_FALSE(canvas->lanesEnabled) << "its lanes are switched off";
            }
            return true;
        });
        if (c.line) {
            EXPECT_TRUE(program.logged(c.line)) << program.lastLine("canvas:");
        } else {
            EXPECT_FALSE(program.logged("canvas: dropped"));
        }
    }
}

TEST(CanvasRekeying, AnUnreadableDesktopListChangesNothing) {
    RecordingProgram program;
    program.run([](WindowManager& wm) {
        // An empty canvas on an unlisted Desktop is what an ordinary pass drops, as in the table
        // above. Its survival therefore shows that the failed read stopped the pass.
        canvasWith(wm, SpaceKey{displayA, 9}, {});
        wm.prewarm.prewarmOrderSources[SpaceKey{displayA, 9}] = StripPlacement::FirstVisitOrderSource::automatic;
        return true;
    });
    // A null list must not be taken for a display without Desktops, or every canvas would look
    // stale and be lost.
    program.addFault(axFault("ws.copyManagedDisplaySpaces", {}, "null"));
    program.run([](WindowManager& wm) {
        const auto before = keysOf(wm);
        wm.rekeyCanvases();
        EXPECT_EQ(keysOf(wm), before);
        EXPECT_EQ(wm.prewarm.prewarmOrderSources.size(), 1u);
        return true;
    });
}

TEST(CanvasRekeying, DisplaysInDoubtDuringRecoveryKeepTheirKeys) {
    for (const bool applying : {false, true}) {
        SCOPED_TRACE(applying ? "while a recovery is applied" : "while recovery observes");
        RecordingProgram program;
        program.run([&](WindowManager& wm) {
            canvasWith(wm, SpaceKey{displayA, 9}, {});
            wm.prewarm.prewarmOrderSources[SpaceKey{displayA, 9}] = StripPlacement::FirstVisitOrderSource::automatic;
            SpacesService::RecoveryObservation observation;
            observation.separate = true;
            // Display A is marked as in doubt, so that what it lists just now is no proof that
            // Desktop 9 is gone.
            observation.uncertain = {displayA};
            wm.recovery.recoveryObservation = observation;
            wm.recovery.applyingRecovery = applying;
            wm.rekeyCanvases();
            // The doubt protects the keys only while recovery observes. Once the recovery is being
            // applied, the empty canvas and its order source are dropped as usual.
            const bool kept = !applying;
            EXPECT_EQ(wm.model.canvases.count(SpaceKey{displayA, 9}), kept ? 1u : 0u);
            EXPECT_EQ(wm.prewarm.prewarmOrderSources.count(SpaceKey{displayA, 9}), kept ? 1u : 0u);
            return true;
        });
    }
}

TEST(CanvasRekeying, APendingFirstVisitOrderOfAGoneDesktopIsDropped) {
    RecordingProgram program;
    program.run([](WindowManager& wm) {
        const SpaceKey gone{displayA, 9};
        const SpaceKey listed{displayA, 1};
        for (const auto& key : {gone, listed}) {
            // No canvas is made for either key: the pending order and its source have to be
            // cleaned up by their own keys. Desktop 1 is the counterpart that shows that the
            // cleanup is selective.
            wm.setPendingArrangement({11, 12}, key, StripPlacement::FirstVisitOrderSource::automatic);
        }
        wm.rekeyCanvases();
        EXPECT_FALSE(wm.prewarm.prewarmOrderSources.count(gone));
        EXPECT_FALSE(wm.refreshing.pendingArrangement.count(gone));
        EXPECT_TRUE(wm.prewarm.prewarmOrderSources.count(listed));
        EXPECT_TRUE(wm.refreshing.pendingArrangement.count(listed));
        return true;
    });
}

// Two stale canvases whose groups survive, dropped in one pass, tell of it
// once; another more than 2 s later tells again. Desktop 2 is display B's and
// Desktop 1 display A's, so each is stale on the other display.
TEST(CanvasRekeying, TheGroupDepartureNoteComesAtMostOnceInTwoSeconds) {
    RecordingProgram program;
    // Both windows of the canvas share one group, so the group is still whole when the canvas is
    // dropped.
    const auto staleGroup = [](WindowManager& wm, const SpaceKey& key, WindowNumber first) {
        auto canvas = canvasWith(wm, key, {first, first + 1});
        canvas->groupOf = {{first, GroupID("g")}, {first + 1, GroupID("g")}};
    };
    const auto notes = [&] { return program.stepsStarting("showNotePanel").size(); };
    program.run([&](WindowManager& wm) {
        staleGroup(wm, SpaceKey{displayA, 2}, 31);
        staleGroup(wm, SpaceKey{displayB, 1}, 41);
        wm.rekeyCanvases();
        EXPECT_FALSE(wm.model.canvases.count(SpaceKey{displayA, 2}));
        EXPECT_FALSE(wm.model.canvases.count(SpaceKey{displayB, 1}));
        return true;
    });
    EXPECT_EQ(notes(), 1u);
    EXPECT_TRUE(program.logged("canvas: dropped stale BBBBBBBB space=1 windows=2"));
    program.world.advance(2.5);
    program.run([&](WindowManager& wm) {
        // The key is free again because the first pass dropped its canvas, so this makes a new one
        // with windows 51 and 52.
        staleGroup(wm, SpaceKey{displayA, 2}, 51);
        wm.rekeyCanvases();
        return true;
    });
    // Stops the test on a wrong count, since back() on an empty list below would be undefined.
    ASSERT_EQ(notes(), 2u);
    EXPECT_TRUE(program.stepsStarting("showNotePanel").back().text.ends_with(" A window moved away and left its group."));
}

}  // namespace
}  // namespace kestrune
