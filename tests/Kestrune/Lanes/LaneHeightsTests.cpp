/*
 * Exercises dragging and setting a strip's height, from live events through release, refusal and
 * cancellation. A live event stores the height and packs the windows at once, while moving the
 * strips is throttled with one trailing reflow; a release snaps the height, sizes windows out of
 * view too and ends the drag. Tests simulate a drag by setting laneHeightDragOffset, which holds
 * the board until the drag ends. The resize helper goes through now, which runs only work already
 * due, so a test decides with world.advance when the throttle expires. Later tests compare the
 * shortcuts of a live event with a full layout.
 */
#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "Kestrune/DragSessions/DragSuppressionKey.hpp"
#include "Kestrune/Lanes/LaneHeights.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace kestrune {
namespace {

const SpaceKey heightKey{laneDisplay, 1};
const LaneID top("top");

// A strip's height as a fraction, 1 being full, with the height to return to from full when one is
// stored. Equality is exact, so expected values must be the very numbers stored.
struct HeightState {
    double height;
    std::optional<double> saved;
    friend bool operator==(const HeightState&, const HeightState&) = default;
};

HeightState heightOf(LanesProgram& program, const LaneID& lane = top) {
    return program.now([&](WindowManager& wm) {
        const Canvas& c = *LanesProgram::canvasIn(wm);
        const auto saved = c.laneSavedHeight.find(lane);
        return HeightState{LaneHeights::height(c, lane),
                           saved == c.laneSavedHeight.end() ? std::nullopt : std::optional(saved->second)};
    });
}

bool dragOffset(LanesProgram& program) {
    return program.now([](WindowManager& wm) { return LanesProgram::canvasIn(wm)->laneHeightDragOffset.has_value(); });
}

void setHeight(LanesProgram& program, HeightState state, const LaneID& lane = top) {
    program.run([&](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        // Written directly, past the snapping and the log line of a resize, so a test can start
        // from the height it needs. No saved value means the entry is erased, not left over from
        // the setup.
        c.laneHeight[lane] = state.height;
        if (state.saved)
            c.laneSavedHeight[lane] = *state.saved;
        else
            c.laneSavedHeight.erase(lane);
        return true;
    });
}

void twoStrips(LanesProgram& program, WindowNumber focused = 11) {
    program.strips({{"top", {11, 12}}, {"bottom", {13, 14}}}, focused);
}

/// With only the work due now: the throttle's timer waits for the clock.
bool resize(LanesProgram& program, double raw, bool final, double start, std::optional<double> edge = std::nullopt) {
    // The arguments change order here. raw is the dragged height, start the height the drag began
    // with, and edge the distance in points from the band's bottom, absent when not given.
    return program.now([&](WindowManager& wm) { return wm.resizeLane(top, heightKey, edge, final, raw, start); });
}

/// As a press on the strip's edge holds the board.
void holdTheBoard(LanesProgram& program) {
    program.run([](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        // The offset held is the current one, so taking hold does not itself scroll the board.
        return (canvas.laneHeightDragOffset = canvas.verticalOffset, true);
    });
}

bool dragSuppressed(LanesProgram& program) {
    return program.now(
        [](WindowManager& wm) { return wm.scrolling.gestureEUISession.count(dragSuppressionKey(heightKey)) != 0; });
}

bool trailing(LanesProgram& program) {
    return program.now([](WindowManager& wm) { return wm.drag.reflowTrailing.count(heightKey) != 0; });
}

TEST(LaneHeights, AReleasedDragSnapsAndKeepsTheHeightToReturnTo) {
    // before is put in the canvas, raw and edge describe the release, start is the height at the
    // press. Reaching full from below saves start: 0.5 released at 0.9 gives height 1 with 0.5
    // saved. Going from full to full leaves the saved value alone, so 0.4 stays 0.4.
    struct Case {
        const char* what;
        HeightState before;
        double raw;
        // Closeness to the bottom alone is enough for full: at raw 0.6 an edge of 5 pt gives 1, an
        // edge of 9 pt leaves 0.6.
        std::optional<double> edge;
        double start;
        HeightState after;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"past 0.85: full, the start remembered", {0.5, std::nullopt}, 0.9, std::nullopt, 0.5, {1, 0.5}},
        {"within 8 pt of the band's bottom: full", {0.5, std::nullopt}, 0.6, 5.0, 0.5, {1, 0.5}},
        {"9 pt from the bottom: as dragged", {0.5, std::nullopt}, 0.6, 9.0, 0.5, {0.6, std::nullopt}},
        {"near a preset: the preset", {0.7, std::nullopt}, 0.52, std::nullopt, 0.7, {0.5, std::nullopt}},
        {"back from full: the saved height goes", {1, 0.5}, 0.5, std::nullopt, 1, {0.5, std::nullopt}},
        {"full from full keeps the saved height", {1, 0.4}, 0.95, std::nullopt, 1, {1, 0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        twoStrips(program);
        setHeight(program, c.before);
        resize(program, c.raw, true, c.start, c.edge);
        EXPECT_EQ(heightOf(program), c.after);
    }

    LanesProgram program;
    twoStrips(program);
    resize(program, nan, true, 1);
    // The test fixes no particular height, only that it is finite, above 0 and at most 1; a stored
    // NaN would not even equal itself.
    const double stored = heightOf(program).height;
    EXPECT_TRUE(std::isfinite(stored) && stored > 0 && stored <= 1) << "a point that is no number stores no height";
}

TEST(LaneHeights, ALiveDragPacksAtOnceAndMovesTheStripsThrottled) {
    LanesProgram program;
    twoStrips(program);
    setHeight(program, {0.5, std::nullopt});
    // Setting the offset is what marks a drag as under way; the release must clear it again.
    program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneHeightDragOffset = 0.0, true); });
    // First: the throttle is running. Second: a reflow is waiting for it to end.
    const auto throttle = [&] {
        return program.now([](WindowManager& wm) {
            return std::pair(wm.drag.reflowThrottled.count(heightKey) != 0, wm.drag.reflowTrailing.count(heightKey) != 0);
        });
    };
    const auto suppressed = [&] { return dragSuppressed(program); };

    // The first event finds no throttle running, so it stores the height, moves the strips and
    // starts the throttle in one go.
    EXPECT_TRUE(resize(program, 0.6, false, 0.5));
    EXPECT_EQ(heightOf(program), (HeightState{0.6, std::nullopt}));
    EXPECT_EQ(throttle(), std::pair(true, false)) << "the strips moved and the throttle runs";
    EXPECT_TRUE(suppressed());
    EXPECT_TRUE(resize(program, 0.62, false, 0.5));
    EXPECT_EQ(heightOf(program).height, 0.62) << "packed at once";
    EXPECT_EQ(throttle(), std::pair(true, true)) << "inside the throttle: one trailing reflow";
    EXPECT_FALSE(resize(program, 0.62, false, 0.5)) << "an unchanged event";
    // Longer than the throttle, so the waiting reflow runs. It starts the throttle anew, since the
    // strips have just moved again.
    program.world.advance(0.03);
    EXPECT_EQ(throttle(), std::pair(true, false)) << "the trailing reflow ran and rearmed";

    EXPECT_TRUE(resize(program, 0.7, true, 0.5));
    EXPECT_EQ(throttle().second, false);
    EXPECT_FALSE(dragOffset(program));
    EXPECT_FALSE(suppressed()) << "the applications' interfaces come back";
    EXPECT_EQ(program.logLines("lanes: height lane 'top' \u2192 0.7").size(), 1u);
}

