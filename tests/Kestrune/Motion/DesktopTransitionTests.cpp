#include "tests/Kestrune/Motion/DesktopTransitionFixture.hpp"

#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

// Desktop transitions on display H: the driver's frames and the controller's
// beginnings, landings and endings, on the virtual clock.

namespace kestrune {
namespace {

constexpr const char* began = "desktop transition began display=HHHHHHHH";
constexpr const char* ended = "desktop transition ended display=HHHHHHHH";

// Each host's offset from its resting transform: (tx at rest) − tx.
struct Rest {
    std::map<WindowNumber, double> tx;
    explicit Rest(TransitionProgram& program) {
        for (WindowNumber w : {11, 12, 13, 14}) tx[w] = program.container(w).transform.tx;
    }
    double offset(TransitionProgram& program, WindowNumber w) const { return tx.at(w) - program.container(w).transform.tx; }
};

TEST(DesktopTransition, AStillDisplayGetsAnIdleDriverOverItsHosts) {
    TransitionProgram program;
    const auto driver = program.driver();
    ASSERT_TRUE(driver);
    EXPECT_FALSE(driver->isActive());
    EXPECT_FALSE(program.running());
    ASSERT_EQ(driver->inputs.size(), 4u);
    EXPECT_EQ(driver->clip, (Rect{0, 0, 1600, 1000}));
    EXPECT_DOUBLE_EQ(driver->interval, 1.0 / 60);
    for (const auto& input : driver->inputs) {
        EXPECT_EQ(input.desktop, 1u);
        EXPECT_EQ(input.marker, driver->marker);
        // At rest the container's transform is minus the host's offset.
        EXPECT_DOUBLE_EQ(program.container(input.window).transform.tx, -input.translation.x) << input.window;
    }

    // The focused window's desktop copy shows on the Desktop itself: its
    // container is held hidden, not slid.
    TransitionProgram withCopy(true, true);
    const auto copying = withCopy.driver();
    ASSERT_TRUE(copying);
    EXPECT_EQ(copying->inputs.size(), 3u);
    EXPECT_EQ(copying->copyHolders, (std::map<WindowNumber, SpaceId>{{11, withCopy.space(11)}}));
}

// A hot-key switch: the driver sees its marker leave the display's edge and
// begins; every frame slides all hosts of Desktop 1 by the same offset with the
// visible part as their shape, until they are off screen and hidden. The
// landing puts each back at rest, hidden, since Desktop 2 is current now.
TEST(DesktopTransition, AHotKeySwitchSlidesTheHostsWithTheirDesktopAndLandsOnTheNewOne) {
    TransitionProgram program;
    const Rest rest(program);
    program.world.animateSwitch(2);
    double last = 0;
    bool sawMiddle = false;
    for (int frame = 0; frame < 17; ++frame) {
        program.world.advance(TransitionProgram::frame);
        const double offset = rest.offset(program, 11);
        for (WindowNumber w : {12, 13, 14}) EXPECT_NEAR(rest.offset(program, w), offset, 1e-9) << frame;
        EXPECT_LE(offset, last + 1e-9) << frame;
        last = offset;
        const auto& container = program.container(11);
        if (offset < -1 && offset > -1599 && container.shown) {
            sawMiddle = true;
            ASSERT_TRUE(container.shape);
            EXPECT_EQ(container.shape->origin, (Point{0, 0})) << frame;
            EXPECT_NEAR(container.shape->width(), 1600 + offset, 1e-6) << frame;
            EXPECT_EQ(container.shape->height(), 1000) << frame;
        }
    }
    EXPECT_TRUE(sawMiddle);
    EXPECT_TRUE(program.running());
    EXPECT_EQ(program.linesWith(std::string(began) + " hosts=4 via=marker"), 1u);
    program.world.advance(0.25);
    EXPECT_FALSE(program.running());
    EXPECT_EQ(program.linesWith(std::string(ended) + " desktop=2"), 1u);
    for (WindowNumber w : {11, 12, 13, 14}) {
        EXPECT_NEAR(program.container(w).transform.tx, program.restingTx(w), 1e-9) << w;
        EXPECT_FALSE(program.container(w).shown) << w;
        EXPECT_EQ(program.container(w).shape, (Rect{0, 0, 1600, 1000})) << w;
    }
    EXPECT_EQ(program.linesWith(began), 1u);
}

// A swipe held a quarter of the way: the hosts stand exactly a quarter of the
// display to the left, clipped to what is left on it. Finished, the display
// lands on Desktop 2 and the hosts are hidden; cancelled, it slides back and
// lands on Desktop 1 with the hosts at rest.
TEST(DesktopTransition, ASwipeSlidesByItsProgressAndLandsWhereItEnds) {
    struct Case {
        const char* name;
        std::int64_t lastPhase;
        SpaceId lands;
        bool shown;
    };
    for (const Case& c : {Case{"finished", 4, 2, false}, Case{"cancelled", 8, 1, true}}) {
        SCOPED_TRACE(c.name);
        TransitionProgram program;
        const Rest rest(program);
        program.swipe(1);
        EXPECT_TRUE(program.running());
        program.swipe(2);
        program.world.advance(0.1);
        for (WindowNumber w : {11, 12, 13, 14}) {
            EXPECT_NEAR(rest.offset(program, w), -400, 1e-6) << w;
        }
        EXPECT_EQ(program.container(11).shape, (Rect{0, 0, 1200, 1000}));
        // Held: no landing however long the swipe stays.
        program.world.advance(1);
        EXPECT_TRUE(program.running());
        program.swipe(c.lastPhase);
        program.world.advance(0.6);
        EXPECT_FALSE(program.running());
        EXPECT_EQ(program.linesWith(std::string(began) + " hosts=4 via=gesture"), 1u);
        EXPECT_EQ(program.linesWith(began), 1u) << "the driver's own sighting begins nothing more";
        EXPECT_EQ(program.linesWith(std::string(ended) + " desktop=" + std::to_string(c.lands)), 1u);
        for (WindowNumber w : {11, 12, 13, 14}) {
            EXPECT_NEAR(program.shownTx(w), program.restingTx(w), 1e-9) << w;
            EXPECT_EQ(program.container(w).shown, c.shown) << w;
        }
    }
}

// Every layout pass builds the display a new driver over its hosts' new
// offsets. The drivers take turns on the display's one thread: the last one
// runs, sees the hot-key switch and slides the hosts.
TEST(DesktopTransition, TicksKeepTheIdleDriverWithTheHostsNewOffsetsAndTheLastDriverSlidesThem) {
    TransitionProgram program;
    const auto scroll = [&](bool tick) {
        program.lane([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(hostDisplay);
            canvas->setScrollOffset(canvas->scrollOffset() + 100);
            wm.applyLayout(*canvas, display, {}, tick, !tick, std::nullopt);
            return true;
        });
        program.world.advance(TransitionProgram::frame / 4);
    };
    const auto atRest = [&](const DesktopTransitionDriver& driver) {
        EXPECT_FALSE(driver.inputs.empty());
        for (const auto& input : driver.inputs)
            EXPECT_DOUBLE_EQ(-input.translation.x, program.restingTx(input.window)) << input.window;
    };
    const auto first = program.driver();
    ASSERT_TRUE(first);
    for (int pass = 0; pass < 3; ++pass) scroll(true);
    program.world.advance(0.5);
    EXPECT_EQ(program.driver(), first) << "the ticks only moved its hosts";
    EXPECT_FALSE(first->stopped());
    atRest(*first);

    // A Desktop more on the display: the next tick builds a new driver; so does a full pass.
    program.onLane([&] { return program.world.addDesktop(0); });
    scroll(true);
    program.world.advance(0.5);
    const auto second = program.driver();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->stopped());
    scroll(false);
    program.world.advance(0.5);
    const auto last = program.driver();
    ASSERT_TRUE(last);
    EXPECT_NE(last, second);
    atRest(*last);

