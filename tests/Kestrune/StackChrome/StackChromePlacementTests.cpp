/*
 * Follows the controller's normal `update` path and the two ways it can place a stack. Hosted, a
 * panel sits in its own container, which is moved by a transform and clipped by a shape; by frame,
 * the panel is cut to the bounds directly. A refused create or a closed gate leads to the second
 * way, and the refusal holds for the session. The tests read entries, containers, log lines and,
 * from a mark taken in the journal, the calls one update caused. They also cover items that cannot
 * show and what is left open after them.
 */
#include "tests/Kestrune/StackChrome/StackChromeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

#include <cstdio>
#include <functional>
#include <limits>

namespace kestrune {
namespace {

// Formats a rect as the log does, with one decimal, so the result can be searched for within a log
// line.
std::string rectText(const Rect& rect) {
    char text[128];
    std::snprintf(text, sizeof text, "%.1f,%.1f,%.1f,%.1f", rect.minX(), rect.minY(), rect.width(), rect.height());
    return text;
}

TEST(ChromePlacement, MovingAnItemMovesAllButItsBounds) {
    StackBackdropItem item = overflowingStackItem("s", "D", Rect{100, 40, 500, 900}, chromeFrameA, 30);
    item.holes = {Rect{120, 100, 50, 50}};
    EXPECT_EQ(item.offsetBy(0, 0), item);
    const StackBackdropItem moved = item.offsetBy(-30, 5);
    // Starts as a full copy, so a field that changes without being listed below fails the
    // comparison.
    StackBackdropItem expected = item;
    expected.column = item.column.offsetBy(-30, 5);
    expected.backdrop = item.backdrop.offsetBy(-30, 5);
    expected.gutter = item.gutter.offsetBy(-30, 5);
    expected.track = item.track->offsetBy(-30, 5);
    expected.thumb = item.thumb->offsetBy(-30, 5);
    // Holes are in the same coordinates as the card and move with it: 120 - 30 = 90 and 100 + 5 =
    // 105.
    expected.holes = {Rect{90, 105, 50, 50}};
    EXPECT_EQ(moved, expected);
    // The bounds belong to the display, not to the stack, so a glide must leave them where they
    // are.
    EXPECT_EQ(moved.bounds, item.bounds);
}

TEST(ChromePlacement, TheFirstRefusalFallsBackToFramesOnceAndLaterStacksNeverTry) {
    ChromeProgram program;
    // Refuses one create only. A later create would succeed, so a second stack without a container
    // proves that the session flag stopped it, not the fault.
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceCreateOperation"}}, "null", 1));
    const StackBackdropItem first = ChromeProgram::itemOnA("s1", -100);
    program.update({first}, chromeDisplayA);
    const std::string fallback = "stacks: chrome hosting refused; the card and scrollbar fall back to frames this session";
    EXPECT_EQ(program.loggedCount(fallback), 1u);
    // The entry begun for hosting is removed before the stack is made again by frame.
    EXPECT_TRUE(program.logged("stacks: backdrop remove sid=s1"));
    auto entry = program.entry("s1");
    EXPECT_FALSE(entry.card);
    EXPECT_EQ(entry.backdrop->frame(), first.backdrop.intersection(chromeFrameA));
    EXPECT_EQ(entry.scrollbar->frame(), first.gutter.intersection(chromeFrameA));
    EXPECT_TRUE(program.chromeContainers().empty());

    // Calls before this mark include the refused create, so the search below starts after it.
    const std::size_t mark = program.journalSize();
    program.update({first, ChromeProgram::itemOnA("s2", 800)}, chromeDisplayA);
    EXPECT_EQ(program.loggedCount(fallback), 1u);
    for (const std::string& call : program.calls("bridge.performSync", mark))
        EXPECT_EQ(call.find("SLSBridgedSpaceCreateOperation"), std::string::npos) << "no stack tries hosting";
    EXPECT_FALSE(program.entry("s2").card);
    // Two stacks with a card and a scrollbar each make 4; a fifth would be left over from the
    // refused attempt.
    EXPECT_EQ(program.openPanels(), 4u) << "the refused attempt left no panel behind";
}

TEST(ChromePlacement, AClosedTileHostGatePlacesByFrame) {
    ChromeProgram program;
    // With this operation missing the gate is closed and hosting is not tried. That differs from a
    // refusal, so no refusal is logged.
    program.world.state().bridge.missing.insert("SLSBridgedSpaceGetTransformOperation");
    const StackBackdropItem item = ChromeProgram::itemOnA("s", 40);
    program.update({item}, chromeDisplayA);
    EXPECT_FALSE(program.entry("s").card);
    // At x 40 the card lies inside the bounds, so its frame is the item's rect uncut.
    EXPECT_EQ(program.entry("s").backdrop->frame(), item.backdrop);
    EXPECT_FALSE(program.logged("chrome hosting refused"));
}

TEST(ChromePlacement, FrameBasedChromeIsCutToItsBoundsAndShownOrHiddenAsItFits) {
    ChromeProgram program;
    // Goes straight to placing by frame, without a failed attempt first.
    program.now([&] { program.context->chromeHostingRefused = true; });
    const StackBackdropItem item = ChromeProgram::itemOnA("s", -200);
    program.update({item}, chromeDisplayA);
    const Rect card = item.backdrop.intersection(chromeFrameA);
    const Rect gutter = item.gutter.intersection(chromeFrameA);
    auto entry = program.entry("s");
    EXPECT_EQ(entry.backdrop->frame(), card);
    // The panel starts at the display's edge, but the view's card keeps its full size and starts
    // at a negative x. The cut side then shows no rounded corner or edge of its own.
    EXPECT_EQ(entry.backdropView->card, item.backdrop.offsetBy(-card.minX(), -card.minY()))
        << "the whole card, in the panel's coordinates";
    EXPECT_EQ(entry.backdropView->material.frame, entry.backdropView->card);
    EXPECT_EQ(entry.backdropView->edge.card, entry.backdropView->card);
    EXPECT_TRUE(program.logged("stacks: backdrop show sid=s frame=" + rectText(card)));
    EXPECT_TRUE(program.logged("stacks: scrollbar show sid=s gutter=" + rectText(gutter)));
    EXPECT_DOUBLE_EQ(entry.scrollbar->alpha(), 0.65);
    const auto view = entry.scrollbar->scrollbarView();
    EXPECT_EQ(view->panel, gutter);
    EXPECT_EQ(view->item, item);

    // Woken, it keeps its alpha while it stays shown.
    program.now([&] { view->wake(false, false); });
    program.update({ChromeProgram::itemOnA("s", -190)}, chromeDisplayA);
    EXPECT_DOUBLE_EQ(entry.scrollbar->alpha(), 1.0);

    // Half a point of card on the display: neither piece shows.
    const StackBackdropItem sliver = overflowingStackItem("s", chromeDisplayA, Rect{-495.5, 40, 500, 900}, chromeFrameA);
    ASSERT_EQ(sliver.backdrop.intersection(chromeFrameA).width(), 0.5);
    program.update({sliver}, chromeDisplayA);
    // `entry` is a copy taken earlier, but it shares the panels, and placing by frame keeps them;
    // so it still shows their current state.
    EXPECT_FALSE(entry.backdrop->isVisible());
    EXPECT_FALSE(entry.scrollbar->isVisible());

    // Shown again while following a glide: no show line.
    const std::size_t shows = program.loggedCount("stacks: backdrop show sid=s");
    program.now([&] {
        // Sets the item directly and calls `place`, because `update` would log the show.
        program.chrome->entries.at(StackID("s")).item = ChromeProgram::itemOnA("s", 300);
        // The last two arguments shift the item for this placement: 300 - 40 = 260, where the
        // frame is expected below.
        program.chrome->place(StackID("s"), false, false, -40, 0);
    });
    EXPECT_TRUE(entry.backdrop->isVisible());
    EXPECT_EQ(entry.backdrop->frame(), ChromeProgram::itemOnA("s", 260).backdrop);
    EXPECT_EQ(program.loggedCount("stacks: backdrop show sid=s"), shows);
    EXPECT_DOUBLE_EQ(entry.scrollbar->alpha(), 0.65) << "from hidden it starts at rest";

    // No track: the scrollbar goes out, its panel stays.
    StackBackdropItem bare = ChromeProgram::itemOnA("s", 300);
    bare.track.reset();
    bare.thumb.reset();
    program.update({bare}, chromeDisplayA);
    EXPECT_FALSE(entry.scrollbar->isVisible());
    EXPECT_FALSE(entry.scrollbar->isClosed());
    EXPECT_TRUE(program.logged("stacks: scrollbar hide sid=s"));
    // The same panel is kept for when a track returns, so it must be ordered out and not closed.
    EXPECT_EQ(program.entry("s").scrollbar, entry.scrollbar);
}

TEST(ChromePlacement, HostedChromeIsRebuiltForNewBoundsClippedByItsShapeAndItsBarHidden) {
    ChromeProgram program;
    const StackBackdropItem item = ChromeProgram::itemOnA("s", 40);
    program.update({item}, chromeDisplayA);
    const auto first = program.entry("s");
    ASSERT_TRUE(first.card && first.bar);
    EXPECT_TRUE(program.logged("stacks: backdrop show sid=s frame=" + rectText(item.backdrop) +
                               " space=" + std::to_string(first.card->space)));
    EXPECT_TRUE(program.logged("stacks: scrollbar show sid=s gutter=" + rectText(item.gutter) +
                               " space=" + std::to_string(first.bar->space)));
    EXPECT_EQ(program.container(first.card->space).shape, chromeFrameA) << "the card's container is its bounds";
    EXPECT_EQ(program.panel(first.backdrop->windowNumber()).window.spaces, std::vector<SpaceId>{first.card->space});
    EXPECT_EQ(program.panel(first.scrollbar->windowNumber()).window.spaces, std::vector<SpaceId>{first.bar->space});

    // The same sizes sticking out past the display's right edge: the bar's clip follows.
    const StackBackdropItem pushed = item.offsetBy(1080, 0);
    // Both conditions are needed: with the gutter fully on the display the clip would equal the
    // gutter, and fully off it there would be nothing left to clip.
    ASSERT_GT(pushed.gutter.maxX(), chromeFrameA.maxX());
    ASSERT_LT(pushed.gutter.minX(), chromeFrameA.maxX());
    program.update({pushed}, chromeDisplayA);
    auto entry = program.entry("s");
    EXPECT_EQ(entry.card->space, first.card->space);
    EXPECT_EQ(program.container(entry.bar->space).shape, StackLayout::displayClip(pushed.gutter, chromeFrameA));
    // The transform is home less target: a card 10 points to the right of its home gets -10.
    EXPECT_EQ(program.container(entry.card->space).transform,
              AffineTransform::translation(-(pushed.backdrop.minX() - entry.card->home.minX()),
                                           -(pushed.backdrop.minY() - entry.card->home.minY())));

    // Without a track the bar's container is hidden, never destroyed.
    StackBackdropItem bare = pushed;
    // The thumb is left set, so the missing track alone has to hide the bar.
    bare.track.reset();
    program.update({bare}, chromeDisplayA);
    entry = program.entry("s");
    EXPECT_FALSE(entry.bar->shown);
    EXPECT_FALSE(program.container(entry.bar->space).shown);
    EXPECT_FALSE(program.container(entry.bar->space).destroying);
    EXPECT_TRUE(program.logged("stacks: scrollbar hide sid=s"));

    // Other bounds: rebuilt in new containers.
    StackBackdropItem narrowed = item;
    // The card's container is shaped by its bounds and its home lies within them, so a new width
    // calls for a rebuild rather than a move.
    narrowed.bounds = Rect{0, 0, 1500, 1000};
    program.update({narrowed}, chromeDisplayA);
    entry = program.entry("s");
    EXPECT_NE(entry.card->space, first.card->space);
    EXPECT_NE(entry.backdrop, first.backdrop);
    const auto lines = program.context->logger().tailSnapshot();
    const auto removed = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("stacks: backdrop remove sid=s") != std::string::npos;
    });
    const std::string shown = "stacks: backdrop show sid=s frame=" + rectText(narrowed.backdrop) +
                              " space=" + std::to_string(entry.card->space);
    ASSERT_NE(removed, lines.end());
    // Searches from the remove line on, so a show line logged before the rebuild cannot satisfy
    // it.
    EXPECT_NE(std::find_if(removed, lines.end(),
                           [&](const std::string& line) { return line.find(shown) != std::string::npos; }),
              lines.end())
        << "removed, then shown in its new container";
    // One card and one bar: the old pair of containers and panels must be gone, not left beside
    // the new one.
    EXPECT_EQ(program.chromeContainers().size(), 2u);
    EXPECT_EQ(program.openPanels(), 2u);
}