TEST(LaneHeights, ALiveDragSizesTheWindowsInViewAndTheReleaseSizesTheRest) {
    LanesProgram program;
    // Focus on the third window scrolls the strip sideways, which puts 11 out of view while 13
    // shows.
    program.strips({{"top", {11, 12, 13}}, {"bottom", {14}}}, 13);
    resize(program, 0.5, true, 1);
    program.world.advance(1);
    const auto height = [&](WindowNumber id) { return program.world.window(id).window->frame.height(); };
    const auto inView = [&](WindowNumber id) {
        return program.now([&](WindowManager& wm) {
            // In view means that the presented rectangle meets the clip. The host must exist, as
            // the lookup is not checked.
            const TileHost& host = wm.model.tileHosts.find(id)->second;
            return host.presented.intersects(host.clip);
        });
    };
    ASSERT_TRUE(inView(13));
    ASSERT_FALSE(inView(11)) << "the strip's first window is scrolled out of view";
    const double before = height(11);
    ASSERT_EQ(height(13), before);

    program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneHeightDragOffset = 0.0, true); });
    EXPECT_TRUE(resize(program, 0.7, false, 0.5));
    program.world.advance(0.5);
    EXPECT_GT(height(13), before + 1) << "the window in view takes the new height";
    EXPECT_EQ(height(11), before) << "nothing of it shows: it keeps its frame while the drag lasts";

    // The height is the 0.7 already stored, so the release must size 11 even though the fraction
    // does not change.
    resize(program, 0.7, true, 0.5);
    program.world.advance(0.5);
    EXPECT_EQ(height(11), height(13)) << "the release sizes it";
}