    program.world.animateSwitch(2);
    program.world.advance(0.6);
    EXPECT_EQ(program.linesWith(std::string(began) + " hosts="), 1u);
    EXPECT_EQ(program.linesWith(std::string(began) + " hosts=" + std::to_string(last->inputs.size()) + " via=marker"), 1u);
    EXPECT_EQ(program.linesWith(std::string(ended) + " desktop=2"), 1u);
}

// While a strip's edge is held no Desktop is added or moved in Mission
// Control: the drag's later reflows keep the idle driver on the Desktops its
// first one read, and once the drag is over a pass reads them and builds anew.
TEST(DesktopTransition, AHeightDragsLaterReflowsKeepTheDriverOnTheDesktopsItsFirstOneRead) {
    TransitionProgram program;
    const auto tick = [&] {
        program.lane([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(hostDisplay);
            canvas->setScrollOffset(canvas->scrollOffset() + 100);
            wm.applyLayout(*canvas, display, {}, true, false, std::nullopt);
            return true;
        });
        program.world.advance(0.5);
    };
    const auto holdDrag = [&](bool held) {
        program.lane([&](WindowManager& wm) {
            auto [canvas, display] = *wm.currentCanvas(hostDisplay);
            if (held) {
                canvas->laneHeightDragOffset = canvas->verticalOffset;
                wm.drag.heightDragZonesOwed.insert(canvas->key);
            } else {
                canvas->laneHeightDragOffset.reset();
                wm.drag.heightDragZonesOwed.erase(canvas->key);
            }
            return true;
        });
    };
    const auto first = program.driver();
    ASSERT_TRUE(first);
    holdDrag(true);
    program.onLane([&] { return program.world.addDesktop(0); });
    tick();
    EXPECT_EQ(program.driver(), first) << "a later reflow of the drag reads no Desktops";
    EXPECT_FALSE(first->stopped());

    holdDrag(false);
    tick();
    const auto second = program.driver();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first) << "the Desktop added meanwhile is read once the drag is over";
    EXPECT_TRUE(first->stopped());
}

