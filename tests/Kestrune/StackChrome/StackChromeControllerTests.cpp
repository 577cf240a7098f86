/*
 * Feeds the controller through update, which takes the full set of stacks of one display, and
 * through remove and removeAll, then checks its entries, the panels and containers in the
 * simulated world, the published zones and the log. An overflowing stack has a card panel and a
 * bar panel. Chrome is either hosted in containers and moved by a translation or, once
 * chromeHostingRefused is set, placed by its frame. The glide's state is shared with the
 * controller, so the tests plant it by hand between the updates that are to meet it.
 */
#include "tests/Kestrune/StackChrome/StackChromeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

// The controller's entries: updates of a display, removal, zones, what is
// shown, the chrome's windows and the scrollbars' requests.

namespace kestrune {
namespace {

// An update replaces the set of its display: the empty list for A takes a1 and a2 away while b1 on
// B stays. Three stacks make six containers, and the one left keeps two containers and two panels.
TEST(StackChromeController, AnEmptyUpdateClearsOnlyItsDisplayAndPublishesTheZones) {
    ChromeProgram program;
    std::vector<std::vector<StackScrollZone>> published;
    program.now([&] { program.chrome->onZonesChanged = [&](const auto& zones) { published.push_back(zones); }; });
    program.update({ChromeProgram::itemOnA("a1", 40), ChromeProgram::itemOnA("a2", 600)}, chromeDisplayA);
    program.update({ChromeProgram::itemOnB("b1", 1700)}, chromeDisplayB);
    ASSERT_EQ(program.chromeContainers().size(), 6u) << "a card and a bar container per stack";
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.back().size(), 3u);

    program.update({}, chromeDisplayA);
    program.now([&] {
        EXPECT_EQ(program.chrome->entries.size(), 1u);
        EXPECT_TRUE(program.chrome->entries.count(StackID("b1")));
    });
    ASSERT_EQ(published.back().size(), 1u);
    EXPECT_EQ(published.back()[0].id, StackID("b1"));
    EXPECT_TRUE(program.logged("stacks: backdrop remove sid=a1"));
    EXPECT_TRUE(program.logged("stacks: backdrop remove sid=a2"));
    EXPECT_EQ(program.chromeContainers().size(), 2u);
    EXPECT_EQ(program.openPanels(), 2u);

