/*
 * Covers three questions the rest of the manager asks about a window: which desktop it belongs to,
 * whether a move of it was the program's own doing, and where its border should be drawn. Each
 * test writes the relevant state directly into the model and then asks, with no real drag
 * involved. The answers depend on precedence between states that can hold at once, so the cases
 * combine states on purpose.
 */
#include "tests/Kestrune/MinimapCommands/MinimapCommandsFixture.hpp"

#include <algorithm>
#include <functional>

namespace kestrune {
namespace {

using Order = std::vector<WindowNumber>;

// Used where a result's order isn't part of what is being checked. The list is taken by value, so
// the caller's copy keeps its order.
Order sorted(Order ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(DragQueries, FloatsAndMinimisedWindowsAreFoundWhereTheSwitcherLooks) {
    MinimapProgram program;
    program.withCanvas([](WindowManager& wm, Canvas& canvas) {
        // The removal times below are counted back from this reading of the uptime clock.
        const double now = wm.context().host().processInfo().uptime();
        const SpaceKey elsewhere{"5E6F7A8B-6666", 12};
        EXPECT_EQ(wm.canvasHome(102), canvas.key);
        // 201 floats and is minimised; 103 floats and its application hides it.
        for (const auto& w : canvas.windows) {
            if (w->windowID == 201) {
                w->setFloating(true);
                w->minimized = true;
            }
            if (w->windowID == 103) {
                w->setFloating(true);
                w->hiddenByApp = true;
            }
        }
        // Both windows are still on the canvas, but floating takes away their canvas home. Window
        // 201 is then found through the minimised lookup, which 103, hidden but not minimised,
        // does not enter.
        EXPECT_EQ(wm.canvasHome(201), std::nullopt);
        EXPECT_EQ(wm.canvasHome(103), std::nullopt);
        EXPECT_EQ(wm.switcherMinimizedHome(201), canvas.key.spaceID);
        std::vector<WindowNumber> minimised;
        for (const auto& entry : wm.switcherMinimizedEntries()) minimised.push_back(entry.windowID);
        EXPECT_EQ(minimised, (Order{201}));

        // Removed floats: 599 s ago still offered for every Desktop, 600 s ago not.
        const auto removed = [&](WindowNumber window, bool floating, double ago) {
            RemovedWindowState state;
            state.isFloating = floating;
            state.at = now - ago;
            wm.model.removedState[window] = state;
        };
        // 599 and 600 s sit on either side of the limit, so an age of exactly 600 is already too
        // old. Window 9 was removed just now but did not float, so it is left out whatever its
        // age.
        removed(7, true, 599);
        removed(8, true, 600);
        removed(9, false, 0);
        // 201 still counts as a float of this desktop although it is minimised, while 103 is left
        // out because its application hides it.
        EXPECT_EQ(sorted(wm.canvasFloats(canvas.key)), (Order{7, 201}));
        // 201 belongs to the other desktop's canvas, so only the removed float carries over here.
        EXPECT_EQ(wm.canvasFloats(elsewhere), (Order{7}));
        return true;
    });
}

// The rules are asked in order; the first that applies decides.
TEST(DragQueries, AMoveIsTheProgramsOwnByTheFirstRuleThatApplies) {
    // `setUp` may be null, for the case where nothing is going on. `buttonDown` is separate
    // because the button's state is held by the simulated world and not by the manager.
    struct EchoCase {
        const char* name;
        std::function<void(WindowManager&)> setUp;
        bool buttonDown;
        bool expected;
    };
    // A press without a release point. It counts as the user's hold on the window only while the
    // button is also down.
    const auto pressOn102 = [](WindowManager& wm) {
        wm.drag.nativePress = NativePress{};
        wm.drag.nativePress->wid = 102;
    };
    // Opens a window of 0.3 s in which moves of 102 are taken for echoes of the program's own
    // write.
    const auto wroteMomentsAgo = [](WindowManager& wm) {
        const double now = wm.context().host().processInfo().uptime();
        for (const auto& w : wm.allManagedWindows())
            if (w->windowID == 102) w->echoSuppressUntil = now + 0.3;
    };
    // The two states conflict: the recent write says the move is the program's own, the press says
    // it is the user's. The button decides, so this set-up appears twice with different answers.
    const auto wroteAndPressed = [&](WindowManager& wm) {
        wroteMomentsAgo(wm);
        pressOn102(wm);
    };
    // Read together, the cases give the order: a settle glide or chord drag of the window beats
    // the user's press, a held press or a native edge drag beats a recent write, and a recent
    // write or a group follow otherwise makes the move the program's own.
    const EchoCase cases[] = {
        {"nothing going on", nullptr, false, false},
        {"the program wrote the frame moments ago", wroteMomentsAgo, false, true},
        {"the user's press is down on it", wroteAndPressed, true, false},
        {"a released press no longer holds", [&](WindowManager& wm) {
             wroteMomentsAgo(wm);
             pressOn102(wm);
             // With a release recorded the press no longer counts, even though the button reads as
             // down, so the recent write decides.
             wm.drag.nativePress->release = Point{1, 1};
         },
         true, true},
        {"the button up", wroteAndPressed, false, true},
        {"a native edge drag of it", [&](WindowManager& wm) {
             wroteMomentsAgo(wm);
             wm.drag.nativeEdgeDrag = ChordDragController::EdgeZone{};
             wm.drag.nativeEdgeDrag->wid = 102;
         },
         false, false},
        {"the settle glide moves it even under the user's press", [&](WindowManager& wm) {
             pressOn102(wm);
             wm.tileHosting.dragSettleMotion = TileDragSettle{};
             wm.tileHosting.dragSettleMotion->wid = 102;
         },
         true, true},
        {"a chord drag of it", [&](WindowManager& wm) {
             pressOn102(wm);
             ChordDragState drag;
             drag.wid = 102;
             wm.setChordDrag(drag);
         },
         true, true},
        {"a group follow moving it as a sibling", [](WindowManager& wm) {
             GroupFollow follow;
             follow.mover = 101;
             // Siblings are moved by the program to keep up with the mover. The mover is the
             // window the user drags, so the next case swaps the two and expects the opposite
             // answer.
             follow.siblings[102] = Rect{};
             wm.setGroupFollow(follow);
         },
         false, true},
        {"the group follow's mover itself is not", [](WindowManager& wm) {
             GroupFollow follow;
             follow.mover = 102;
             follow.siblings[101] = Rect{};
             wm.setGroupFollow(follow);
         },
         false, false},
    };
    for (const EchoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a manager without leftover drags, since any earlier state could decide
        // before the one being tested.
        MinimapProgram program;
        program.onLane([&] {
            program.world.setMouseButtons(c.buttonDown ? 1 : 0);
            return true;
        });
        const bool own = program.run([&](WindowManager& wm) {
            if (c.setUp) c.setUp(wm);
            return wm.suppressesMoveEcho(102);
        });
        EXPECT_EQ(own, c.expected);
    }
}

// The clip has its own precedence. A lifted drag gives the host's whole clip, otherwise a host
// hidden in its stack gives an empty one, otherwise the shape is used if there is one, and failing
// that the plain clip.
TEST(DragQueries, AHostedWindowIsPresentedWhereItsHostShowsIt) {
    MinimapProgram program;
    program.run([](WindowManager& wm) {
        TileHost host;
        host.windowID = 102;
        host.space = 900;
        host.key = SpaceKey{minimapDisplay, 1};
        host.clip = Rect{0, 0, 1440, 900};
        host.presented = Rect{100, 50, 600, 800};
        wm.model.tileHosts.store(host);
        // Window 101 has no host and 102 has one that isn't admitted yet. Both give no
        // presentation.
        EXPECT_EQ(wm.presentationForWindow(101), std::nullopt);
        EXPECT_EQ(wm.presentationForWindow(102), std::nullopt);  // not admitted
        host.admitted = true;
        wm.model.tileHosts.store(host);
        EXPECT_EQ(wm.presentationForWindow(102),
                  (WindowManager::BorderPresentation{host.presented, host.clip, std::nullopt}));
        // The local host is changed step by step and stored again before each query. Earlier
        // settings stay in force, so each step shows that the newer state outranks the ones before
        // it.
        host.shape = Rect{0, 0, 700, 900};
        wm.model.tileHosts.store(host);
        EXPECT_EQ(wm.presentationForWindow(102)->clip, *host.shape);
        host.stackHidden = true;
        wm.model.tileHosts.store(host);
        EXPECT_EQ(wm.presentationForWindow(102)->clip, Rect::zero());
        // Lifted by a chord drag: the ring follows the whole host.
        ChordDragState drag;
        drag.wid = 102;
        drag.lifted = true;
        // Shape and stack hiding are both still set here, yet the full clip comes back. The third
        // value, empty until now, carries the host itself.
        wm.setChordDrag(drag);
        EXPECT_EQ(wm.presentationForWindow(102), (WindowManager::BorderPresentation{host.presented, host.clip, host}));
        return true;
    });
}

}  // namespace
}  // namespace kestrune