// A tick restates the idle driver in one walk of the hosts, in their order:
// while every host it moves keeps its container, its admission and no copy
// or stack hiding, and the hosts with a desktop copy are those it hides, it
// takes their new offsets; else it takes nothing and the display builds anew.
TEST(DesktopTransition, ARestatedDriverTakesNewOffsetsOnlyWhileItsHostsKeepTheirHosting) {
    TransitionProgram program;
    const auto driver = program.driver();
    ASSERT_TRUE(driver);
    const auto another = [](TileHostRegistry& hosts, bool copyPending) {
        TileHost extra = hosts.at(12);
        extra.windowID = 15;
        extra.admitted = false;
        extra.desktopCopyPending = copyPending;
        hosts.store(extra);
    };
    const std::vector<std::pair<std::string, std::function<void(TileHostRegistry&)>>> changes{
        {"none", [](TileHostRegistry&) {}},
        {"a host it does not move", [&](TileHostRegistry& hosts) { another(hosts, false); }},
        {"a host gone", [](TileHostRegistry& hosts) { hosts.erase(12); }},
        {"the last host gone", [](TileHostRegistry& hosts) { hosts.erase(14); }},
        {"another container", [](TileHostRegistry& hosts) { hosts.at(13).space += 1000; }},
        {"let go", [](TileHostRegistry& hosts) { hosts.at(12).admitted = false; }},
        {"a desktop copy", [](TileHostRegistry& hosts) { hosts.at(14).desktopCopy = true; }},
        {"hidden in its stack", [](TileHostRegistry& hosts) { hosts.at(11).stackHidden = true; }},
        {"a copy on a host it does not move", [&](TileHostRegistry& hosts) { another(hosts, true); }},
    };
    for (const auto& [change, apply] : changes) {
        SCOPED_TRACE(change);
        const bool kept = change == "none" || change == "a host it does not move";
        const auto [restated, before, moved, after] = program.lane([&](WindowManager& wm) {
            const TileHostRegistry was = wm.model.tileHosts;
            const double offset = driver->inputs.front().translation.x;
            TileHost& first = wm.model.tileHosts.at(11);
            first.presented.origin.x += 5;
            const double fresh = first.presented.minX() - first.native.minX();
            apply(wm.model.tileHosts);
            const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
            const bool done = wm.desktopTransition().restateDriver(display);
            wm.model.tileHosts = was;
            return std::tuple{done, offset, fresh, driver->inputs.front().translation.x};
        });
        EXPECT_EQ(restated, kept);
        EXPECT_DOUBLE_EQ(after, kept ? moved : before);
    }
}

