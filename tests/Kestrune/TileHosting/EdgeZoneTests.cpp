/*
 * Drives `publishEdgeZones` over a simulated world in which windows 11 and 12 are hosted, and
 * checks the edge, chord, title and cover lists it leaves in `tileHosting`. A test hands its
 * change to `publish`, which applies it, publishes and returns a copy of the stored lists. The
 * callback set in the constructor gathers what was told to listeners in `published`; it gathers
 * from construction on, so tests that count callbacks clear it first. Tests about reads take the
 * journal size beforehand and look only at entries from that index on.
 */
#include "tests/Kestrune/TileHosting/HostedByHandFixture.hpp"

#include <gtest/gtest.h>

// The pointer zones of hosted tiles, from where the containers show them.

namespace kestrune {
namespace {

using EdgeZone = ChordDragController::EdgeZone;
using TitleZone = ChordDragController::TitleZone;

// One value for the four lists, so that stored, published and expected results can be compared
// whole: with the defaulted equality a difference in a single list is enough to fail.
struct Zones {
    std::vector<EdgeZone> edges;
    std::map<WindowNumber, Rect> chord;
    std::vector<TitleZone> titles;
    std::vector<Rect> covers;
    friend bool operator==(const Zones&, const Zones&) = default;
};

// The callback holds `this`, so the object must stay where it was built for as long as the manager
// can call it.
struct EdgeZoneProgram : HostedByHandProgram {
    EdgeZoneProgram() : HostedByHandProgram({11, 12}) {
        run([this](WindowManager& wm) {
            wm.collaborators.onEdgeZonesChanged = [this](const auto& edges, const auto& chord, const auto& titles,
                                                         const auto& covers) {
                published.push_back(Zones{edges, chord, titles, covers});
            };
            return true;
        });
    }
    /// Publishes after `change`, and answers what is stored.
    Zones publish(const std::function<void(WindowManager&)>& change = {}) {
        // Change, publication and copy happen in one `run`, so the answer is what this publication
        // left. It is a copy, so a later publication cannot alter an answer that a test still
        // holds.
        return run([&](WindowManager& wm) {
            // The default argument is an empty `std::function`, and calling one throws.
            if (change) change(wm);
            wm.publishEdgeZones();
            const auto& state = wm.tileHosting;
            return Zones{state.edgeZones, state.edgeChordWindows, state.titleZones, state.edgeCovers};
        });
    }
    // Gives one entry per zone, not per window: a window with both edges in reach appears twice,
    // as in {11, 11, 12}.
    std::vector<WindowNumber> edgeWindows(const Zones& zones) {
        std::vector<WindowNumber> out;
        for (const auto& zone : zones.edges) out.push_back(zone.wid);
        return out;
    }
    std::vector<Zones> published;
};

TEST(EdgeZones, ShownHostsGetTheirEdgesInCanvasOrderAndNothingChangedPublishesNothing) {
    EdgeZoneProgram program;
    const Zones zones = program.publish();
    // 11 shows whole at 400, 12 from 1108 past the display's edge; 13 and 14 have no host.
    ASSERT_EQ(zones.chord.size(), 2u);
    EXPECT_EQ(zones.chord.at(11), (Rect{400, 25, 700, 600}));
    // The display ends at x = 1600, so 1600 - 1108 = 492 points of 12's 700 remain in the
    // rectangle.
    EXPECT_EQ(zones.chord.at(12), (Rect{1108, 25, 492, 600}));
    // A free edge reaches 12 points out and 10 in: 11 starts at 400, so its zone runs from 388 to
    // 410. Between the two windows the outer part shrinks to half the gap. 11 ends at 1100 and 12
    // starts at 1108, so the zones meet at 1104 without overlapping: 1090 to 1104 for 11, and 1104
    // to 1118 for 12.
    const std::vector<EdgeZone> expected = {
        {{388, 25, 22, 600}, 11, true, false, false},
        {{1090, 25, 14, 600}, 11, false, false, false},  // half the gap of 8 towards 12
        {{1104, 25, 14, 600}, 12, true, false, false},
    };
    EXPECT_EQ(zones.edges, expected) << "12's trailing edge is off the display";
    EXPECT_TRUE(zones.covers.empty());

    // Nothing changed: no callback, and no Accessibility or window-list read.
    program.published.clear();
    // Taken after the first publication, so that its reads and those of the setup do not count
    // against the second.
    const std::size_t first = program.journalSize();
    EXPECT_EQ(program.publish(), zones);
    EXPECT_TRUE(program.published.empty());
    // The qualified name is needed because plain `host` is the lookup by window number in this
    // fixture.
    const auto entries = program.world.journal().entries(program.ProgramOnWorld::host->pid());
    for (std::size_t i = first; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].text().find("ax."), std::string::npos) << entries[i].text();
        EXPECT_EQ(entries[i].text().find("windowList"), std::string::npos) << entries[i].text();
    }
}

