/*
 * Pins down the rules a ManagedWindow keeps about itself: the width and cross-size limits it
 * learns from how a window answers a request, what a float change resets, when it counts as tiled,
 * and how a portrait capture is cancelled. Most tests are tables in which each row starts from a
 * new window, sets the known limits, makes one call and checks both the returned changed flag and
 * the stored state. Rows sit on and just past each threshold, so an edit that turns "more than"
 * into "at least" is caught. The last two tests cover equality of the key types, and the hash and
 * order that containers need from SpaceKey.
 */
#include "Kestrune/ManagedWindow/ChordInputDisplay.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Platform/Queue/VirtualMainQueue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <unordered_set>

namespace kestrune {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
// Used only as input. NaN is unequal even to itself, so an expected value holding it could never
// match.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
using Limit = std::optional<double>;

// The same process id goes into the app and the element, so the record describes one consistent
// window. Only the app's hidden state varies between callers.
std::shared_ptr<ManagedWindow> makeWindow(bool appHidden = false) {
    RunningApp app;
    app.pid = 4200001;
    app.bundleIdentifier = "com.example.editor";
    app.hidden = appHidden;
    return ManagedWindow::create(app, AXElement{4200001, 7, 1}, 42, "Notes", 800);
}

TEST(ManagedWindow, ANewRecordTakesWhatItIsGivenAndTheInitialValues) {
    auto window = makeWindow(true);
    EXPECT_EQ(window->pid, 4200001);
    EXPECT_EQ(window->app.bundleIdentifier, "com.example.editor");
    // The element was passed with 1 as its third number and is compared here with 0, so that
    // number does not tell one window's element from another's.
    EXPECT_EQ(window->element, (AXElement{4200001, 7, 0}));
    EXPECT_EQ(window->windowID, 42u);
    EXPECT_EQ(window->requestedWidth, 800);
    EXPECT_EQ(window->lastKnownTitle, "Notes");
    EXPECT_TRUE(window->hiddenByApp);
    EXPECT_FALSE(makeWindow(false)->hiddenByApp);

    EXPECT_EQ(window->canvasX, 0);
    // An unset optional counts as false, so one assertion covers several fields; a failure here
    // does not say which of them was set.
    EXPECT_FALSE(window->minMain || window->maxMain || window->minCross || window->lastFloatFocus);
    EXPECT_FALSE(window->isFloating() || window->isDialogFloat || window->parked || window->minimized);
    EXPECT_FALSE(window->nativeFullscreenSuspended || window->nativeFullscreenResumed);
    EXPECT_FALSE(window->nativeFullscreenSpace || window->parkedOrigin);
    EXPECT_FALSE(window->portraitSnapshot || window->portraitCapture || window->portraitRefusedSize ||
                 window->portraitPeek);
    EXPECT_EQ(window->portraitCaptureAt, 0);
    EXPECT_FALSE(window->savedWidth || window->lastManagedRect || window->stackResizeInset);
    EXPECT_FALSE(window->clippedAtPlacement);
    EXPECT_FALSE(window->stackRealCross || window->sizeAnswer || window->stackPresentation);
    EXPECT_EQ(window->echoSuppressUntil, 0);
    EXPECT_EQ(window->missingPasses, 0);
    EXPECT_FALSE(window->missingSince || window->multiSpaceObservedSince || window->deferredReincarnationSince);
    EXPECT_FALSE(window->isReincarnated);
    // Never read: any test of the title's age finds it stale.
    EXPECT_EQ(window->titleReadAt, -inf);
}

// The order of the two steps decides the first row: 300 is raised to the minimum 500 and then
// lowered to the maximum 400. The other order would give 500. A negative request ends at 0 even
// when no limits are known.
TEST(ManagedWindow, ClampedRequestedWidthRaisesToTheMinimumThenLowersToTheMaximum) {
    struct Case {
        const char* what;
        Limit minMain;
        Limit maxMain;
        double requested;
        double expected;
    };
    const Case cases[] = {
        {"a maximum below the minimum wins", 500, 400, 300, 400},
        {"no limits: unchanged", {}, {}, 300, 300},
        {"no limits: a negative width comes back as 0", {}, {}, -20, 0},
        {"raised to the minimum", 500, {}, 300, 500},
        {"lowered to the maximum", {}, 400, 900, 400},
        {"inside both", 300, 800, 600, 600},
    };
    for (const Case& c : cases) {
        auto window = makeWindow();
        window->minMain = c.minMain;
        window->maxMain = c.maxMain;
        window->requestedWidth = c.requested;
        EXPECT_EQ(window->clampedRequestedWidth(), c.expected) << c.what;
    }
}

// An answer more than 12 above the request is taken as the window insisting on a minimum; other
// usable answers are kept as an asked and got pair. Asked 300, got 312.5 is 12.5 over and sets
// minCross, while got 312 only records the pair.
TEST(ManagedWindow, NoteCrossAnswerLearnsAMinimumOrRecordsThePair) {
    using Pair = std::optional<ManagedWindow::CrossAnswer>;
    struct Case {
        const char* what;
        Limit minCross;
        Pair stackRealCross;
        double asked;
        double got;
        bool changed;
        Limit minCrossAfter;
        Pair stackRealCrossAfter;
    };
    const Case cases[] = {
        {"12 more is not insisting: the pair", {}, {}, 300, 312, true, {}, Pair({300, 312})},
        {"more than 12: a minimum", {}, {}, 300, 312.5, true, 312.5, {}},
        {"the same pair again", {}, Pair({300, 312}), 300, 312, false, {}, Pair({300, 312})},
        {"the same pair within 0.0001", {}, Pair({300, 312}), 300.00005, 311.99995, false, {}, Pair({300, 312})},
        {"a different pair replaces it", {}, Pair({300, 312}), 300, 250, true, {}, Pair({300, 250})},
        {"within 0.0001 of the ask", {}, {}, 300, 299.99995, false, {}, {}},
        {"exactly 1 above the minimum", 400, {}, 300, 401, false, 400, {}},
        {"more than 1 above the minimum", 400, {}, 300, 401.5, true, 401.5, {}},
        {"got 1 with no minimum", {}, {}, -20, 1, false, {}, {}},
        {"got is not a number", {}, {}, 300, nan, false, {}, {}},
        {"got is infinite", {}, {}, 300, inf, false, {}, {}},
        {"got is minus infinity", {}, {}, 300, -inf, false, {}, {}},
        {"asked is not a number", {}, {}, nan, 300, false, {}, {}},
    };
    for (const Case& c : cases) {
        auto window = makeWindow();
        window->minCross = c.minCross;
        window->stackRealCross = c.stackRealCross;
        // The call comes first, since it changes the two fields read on the next lines. A row that
        // returns false must also leave both fields as they were.
        EXPECT_EQ(window->noteCrossAnswer(c.asked, c.got), c.changed) << c.what;
        EXPECT_EQ(window->minCross, c.minCrossAfter) << c.what;
        EXPECT_EQ(window->stackRealCross, c.stackRealCrossAfter) << c.what;
    }
}

// A missing minimum counts as 0, so 1 is ignored and 1.5 is learned. The value only ever rises
// here: a smaller width says nothing against a known minimum.
TEST(ManagedWindow, RaiseMinMainLearnsOnlyAFiniteWidthMoreThanOneAbove) {
    struct Case {
        const char* what;
        Limit minMain;
        double got;
        bool changed;
        Limit after;
    };
    const Case cases[] = {
        {"got 1 with none known", {}, 1, false, {}},
        {"got above 1 with none known", {}, 1.5, true, 1.5},
        {"exactly 1 above", 500, 501, false, 500},
        {"more than 1 above", 500, 501.5, true, 501.5},
        {"smaller", 500, 300, false, 500},
        {"infinite", {}, inf, false, {}},
        {"infinite above a known one", 500, inf, false, 500},
        {"not a number", {}, nan, false, {}},
    };
    for (const Case& c : cases) {
        auto window = makeWindow();
        window->minMain = c.minMain;
        EXPECT_EQ(window->raiseMinMain(c.got), c.changed) << c.what;
        EXPECT_EQ(window->minMain, c.after) << c.what;
    }
}

// Three conditions must hold together: the window is more than 32 short of the request, its width
// is above 0, and it is more than 1 below a maximum already known. For example, 832 - 800 = 32
// teaches nothing, while 832.5 - 800 sets the maximum to 800.
TEST(ManagedWindow, LowerMaxMainLearnsOnlyFromAWindowMoreThan32Short) {
    struct Case {
        const char* what;
        Limit maxMain;
        double got;
        double asked;
        bool changed;
        Limit after;
    };
    const Case cases[] = {
        {"exactly 32 short", {}, 800, 832, false, {}},
        {"more than 32 short", {}, 800, 832.5, true, 800},
        {"got nothing", {}, 0, 900, false, {}},
        {"exactly 1 below the maximum", 800, 799, 900, false, 800},
        {"more than 1 below the maximum", 800, 798.5, 900, true, 798.5},
        {"took more than asked", {}, 900, 800, false, {}},
        {"got is not a number", {}, nan, 900, false, {}},
        {"got is infinite", {}, inf, 900, false, {}},
        {"got is the greatest finite width", {}, std::numeric_limits<double>::max(), inf, false, {}},
    };
    for (const Case& c : cases) {
        auto window = makeWindow();
        window->maxMain = c.maxMain;
        EXPECT_EQ(window->lowerMaxMain(c.got, c.asked), c.changed) << c.what;
        EXPECT_EQ(window->maxMain, c.after) << c.what;
    }
}

// A width chosen by the user outranks learned limits. 900 is above the maximum 800, so that is
// dropped, while the minimum 300 agrees with it and stays.
TEST(ManagedWindow, AdoptUserWidthForgetsTheLimitsItContradicts) {
    auto window = makeWindow();
    window->maxMain = 800;
    window->minMain = 300;
    window->adoptUserWidth(900);
    EXPECT_EQ(window->requestedWidth, 900);
    EXPECT_EQ(window->maxMain, std::nullopt);
    EXPECT_EQ(window->minMain, 300);

    // The maximum is set again because the first call cleared it. The minimum is still 300, so 200
    // contradicts it and only the minimum is dropped.
    window->maxMain = 1200;
    window->adoptUserWidth(200);
    EXPECT_EQ(window->requestedWidth, 200);
    EXPECT_EQ(window->minMain, std::nullopt);
    EXPECT_EQ(window->maxMain, 1200);

    // A width that is no number is no width the user gave.
    window->minMain = 100;
    for (double bad : {nan, inf, -inf}) {
        window->adoptUserWidth(bad);
        EXPECT_EQ(window->requestedWidth, 200);
        EXPECT_EQ(window->minMain, 100);
        EXPECT_EQ(window->maxMain, 1200);
    }
}

// The float rule has two halves: turning floating off forgets lastFloatFocus, and turning it on
// clears nativeFullscreenResumed. Going through setFloating is what keeps these fields in step
// with the float state.
TEST(ManagedWindow, EveryFloatAssignmentRunsTheFloatRule) {
    auto window = makeWindow();
    window->setFloating(true);
    window->lastFloatFocus = 12.5;
    window->setFloating(false);
    EXPECT_FALSE(window->isFloating());
    EXPECT_EQ(window->lastFloatFocus, std::nullopt);

    window->nativeFullscreenResumed = true;
    window->setFloating(true);
    EXPECT_TRUE(window->isFloating());
    EXPECT_FALSE(window->nativeFullscreenResumed);

    // Assigning the value it already has still runs the rule.
    window->lastFloatFocus = 3;
    window->setFloating(true);
    EXPECT_EQ(window->lastFloatFocus, 3);
    window->setFloating(false);
    // The window is already not floating, so an early return for an unchanged value would leave
    // the 4 in place.
    window->lastFloatFocus = 4;
    window->setFloating(false);
    EXPECT_EQ(window->lastFloatFocus, std::nullopt);
}

// Each row after the first sets a single flag, so every one of the four is shown to be enough by
// itself to take the window out of the strip.
TEST(ManagedWindow, IsTiledOnlyWhenNothingTakesItOutOfTheStrip) {
    struct Case {
        const char* what;
        bool floating, minimized, hidden, fullscreen;
        bool tiled;
    };
    const Case cases[] = {
        {"plain", false, false, false, false, true},
        {"floating", true, false, false, false, false},
        {"minimized", false, true, false, false, false},
        {"hidden by its app", false, false, true, false, false},
        {"in native full screen", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        auto window = makeWindow();
        window->setFloating(c.floating);
        window->minimized = c.minimized;
        window->hiddenByApp = c.hidden;
        window->nativeFullscreenSuspended = c.fullscreen;
        EXPECT_EQ(window->isTiled(), c.tiled) << c.what;
    }
}

// Stands in for a capture that takes a long time, and stores the result of the sleep in the
// caller's variable. That variable is held by reference, so it must outlive the task.
Task<void> slowCapture(bool& finished) {
    finished = co_await task::sleep(30);
}

TEST(ManagedWindow, ResetPortraitCancelsTheCaptureAndKeepsTheRefusedSizeAndTheCaptureTime) {
    VirtualMainQueue queue;
    // Starts as true so that the false checked at the end can only have been written by the
    // coroutine resuming from a sleep that was cut short.
    bool finished = true;
    auto window = makeWindow();
    window->portraitCapture = slowCapture(finished);
    window->portraitCapture->start(queue);
    // Lets the task run as far as its sleep of 30, so that there is a capture in progress to
    // cancel; the next line confirms it.
    queue.advance(1);
    ASSERT_TRUE(window->portraitCapture->isRunning());
    window->portraitSnapshot = PortraitSnapshot{Image::rgba(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}), Size{1, 0.5}};
    window->portraitPeek = PortraitPeek{Rect{0, 0, 100, 200}, Rect{0, 0, 100, 150}};
    window->portraitRefusedSize = Size{640, 480};
    window->portraitCaptureAt = 31;
    window->resetPortrait();
    EXPECT_FALSE(window->portraitCapture || window->portraitSnapshot || window->portraitPeek);
    // The refused size and the capture time survive the reset; only the capture and the pictures
    // made from it are dropped.
    EXPECT_EQ(window->portraitRefusedSize, (Size{640, 480}));
    EXPECT_EQ(window->portraitCaptureAt, 31);
    // Dropping the handle alone would have let it sleep on.
    queue.runReady();
    EXPECT_FALSE(finished);
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(SpaceKey, EqualOnlyWhenDisplayAndSpaceAgreeAndHashedAlike) {
    const SpaceKey key{"A-UUID", 7};
    EXPECT_EQ(key, (SpaceKey{"A-UUID", 7}));
    EXPECT_NE(key, (SpaceKey{"A-UUID", 8}));
    EXPECT_NE(key, (SpaceKey{"B-UUID", 7}));
    // Equal keys must have equal hashes or an unordered container would treat them as different.
    // Nothing is required of unequal keys, whose hashes may collide.
    EXPECT_EQ(std::hash<SpaceKey>{}(key), std::hash<SpaceKey>{}(SpaceKey{"A-UUID", 7}));

    // Four keys are given and one repeats the first, so three remain.
    std::unordered_set<SpaceKey> set{key, {"A-UUID", 7}, {"A-UUID", 8}, {"B-UUID", 7}};
    EXPECT_EQ(set.size(), 3u);
    // Ordered by display, then Space.
    std::map<SpaceKey, int> ordered{{{"B-UUID", 1}, 0}, {{"A-UUID", 9}, 0}, {{"A-UUID", 2}, 0}};
    auto it = ordered.begin();
    EXPECT_EQ((it++)->first, (SpaceKey{"A-UUID", 2}));
    EXPECT_EQ((it++)->first, (SpaceKey{"A-UUID", 9}));
    EXPECT_EQ(it->first, (SpaceKey{"B-UUID", 1}));
}

TEST(ChordInputDisplay, EqualWhenKeyFrameAndFlagAreEqual) {
    const ChordInputDisplay display{{"A-UUID", 3}, Rect{0, 0, 1440, 900}, true};
    EXPECT_EQ(display, (ChordInputDisplay{{"A-UUID", 3}, Rect{0, 0, 1440, 900}, true}));
    // This line and the two after it each change one part, the Space, the frame or the flag, so
    // leaving any of the three out of the comparison would fail a check.
    EXPECT_NE(display, (ChordInputDisplay{{"A-UUID", 0}, Rect{0, 0, 1440, 900}, true}));
    EXPECT_NE(display, (ChordInputDisplay{{"A-UUID", 3}, Rect{1440, 0, 1440, 900}, true}));
    EXPECT_NE(display, (ChordInputDisplay{{"A-UUID", 3}, Rect{0, 0, 1440, 900}, false}));
}

}  // namespace
}  // namespace kestrune