TEST(LaneHeights, ALiveEventNormalisesABoardChangedSinceTheLastPass) {
    LanesProgram program;
    twoStrips(program);
    program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneHeightDragOffset = 0.0, true); });
    // Starts the throttle; the second event below falls inside it because the clock is not
    // advanced.
    ASSERT_TRUE(resize(program, 0.6, false, 1));
    const auto order = [&] {
        return program.now([](WindowManager& wm) {
            std::vector<WindowNumber> ids;
            for (const auto& w : LanesProgram::canvasIn(wm)->windows) ids.push_back(w->windowID);
            return ids;
        });
    };
    ASSERT_EQ(order(), (std::vector<WindowNumber>{11, 12, 13, 14}));

    // Inside the throttle only the pack runs: it must find the window that changed strips.
    program.now([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneOf[14] = top, true); });
    // 14 now belongs to the top strip but still stands last in the windows. Normalising moves it
    // behind 12, the last member of that strip, giving 11, 12, 14, 13.
    EXPECT_TRUE(resize(program, 0.62, false, 1));
    EXPECT_EQ(order(), (std::vector<WindowNumber>{11, 12, 14, 13})) << "the strip's members brought together";
}

/// What normalisation arranges of a board.
struct Board {
    std::vector<WindowNumber> order;
    std::map<WindowNumber, LaneID> laneOf;
    std::map<LaneID, WindowNumber> selected;
    std::int64_t focusedIndex = 0;
    friend bool operator==(const Board&, const Board&) = default;
};

// Copies into ordered maps, so that two boards compare by content and not by the order in which a
// canvas holds its entries.
Board board(const Canvas& c) {
    Board b{{}, {c.laneOf.begin(), c.laneOf.end()}, {c.laneSelected.begin(), c.laneSelected.end()}, c.focusedIndex};
    for (const auto& w : c.windows) b.order.push_back(w->windowID);
    return b;
}

TEST(LaneHeights, ALiveEventsPlacementNormalisesAgainABoardItsOwnershipReadsChanged) {
    LanesProgram program;
    twoStrips(program);
    resize(program, 0.5, true, 1);
    program.world.advance(1);
    program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneHeightDragOffset = 0.0, true); });
    const auto drag = [&](double raw) {
        // Waits out the throttle so that this event reaches the placement, not just the pack.
        program.world.advance(0.03);
        return resize(program, raw, false, 0.5);
    };
    ASSERT_TRUE(drag(0.6)) << "its answers held: the pack's normalisation serves the placement";
    // Taken to the other Desktop with nothing told of it: the next reflow reads every window again.
    ASSERT_TRUE(program.onLane([&] { return program.world.moveWindowToManagedSpace(14, 2); }));
    // Drops the remembered answers about which space owns each window, so the next event asks
    // again and learns that 14 has left.
    program.now([](WindowManager& wm) { return (wm.tileHosting.passOwnershipReads.invalidate(), true); });
    ASSERT_TRUE(drag(0.62));
    program.now([&](WindowManager& wm) {
        Canvas& c = *LanesProgram::canvasIn(wm);
        const Board placed = board(c);
        // Normalising a board that is already normal changes nothing, so a difference here would
        // mean the placement worked on a stale arrangement.
        c.normalizeArrangement();
        EXPECT_EQ(board(c), placed) << "the placement found the board as normalisation leaves it";
        return true;
    });
}