    // A stack without chrome: nothing to remove, nothing logged.
    const std::size_t removals = program.loggedCount("stacks: backdrop remove");
    program.now([&] { program.chrome->remove(StackID("a1")); });
    EXPECT_EQ(program.loggedCount("stacks: backdrop remove"), removals);
}

// The limit is exclusive: 612 points of content in a viewport of 600 give no zone, 612.5 do. The
// items go in as c, a, b and the zones come out as b, c.
TEST(StackChromeController, ZonesNeedMoreThanTwelvePointsOfOverflowAndAreSortedAndPublishedOnce) {
    ChromeProgram program;
    int calls = 0;
    std::vector<StackScrollZone> last;
    program.now([&] {
        program.chrome->onZonesChanged = [&](const auto& zones) {
            ++calls;
            last = zones;
        };
    });
    const auto overflowing = [](const std::string& id, double x, double overflow) {
        return overflowingStackItem(id, chromeDisplayA, Rect{x, 40, 400, 900}, chromeFrameA, 0, 600 + overflow, 600);
    };
    const std::vector<StackBackdropItem> items{overflowing("c", 40, 12.5), overflowing("a", 500, 12),
                                               overflowing("b", 1000, 12.5)};
    program.update(items, chromeDisplayA);
    ASSERT_EQ(last.size(), 2u) << "12 points over is not scrollable";
    EXPECT_EQ(last[0].id, StackID("b"));
    EXPECT_EQ(last[1].id, StackID("c"));
    // Zones are cut to the display's frame, so none reaches onto a neighbouring display.
    EXPECT_EQ(last[1].area, items[0].backdrop.intersection(chromeFrameA));
    EXPECT_EQ(last[1].track, items[0].gutter.intersection(chromeFrameA));
    // Three items in one update give a single publication, made when both zones are known, not one
    // per stack.
    EXPECT_EQ(calls, 1);

    program.update(items, chromeDisplayA);
    program.now([&] { program.chrome->publishZones(); });
    EXPECT_EQ(calls, 1) << "the same zones again change nothing";
}

TEST(StackChromeController, OnlyAnOffsetChangeOfMoreThanHalfAPointCountsAsMoved) {
    ChromeProgram program;
    program.update({ChromeProgram::itemOnA("s", 40, 100)}, chromeDisplayA);
    const auto activity = [&] { return program.entry("s").scrollbar->scrollbarView()->activity; };
    // The first update may itself have woken the bar, so the count is taken after it and later
    // values are compared with this start.
    const std::int64_t start = activity();
    program.update({ChromeProgram::itemOnA("s", 40, 100.5)}, chromeDisplayA);
    EXPECT_EQ(activity(), start) << "0.5 points: not moved, the scrollbar stays asleep";
    program.update({ChromeProgram::itemOnA("s", 40, 101.1)}, chromeDisplayA);
    EXPECT_EQ(activity(), start + 1) << "0.6 points: moved, the scrollbar wakes";
    // alpha() already gives the value the bar is heading for, without waiting for the rise that
    // presentedAlpha() follows.
    EXPECT_DOUBLE_EQ(program.entry("s").scrollbar->alpha(), 1.0);
}

TEST(StackChromeController, ChromeThatRidesAMovingGlideIsOnlyStoredAndPlacedOnceItStopped) {
    ChromeProgram program;
    constexpr SpaceId glider = 900;
    program.update({ChromeProgram::itemOnA("s", 40)}, chromeDisplayA);
    const Point rested = program.entry("s").card->translation;
    program.now([&] {
        // The riding entry ties the stack to the glider space, and staging that space makes the
        // glide count as under way. The state is held only inside this lambda, so it is released
        // before the next update needs the glide.
        program.chrome->riding[StackID("s")] = glider;
        auto state = program.context->hostGlide().locked();
        state->stagedSpaces.insert(glider);
    });

    const StackBackdropItem moved = ChromeProgram::itemOnA("s", 100);
    // Marks the place in the journal, so that the search for performSync covers only the next
    // update and not the calls that built the chrome.
    const std::size_t first = program.journalSize();
    program.update({moved}, chromeDisplayA);
    EXPECT_EQ(program.entry("s").item, moved);
    EXPECT_EQ(program.entry("s").card->translation, rested) << "the glide carries it";
    EXPECT_TRUE(program.calls("bridge.performSync", first).empty());
    program.now([&] {
        // ASSERT_TRUE leaves just the lambda, which is enough to keep a missing follower from
        // being dereferenced on the next line.
        ASSERT_TRUE(program.chrome->follower);
        EXPECT_TRUE(program.chrome->follower->link());
        EXPECT_TRUE(program.chrome->riding.count(StackID("s")));
    });

    program.now([&] {
        auto state = program.context->hostGlide().locked();
        state->stagedSpaces.clear();
    });
    // The same item again: its position is already stored but the card has not been placed yet, so
    // an unchanged item must not end the update early.
    program.update({moved}, chromeDisplayA);
    program.now([&] { EXPECT_TRUE(program.chrome->riding.empty()); });
    const auto card = *program.entry("s").card;
    // A hosted card is moved by an offset from its home, so the expected translation is the
    // target's origin minus the home's.
    EXPECT_EQ(card.translation, (Point{moved.backdrop.minX() - card.home.minX(), moved.backdrop.minY() - card.home.minY()}))
        << "placed at rest";
}

TEST(StackChromeController, AnUpdateDuringAGlideFollowsItFromWhereTheCardWas) {
    ChromeProgram program;
    constexpr SpaceId glider = 900;
    // Refused before the first update, so this card is placed by its frame from the start.
    program.now([&] { program.context->chromeHostingRefused = true; });
    StackBackdropItem before = ChromeProgram::itemOnA("s", 400);
    before.glideSpace = glider;
    program.update({before}, chromeDisplayA);
    program.now([&] {
        // The glide is entered after the first update and before the second, so the card first
        // stands at its old place. It has gone 50 of its 200 points when the new position arrives.
        auto state = program.context->hostGlide().locked();
        state->moves[glider].from = Point{0, 0};
        state->moves[glider].to = Point{-200, 0};
        state->current[glider] = Point{-50, 0};
    });

    StackBackdropItem after = ChromeProgram::itemOnA("s", 200);
    after.glideSpace = glider;
    program.update({after}, chromeDisplayA);
    program.now([&] {
        const auto& following = program.chrome->following;
        ASSERT_TRUE(following.count(StackID("s")));
        // The span runs from the current (-50, 0) to the end (-200, 0), not from the glide's start
        // at (0, 0). The two origins are those of the old and the new card.
        EXPECT_EQ(following.at(StackID("s")),
                  (StackBackdropController::Following{glider, HostGlide::Span{{-50, 0}, {-200, 0}},
                                                      before.backdrop.origin, after.backdrop.origin}));
        ASSERT_TRUE(program.chrome->follower);
        EXPECT_TRUE(program.chrome->follower->link());
    });
    // The column is now at x 200, but at the start of the span the card must still stand where it
    // was, with its column at x 400. Setting the new frame at once would make it jump.
    EXPECT_EQ(program.entry("s").backdrop->frame(), before.backdrop) << "shifted back to where the card stood";
}

TEST(StackChromeController, WhatIsShownOfAStack) {
    ChromeProgram program;
    program.now([&] { EXPECT_FALSE(program.chrome->shown(StackID("none"))); });

    // A quarter down: the thumb's edges are whole half points, so clipping keeps them exact.
    const StackBackdropItem hosted = ChromeProgram::itemOnA("hosted", 40, 150);
    program.update({hosted}, chromeDisplayA);
    program.now([&] {
        EXPECT_EQ(program.chrome->shown(StackID("hosted")),
                  (StackBackdropController::Shown{hosted.backdrop, hosted.track, hosted.thumb, 150}));
    });

    // Frame-based chrome whose card lies off every display shows nothing.
    program.now([&] { program.context->chromeHostingRefused = true; });
    // The hosted stack is listed again because an update drops the stacks of its display that it
    // does not name. The other one spans x -900 to -400, wholly left of display A, which starts at
    // 0.
    program.update({hosted, overflowingStackItem("off", chromeDisplayA, Rect{-900, 40, 500, 900}, chromeFrameA)},
                   chromeDisplayA);
    program.now([&] {
        EXPECT_FALSE(program.chrome->entries.at(StackID("off")).backdrop->isVisible());
        // This stack does have an entry, so the empty answer comes from its card not being
        // visible, unlike the unknown id at the top.
        EXPECT_FALSE(program.chrome->shown(StackID("off")));
        EXPECT_TRUE(program.chrome->shown(StackID("hosted"))) << "the hosted card keeps hosting";
    });
}

TEST(StackChromeController, CardWindowsChromeWindowsAndScrollRequests) {
    ChromeProgram program;
    std::vector<std::string> requests;
    program.now([&] {
        EXPECT_FALSE(program.chrome->cardWindow(StackID("s")));
        const auto record = [&](const char* kind) {
            // kind is captured by value because the returned function outlives the call to record.
            // requests can be a reference, as it belongs to the test itself.
            return [&requests, kind](const StackID& id, const std::string& display, double value) {
                requests.push_back(std::string(kind) + " " + id.raw + " " + display + " " + std::to_string(int(value)));
            };
        };
        program.chrome->onScrollTo = record("to");
        program.chrome->onScrollBy = record("by");
    });
    program.update({ChromeProgram::itemOnA("s", 40)}, chromeDisplayA);
    const auto entry = program.entry("s");
    program.now([&] {
        EXPECT_EQ(program.chrome->cardWindow(StackID("s")), entry.backdrop->windowNumber());
        EXPECT_EQ(program.chrome->chromeWindowNumbers(),
                  (std::set<WindowNumber>{entry.backdrop->windowNumber(), entry.scrollbar->windowNumber()}));
    });
    // Keeps the view alive past the removal below, so its callbacks can still be called once the
    // chrome is gone.
    const std::shared_ptr<ScrollbarView> view = std::get<std::shared_ptr<ScrollbarView>>(entry.scrollbar->content());
    program.now([&] {
        // The view passes only a number; the controller adds the stack's id and display before the
        // request goes out.
        view->onScrollTo(42);
        view->onScrollBy(-16);
    });
    EXPECT_EQ(requests, (std::vector<std::string>{"to s CHROME-A 42", "by s CHROME-A -16"}));

    program.now([&] {
        program.chrome->remove(StackID("s"));
        view->onScrollTo(7);
    });
    EXPECT_EQ(requests.size(), 2u) << "a request after the stack's chrome went is dropped";
    program.now([&] { EXPECT_TRUE(program.chrome->chromeWindowNumbers().empty()); });
}

TEST(StackChromeController, RemovalTakesThePanelsOutOfTheGlide) {
    ChromeProgram program;
    program.update({ChromeProgram::itemOnA("s", 40)}, chromeDisplayA);
    const auto entry = program.entry("s");
    // Both numbers are read before the removal, since the rider state and the log lines checked
    // afterwards are keyed by them.
    const WindowNumber card = entry.backdrop->windowNumber();
    const WindowNumber bar = entry.scrollbar->windowNumber();
    HostGlide& glide = program.context->hostGlide();
    program.now([&] {
        auto state = glide.locked();
        for (WindowNumber window : {card, bar}) {
            // Planted so that the removal has something to clear: an origin, a failure mark and an
            // epoch of 4.
            state->riderOrigins[window] = Point{1, 2};
            state->failedRiders.insert(window);
            state->riderEpochs[window] = 4;
        }
    });
    program.now([&] { program.chrome->remove(StackID("s")); });
    program.now([&] {
        auto state = glide.locked();
        for (WindowNumber window : {card, bar}) {
            EXPECT_FALSE(state->riderOrigins.count(window));
            EXPECT_FALSE(state->failedRiders.count(window));
            // The epoch is raised from 4 to 5 and not erased. Had it been erased, the [] access
            // would insert 0 and the comparison would fail.
            EXPECT_EQ(state->riderEpochs[window], 5) << "released as a rider";
        }
    });
    EXPECT_EQ(program.openPanels(), 0u);
    EXPECT_TRUE(program.chromeContainers().empty());
    EXPECT_TRUE(program.logged("stacks: chrome destroy backdrop wid=" + std::to_string(card)));
    EXPECT_TRUE(program.logged("stacks: chrome destroy scrollbar wid=" + std::to_string(bar)));
}

TEST(StackChromeController, RemoveAllRestoresTheProbeHostsAndEmptiesEverything) {
    ChromeProgram program;
    std::vector<std::vector<StackScrollZone>> published;
    program.now([&] { program.chrome->onZonesChanged = [&](const auto& zones) { published.push_back(zones); }; });
    program.update({ChromeProgram::itemOnA("s", 40)}, chromeDisplayA);

    SpaceId probe = 0;
    WindowNumber window = 0;
    program.now([&] {
        // A failed creation becomes 0, which is tested outside: an ASSERT in here would leave only
        // the lambda and let the test go on.
        probe = program.context->spaceMover().createTileHostSpace("probe", chromeFrameA).value_or(0);
        Panels& panels = program.host->panels();
        const PanelId id = panels.create(PanelOptions{"probe", Rect{100, 100, 50, 50}});
        panels.orderFront(id);
        window = panels.windowNumber(id);
    });
    ASSERT_NE(probe, 0u);
    // Puts the window into the probe space so that the restore has something to undo. The
    // membership=[1] in the log line then shows it back on Desktop 1.
    ASSERT_TRUE(program.world.addWindowToSpace(window, probe, false));
    program.now([&] {
        program.chrome->probeHosts = {StackBackdropController::ProbeHost{probe, window, "backdrop", false, std::nullopt}};
        // Neither f nor r has an entry, so removing the entries one by one would leave them
        // behind; removeAll has to empty both maps itself.
        program.chrome->following[StackID("f")] = {};
        program.chrome->riding[StackID("r")] = 3;
        program.chrome->removeAll();
    });
    EXPECT_TRUE(program.logged("stacks: host-probe restore backdrop wid=" + std::to_string(window) +
                               " space=" + std::to_string(probe) +
                               " home=0 restored=true destroyed=true membership=[1]"));
    program.now([&] {
        EXPECT_TRUE(program.chrome->probeHosts.empty());
        EXPECT_TRUE(program.chrome->entries.empty());
        EXPECT_TRUE(program.chrome->following.empty());
        EXPECT_TRUE(program.chrome->riding.empty());
        EXPECT_TRUE(program.chrome->zones.empty());
    });
    ASSERT_FALSE(published.empty());
    // The last publication must be the empty list, or a listener would keep the zones of stacks
    // that are gone.
    EXPECT_TRUE(published.back().empty());
    // The world may still be taking the container down, so one marked as destroying passes as well
    // as one already gone.
    EXPECT_FALSE(program.world.state().containers.count(probe) &&
                 !program.world.state().containers.at(probe).destroying);
}

}  // namespace
}  // namespace kestrune