// The landing needs four equal readings at the display's edge, 25 ms apart:
// three after the switch are not enough.
TEST(DesktopTransition, TheLandingWaitsForFourEqualReadings) {
    TransitionProgram program;
    program.world.animateSwitch(2);
    program.world.advance(0.3 + 0.07);
    EXPECT_EQ(program.linesWith(ended), 0u);
    program.world.advance(0.04);
    EXPECT_EQ(program.linesWith(ended), 1u);
}

// Arriving on a full-screen Space ends the transition without a new driver.
TEST(DesktopTransition, AFullScreenArrivalEndsWithoutANewDriver) {
    TransitionProgram program;
    const SpaceId fullScreen = program.world.addFullscreenSpace(0);
    program.world.animateSwitch(fullScreen);
    program.world.advance(0.6);
    EXPECT_EQ(program.linesWith(std::string(ended) + " desktop=" + std::to_string(fullScreen)), 1u);
    EXPECT_FALSE(program.driver());
    EXPECT_TRUE(program.lane([](WindowManager& wm) { return wm.desktopTransition().preparation.empty(); }));
}

// A transition whose marker is never read still ends 2 s after the gesture's
// end (not while the gesture holds), and the display gets a new driver.
TEST(DesktopTransition, ATransitionThatNeverLandsEndsTwoSecondsAfterItsGesture) {
    TransitionProgram program;
    const auto first = program.driver();
    ASSERT_TRUE(first);
    program.addFault(axFault("graphics.describeWindows", {}, "null"));
    program.swipe(1);
    program.world.advance(3);
    EXPECT_TRUE(program.running()) << "held by the gesture";
    program.swipe(8);
    program.world.advance(1.9);
    EXPECT_TRUE(program.running());
    program.world.advance(0.2);
    EXPECT_FALSE(program.running());
    EXPECT_EQ(program.linesWith(std::string(ended) + " desktop=1"), 1u);
    // Once the marker reads again, the display is still and gets its driver.
    program.world.faults().clear();
    program.world.advance(0.1);
    const auto next = program.driver();
    ASSERT_TRUE(next);
    EXPECT_NE(next, first);
    EXPECT_FALSE(next->isActive());
}

// Mission Control's shield suspends transitions (markers closed, drivers
// gone); a vertical swipe suspends, and its end resumes 0.3 s later.
TEST(DesktopTransition, MissionControlSuspendsAndTheVerticalSwipesRecoveryResumes) {
    TransitionProgram program;
    program.swipe(1);
    program.world.exposeAwake();
    program.world.advance(0.3);
    EXPECT_TRUE(program.lane([](WindowManager& wm) {
        DesktopTransition& t = wm.desktopTransition();
        return t.suspended && t.drivers.empty() && t.markers.empty();
    }));
    EXPECT_EQ(program.linesWith(std::string(ended) + " desktop=1"), 1u);
    program.world.exposeAwake();
    program.world.advance(0.3);

    TransitionProgram vertical;
    vertical.lane([](WindowManager& wm) {
        wm.desktopTransition().handleDesktopGesture(DesktopTransition::verticalSwipe, 1);
        return true;
    });
    EXPECT_FALSE(vertical.driver());
    vertical.lane([](WindowManager& wm) {
        wm.desktopTransition().handleDesktopGesture(DesktopTransition::verticalSwipe, 4);
        return true;
    });
    vertical.world.advance(0.25);
    EXPECT_TRUE(vertical.lane([](WindowManager& wm) { return wm.desktopTransition().suspended; }));
    vertical.world.advance(0.1);
    EXPECT_FALSE(vertical.lane([](WindowManager& wm) { return wm.desktopTransition().suspended; }));
    vertical.world.advance(0.1);
    EXPECT_TRUE(vertical.driver());
}

// A synthetic switch takes the idle driver away, but not an active one; while
// one is in progress no swipe begins a transition, yet its end still lets go.
TEST(DesktopTransition, SyntheticSwitchesTakeOnlyIdleDrivers) {
    TransitionProgram program;
    ASSERT_TRUE(program.driver());
    EXPECT_TRUE(program.lane([](WindowManager& wm) { return wm.desktopTransition().beginSyntheticSwitch(hostDisplay); }));
    EXPECT_FALSE(program.driver());
    program.swipe(1);
    EXPECT_FALSE(program.running());
    EXPECT_FALSE(program.driver()) << "no driver is built during a synthetic switch";
    program.swipe(8);
    EXPECT_TRUE(program.lane([](WindowManager& wm) { return wm.desktopTransition().gestureHeld.empty(); }));

    TransitionProgram active;
    active.swipe(1);
    EXPECT_FALSE(active.lane([](WindowManager& wm) { return wm.desktopTransition().beginSyntheticSwitch(hostDisplay); }));
    EXPECT_TRUE(active.running());
}

