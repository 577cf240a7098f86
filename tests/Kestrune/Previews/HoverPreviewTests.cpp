// Hover previews on the manager's side: the enablement, the capture width,
// freshness, one shared capture per window, the content test, the snapshot
// scroll's priority, and a window forgotten during its capture.

#include "tests/Kestrune/Previews/HoverFixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// A program that gives no previews must refuse on both paths, the request and the plain cache
// lookup, without capturing. The width is then checked as a setting and once more as the argument
// that reaches the capture.
TEST(HoverPreviews, NoneWithoutTheFilesTrueAndTheWidthFollowsTheSize) {
    HoverProgram off("");
    EXPECT_EQ(off.answered(11), HoverLookup{});
    EXPECT_EQ(off.at([](WindowManager& wm) { return wm.cachedPreviewImage(11, true).owned(); }), HoverLookup{});
    EXPECT_EQ(off.captures(), 0u);

    // The last two pairs are the fallback: a bare number is not taken as a width, so 600 gives 860
    // and not medium's 600, and an unknown name gives 860 as well, the width of large.
    const std::pair<const char*, int> sizes[] = {{"\"small\"", 420}, {"\"medium\"", 600}, {"\"large\"", 860},
                                                 {"\"xl\"", 1000},   {"600", 860},        {"\"huge\"", 860}};
    for (const auto& [size, width] : sizes) {
        HoverProgram p(std::string(snapshotConfig) + "size = " + size + "\n");
        EXPECT_EQ(p.at([](WindowManager& wm) { return wm.previewCaptureWidth(); }), width) << size;
    }
    HoverProgram p(std::string(snapshotConfig) + "size = \"small\"\n");
    ASSERT_TRUE(p.answered(11).image);
    ASSERT_EQ(p.captures(), 1u);
    EXPECT_NE(p.calls("capture.window")[0].find("420"), std::string::npos) << p.calls("capture.window")[0];
}

// How long a picture stays fresh depends on where the window is: after some 20 s it is stale for a
// window on the current desktop but still good for one off it.
TEST(HoverPreviews, AFreshCaptureIsKeptAndAnsweredUntilItIsStaleForWhereTheWindowIs) {
    HoverProgram p;
    const HoverLookup first = p.answered(11);
    ASSERT_TRUE(first.image);
    EXPECT_FALSE(first.stale);
    EXPECT_TRUE(p.logged("PREVIEWS hover-capture wid=11 in ")) << p.lastLine("PREVIEWS");
    EXPECT_EQ(p.captures(), 1u);
    EXPECT_EQ(p.answered(11), first);
    EXPECT_EQ(p.captures(), 1u) << "fresh: no capture";

    p.world.advance(20);
    // Looks at the cache only. It never starts a capture, so both answers can be read without
    // disturbing the counts below.
    const auto cached = [&](bool onSpace) {
        return p.at([onSpace](WindowManager& wm) { return wm.cachedPreviewImage(11, onSpace).owned(); });
    };
    EXPECT_EQ(cached(false), first);
    EXPECT_EQ(cached(true), (HoverLookup{first.image, true}));
    // Asked before the on-desktop request, which replaces the picture and would make this check
    // pass for the wrong reason.
    const HoverLookup offDesktop = p.answered(11, false);
    EXPECT_EQ(offDesktop, first);
    EXPECT_EQ(p.captures(), 1u) << "20 s is fresh off the desktop";
    const HoverLookup onDesktop = p.answered(11, true);
    ASSERT_TRUE(onDesktop.image);
    EXPECT_FALSE(onDesktop.stale);
    EXPECT_EQ(p.captures(), 2u) << "and stale on it";
    EXPECT_EQ(p.at([](WindowManager& wm) { return wm.thumbnailCache().captureCount; }), 2);
}

// The second request joins the capture already running for window 12, so there is one task and one
// picture for two answers. The task must be gone once it is done, or later requests would join a
// finished capture.
TEST(HoverPreviews, RequestsDuringACaptureShareItAndAFailedOneFallsBackToTheCache) {
    HoverProgram p;
    auto one = p.ask(12);
    auto two = p.ask(12);
    EXPECT_EQ(p.at([](WindowManager& wm) { return wm.captureTasks().count(); }), 1u);
    p.world.advance(1);
    ASSERT_TRUE(one->value() && one->value()->image);
    EXPECT_EQ(one->value(), two->value());
    EXPECT_EQ(p.captures(), 1u);
    EXPECT_EQ(p.at([](WindowManager& wm) { return wm.captureTasks().count(); }), 0u);

    // A blank picture is not kept: the older one comes back, stale.
    p.world.advance(20);
    p.world.setBlank(12, true);
    // The 20 s make the kept picture stale, which forces a capture; that one is blank, so the
    // earlier image is returned and marked stale instead of being overwritten.
    const HoverLookup blank = p.answered(12);
    EXPECT_EQ(p.captures(), 2u);
    EXPECT_EQ(blank.image, one->value()->image);
    EXPECT_TRUE(blank.stale);
    // Without a picture at all: none.
    p.world.setBlank(13, true);
    EXPECT_EQ(p.answered(13), HoverLookup{});
    EXPECT_EQ(p.at([](WindowManager& wm) { return wm.thumbnailCache().entries.count(13); }), 0u);

    // No window 99 exists: the request still finishes, with an empty answer and a log line.
    EXPECT_EQ(p.answered(99), HoverLookup{});
    EXPECT_TRUE(p.logged("PREVIEWS capture nil wid=99"));
}