TEST(ChromePlacement, AnUnchangedHostedUpdateWritesNoFrameAndSendsNoTransform) {
    ChromeProgram program;
    const StackBackdropItem item = ChromeProgram::itemOnA("s", 40);
    program.update({item}, chromeDisplayA);
    // Taken after the first update, whose set-up does send frames and transforms.
    const std::size_t mark = program.journalSize();
    program.update({item}, chromeDisplayA);
    EXPECT_TRUE(program.calls("panel.setFrame", mark).empty());
    // Other bridge calls may still occur; the check is for those with `Transform` in their text.
    for (const std::string& call : program.calls("bridge.performSync", mark))
        EXPECT_EQ(call.find("Transform"), std::string::npos) << call;
}

TEST(ChromePlacement, TraceLinesNameTheOperationThePanelAndWhereItWent) {
    ChromeProgram program(std::map<std::string, std::string>{{"KESTRUNE_STACK_TRACE", "1"}});
    program.update({ChromeProgram::itemOnA("s", 40)}, chromeDisplayA);
    const StackBackdropItem moved = ChromeProgram::itemOnA("s", 70);
    program.update({moved}, chromeDisplayA);
    const auto entry = program.entry("s");
    // Searches for the start and the middle separately, because the time between them differs from
    // run to run.
    const auto traced = [&](const std::string& middle) {
        for (const std::string& line : program.context->logger().tailSnapshot())
            if (line.find("STACKTRACE t=") != std::string::npos && line.find(middle) != std::string::npos) return true;
        return false;
    };
    // `p` is the change in translation, 70 - 40 = 30, while `r` is the full rect where the card
    // ends up on screen.
    EXPECT_TRUE(traced(" wid=" + std::to_string(entry.backdrop->windowNumber()) +
                       " op=panel-transform p=30.0,0.0 r=" + rectText(moved.backdrop) + " panel=backdrop"));
    EXPECT_TRUE(traced(" wid=" + std::to_string(entry.scrollbar->windowNumber()) +
                       " op=panel-transform p=30.0,0.0 r=" + rectText(moved.gutter) + " panel=scrollbar"));

    // The empty update drops the hosted entry. With the flag set, the next update makes a new one
    // placed by frame, which logs `panel-frame` instead of a transform.
    program.now([&] { program.context->chromeHostingRefused = true; });
    program.update({}, chromeDisplayA);
    program.update({moved}, chromeDisplayA);
    // Asks for the entry again, since the panel made by the last update has another window number.
    EXPECT_TRUE(traced(" wid=" + std::to_string(program.entry("s").backdrop->windowNumber()) +
                       " op=panel-frame r=" + rectText(moved.backdrop) + " panel=backdrop"));
}

