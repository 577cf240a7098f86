/*
 * Tests how the chrome compares what should be on screen with what the window list reports, and
 * what it does about a difference. An Observed record holds the expected and the seen state of one
 * stack and derives a problem from them; observe logs such records and heal rebuilds the stacks
 * that have a problem. heal gives a list of the problems it repaired, an empty list when nothing
 * is wrong, or no value while chrome is moving or unreadable. The tests cause differences with
 * window-list faults or by editing an entry in place.
 */
#include "tests/Kestrune/StackChrome/StackChromeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/StackChrome/StackTrace.hpp"

namespace kestrune {
namespace {

using Observed = StackBackdropController::Observed;

TEST(ChromeHealth, EachDisagreementHasItsProblem) {
    const Rect expected{100, 50, 400, 800};
    // The optional flags tell three states apart: set, clear and not reported. An unreported card
    // flag makes the stack unreadable, whereas an unreported bar flag counts as no bar, which is a
    // problem only with overflow.
    struct Case {
        const char* shows;
        std::optional<Rect> expected;
        std::optional<bool> card;
        std::optional<Rect> drawn;
        std::optional<bool> bar;
        bool overflow;
        std::optional<std::string> problem;
    };
    const std::optional<std::string> none;
    // The tolerance is 2.0 points per edge, limit included. In the first two rows only the left
    // edge is off, since 102 + 398 and 102.1 + 397.9 both end at 500, like the expected 100 + 400.
    // In the last row there is no expected frame, so even a bar without overflow raises no
    // problem.
    const Case cases[] = {
        {"drawn 2.0 off on one edge", expected, true, Rect{102, 50, 398, 800}, true, true, none},
        {"drawn 2.1 off", expected, true, Rect{102.1, 50, 397.9, 800}, true, true, "card-misplaced"},
        {"card not on screen", expected, false, expected, true, true, "card-missing"},
        {"card flag not reported", expected, std::nullopt, expected, true, true, "unreadable"},
        {"drawn not readable", expected, true, std::nullopt, true, true, "unreadable"},
        {"overflow without a bar", expected, true, expected, false, true, "bar-missing"},
        {"overflow, bar flag not reported", expected, true, expected, std::nullopt, true, "bar-missing"},
        {"a bar without overflow", expected, true, expected, true, false, "bar-extra"},
        {"no bar, no overflow", expected, true, expected, false, false, none},
        {"bar flag not reported, no overflow", expected, true, expected, std::nullopt, false, none},
        {"nothing expected", std::nullopt, false, std::nullopt, true, false, none},
    };
    for (const Case& c : cases) {
        const Observed seen{StackID("s"), c.expected, c.card, c.drawn, c.bar, c.overflow};
        EXPECT_EQ(seen.problem(), c.problem) << c.shows;
    }
    // Two things are wrong here: the unknown bar alone would give bar-missing, but the card's
    // problem comes first and is the only one written.
    EXPECT_EQ((Observed{StackID("s"), expected, true, Rect{102.1, 50, 397.9, 800}, std::nullopt, true}).line(),
              "stacks: chrome observe sid=s expected=100.0,50.0,400.0,800.0 card=onscreen drawn=102.1,50.0,397.9,800.0 "
              "bar=unknown overflow=1 problem=card-misplaced");
    // A clear card flag is written as missing, a clear bar flag as hidden and an absent rectangle
    // as none.
    EXPECT_EQ((Observed{StackID("t"), std::nullopt, false, std::nullopt, false, false}).line(),
              "stacks: chrome observe sid=t expected=none card=missing drawn=none bar=hidden overflow=0 problem=none");
}

TEST(ChromeHealth, WithoutEntriesObservingHealingAndStatusSayNothingIsThere) {
    ChromeProgram p;
    p.now([&] {
        p.chrome->observe(0);
        p.chrome->chromeStatus();
    });
    EXPECT_TRUE(p.logged("stacks: chrome observed n=0"));
    EXPECT_FALSE(p.logged("stacks: chrome status"));
    // The list is empty but present: without entries the check is complete and found nothing. An
    // absent value would not compare equal.
    EXPECT_EQ(p.ask([&] { return p.chrome->heal("audit"); }), std::vector<std::string>{});
}

TEST(ChromeHealth, HealthyHostedChromeIsObservedInPlaceAndItsStatusWritten) {
    ChromeProgram p;
    // The column runs from x -200 to 300, so part of it hangs off the left of display A. Expected
    // and drawn are both cut to the display, or a stack at the edge would read as misplaced.
    const StackBackdropItem item = ChromeProgram::itemOnA("s", -200);
    p.update({item}, chromeDisplayA);
    const auto seen = p.ask([&] { return p.chrome->observations(); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].drawn, item.backdrop.intersection(chromeFrameA));
    EXPECT_EQ(seen[0].line(), "stacks: chrome observe sid=s expected=" + formatRect(item.backdrop.intersection(chromeFrameA)) +
                                  " card=onscreen drawn=" + formatRect(item.backdrop.intersection(chromeFrameA)) +
                                  " bar=onscreen overflow=1 problem=none");

    p.now([&] { p.chrome->chromeStatus(); });
    const auto entry = p.entry("s");
    char translation[64];
    std::snprintf(translation, sizeof translation, "%.1f,0.0", entry.card->translation.x);
    EXPECT_LT(entry.card->translation.x, 0);
    EXPECT_TRUE(p.logged("stacks: chrome status sid=s backdrop wid=" + std::to_string(entry.backdrop->windowNumber()) +
                         " space=" + std::to_string(entry.card->space) + " level=0 membership=[" +
                         std::to_string(entry.card->space) + "] shown=true home=" + formatRect(entry.card->home) +
                         " translation=" + translation));
    EXPECT_TRUE(p.logged("stacks: chrome status sid=s scrollbar wid=" + std::to_string(entry.scrollbar->windowNumber())));
    EXPECT_TRUE(p.logged("stacks: chrome status sid=s child container space=0 level=nil"));
}

TEST(ChromeHealth, HealingRebuildsOnceForEveryProblemAndNamesThem) {
    ChromeProgram p;
    p.update({ChromeProgram::itemOnA("a", 40), ChromeProgram::itemOnA("b", 800)}, chromeDisplayA);
    const WindowNumber cardA = p.entry("a").backdrop->windowNumber();
    // A missing on-screen key reads as not on screen, hence card-missing. The fault is bound to
    // the old window number and no longer matches once the card has a new panel, so the second
    // heal finds nothing.
    p.addFault(axFault("graphics.windowListEntry", {{"window", std::to_string(cardA)}, {"key", "kCGWindowIsOnscreen"}},
                       "missing"));
    // b's stack no longer overflows, while its bar still shows.
    p.now([&] {
        // Edited through a reference, as entry() would hand out a copy. Without track and thumb
        // the stack counts as not overflowing.
        auto& b = p.chrome->entries.at(StackID("b")).item;
        b.track.reset();
        b.thumb.reset();
    });
    EXPECT_EQ(p.ask([&] { return p.chrome->heal("audit"); }),
              (std::vector<std::string>{"a:card-missing", "b:bar-extra"}));
    EXPECT_TRUE(p.logged("stacks: chrome healed trigger=audit was=[a:card-missing,b:bar-extra]"));
    EXPECT_EQ(p.loggedCount("stacks: backdrop remove sid=a"), 1u);
    EXPECT_EQ(p.loggedCount("stacks: backdrop remove sid=b"), 1u);
    EXPECT_NE(p.entry("a").backdrop->windowNumber(), cardA) << "a new card panel";
    p.world.advance(0.01);
    EXPECT_EQ(p.ask([&] { return p.chrome->heal("audit"); }), std::vector<std::string>{}) << "healed";
}

TEST(ChromeHealth, MovingOrUnreadableChromeIsUndecidedAndObservedLater) {
    ChromeProgram p;
    p.update({ChromeProgram::itemOnA("s", 40)}, chromeDisplayA);
    p.now([&] { p.context->hostGlide().setActive(true); });
    // While a glide is active heal gives no answer, so a card that is merely on its way is not
    // rebuilt.
    EXPECT_EQ(p.ask([&] { return p.chrome->heal("audit"); }), std::nullopt);
    // With 0 as its argument, observe writes its lines at once even during a move and marks them
    // moving=1.
    p.now([&] { p.chrome->observe(0); });
    EXPECT_TRUE(p.logged("problem=none moving=1"));
    EXPECT_TRUE(p.logged("stacks: chrome observed n=1"));

    // With 3, observe puts its lines off while chrome moves: nothing new after 0.06 s, then one
    // more observation once the glide is over. That one is made at rest, so the count of moving=1
    // stays at 1.
    p.now([&] { p.chrome->observe(3); });
    p.world.advance(0.06);
    EXPECT_EQ(p.loggedCount("stacks: chrome observed n=1"), 1u) << "still moving: retried";
    p.now([&] { p.context->hostGlide().setActive(false); });
    p.world.advance(0.06);
    EXPECT_EQ(p.loggedCount("stacks: chrome observed n=1"), 2u);
    EXPECT_EQ(p.loggedCount("moving=1"), 1u);

    const WindowNumber card = p.entry("s").backdrop->windowNumber();
    // This time the window number is missing, not the on-screen key, so the card's state is
    // unknown instead of off screen, and heal must not rebuild on it.
    p.addFault(axFault("graphics.windowListEntry", {{"window", std::to_string(card)}, {"key", "kCGWindowNumber"}},
                       "missing"));
    EXPECT_EQ(p.ask([&] { return p.chrome->heal("audit"); }), std::nullopt) << "the card's flag was not reported";
    EXPECT_FALSE(p.logged("stacks: chrome healed"));
}

}  // namespace
}  // namespace kestrune