TEST(LaneHeights, AWindowHeldOutOfViewIsSizedOnceALiveEventBringsItIntoView) {
    LanesProgram program;
    program.strips({{"top", {11, 12, 13}}, {"bottom", {14}}}, 13);
    resize(program, 0.5, true, 1);
    program.world.advance(1);
    const auto height = [&](WindowNumber id) { return program.world.window(id).window->frame.height(); };
    const double before = height(11);
    program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneHeightDragOffset = 0.0, true); });
    // Two events past the throttle: the second finds the held window as the first left it.
    for (const double raw : {0.6, 0.62}) {
        EXPECT_TRUE(resize(program, raw, false, 0.5));
        program.world.advance(0.5);
        EXPECT_EQ(height(11), before) << "out of view, it keeps its frame";
    }
    // The strip now shows its first window; the next event must size it.
    program.now([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneSelected[top] = 11, true); });
    // 0.65 differs from the stored 0.62, as an unchanged live event would be turned down. Having
    // been passed over twice must not keep 11 from being sized now.
    EXPECT_TRUE(resize(program, 0.65, false, 0.5));
    program.world.advance(0.5);
    EXPECT_GT(height(11), before + 1) << "in view, it takes the strip's height";
}

TEST(LaneHeights, AReleaseAppliesEvenUnchangedAndLogsOnlyAChangeFromTheStart) {
    LanesProgram program;
    twoStrips(program);
    setHeight(program, {0.6, std::nullopt});
    const std::size_t applied = program.stepCount("refreshPortraitPeeks 1");
    // False means the height did not change, not that nothing was done: the layout still runs
    // once. Start and height are both 0.6, so no line is due.
    EXPECT_FALSE(resize(program, 0.6, true, 0.6));
    EXPECT_EQ(program.stepCount("refreshPortraitPeeks 1"), applied + 1) << "the layout applied";
    EXPECT_TRUE(program.logLines("lanes: height lane").empty());
    // The live events already took the height: the release changes nothing but tells the move.
    EXPECT_FALSE(resize(program, 0.6, true, 0.5));
    // The same release with a start of 0.5 is logged, because the line compares with where the
    // drag began and not with the stored height.
    EXPECT_EQ(program.logLines("lanes: height lane 'top' \u2192 0.6").size(), 1u);
}

TEST(LaneHeights, ARefusedReleaseStillEndsTheDrag) {
    const std::vector<std::pair<const char*, std::function<void(WindowManager&)>>> refusals = {
        {"overview requested", [](WindowManager& wm) { wm.zoomOverview.activation.pendingZoomActivation = ZoomActivationRequest{}; }},
        {"overview open", [](WindowManager& wm) { wm.zoom = openOverview(heightKey); }},
        {"tiling paused", [](WindowManager& wm) { wm.tileHosting.tilingPaused = true; }},
    };
    for (const auto& [what, refuse] : refusals) {
        SCOPED_TRACE(what);
        LanesProgram program;
        twoStrips(program);
        setHeight(program, {0.5, std::nullopt});
        program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneHeightDragOffset = 0.0, true); });
        EXPECT_TRUE(resize(program, 0.6, false, 0.5));
        // The second event falls inside the throttle and leaves a trailing reflow, so the refused
        // release has something to cancel.
        EXPECT_TRUE(resize(program, 0.65, false, 0.5));
        ASSERT_TRUE(trailing(program) && dragSuppressed(program));
        program.now([&](WindowManager& wm) { return (refuse(wm), true); });
        EXPECT_FALSE(resize(program, 0.7, true, 0.5));
        EXPECT_EQ(heightOf(program).height, 0.65) << "the height is not changed";
        // The drag's state must go even on refusal: a held offset would pin the board, a waiting
        // reflow would move the strips later and the applications' interfaces would stay
        // suppressed.
        EXPECT_FALSE(dragOffset(program));
        EXPECT_FALSE(trailing(program));
        EXPECT_FALSE(dragSuppressed(program));
    }
}

