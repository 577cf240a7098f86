// The manager's side of the portrait peeks: a laid-out desktop's windows
// handed to the peek panels, the focused window's snapshot taken once it
// stands at its full length, and a click on a peek that focuses its window.

#include "tests/Kestrune/PortraitPeek/PortraitFixture.hpp"

#include "tests/Kestrune/Previews/HoverFixture.hpp"

#include "Kestrune/Store/ConfigStore.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kestrune {
namespace {

// The focused window with no snapshot, asking for `requested` points.
std::shared_ptr<ManagedWindow> standingAt(PortraitProgram& p, double requested) {
    auto w = p.canvas()->focusedWindow();
    EXPECT_TRUE(w && w->lastManagedRect && !w->parked);
    w->portraitSnapshot.reset();
    w->requestedWidth = requested;
    w->minMain.reset();
    w->maxMain.reset();
    w->portraitCaptureAt = 0;
    return w;
}

void refresh(PortraitProgram& p, SpaceId space = 1) {
    const DisplayInfo display = p.display();
    p.at([&](WindowManager& wm) {
        std::shared_ptr<Canvas>& canvas = wm.model.canvases[SpaceKey{portraitDisplay, space}];
        if (!canvas) canvas = std::make_shared<Canvas>(SpaceKey{portraitDisplay, space});
        wm.refreshPortraitPeeks(*canvas, display);
        return true;
    });
}

TEST(PortraitRefresh, TheDesktopOnScreenHandsItsParkedWindowsToThePeeks) {
    PortraitProgram p;
    p.focus(12);
    p.world.advance(1);
    std::set<WindowNumber> expected;
    for (const auto& w : p.canvas()->tiledWindows())
        if (w->parked && w->portraitPeek) expected.insert(w->windowID);
    const auto shown = p.peeked();
    EXPECT_EQ(std::set<WindowNumber>(shown.begin(), shown.end()), expected);

    // Another desktop's refresh leaves them alone.
    refresh(p, 2);
    EXPECT_EQ(p.peeked(), shown);

    // A click on a peek focuses its window; after the display moved on, nothing.
    const auto display = p.display();
    p.at([&](WindowManager& wm) {
        wm.focusPeekedWindow(11, display, SpaceKey{portraitDisplay, 1});
        return true;
    });
    EXPECT_EQ(p.canvas()->focusedWindow()->windowID, 11u);
    p.world.switchDesktop(2);
    p.world.advance(1);
    p.at([&](WindowManager& wm) {
        wm.focusPeekedWindow(13, display, SpaceKey{portraitDisplay, 1});
        return true;
    });
    EXPECT_EQ(p.canvas()->focusedWindow()->windowID, 11u);
}

TEST(PortraitRefresh, TheSnapshotWaitsForTheFullLengthAndIsTakenOnceInFiveSeconds) {
    PortraitProgram p;
    p.world.advance(6);
    auto w = standingAt(p, 0);
    const double height = w->lastManagedRect->height();

    // Short of its requested length by 200 points: none.
    w->requestedWidth = height + 200;
    std::size_t before = p.captures();
    refresh(p);
    p.world.advance(1);
    EXPECT_EQ(p.captures(), before);
    EXPECT_FALSE(w->portraitSnapshot);

    // Its learned maximum is its full length; two refreshes, one task.
    w->maxMain = height;
    refresh(p);
    refresh(p);
    p.world.advance(1);
    EXPECT_EQ(p.captures(), before + 1);
    ASSERT_TRUE(w->portraitSnapshot);
    EXPECT_EQ(w->portraitSnapshot->size, w->lastManagedRect->size);
    EXPECT_FALSE(w->portraitCapture);

    // Within 5 s of the last: none; after: again.
    refresh(p);
    p.world.advance(1);
    EXPECT_EQ(p.captures(), before + 1);
    p.world.advance(4);
    refresh(p);
    p.world.advance(1);
    EXPECT_EQ(p.captures(), before + 2);

    // Resized while its picture is taken: dropped.
    w->portraitSnapshot.reset();
    p.world.advance(6);
    p.world.knobs().captureLatency = 1;
    refresh(p);
    p.world.advance(0.2);
    p.world.anyWindow(w->windowID)->frame.size.height -= 100;
    p.world.advance(2);
    EXPECT_EQ(p.captures(), before + 3);
    EXPECT_FALSE(w->portraitSnapshot);
    EXPECT_FALSE(w->portraitCapture) << "the slot is free again";
}

TEST(PortraitRefresh, PreviewsOffClearEverySnapshotOfTheCanvasAndALandscapeDisplayTakesNone) {
    PortraitProgram p;
    for (const auto& w : p.canvas()->windows)
        w->portraitSnapshot = PortraitSnapshot{Image::rgba(1, 1, {1, 2, 3, 255}), Size{1, 1}};
    p.canvas()->windows.front()->setFloating(true);
    p.at([](WindowManager& wm) {
        wm.context().configStore().config.previews->enabled = false;
        return true;
    });
    refresh(p);
    for (const auto& w : p.canvas()->windows) EXPECT_FALSE(w->portraitSnapshot) << w->windowID;

    // A landscape strip: a refresh hands the windows over and captures nothing.
    HoverProgram landscape;
    landscape.world.advance(6);
    const std::size_t before = landscape.captures();
    const auto canvas = landscape.canvas();
    const DisplayInfo display = landscape.display();
    landscape.at([&](WindowManager& wm) {
        auto focused = canvas->focusedWindow();
        if (focused && focused->lastManagedRect) focused->requestedWidth = focused->lastManagedRect->height();
        wm.refreshPortraitPeeks(*canvas, display);
        return true;
    });
    landscape.world.advance(1);
    EXPECT_EQ(landscape.captures(), before);
}

}  // namespace
}  // namespace kestrune
