/*
 * Drives the border controller through a test program and checks its two ways of following a
 * window that lives in a host Space. In a drag, the presentation callback hands over a lift and
 * the controller puts a ring panel of its own into that Space until it is settled. In a glide, the
 * display panel stays and the controller returns a rider that tells the glide how to move it. The
 * tests replace the controller's callbacks, run its steps on its lane and then read panels, riders
 * and frames. A last test watches that none of those callbacks runs under the glide's lock.
 */
#include "tests/Kestrune/Overlays/BorderFixture.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

// The ring carried inside a dragged window's tile-host Space and the display
// panel riding a host glide: what the panels and the glide are given.

namespace kestrune {
namespace {

using B = BorderController;

/// Window 4 in a host Space made for it, presented at `presented`; the lift
/// is given while `lifting`.
struct Hosted {
    BorderProgram& p;
    TileHost host;
    bool lifting = false;
    Rect presented{100, 100, 400, 300};

    // Creates the Space first, because both the lift and the glide callback hand out its id. The
    // callbacks read the fields on each call, so a test only has to change `lifting` or
    // `presented` for the next step to see it.
    explicit Hosted(BorderProgram& program) : p(program) {
        host.space = *p.onLane([&] {
            return p.context->spaceMover().createTileHostSpace("org.kestrune.Kestrune.tile.4", {0, 0, 1600, 1000});
        });
        host.windowID = 4;
        host.native = {100, 100, 400, 300};
        // Copied once: a later change of `presented` moves the presentation but not the lift's own
        // rectangle.
        host.presented = presented;
        host.admitted = true;
        p.now([this](B& b) {
            b.presentationForWindow = [this](WindowNumber window) -> std::optional<BorderPresentation> {
                if (window != 4) return std::nullopt;
                return BorderPresentation{presented, {0, 0, 1600, 1000}, lifting ? std::optional(host) : std::nullopt};
            };
            // Given for window 4 whether or not a lift is on, so the glide tests can leave
            // `lifting` false.
            b.glideSpaceForWindow = [this](WindowNumber window) -> std::optional<SpaceId> {
                return window == 4 ? std::optional(host.space) : std::nullopt;
            };
            return true;
        });
    }
    std::optional<WindowNumber> carriedPanel() {
        return p.now([](B& b) -> std::optional<WindowNumber> {
            return b.carried ? std::optional(b.carried->panel->windowNumber()) : std::nullopt;
        });
    }
};

// Follows one drag through: ring on the display, ring carried in the host, ring back on the
// display at the place where the window ended up.
TEST(BorderCarrying, ADragCarriesTheRingInsideTheHostAndItsEndReturnsItToTheDisplay) {
    BorderProgram p;
    Hosted hosted(p);
    p.update();
    ASSERT_TRUE(p.visible(4));
    hosted.lifting = true;
    p.now([](B& b) {
        b.moveRing(4, {100, 100, 400, 300});
        return true;
    });
    const auto carried = hosted.carriedPanel();
    ASSERT_TRUE(carried);
    // The list holds the host Space and nothing else, so the panel has also left the Space it was
    // created in.
    EXPECT_EQ(p.onLane([&] { return p.context->spaceMover().bridgedSpacesForWindow(*carried); }),
              (std::optional<std::vector<SpaceId>>{{hosted.host.space}}));
    EXPECT_EQ(p.world.panel(*carried)->window.alpha, 1);
    EXPECT_TRUE(p.shown().empty()) << "the display panel is out";
    EXPECT_TRUE(p.visible(4));
    // Inside the host the ring goes around the window's native frame.
    EXPECT_EQ(p.now([](B& b) { return b.carried->panel->frame(); }), ringAround(hosted.host.native));

    hosted.lifting = false;
    // As after a drag by 30 to the right. Only the presentation changes, so the final ring at 130
    // must have been read from it when the carrying was settled.
    hosted.presented = {130, 100, 400, 300};
    p.now([](B& b) {
        b.settleCarried();
        return true;
    });
    EXPECT_FALSE(hosted.carriedPanel());
    EXPECT_EQ(p.world.panel(*carried), nullptr) << "closed";
    EXPECT_EQ(p.ring(), ringAround({130, 100, 400, 300}));
}

// The refused host's Space is remembered. Without that, each update during the drag would try the
// same lift again.
TEST(BorderCarrying, ARefusedLiftDrawsOnTheDisplayAndIsNotTriedAgainUntilCleared) {
    BorderProgram p;
    Hosted hosted(p);
    p.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation"}},
                       "refuse:reported"));
    hosted.lifting = true;
    p.update();
    EXPECT_FALSE(hosted.carriedPanel());
    EXPECT_EQ(p.now([](B& b) { return b.refusedLift; }), std::optional(hosted.host.space));
    EXPECT_EQ(p.ring(), ringAround(hosted.presented));
    // The count after the next update must be the same, which shows that no new panel was made for
    // another try.
    const std::size_t created = p.calls("panel.create").size();
    p.update();
    EXPECT_EQ(p.calls("panel.create").size(), created) << "not tried again for that host";
    p.now([](B& b) {
        b.settleCarried();
        return true;
    });
    // Settling also forgets the refusal, so a later drag may try that host again.
    EXPECT_FALSE(p.now([](B& b) { return b.refusedLift; }));
}