TEST(LaneHeights, ADragEndsWithThePointerZonesOfWhereTheStripsStand) {
    // Released, refused at the release, or cancelled: the zones left
    // published are those of the tiles as they stand, not those of the drag's start.
    const std::vector<std::pair<const char*, std::function<void(LanesProgram&)>>> ends = {
        {"released", [](LanesProgram& p) { resize(p, 0.7, true, 0.5); }},
        {"refused at the release",
         [](LanesProgram& p) {
             p.now([](WindowManager& wm) {
                 return (wm.zoomOverview.activation.pendingZoomActivation = ZoomActivationRequest{}, true);
             });
             resize(p, 0.7, true, 0.5);
         }},
        {"cancelled",
         [](LanesProgram& p) {
             // Cancelling goes through the chord drag, not through resizeLane, so a strip-edge
             // resize state is built by hand and then cleared.
             p.now([](WindowManager& wm) {
                 ChordDragState state;
                 state.key = heightKey;
                 state.kind = ChordDragController::Kind::resize;
                 state.edgeResize = true;
                 state.laneResize = ChordDragState::LaneResize{};
                 state.laneResize->lane = top;
                 wm.setChordDrag(std::move(state));
                 wm.clearChordDrag(false);
                 return true;
             });
         }},
    };
    const auto published = [](LanesProgram& p) {
        return p.now([](WindowManager& wm) { return wm.tileHosting.edgeChordWindows; });
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        LanesProgram program;
        twoStrips(program);
        resize(program, 0.5, true, 1);
        program.world.advance(1);
        program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneHeightDragOffset = 0.0, true); });
        const auto before = published(program);
        ASSERT_TRUE(before.count(13)) << "the lower strip shows";
        EXPECT_TRUE(resize(program, 0.7, false, 0.5));
        end(program);
        const auto after = published(program);
        // A taller top strip may push 13 off the display; it then has no zone to compare.
        if (after.count(13)) {
            EXPECT_NE(after.at(13), before.at(13)) << "the lower strip moved down";
        }
        // Computes the zones again from the tiles as they stand. If that changes nothing, the
        // drag's end had already published them.
        program.now([](WindowManager& wm) { return (wm.publishEdgeZones(), true); });
        EXPECT_EQ(published(program), after) << "worked out afresh, nothing differs";
    }
}