// The capture is under way when the window's state is discarded, so its picture arrives for a
// window nobody keeps. It must not be stored, and the waiting request must still be answered,
// without an image.
TEST(HoverPreviews, AWindowForgottenDuringItsCaptureKeepsNothing) {
    HoverProgram p;
    auto asked = p.ask(11);
    // The lambda reports whether the window was found; if it was not, nothing was discarded and
    // the rest would prove nothing.
    ASSERT_TRUE(p.at([](WindowManager& wm) {
        auto window = wm.managedWindow(11, 501);
        if (window) wm.discardWindowPreviewState(*window);
        return window != nullptr;
    }));
    p.world.advance(1);
    ASSERT_TRUE(asked->value());
    EXPECT_FALSE(asked->value()->image);
    EXPECT_EQ(p.at([](WindowManager& wm) { return wm.thumbnailCache().entries.count(11); }), 0u);
    EXPECT_EQ(p.at([](WindowManager& wm) { return wm.captureTasks().count(); }), 0u);
    EXPECT_EQ(p.at([](WindowManager& wm) { return wm.portraitPeeks().panels.count(11); }), 0u);
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Collects the coverage report's lines from the log in the order written. Each is cut at its
// marker, so whatever the logger puts in front does not matter and whole lines can be compared.
std::vector<std::string> coverageLines(const HoverProgram& p) {
    std::vector<std::string> out;
    for (const auto& line : p.context->logger().tailSnapshot())
        for (const char* kind : {"PREVIEWS entry ", "PREVIEWS coverage="})
            if (const auto at = line.find(kind); at != std::string::npos) {
                std::string text = line.substr(at);
                while (!text.empty() && text.back() == '\n') text.pop_back();
                out.push_back(std::move(text));
            }
    return out;
}

// Entries are listed for each stored picture, but only windows on canvases count towards coverage:
// the three foreign pictures leave it at 1/3.
TEST(PreviewCoverage, ListsEntriesNewestFirstAndCountsOnlyTiledWindowsOnCanvases) {
    HoverProgram p;
    const auto report = [&] {
        // Earlier reports stay in the log, so the lines already there are counted and skipped.
        const std::size_t before = coverageLines(p).size();
        p.at([](WindowManager& wm) {
            wm.logPreviewCoverage();
            return true;
        });
        const auto lines = coverageLines(p);
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    };
    EXPECT_EQ(report(), (std::vector<std::string>{"PREVIEWS coverage=0/3 medianAge=0.0 captures=0"}));

    // Pictures of windows no canvas holds, 20, 9 and 5 s old, and a fresh capture of window 11.
    const auto store = [&](WindowNumber window) {
        p.at([&](WindowManager& wm) {
            wm.thumbnailCache().store(Image::rgba(1, 1, {1, 2, 3, 255}), window);
            return true;
        });
    };
    // The ages add up from the steps, with one more second inside answered: 97 has 11 + 4 + 4 + 1
    // = 20, 98 has 4 + 4 + 1 = 9 and 99 has 4 + 1 = 5.
    store(97);
    p.world.advance(11);
    store(98);
    p.world.advance(4);
    store(99);
    p.world.advance(4);
    ASSERT_TRUE(p.answered(11).image);
    const auto lines = report();
    ASSERT_EQ(lines.size(), 5u);
    // The age is left open, as it depends on when within that last second the capture landed.
    EXPECT_TRUE(lines[0].starts_with("PREVIEWS entry wid=11 age=")) << lines[0];
    EXPECT_NE(lines[0].find(" onSpace=true fresh=current"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "PREVIEWS entry wid=99 age=5.0 onSpace=false fresh=current");
    EXPECT_EQ(lines[2], "PREVIEWS entry wid=98 age=9.0 onSpace=false fresh=current");
    EXPECT_EQ(lines[3], "PREVIEWS entry wid=97 age=20.0 onSpace=false fresh=current");
    // The median takes in the foreign pictures too, since window 11 alone would give at most 1.
    // The count of 4 is the three direct stores plus the one real capture.
    EXPECT_EQ(lines[4], "PREVIEWS coverage=1/3 medianAge=9.0 captures=4");
}

}  // namespace
}  // namespace kestrune