TEST(BorderCarrying, AGlideOfTheTrackedHostGetsOneBorderRider) {
    BorderProgram p;
    Hosted hosted(p);
    p.update();
    const WindowNumber panel = p.shown().at(0).second;
    // The offsets of the host at the start and the end of the glide: 400 to the left.
    const HostGlide::Span span{{-200, 0}, {-600, 0}};
    struct Started {
        B::Riders riders;
        std::int64_t epoch = 0;
        Rect panelFrame;
        bool riding = false;
    };
    // Read in the same turn: the follower's first frame ends a ride that no glide moves.
    const Started started = p.now([&](B& b) {
        Started out;
        out.riders = b.glideRiders({{hosted.host.space, span}});
        out.epoch = p.context->hostGlide().locked()->riderEpochs.at(panel);
        out.panelFrame = b.panels.at(borderDisplayA)->frame();
        out.riding = b.ride.has_value();
        return out;
    });
    const auto& riders = started.riders;
    ASSERT_EQ(riders.size(), 1u);
    ASSERT_EQ(riders.at(hosted.host.space).size(), 1u);
    const HostGlide::Rider& rider = riders.at(hosted.host.space).front();
    EXPECT_EQ(rider.window, panel);
    EXPECT_EQ(rider.label, "border");
    // The presented frame is where the window ends. At the start it is −200 − (−600) = 400 further
    // right, so x is 100 + 400 = 500. The ring's width of 3 on each side then gives {497, 97}.
    EXPECT_EQ(rider.origin, (Point{497, 97})) << "presented, shifted by (from − to), grown by the width";
    EXPECT_EQ(rider.at, span.from);
    EXPECT_EQ(rider.space, std::nullopt);
    EXPECT_EQ(rider.home, (Point{0, 0}));
    EXPECT_EQ(rider.target, std::nullopt);
    EXPECT_EQ(rider.to, (Point{0, 0}));
    EXPECT_EQ(rider.clipSize, std::nullopt);
    EXPECT_EQ(rider.clipBounds.size.width, std::numeric_limits<double>::max());
    EXPECT_EQ(rider.epoch, started.epoch) << "the epoch the release returned";
    EXPECT_EQ(started.panelFrame, ringAround({500, 100, 400, 300})) << "the ring starts where the window is now";
    EXPECT_TRUE(started.riding);

    // No glide moves the host: the follower's next frame ends the ride at the presented frame.
    EXPECT_FALSE(p.now([](B& b) { return b.ride.has_value(); }));
    EXPECT_EQ(p.ring(), ringAround(hosted.presented));
}