// While hosts glide the preparation waits for the display to be still; with
// "dtdefer" off it builds at once.
TEST(DesktopTransition, ThePreparationWaitsForGlidesUnlessDeferralIsOff) {
    for (const bool defer : {true, false}) {
        SCOPED_TRACE(defer);
        TransitionProgram program;
        program.lane([&](WindowManager& wm) {
            wm.context().benchSwitches().set(BenchSwitch::dtdefer, defer);
            HostGlide::Staged move;
            move.to = Point{10, 0};
            move.clip = Rect{0, 0, 1600, 1000};
            const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), hostDisplay);
            wm.context().hostGlide().stage(*wm.model.tileHosts.hostSpace(11), move, display.screen);
            wm.desktopTransition().prepareDriver(display);
            return true;
        });
        program.world.advance(0.1);
        EXPECT_EQ(program.driver() != nullptr, !defer);
    }
}

// An idle driver reads one description per poll, of its own marker alone
// while "dtdefer" is on.
TEST(DesktopTransition, AnIdleDriverReadsOnlyItsMarkerOncePerPoll) {
    TransitionProgram program;
    const std::size_t first = program.world.journal().entries(program.ProgramOnWorld::host->pid()).size();
    program.world.advance(1);
    const auto reads = program.calls("graphics.describeWindows", first);
    EXPECT_NEAR(static_cast<double>(reads.size()), 60, 2);
}

// The frame step alone: copies hidden once; a host whose marker is off screen
// or whose visible part is empty is hidden, and shown again when it is back.
TEST(DesktopTransition, AFrameHidesWhatIsOffTheDisplayAndShowsItOnceBack) {
    TransitionProgram program(false);
    program.world.advance(0.5);
    const SpaceId a = program.space(11);
    const SpaceId b = program.space(12);
    const SpaceId copy = program.space(13);
    DesktopTransitionDriver driver(*program.context, {{a, 11, 1, 900, {100, 0}, std::nullopt}, {b, 12, 2, 901, {0, 0}, Rect{0, 0, 800, 1000}}},
                                   {{13, copy}}, Rect{0, 0, 1600, 1000}, 900, 1.0 / 60, true);
    std::vector<SpaceId> copies{copy};
    std::set<SpaceId> shown;
    const auto frame = [&](std::map<WindowNumber, MarkerReading> positions) {
        program.lane([&](WindowManager&) {
            driver.step(copies, positions, shown);
            return true;
        });
    };
    frame({{900, {-400, true}}, {901, {1600, true}}});
    EXPECT_FALSE(program.world.container(copy)->shown);
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(program.world.container(a)->transform.tx, -100 + 400);
    EXPECT_EQ(program.world.container(a)->shape, (Rect{0, 0, 1200, 1000}));
    EXPECT_TRUE(program.world.container(a)->shown);
    EXPECT_FALSE(program.world.container(b)->shown) << "wholly to the right of the display";
    // The copy is not hidden again: shown by hand, it stays shown.
    program.lane([&](WindowManager& wm) { return wm.context().spaceMover().showSpaces(std::vector<SpaceId>{copy}); });
    frame({{900, {-1700, false}}, {901, {200, true}}});
    EXPECT_TRUE(program.world.container(copy)->shown);
    EXPECT_FALSE(program.world.container(a)->shown);
    EXPECT_TRUE(program.world.container(b)->shown);
    EXPECT_EQ(program.world.container(b)->transform.tx, -200);
    EXPECT_EQ(program.world.container(b)->shape, (Rect{200, 0, 800, 1000}));
    // A host without a reading keeps what it had.
    frame({{901, {-10, true}}});
    EXPECT_FALSE(program.world.container(a)->shown);
}

}  // namespace
}  // namespace kestrune
