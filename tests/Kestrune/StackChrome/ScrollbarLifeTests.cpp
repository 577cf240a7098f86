/*
 * Drives a stack's scrollbar through simulated time and reads back the opacity and slot width it
 * presents. Calls on the view run on the main lane through now and ask; world.advance then lets
 * delays and fades pass, so the alphas expected depend on the time since the last wake. The cases
 * together fix a rest state of 0.65 in an 8pt slot, a held state of 1.0 in a 12pt slot, a rise of
 * 0.1 s, a delay of 0.3 s and a fade of 1 s. The last case sends pointer events to the panel
 * instead of calling the view.
 */
#include "tests/Kestrune/StackChrome/StackChromeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"

namespace kestrune {
namespace {

/// One overflowing stack "s" on display A with its scrollbar shown at rest.
struct BarProgram : ChromeProgram {
    BarProgram() {
        update({itemOnA("s", 40)}, chromeDisplayA);
        world.advance(0.01);
        // entry() returns a copy, so the panel pointer is kept here and the tests go on watching
        // the same bar.
        barPanel = entry("s").scrollbar;
    }
    std::shared_ptr<StackChromePanel> bar() { return barPanel; }
    ScrollbarView& view() { return *barPanel->scrollbarView(); }
    // Reads the opacity as shown at this instant, which lies between 0.65 and 1.0 while a rise or
    // fade runs.
    double alpha() {
        return ask([&] { return barPanel->presentedAlpha(); });
    }
    std::shared_ptr<StackChromePanel> barPanel;
};

// With the wake at 0 s, the rise takes 0.1 s, so 0.05 s gives 0.65 + 0.35 / 2 = 0.825. The fade
// starts at 0.3 s and lasts 1 s: the check at 0.8 s finds 0.825 again and the one at 1.4 s finds
// rest.
TEST(ScrollbarLife, AWakeComesUpInATenthAndFadesToRestAfterItsDelay) {
    BarProgram p;
    EXPECT_DOUBLE_EQ(p.alpha(), 0.65);
    p.now([&] { p.view().wake(false, false); });
    p.world.advance(0.05);
    EXPECT_NEAR(p.alpha(), 0.825, 1e-9) << "half-way up";
    p.world.advance(0.2);
    EXPECT_DOUBLE_EQ(p.alpha(), 1.0);
    p.world.advance(0.05 + 0.5);
    EXPECT_NEAR(p.alpha(), 0.825, 1e-9) << "half-way through the fade";
    p.world.advance(0.6);
    EXPECT_DOUBLE_EQ(p.alpha(), 0.65);
}

TEST(ScrollbarLife, OnlyTheLastOfTwoCloseWakesFades) {
    BarProgram p;
    p.now([&] { p.view().wake(false, false); });
    p.world.advance(0.2);
    p.now([&] { p.view().wake(false, false); });
    p.world.advance(0.2);
    EXPECT_DOUBLE_EQ(p.alpha(), 1.0) << "the first wake's check lapsed";
    p.world.advance(0.1 + 1.0);
    EXPECT_DOUBLE_EQ(p.alpha(), 0.65);
}

TEST(ScrollbarLife, HoveringHoldsItWideAndLeavingFadesIt) {
    BarProgram p;
    p.now([&] { p.view().mouseEntered(); });
    // Three seconds is well beyond the delay plus the fade, so it is the hover that keeps the bar
    // up.
    p.world.advance(3);
    EXPECT_DOUBLE_EQ(p.alpha(), 1.0);
    EXPECT_EQ(p.ask([&] { return p.view().hookDescription("s", p.view().uptime()); }), "s(slot=12pt alpha=1.00)");
    p.now([&] { p.view().mouseExited(); });
    // The delay counts from the exit, not from the entry: 0.3 s of waiting, then half of the fade.
    p.world.advance(0.3 + 0.5);
    EXPECT_NEAR(p.alpha(), 0.825, 1e-9);
    p.world.advance(0.6);
    EXPECT_EQ(p.ask([&] { return p.view().hookDescription("s", p.view().uptime()); }), "s(slot=8pt alpha=0.65)");
}

TEST(ScrollbarLife, AnAnnouncementHoldsItWideForItsTimeAndAFrozenViewNeverChanges) {
    BarProgram p;
    // An announcing wake skips the rise and keeps the slot wide for about 1.2 s: still wide at 1.1
    // s, no longer at 1.3 s, and at rest by 2.4 s.
    p.now([&] { p.view().wake(true, false); });
    EXPECT_DOUBLE_EQ(p.alpha(), 1.0) << "at once";
    p.world.advance(1.1);
    EXPECT_TRUE(p.ask([&] { return p.view().isWide(p.view().uptime()); }));
    EXPECT_DOUBLE_EQ(p.alpha(), 1.0);
    p.world.advance(0.2);
    EXPECT_FALSE(p.ask([&] { return p.view().isWide(p.view().uptime()); }));
    p.world.advance(1.1);
    EXPECT_DOUBLE_EQ(p.alpha(), 0.65);

    p.now([&] { p.view().wake(false, false); });
    p.world.advance(0.05);
    // The freeze comes while the bar is still rising. The alpha read right after it is the
    // reference that a wake, an announcement and a forced drag must leave unchanged.
    p.now([&] { p.view().freeze(); });
    const double frozen = p.alpha();
    p.now([&] {
        p.view().wake(true, true);
        p.view().announce();
        p.view().forceDrag(true);
    });
    p.world.advance(3);
    EXPECT_DOUBLE_EQ(p.alpha(), frozen);
}

TEST(ScrollbarLife, TheHooksForceEveryShownScrollbarAndLogTheirLine) {
    ChromeProgram p;
    p.now([&] { p.chrome->scrollbarDump("drag=on"); });
    EXPECT_TRUE(p.logged("stacks: scrollbar hook drag=on stacks=[] — no scrollbar shown (no stack overflows on screen)"));

    // The items go in as b, a, but the hook's line lists a before b.
    p.update({ChromeProgram::itemOnA("b", 40), ChromeProgram::itemOnA("a", 800)}, chromeDisplayA);
    p.now([&] {
        for (const auto& [id, view] : p.chrome->visibleScrollbars()) view->forceDrag(true);
        p.chrome->scrollbarDump("drag=on");
    });
    EXPECT_TRUE(p.logged("stacks: scrollbar hook drag=on stacks=[a(slot=12pt alpha=1.00) b(slot=12pt alpha=1.00)]"));
    p.world.advance(2);
    const auto a = p.entry("a").scrollbar;
    const auto b = p.entry("b").scrollbar;
    EXPECT_DOUBLE_EQ(p.ask([&] { return a->presentedAlpha(); }), 1.0) << "forced, it does not fade";

    // The force has to be lifted first, as a forced bar does not fade. The announcement then holds
    // the bars for 1.2 s and the fade ends 0.1 s before the last check.
    p.now([&] {
        for (const auto& [id, view] : p.chrome->visibleScrollbars()) view->forceDrag(false);
        for (const auto& [id, view] : p.chrome->visibleScrollbars()) view->announce();
        p.chrome->scrollbarDump("announce");
    });
    EXPECT_TRUE(p.logged("stacks: scrollbar hook announce stacks=[a(slot=12pt alpha=1.00) b(slot=12pt alpha=1.00)]"));
    p.world.advance(1.2 + 1.1);
    EXPECT_DOUBLE_EQ(p.ask([&] { return b->presentedAlpha(); }), 0.65);
}

TEST(ScrollbarLife, TheViewsDrawIntoTheirPanelsAndAnAppearanceChangeRedraws) {
    BarProgram p;
    ASSERT_TRUE(p.panel(p.entry("s").backdrop->windowNumber()).content) << "the card reached the simulated Mac";
    ASSERT_TRUE(p.panel(p.bar()->windowNumber()).content);
    const auto card = p.entry("s").backdrop;
    // The generation goes up when the content is drawn anew, so a higher number proves a redraw
    // without comparing pictures.
    const auto before = p.ask([&] { return card->contentHost()->generation(); });
    p.world.setDarkTheme(true);
    p.world.advance(0.05);
    const auto after = p.ask([&] { return card->contentHost()->generation(); });
    EXPECT_GT(after, before) << "the light rims gave way to the dark one";
    const auto body = p.ask([&] { return *card->contentBody(); });
    EXPECT_EQ(body.children.back().children.size(), 1u) << "one rim in dark";
}

// What the user does over the bar's panel reaches its view on the panel's own
// event channel: entering holds it wide, a press under the thumb pages, a thumb
// drag scrolls to, a wheel line scrolls by 16, leaving lets it go; a press that
// came without its window-server event does nothing.
TEST(ScrollbarLife, ThePointerOverItsPanelScrollsTheStack) {
    BarProgram p;
    std::vector<std::pair<std::string, double>> requests;
    p.now([&] {
        // The handlers only record and never hand a new offset back to the chrome. The item
        // therefore stays at offset 0, which is why the drag below is computed from 0 although the
        // click has asked for 300.
        p.chrome->onScrollTo = [&](const StackID&, const std::string&, double value) { requests.emplace_back("to", value); };
        p.chrome->onScrollBy = [&](const StackID&, const std::string&, double value) { requests.emplace_back("by", value); };
    });
    const StackBackdropItem item = p.ask([&] { return *p.view().item; });
    const Rect thumb = *item.thumb;
    const double x = item.track->maxX() - 3;
    const auto settle = [&] { p.world.advance(0.5); };  // a user's move or drag takes frames

    p.world.userMove({x, thumb.midY()});
    settle();
    EXPECT_TRUE(p.ask([&] { return p.view().hovering; }));
    EXPECT_DOUBLE_EQ(p.alpha(), 1.0);

    p.world.click({x, thumb.maxY() + 20}, false, 0, 1);
    settle();
    EXPECT_EQ(requests, (std::vector<std::pair<std::string, double>>{{"to", 300}})) << "the next child's top";
    requests.clear();

    p.world.drag({x, thumb.midY()}, {x, thumb.midY() + 30}, 0);
    settle();
    // A drag may send several requests on its way, so only the last one, for the full 30 points,
    // is compared.
    ASSERT_FALSE(requests.empty());
    const double dragged =
        StackScrollbar::dragOffset(0, 30, *item.track, thumb.height(), item.content, item.viewport);
    EXPECT_EQ(requests.back().first, "to");
    EXPECT_DOUBLE_EQ(requests.back().second, dragged);
    EXPECT_FALSE(p.ask([&] { return p.view().drag.has_value(); }));
    requests.clear();

    p.world.scroll(1, 0, false);
    settle();
    EXPECT_EQ(requests, (std::vector<std::pair<std::string, double>>{{"by", -16}}));
    requests.clear();

    // The fault drops the window-server event from here on, so this step has to follow the click
    // and the drag that need it.
    ASSERT_TRUE(p.world.faults().add(
        {"panel.cgEvent", {}, sim::FaultEffect::of(sim::FaultEffectKind::drop), std::nullopt, 0, {}}, 0));
    p.world.click({x, thumb.maxY() + 20}, false, 0, 1);
    settle();
    EXPECT_TRUE(requests.empty()) << "a press without its window-server event";

    p.world.userMove({x - 300, thumb.midY()});
    settle();
    EXPECT_FALSE(p.ask([&] { return p.view().hovering; }));
}

}  // namespace
}  // namespace kestrune