// Each case is set up like the glide above, which does get a rider, and changes one thing, so that
// change alone explains the empty answer. In the last listed case the window starts 1400 to the
// right, from 1500 to 1900, and so reaches past the 1600 of its own display.
TEST(BorderCarrying, NoRiderWhereTheRingMustNotRide) {
    struct Case {
        const char* what;
        std::function<void(BorderProgram&)> arrange;
        HostGlide::Span span;
    };
    const HostGlide::Span left{{-200, 0}, {-600, 0}};
    const Case cases[] = {
        {"the tuning switch off",
         [](BorderProgram& p) { p.context->benchSwitches().set(BenchSwitch::borderride, false); }, left},
        {"Mission Control open", [](BorderProgram& p) { p.border->missionControlOpen = true; }, left},
        {"tiling suspended", [](BorderProgram& p) { p.border->suspended = true; }, left},
        {"the sweep crosses display B", [](BorderProgram&) {}, HostGlide::Span{{1400, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        // New for each case, so a switch or flag set by one does not carry over to the next.
        BorderProgram p;
        Hosted hosted(p);
        p.update();
        // Arranged after the update, when the ring is already up; a missing ring is therefore not
        // the reason for the refusal.
        p.onLane([&] {
            c.arrange(p);
            return true;
        });
        EXPECT_TRUE(p.now([&](B& b) { return b.glideRiders({{hosted.host.space, c.span}}); }).empty()) << c.what;
        EXPECT_FALSE(p.now([](B& b) { return b.ride.has_value(); })) << c.what;
    }
    BorderProgram p("");
    Hosted hosted(p);
    EXPECT_TRUE(p.now([&](B& b) { return b.glideRiders({{hosted.host.space, left}}); }).empty()) << "border off";
}

TEST(BorderCarrying, EndingARidePutsEachPanelWhereTheGlideLastWroteIt) {
    BorderProgram p;
    Hosted hosted(p);
    p.update();
    const WindowNumber panel = p.shown().at(0).second;
    p.now([&](B& b) {
        b.glideRiders({{hosted.host.space, HostGlide::Span{{-200, 0}, {-600, 0}}}});
        // Plays the part of the glide's last write, at a point that is neither the start nor the
        // end of the span.
        p.context->hostGlide().locked()->riderOrigins[panel] = Point{300, 97};
        b.hideAll();
        return true;
    });
    EXPECT_FALSE(p.onLane([&] { return p.context->hostGlide().locked()->riderOrigins.count(panel) > 0; }));
    // The glide's y runs down from the top and the frame's up from the bottom, hence 1000 − 97 −
    // 306 = 597. The size is that of the window, 400 by 300, plus 3 on each side.
    EXPECT_EQ(p.now([](B& b) { return b.panels.at(borderDisplayA)->frame(); }),
              (Rect{300, 1000 - 97 - 306, 406, 306}));
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// No Space is created under this id; it only has to be the same in the callback and in the glide's
// span.
constexpr SpaceId hostOf7 = 77;

// When a glide starts, the ring has to leave window 4 for the navigation's target, and it must do
// so before the riders are worked out. Otherwise no rider would match the host of window 7.
TEST(BorderCarrying, ANavigationThatFlowsToAnotherWindowRidesWithThatWindowsHostFromTheStart) {
    BorderProgram p;
    p.now([](B& b) {
        b.presentationForWindow = [](WindowNumber window) -> std::optional<BorderPresentation> {
            if (window != 7) return std::nullopt;
            return BorderPresentation{{300, 150, 400, 300}, {0, 0, 1600, 1000}, std::nullopt};
        };
        b.glideSpaceForWindow = [](WindowNumber window) -> std::optional<SpaceId> {
            return window == 7 ? std::optional(hostOf7) : std::nullopt;
        };
        b.navigationTarget = [] { return std::optional<WindowNumber>(7); };
        return true;
    });
    p.update();
    // The target is already set here, yet the ring is still on 4: an update alone does not move
    // it.
    ASSERT_TRUE(p.visible(4));
    struct Started {
        std::size_t riders = 0;
        std::optional<WindowNumber> tracked;
        Rect frame;
    };
    const Started started = p.now([](B& b) {
        const auto riders = b.glideRiders({{hostOf7, HostGlide::Span{{0, 0}, {-100, 0}}}});
        Started out;
        // at() throws for a missing key, so a missing rider is counted as 0 and fails the
        // comparison below instead.
        out.riders = riders.count(hostOf7) ? riders.at(hostOf7).size() : 0;
        out.tracked = b.trackedWID;
        out.frame = b.panels.at(borderDisplayA)->frame();
        return out;
    });
    EXPECT_EQ(started.riders, 1u);
    EXPECT_EQ(started.tracked, std::optional<WindowNumber>(7)) << "the ring moves to the target at the start";
    // The presented x of 300 plus the shift of 0 − (−100) = 100.
    EXPECT_EQ(started.frame, ringAround({400, 150, 400, 300})) << "where 7 is before its host glides";
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

/// Whether the glide's lock is free: a thread off the lanes takes it (the
/// scheduler records a lane as its holder, so such a thread waits while any
/// lane holds it). A probe that waits finishes once the lock is let go.
class GlideLockProbe {
public:
    explicit GlideLockProbe(HostGlide& glide) : glide_(glide) {}
    // A thread must be joined before its object is destroyed, or the program terminates. Joining
    // waits for the lock to be let go, so a probe must not be destroyed by code that holds it.
    ~GlideLockProbe() {
        for (std::thread& thread : threads_) thread.join();
    }
    // Starts a thread whose call needs the lock and waits up to 300 milliseconds for it. A free
    // lock is reported as soon as the call returns; a held one costs the full wait.
    bool held() {
        // Shared with the thread, because a waiting thread sets it only after this call has
        // returned and its locals are gone.
        auto done = std::make_shared<std::atomic<bool>>(false);
        threads_.emplace_back([this, done] {
            (void)glide_.isInMotion(0);
            done->store(true);
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (!done->load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !done->load();
    }

private:
    HostGlide& glide_;
    std::vector<std::thread> threads_;
};

// Another thread waits for as long as a lane holds the lock, so a callback made under it could
// stall the program. The callbacks are wrapped with a probe and taken through a glide's start, a
// move, its end and later frames.
TEST(BorderCarrying, TheBorderRunsNoCodeOfItsOwnWhileHoldingTheGlidesLock) {
    BorderProgram p;
    Hosted hosted(p);
    // Each callback the border makes records whether the glide's lock was held then.
    std::vector<std::string> heldIn;
    GlideLockProbe glide(p.context->hostGlide());
    p.now([&](B& b) {
        // The fixture's callbacks are copied first, since the wrappers take their place and still
        // need their answers.
        const auto presentation = b.presentationForWindow;
        const auto space = b.glideSpaceForWindow;
        b.presentationForWindow = [&heldIn, &glide, presentation](WindowNumber window) {
            if (glide.held()) heldIn.push_back("presentationForWindow");
            return presentation(window);
        };
        b.glideSpaceForWindow = [&heldIn, &glide, space](WindowNumber window) {
            if (glide.held()) heldIn.push_back("glideSpaceForWindow");
            return space(window);
        };
        b.navigationTarget = [&heldIn, &glide]() -> std::optional<WindowNumber> {
            if (glide.held()) heldIn.push_back("navigationTarget");
            // The window already ringed, so the glide starts without a change of target.
            return 4;
        };
        b.suppressesMoveEcho = [&heldIn, &glide](WindowNumber) {
            if (glide.held()) heldIn.push_back("suppressesMoveEcho");
            // Lets the later move notice through, so that the ring follows it.
            return false;
        };
        return true;
    });
    p.update();
    const WindowNumber panel = p.shown().at(0).second;
    const std::size_t riders = p.now([&](B& b) {
        const auto given = b.glideRiders({{hosted.host.space, HostGlide::Span{{-200, 0}, {-600, 0}}}});
        // A move while riding, the glide's last write, then the ride's end.
        b.moveRing(4, {100, 100, 400, 300});
        // The handle from locked() is a temporary that ends with this statement, before hideAll
        // runs.
        p.context->hostGlide().locked()->riderOrigins[panel] = Point{300, 97};
        b.hideAll();
        return given.size();
    });
    EXPECT_EQ(riders, 1u);
    EXPECT_FALSE(glide.held()) << "every scope let the lock go";
    // The follower's frames, and a move notice of the ringed window.
    p.update();
    p.world.selfMove(4, {120, 100, 400, 300});
    // An empty turn on the lane, so that the move notice is handled before the ring is read.
    p.onLane([] { return true; });
    // The presentation still says x = 100, so 120 can only have come from the notice.
    EXPECT_EQ(p.ring(), ringAround({120, 100, 400, 300})) << "the notice was followed";
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(heldIn.empty()) << heldIn.front();
}

}  // namespace
}  // namespace kestrune