// A publication works over the lists the last one left, and the chord
// rectangles of windows that went out of view lend their entries to those that
// came in: each stores what a publication from nothing would, and tells of it.
TEST(EdgeZones, APublicationOverTheLastStoresWhatOneFromNothingDoes) {
    EdgeZoneProgram program;
    // Empties the lists and the working state kept between publications, so nothing of the last
    // one can be reused. It publishes too, and may add to `published`; the loop therefore clears
    // that vector at the start of a step.
    const auto fromNothing = [&] {
        return program.publish([](WindowManager& wm) {
            TileHostingState& state = wm.tileHosting;
            state.edgeZones.clear();
            state.edgeChordWindows.clear();
            state.titleZones.clear();
            state.edgeCovers.clear();
            state.edgeZoneWork = {};
        });
    };
    const auto at = [](WindowNumber window, double x) {
        // Captures by copy, since the returned function runs after `at` has ended and its
        // parameters are gone.
        return [=](WindowManager& wm) { wm.model.tileHosts.at(window).presented.origin.x = x; };
    };
    struct Step {
        const char* what;
        std::function<void(WindowManager&)> change;
        // The windows expected to have a chord rectangle, in ascending order, because that is how
        // the map is walked below.
        std::vector<WindowNumber> shown;
    };
    // The steps build on one another, as the hosts stay where the last step put them. At -3000
    // window 11 ends at -2300, left of the display; at 3000 window 12 starts well past 1600. The
    // third step swaps the two windows at once, so the number of chord entries stays at one and
    // only the keys tell that something changed.
    const std::vector<Step> steps{
        {"as set up", {}, {11, 12}},
        {"11 out of view", at(11, -3000), {12}},
        {"12 out, 11 back",
         [&](WindowManager& wm) {
             at(12, 3000)(wm);
             at(11, 400)(wm);
         },
         {11}},
        {"12 back", at(12, 1108), {11, 12}},
        {"11 moved", at(11, 300), {11, 12}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        program.published.clear();
        const Zones over = program.publish(step.change);
        ASSERT_EQ(program.published.size(), 1u);
        EXPECT_EQ(program.published.front(), over);
        std::vector<WindowNumber> shown;
        for (const auto& [window, rect] : over.chord) shown.push_back(window);
        EXPECT_EQ(shown, step.shown);
        // Runs last because it replaces the stored lists. As its result must be equal, the next
        // step again works over lists with the same content.
        EXPECT_EQ(fromNothing(), over);
    }
}

TEST(EdgeZones, HeldOrPausedDisplaysPublishEmptyLists) {
    // Each cause is set alone on a fresh program, so one that failed to empty the lists could not
    // hide behind another.
    const std::vector<std::pair<const char*, std::function<void(WindowManager&)>>> holds = {
        {"tiling paused", [](WindowManager& wm) { wm.tileHosting.tilingPaused = true; }},
        {"overview held", [](WindowManager& wm) { wm.tileHosting.tileOverviewHeld = true; }},
        {"desktop-switch hold",
         [](WindowManager& wm) { wm.setTileSpaceSwitches({{hostDisplay, TileSpaceSwitchHold{2, {}, false, false}}}); }},
        {"hosting failed", [](WindowManager& wm) { wm.tileHosting.tileHostFailed = true; }},
    };
    for (const auto& [what, hold] : holds) {
        SCOPED_TRACE(what);
        EdgeZoneProgram program;
        // Without zones before the hold, the empty lists afterwards would prove nothing.
        ASSERT_FALSE(program.publish().edges.empty());
        program.published.clear();
        const Zones zones = program.publish(hold);
        EXPECT_TRUE(zones.edges.empty());
        EXPECT_TRUE(zones.chord.empty());
        EXPECT_TRUE(zones.titles.empty());
        ASSERT_EQ(program.published.size(), 1u) << "the emptied lists are published";
    }
}

TEST(EdgeZones, UnshownHostsGiveNoZonesAndStayNeighboursUnlessHidden) {
    // 12 not admitted: no zones, and its last managed frame still narrows 11's trailing edge.
    const std::vector<std::pair<const char*, std::function<void(TileHost&)>>> cases = {
        {"not admitted", [](TileHost& host) { host.admitted = false; }},
        {"exclusive", [](TileHost& host) { host.exclusive = true; }},
        {"retained", [](TileHost& host) { host.retainedForSpaceSwitch = true; }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        EdgeZoneProgram program;
        const Zones zones = program.publish([&](WindowManager& wm) {
            change(wm.model.tileHosts.at(12));
            // The managed frame starts at 1104 while the host presents the window at 1108, so the
            // result tells which of the two was used. 11 ends at 1100: the gap is 4, half of it is
            // 2, and the zone runs from 1090 to 1102, 12 wide. Going by 1108 it would be 14 wide.
            for (const auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
                if (window->windowID == 12) window->lastManagedRect = Rect{1104, 25, 700, 600};
        });
        EXPECT_EQ(program.edgeWindows(zones), (std::vector<WindowNumber>{11, 11}));
        EXPECT_EQ(zones.edges[1].rect, (Rect{1090, 25, 12, 600})) << "the gap of 4 halved, and no overlap";
        EXPECT_FALSE(zones.chord.count(12));
    }
    // A hidden host's window is no neighbour: 11 keeps its full trailing edge.
    EdgeZoneProgram program;
    const Zones zones = program.publish([](WindowManager& wm) { wm.model.tileHosts.at(12).hidden = true; });
    EXPECT_EQ(program.edgeWindows(zones), (std::vector<WindowNumber>{11, 11}));
    // The full reach is back, 10 points in and 12 out, although the zone now ends at 1112, beyond
    // where 12 is presented.
    EXPECT_EQ(zones.edges[1].rect, (Rect{1090, 25, 22, 600}));
}

TEST(EdgeZones, AResizingHostHasNoZonesWhileTheButtonIsDown) {
    EdgeZoneProgram program;
    program.world.mouseDown(0);
    // The button is already down when this publication looks; the flag and the pressed button
    // together take 11's zones away.
    Zones zones = program.publish([](WindowManager& wm) { wm.model.tileHosts.at(11).resizing = true; });
    EXPECT_EQ(program.edgeWindows(zones), (std::vector<WindowNumber>{12}));
    program.world.mouseUp(0);
    // The test does not reset `resizing` itself: releasing the button must be enough to bring 11's
    // zones back.
    zones = program.publish();
    EXPECT_EQ(program.edgeWindows(zones), (std::vector<WindowNumber>{11, 11, 12}));
}

TEST(EdgeZones, TitleAreasFollowThePresentedFrameAndPauseDuringDrags) {
    EdgeZoneProgram program;
    // Title areas as read at the host's native size: one inside, one past the window's clip.
    const auto seed = [](WindowManager& wm) {
        for (WindowNumber window : {11, 12}) {
            TileHost& host = wm.model.tileHosts.at(window);
            host.titleAreas = {Rect{0, 0, 500, 28}, Rect{600, 0, 100, 28}};
            host.titleAreaReadSize = host.native.size;
        }
    };
    Zones zones = program.publish(seed);
    const SpaceId space11 = program.host(11)->space;
    const SpaceId space12 = program.host(12)->space;
    // Areas are shifted by the presented origin and then clipped. For 11 at 400 the second area
    // lands at 400 + 600 = 1000. For 12 at 1108 the first would end at 1608 and is cut at 1600,
    // leaving 492, while the second would start at 1708 and is dropped.
    const std::vector<TitleZone> expected = {
        {{400, 25, 500, 28}, 11, space11},
        {{1000, 25, 100, 28}, 11, space11},
        {{1108, 25, 492, 28}, 12, space12},  // clipped by the display; its second area lies beyond
    };
    EXPECT_EQ(zones.titles, expected);
    // A native edge drag or a native chord shift stops them until it ends.
    zones = program.publish([](WindowManager& wm) { wm.drag.nativeEdgeDrag = EdgeZone{}; });
    EXPECT_TRUE(zones.titles.empty());
    EXPECT_EQ(zones.edges.size(), 3u) << "the edges stay";
    // Ends the edge drag in the same change that starts the chord shift, so the shift alone has to
    // keep the titles away.
    zones = program.publish([](WindowManager& wm) {
        wm.drag.nativeEdgeDrag.reset();
        wm.drag.nativeChordShift = Point{1, 0};
    });
    EXPECT_TRUE(zones.titles.empty());
    zones = program.publish([](WindowManager& wm) { wm.drag.nativeChordShift.reset(); });
    EXPECT_EQ(zones.titles, expected);
}

TEST(EdgeZones, TitleAreasAreReadOncePerNativeSize) {
    EdgeZoneProgram program;
    // Counts the journal entries from `first` on that name AXChildren, which stand for the reading
    // of title areas.
    const auto reads = [&](std::size_t first) {
        std::size_t n = 0;
        const auto entries = program.world.journal().entries(program.ProgramOnWorld::host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            if (entries[i].text().find("AXChildren") != std::string::npos) ++n;
        return n;
    };
    std::size_t first = program.journalSize();
    program.publish([](WindowManager& wm) {
        // Forgets the size of the last read, so both hosts must read again whatever the setup had
        // already done.
        for (auto& [_, host] : wm.model.tileHosts) host.titleAreaReadSize.reset();
    });
    EXPECT_EQ(reads(first), 2u) << "one read per shown host";
    EXPECT_EQ(program.host(11)->titleAreaReadSize, std::optional(program.host(11)->native.size));
    first = program.journalSize();
    program.publish();
    EXPECT_EQ(reads(first), 0u) << "the same native size reads nothing";
    // `first` is not taken anew, so the count below also covers the publication before this one,
    // which added nothing. Window 12 keeps its size and adds no read either.
    program.publish([](WindowManager& wm) { wm.model.tileHosts.at(11).native.size.width -= 10; });
    EXPECT_EQ(reads(first), 1u) << "a new native size reads again";
}

TEST(EdgeZones, AWindowMadeTallerOrShorterTakesItsTitleAreasCutAtItsHeight) {
    EdgeZoneProgram program;
    const auto reads = [&](std::size_t first) {
        std::size_t n = 0;
        const auto entries = program.world.journal().entries(program.ProgramOnWorld::host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            if (entries[i].text().find("AXChildren") != std::string::npos) ++n;
        return n;
    };
    // As read at 11's width: the title band and a toolbar item reaching 60 points down.
    const std::vector<Rect> uncut = {Rect{0, 0, 700, 28}, Rect{100, 20, 200, 40}};
    program.publish([&](WindowManager& wm) {
        TileHost& host = wm.model.tileHosts.at(11);
        host.titleAreasUncut = uncut;
        host.titleAreas = uncut;
        host.titleAreaReadSize = host.native.size;
    });
    const std::size_t first = program.journalSize();
    // At height 40 the item keeps 40 - 20 = 20 points and the band its 28. At height 10 the band
    // is cut to 10, and the item, which starts at 20, goes away altogether.
    program.publish([](WindowManager& wm) { wm.model.tileHosts.at(11).native.size.height = 40; });
    EXPECT_EQ(program.host(11)->titleAreas, (std::vector<Rect>{{0, 0, 700, 28}, {100, 20, 200, 20}}));
    program.publish([](WindowManager& wm) { wm.model.tileHosts.at(11).native.size.height = 10; });
    EXPECT_EQ(program.host(11)->titleAreas, (std::vector<Rect>{{0, 0, 700, 10}})) << "the item lies below it";
    // The list cut at 10 no longer holds the item, so the whole areas can come back without a read
    // only from `titleAreasUncut`.
    program.publish([](WindowManager& wm) { wm.model.tileHosts.at(11).native.size.height = 600; });
    EXPECT_EQ(program.host(11)->titleAreas, uncut) << "taller again, the areas are whole";
    EXPECT_EQ(reads(first), 0u) << "a new height reads nothing";
    // Areas cannot be derived for another width, so this one change is read afresh and replaces
    // the uncut list as well.
    program.publish([](WindowManager& wm) { wm.model.tileHosts.at(11).native.size.width = 650; });
    EXPECT_EQ(reads(first), 1u) << "a new width reads again";
    EXPECT_NE(program.host(11)->titleAreasUncut, uncut);
}

TEST(EdgeZones, AFloatKeepsItsCoverUntilItsManagedFrameChanges) {
    EdgeZoneProgram program;
    const auto makeFloat = [](WindowManager& wm) {
        // Window 14 has no host, so it is found through the canvas. A float gives a cover, and the
        // managed frame set here is what later publications compare with.
        for (const auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            if (window->windowID == 14) {
                window->setFloating(true);
                window->lastManagedRect = Rect{200, 200, 400, 300};
            }
    };
    Zones zones = program.publish(makeFloat);
    ASSERT_EQ(zones.covers.size(), 1u);
    const Rect first = zones.covers[0];
    // The window moves by itself: the cover stays what was read.
    program.onLane([&] { return program.world.selfMove(14, Rect{700, 300, 400, 300}); });
    zones = program.publish();
    EXPECT_EQ(zones.covers, std::vector<Rect>{first});
    // Its managed frame changes: read again.
    zones = program.publish([](WindowManager& wm) {
        for (const auto& window : wm.model.canvases.at(SpaceKey{hostDisplay, 1})->windows)
            if (window->windowID == 14) window->lastManagedRect = Rect{700, 300, 400, 300};
    });
    ASSERT_EQ(zones.covers.size(), 1u);
    EXPECT_NE(zones.covers[0], first);
}

}  // namespace
}  // namespace kestrune