TEST(LaneHeights, AWindowInViewThatADragLeavesAloneIsPlacedAgainOnceItsFrameChanges) {
    // The upper strip stands still while the lower one's height is dragged.
    const LaneID bottom("bottom");
    struct Change {
        const char* what;
        std::function<void(WindowManager&)> change;
        // Where 12 should stand after the change, relative to its place before. Adding 50 to the
        // held offset moves the strip up by 50, giving (0, -50); the container shifted by 30 goes
        // back where it was, so its shift is zero.
        Point shift;
    };
    const std::vector<Change> changes = {
        {"the board held 50 pt higher",
         [](WindowManager& wm) { *LanesProgram::canvasIn(wm)->laneHeightDragOffset += 50; }, {0, -50}},
        {"its container moved by another hand",
         [](WindowManager& wm) {
             // The host is copied, altered and stored, so the layout is not told and has to notice
             // the difference itself.
             TileHost host = wm.model.tileHosts.at(12);
             host.presented.origin.x += 30;
             wm.model.tileHosts.store(host);
         },
         {0, 0}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        twoStrips(program);
        program.now([&](WindowManager& wm) { return wm.resizeLane(bottom, heightKey, std::nullopt, true, 0.5, 1); });
        program.world.advance(1);
        holdTheBoard(program);
        // Drags the lower strip, unlike the resize helper, which is fixed to the top one. The wait
        // lets each event get past the throttle.
        const auto drag = [&](double raw) {
            program.world.advance(0.03);
            return program.now(
                [&](WindowManager& wm) { return wm.resizeLane(bottom, heightKey, std::nullopt, false, raw, 1); });
        };
        const auto host = [&] { return program.now([](WindowManager& wm) { return wm.model.tileHosts.at(12); }); };
        // A memo for 12 with inView set means the last event left the window alone while it was
        // showing.
        const auto kept = [&] {
            return program.now([](WindowManager& wm) {
                const auto* memo = wm.tileHosting.parkedCarry.find(12);
                return memo && memo->inView;
            });
        };
        const Rect before = host().presented;
        ASSERT_TRUE(before.intersects(host().clip));
        ASSERT_TRUE(drag(0.6));
        ASSERT_TRUE(kept()) << "left as it was, in view";
        ASSERT_TRUE(drag(0.62));
        EXPECT_EQ(host().presented, before) << "carried where it stands";

        program.now([&](WindowManager& wm) { return (c.change(wm), true); });
        // The memo no longer matches, so this event must place the window afresh and not carry it.
        ASSERT_TRUE(drag(0.64));
        EXPECT_EQ(host().presented, before.offsetBy(c.shift.x, c.shift.y)) << "placed again where its strip has it";
    }
}

TEST(LaneHeights, AWindowInViewThatADragOnlyMovesIsCarriedByItsTranslationUntilItChanges) {
    // The lower strip slides as the upper one's height is dragged; its sizes stay.
    struct Change {
        const char* what;
        std::function<void(WindowManager&)> change;
    };
    const std::vector<Change> changes = {
        {"its container moved by another hand",
         [](WindowManager& wm) {
             TileHost host = wm.model.tileHosts.at(13);
             host.presented.origin.x += 30;
             wm.model.tileHosts.store(host);
         }},
        {"its window's size noted by another hand",
         [](WindowManager& wm) {
             TileHost host = wm.model.tileHosts.at(13);
             // Records the window as 40 pt shorter, so its size has to be asked for again although
             // its place is right.
             host.native.size.height -= 40;
             wm.model.tileHosts.store(host);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        twoStrips(program);
        resize(program, 0.5, true, 1);
        program.world.advance(1);
        holdTheBoard(program);
        const auto drag = [&](double raw) {
            program.world.advance(0.03);
            return resize(program, raw, false, 0.5);
        };
        const auto host = [&] { return program.now([](WindowManager& wm) { return wm.model.tileHosts.at(13); }); };
        const auto kept = [&] {
            return program.now([](WindowManager& wm) {
                const auto* memo = wm.tileHosting.parkedCarry.find(13);
                return memo && memo->inView;
            });
        };
        // Where the whole layout puts it at the same height.
        const auto placedWhole = [&](double raw) {
            // A fresh program reaches the same height by a release, without carrying anything
            // over. It serves as a reference only for fractions that a release leaves as they are,
            // such as 0.62 and 0.64; 0.52 would snap to 0.5.
            LanesProgram whole;
            twoStrips(whole);
            resize(whole, raw, true, 1);
            whole.world.advance(1);
            return whole.now([](WindowManager& wm) { return wm.model.tileHosts.at(13).presented; });
        };
        ASSERT_TRUE(host().presented.intersects(host().clip));
        ASSERT_TRUE(drag(0.6));
        ASSERT_TRUE(kept()) << "only moved, in view";
        const auto journal = [&] { return program.world.journal().entries(program.ProgramOnWorld::host->pid()); };
        // Remembers how long the journal is, so that the search below sees just the entries added
        // from here on.
        const std::size_t first = journal().size();
        ASSERT_TRUE(drag(0.62));
        EXPECT_TRUE(kept());
        EXPECT_EQ(host().presented, placedWhole(0.62)) << "carried where its strip has it";
        const std::string space = std::to_string(host().space);
        const auto entries = journal();
        EXPECT_TRUE(std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end(), [&](const auto& e) {
            // Finds a transform request for the space this window sits in, which shows that the
            // move was sent out and not merely recorded in the model.
            return e.text().find("initWithSpaceID:transform:options:, " + space + ",") != std::string::npos;
        })) << "its new translation goes to the window server";

        program.now([&](WindowManager& wm) { return (c.change(wm), true); });
        ASSERT_TRUE(drag(0.64));
        const Rect whole = placedWhole(0.64);
        EXPECT_EQ(host().presented.origin, whole.origin) << "placed again where its strip has it";
        EXPECT_EQ(host().native.size, whole.size) << "its size asked for again";
    }
}

TEST(LaneHeights, SettingAHeightLeavesTheOverviewRevealsTheStripAndKeepsTheSavedHeightRight) {
    struct Case {
        const char* what;
        HeightState before;
        // Accepted when above 0 and at most 1. NaN, 0 and 1.5 are refused and a step of 0.00005 is
        // too small to count, so these answer false and leave the height alone.
        double fraction;
        bool answer;
        HeightState after;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"full to full", {1, std::nullopt}, 1, false, {1, std::nullopt}},
        {"within the tolerance", {0.5, std::nullopt}, 0.50005, false, {0.5, std::nullopt}},
        {"full to half: no saved height", {1, 0.3}, 0.5, true, {0.5, std::nullopt}},
        {"half to full: half saved", {0.5, std::nullopt}, 1, true, {1, 0.5}},
        {"no number", {0.5, std::nullopt}, nan, false, {0.5, std::nullopt}},
        {"zero", {0.5, std::nullopt}, 0, false, {0.5, std::nullopt}},
        {"above full", {0.5, std::nullopt}, 1.5, false, {0.5, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanesProgram program;
        // The bottom strip is active, so the height is set on a strip that does not hold the
        // focus.
        twoStrips(program, 13);
        setHeight(program, c.before);
        EXPECT_EQ(program.run([&](WindowManager& wm) { return wm.setStripHeight(c.fraction, top, heightKey); }),
                  c.answer);
        EXPECT_EQ(heightOf(program), c.after);
    }

    LanesProgram program;
    twoStrips(program, 13);
    // An open overview is left so that the height can change; a drag release in the same state is
    // refused instead.
    program.run([](WindowManager& wm) { return (wm.zoom = openOverview(heightKey), true); });
    const double before = program.canvas()->verticalOffset;
    EXPECT_TRUE(program.run([&](WindowManager& wm) { return wm.setStripHeight(0.5, top, heightKey); }));
    EXPECT_EQ(program.stepCount("exitZoom Strip height"), 1u);
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.zoom.has_value(); }));
    EXPECT_LT(program.canvas()->verticalOffset, before) << "the lower, active strip comes up with the shorter top one";
    EXPECT_EQ(program.focusedID(), 13u);
    EXPECT_EQ(program.logLines("lanes: height lane 'top' \u2192 0.5").size(), 1u);
    // Begun and ended edits must balance, or the layout would stay inside an edit.
    EXPECT_EQ(program.stepCount("beginLayoutEdit"), program.stepCount("endLayoutEdit"));
}