namespace kestrune {
namespace {

// Desktop 1 is left for Desktop 2.
void leaveDesktopOne(HoverProgram& p) {
    // The call before the switch makes sure Desktop 1 is noted as current, so the call after it
    // finds that desktop left.
    p.at([](WindowManager& wm) {
        wm.scheduleLeaveSweeps();
        return true;
    });
    // A fatal assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(p.world.switchDesktop(2));
    p.at([](WindowManager& wm) {
        wm.scheduleLeaveSweeps();
        return true;
    });
}

// The sweep waits for the user to be idle, which the test starts at zero: nothing at 1.9 s, all
// three windows by 4.9 s.
TEST(PreviewSweeps, ADesktopLeftIsCapturedInStripOrderOnceTheUserPauses) {
    HoverProgram p;
    p.world.setIdle(0);
    leaveDesktopOne(p);
    p.world.advance(1.9);
    EXPECT_EQ(p.captures(), 0u) << "2 s of idle time first";
    p.world.advance(3);
    EXPECT_EQ(p.captures(), 3u);
    EXPECT_EQ(p.at([](WindowManager& wm) { return wm.thumbnailCache().order; }),
              (std::vector<WindowNumber>{11, 12, 13}));
    EXPECT_TRUE(p.logged("PREVIEWS leave-sweep space=1 captured=3/3 in ")) << p.lastLine("leave-sweep");

    // Back and away again: all three were captured moments ago.
    ASSERT_TRUE(p.world.switchDesktop(1));
    p.at([](WindowManager& wm) {
        wm.scheduleLeaveSweeps();
        return true;
    });
    leaveDesktopOne(p);
    p.world.advance(4);
    EXPECT_EQ(p.captures(), 3u);
    // Pictures still fresh are left out before the sweep counts, so the total is 0 as well, and
    // the sweep is logged all the same.
    EXPECT_TRUE(p.logged("PREVIEWS leave-sweep space=1 captured=0/0 in ")) << p.lastLine("leave-sweep");
}

// Returning after 1 s of the 2 s wait cancels the pending sweep: five more seconds bring neither a
// capture nor a log line.
TEST(PreviewSweeps, ANewerSwitchEndsTheWaitAndPreviewsOffSweepNothing) {
    HoverProgram p;
    p.world.setIdle(0);
    leaveDesktopOne(p);
    p.world.advance(1);
    ASSERT_TRUE(p.world.switchDesktop(1));
    p.at([](WindowManager& wm) {
        wm.scheduleLeaveSweeps();
        return true;
    });
    p.world.advance(5);
    EXPECT_EQ(p.loggedCount("PREVIEWS leave-sweep"), 0u);
    EXPECT_EQ(p.captures(), 0u);

    HoverProgram off("");
    leaveDesktopOne(off);
    // The current desktop is recorded even with previews off; only the sweep is left out.
    EXPECT_EQ(off.at([](WindowManager& wm) { return wm.model.lastCurrentSpaceKeys; }),
              (std::set<SpaceKey>{{displayA, 2}}));
    off.world.advance(5);
    EXPECT_EQ(off.captures(), 0u);
}

// Drives sweepPreviews directly, without the wait for a left desktop, to show the pause between
// captures while keys are pressed.
TEST(PreviewSweeps, TypingHoldsTheSweepWhichSkipsWhatCannotBeCaptured) {
    HoverProgram p;
    ASSERT_TRUE(p.answered(12).image);
    const auto recaptured = p.at([](WindowManager& wm) {
        auto sweep = std::make_shared<Task<PreviewSweep>>(wm.sweepPreviews({13, 12, 99}));
        sweep->start(wm.context().host().mainQueue());
        return sweep;
    });
    // A key now and then: no capture while the last is 0.5 s or less ago.
    for (int i = 0; i < 4; ++i) {
        // With a key every 0.4 s the gap never grows past 0.5 s, so the only capture so far is the
        // one made for window 12 at the start.
        p.world.pressKey(0, 0);
        p.world.advance(0.4);
    }
    EXPECT_EQ(p.captures(), 1u);
    p.world.advance(3);
    ASSERT_TRUE(recaptured->value());
    // Two captured of three asked: 13 and 12 succeed, while 99 counts in the total only. Window 12
    // is taken again although its picture is seconds old, so freshness plays no part at this
    // level, and the captures go from 1 to 3.
    EXPECT_EQ(*recaptured->value(), (PreviewSweep{2, 3}));
    EXPECT_EQ(p.captures(), 3u);

}

}  // namespace
}  // namespace kestrune