TEST(ChromePlacement, AnItemThatCannotShowGetsNoCardAndNoContainer) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        // Changes one value of an item that could show. NaN compares false with any limit, so a
        // plain range check does not catch it.
        std::function<void(StackBackdropItem&)> spoil;
    };
    const std::vector<Row> rows{
        {"a card that is not a number", [&](StackBackdropItem& item) { item.backdrop.origin.x = nan; }},
        {"infinite bounds", [&](StackBackdropItem& item) { item.bounds.size.width = infinity; }},
        {"an empty card", [](StackBackdropItem& item) { item.backdrop.size.width = 0; }},
        {"a track that is not a number", [&](StackBackdropItem& item) { item.track->size.height = nan; }},
    };
    for (const Row& row : rows) {
        ChromeProgram program;
        // Starts with a placeholder zone, so an empty list at the end must have been published and
        // cannot be the initial value.
        std::vector<StackScrollZone> zones{StackScrollZone{}};
        program.now([&] { program.chrome->onZonesChanged = [&](const auto& published) { zones = published; }; });
        // Hosted while it could show; then spoiled.
        StackBackdropItem item = ChromeProgram::itemOnA("s", 40);
        program.update({item}, chromeDisplayA);
        row.spoil(item);
        program.update({item}, chromeDisplayA);
        EXPECT_TRUE(program.chromeContainers().empty()) << row.name;
        EXPECT_TRUE(zones.empty()) << row.name;
        // The second pass with the same bad item must not try hosting again or add another panel.
        program.update({item}, chromeDisplayA);
        program.now([&] {
            const auto& entries = program.chrome->entries;
            // Stops just this lambda when it fails, which keeps `at` below from throwing; the
            // checks after `now` still run.
            ASSERT_TRUE(entries.count(StackID("s"))) << row.name;
            EXPECT_FALSE(entries.at(StackID("s")).backdrop->isVisible()) << row.name;
            EXPECT_FALSE(program.chrome->shown(StackID("s"))) << row.name;
            EXPECT_FALSE(program.context->chromeHostingRefused) << row.name << ": no refusal for a bad item";
        });
        EXPECT_TRUE(program.chromeContainers().empty()) << row.name;
        // The card's panel stays with the entry, hidden, and is the one that remains.
        EXPECT_EQ(program.openPanels(), 1u) << row.name;
    }
}

TEST(ChromePlacement, AFreshEntryThatShowsNothingClosesItsPanel) {
    ChromeProgram program;
    program.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceCreateOperation"}}, "null", 1));
    // The column runs from -900 to -400, wholly left of the display, so after the refused create
    // its frame has nothing to show.
    program.update({overflowingStackItem("off", chromeDisplayA, Rect{-900, 40, 500, 900}, chromeFrameA)},
                   chromeDisplayA);
    // A stack that was shown before keeps its hidden panel, as in the test above; one that has not
    // yet shown anything is dropped with its panel.
    program.now([&] { EXPECT_TRUE(program.chrome->entries.empty()); });
    EXPECT_EQ(program.openPanels(), 0u) << "no window of the program is left behind";
}

}  // namespace
}  // namespace kestrune