TEST(LaneHeights, TheMenuStateIsEmptyUnlessTheWindowTilesInOneOfSeveralStrips) {
    LanesProgram single;
    single.strips({{"only", {11, 12, 13, 14}}}, 11);
    EXPECT_TRUE(single.run([](WindowManager& wm) { return wm.stripHeightMenuState(11).empty(); }));

    LanesProgram program;
    twoStrips(program);
    setHeight(program, {0.75, std::nullopt});
    // The state is kept and used after the board changes below, as a menu that stays open would
    // be.
    auto state = program.run([](WindowManager& wm) { return wm.stripHeightMenuState(12); });
    EXPECT_EQ(state.fraction, 0.75);
    EXPECT_EQ(state.presets, (std::vector<double>{0.5, 0.75, 1.0}));
    ASSERT_TRUE(state.commit && state.makeAllFullHeight);
    EXPECT_TRUE(program.run([&](WindowManager&) { return state.commit(0.5); }));
    EXPECT_EQ(heightOf(program).height, 0.5);

    program.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->laneOf[12] = LaneID("bottom"), true); });
    // commit checks again at the time of the call: 12 has moved to the bottom strip, so the menu
    // built for the top one may no longer change it.
    EXPECT_FALSE(program.run([&](WindowManager&) { return state.commit(1.0); })) << "the window left the strip";
    EXPECT_EQ(heightOf(program).height, 0.5);
    // This one does not depend on the window's strip, so it still works after 12 has moved.
    EXPECT_TRUE(program.run([&](WindowManager&) { return state.makeAllFullHeight(); }));

    program.run([](WindowManager& wm) { return wm.tileHosting.tilingPaused = true; });
    EXPECT_TRUE(program.run([](WindowManager& wm) { return wm.stripHeightMenuState(11).empty(); })) << "paused";
}

}  // namespace
}  // namespace kestrune
