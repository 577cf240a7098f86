/*
 * Checks how a stack's chrome moves along while its windows glide to another place. The riders
 * call takes the glides by space and sorts the stacks: one that can be carried is returned as
 * riders and noted in riding, while one that cannot is noted in following and placed frame by
 * frame. The followerTick calls then read the shared glide state, move the followers, and end
 * rides and follows once the glide is over. Items must carry a glide space and be placed by an
 * update before riders is asked for.
 */
#include "tests/Kestrune/StackChrome/StackChromeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"

namespace kestrune {
namespace {

constexpr SpaceId glideSpace = 9001;
// The glide runs 200 points to the left, so an offset of -100 is its half-way point.
const HostGlide::Span glideSpan{Point{0, 0}, Point{-200, 0}};

// Works on its own copy of the item and marks it as belonging to the glide; the span handed to
// riders is filed under the same space.
StackBackdropItem gliding(StackBackdropItem item) {
    item.glideSpace = glideSpace;
    return item;
}

// This is more than a reading: the call starts the rides, and a second call ends the first ones
// and begins again with new epochs.
StackBackdropController::Riders ridersNow(ChromeProgram& p) {
    return p.ask([&] { return p.chrome->riders({{glideSpace, glideSpan}}); });
}

std::vector<std::string> labels(const std::vector<HostGlide::Rider>& riders) {
    std::vector<std::string> out;
    for (const auto& rider : riders) out.push_back(rider.label);
    return out;
}

TEST(ChromeRiding, AHostedStackRidesWithItsCardFirstAndItsBarClippedToItsGutter) {
    ChromeProgram p;
    const StackBackdropItem item = gliding(ChromeProgram::itemOnA("s", 40));
    StackBackdropItem bare = gliding(ChromeProgram::itemOnA("t", 800));
    // Without a track and a thumb the stack has no scrollbar, so it adds a single rider.
    bare.track.reset();
    bare.thumb.reset();
    p.update({item, bare}, chromeDisplayA);
    const auto entry = p.entry("s");
    ASSERT_TRUE(entry.card && entry.bar);

    const auto riders = ridersNow(p);
    ASSERT_EQ(riders.size(), 1u);
    const auto& list = riders.at(glideSpace);
    ASSERT_EQ(labels(list), (std::vector<std::string>{"backdrop", "scrollbar", "backdrop"})) << "s: two, t: one";
    const HostGlide::Rider& card = list[0];
    EXPECT_EQ(card.window, entry.backdrop->windowNumber());
    EXPECT_EQ(card.space, entry.card->space);
    EXPECT_EQ(card.home, entry.card->home.origin);
    // Origin and target are the same because the card's item has not moved; the motion comes from
    // the span in at and to.
    EXPECT_EQ(card.origin, item.backdrop.origin);
    EXPECT_EQ(card.target, item.backdrop.origin);
    EXPECT_EQ(card.at, glideSpan.from);
    EXPECT_EQ(card.to, glideSpan.to);
    EXPECT_FALSE(card.clipSize);
    // An unclipped rider carries practically endless bounds instead of an absent value.
    EXPECT_GT(card.clipBounds.width(), 1e300) << "nothing clips the card";
    const HostGlide::Rider& bar = list[1];
    EXPECT_EQ(bar.space, entry.bar->space);
    // The bar is cut to the size of its gutter and also kept within the item's bounds, so it
    // cannot show outside the stack while moving.
    EXPECT_EQ(bar.clipSize, item.gutter.size);
    EXPECT_EQ(bar.clipBounds, item.bounds);
    EXPECT_EQ(bar.target, item.gutter.origin) << "the card keeps its place: the gutter at rest";
    EXPECT_EQ(p.ask([&] { return p.chrome->riding; }),
              (std::map<StackID, SpaceId>{{StackID("s"), glideSpace}, {StackID("t"), glideSpace}}));
    // The follower has to be running once a ride begins, since its tick is what later notices the
    // landing.
    EXPECT_TRUE(p.ask([&] { return p.chrome->follower && !p.chrome->follower->isPaused(); }));
}

TEST(ChromeRiding, ARetargetedGlideEndsTheOldRideWithItsRidersReleasedFirst) {
    ChromeProgram p;
    p.update({gliding(ChromeProgram::itemOnA("s", 40))}, chromeDisplayA);
    const auto first = ridersNow(p).at(glideSpace);
    const WindowNumber card = first[0].window;
    const auto again = ridersNow(p).at(glideSpace);
    // One release ending the old ride, one for the new rider's epoch.
    EXPECT_EQ(again[0].epoch, first[0].epoch + 2);
    EXPECT_EQ(again[1].epoch, first[1].epoch + 2);
    // The glide state holds the newest epoch for the window, so a rider left over from the first
    // call no longer matches it.
    EXPECT_EQ(p.ask([&] { return p.context->hostGlide().locked()->riderEpochs.at(card); }), again[0].epoch);
}

TEST(ChromeRiding, AFrameBasedCardRidesOnItsOwnDisplayAndFollowsAcrossAnother) {
    // The trace variable is set in the two tests here that look for an "op=" line in the log.
    ChromeProgram p(std::map<std::string, std::string>{{"KESTRUNE_STACK_TRACE", "1"}});
    p.now([&] { p.context->chromeHostingRefused = true; });
    // Cut by the left edge of A: it rides at its full size.
    const StackBackdropItem left = gliding(ChromeProgram::itemOnA("l", -200));
    // Reaching past A's right edge into B: it follows.
    const StackBackdropItem right = gliding(ChromeProgram::itemOnA("r", 1300));
    p.update({left, right}, chromeDisplayA);

    const auto riders = ridersNow(p);
    ASSERT_EQ(labels(riders.at(glideSpace)), (std::vector<std::string>{"backdrop", "scrollbar"}));
    const HostGlide::Rider& card = riders.at(glideSpace)[0];
    // A card without a container has no space to move, so the rider names just its window.
    EXPECT_FALSE(card.space);
    EXPECT_EQ(card.origin, left.backdrop.origin);
    // Riding at full size matters because a frame cut at the display's edge would leave part of
    // the card missing as it glides into view.
    EXPECT_EQ(p.entry("l").backdrop->frame(), left.backdrop) << "not cut to the bounds";
    EXPECT_TRUE(p.logged("op=panel-unclip"));
    EXPECT_EQ(riders.at(glideSpace)[1].target, left.gutter.origin);

    const auto following = p.ask([&] { return p.chrome->following; });
    ASSERT_EQ(following.count(StackID("r")), 1u);
    // The two points are where the card stands at the start and at the end of the glide. They are
    // equal here, so following keeps the card in place.
    EXPECT_EQ(following.at(StackID("r")),
              (StackBackdropController::Following{glideSpace, glideSpan, right.backdrop.origin, right.backdrop.origin}));
    EXPECT_FALSE(p.ask([&] { return p.chrome->riding.count(StackID("r")) > 0; }));
}

TEST(ChromeRiding, ARefusedScrollbarPlacementLetsTheCardRideAloneAndHidesTheBar) {
    ChromeProgram p;
    p.update({gliding(ChromeProgram::itemOnA("s", 40))}, chromeDisplayA);
    // Armed after the update, so the single failure falls on the placement for the ride and not on
    // the bar's first placement.
    p.addFault(axFault("bridge.newRegion", {}, "null", 1));
    const auto riders = ridersNow(p);
    EXPECT_EQ(labels(riders.at(glideSpace)), std::vector<std::string>{"backdrop"});
    EXPECT_TRUE(p.logged("stacks: scrollbar ride placement refused sid=s"));
    const auto entry = p.entry("s");
    // The entry and the real container must agree, or a later update would take a hidden bar for a
    // visible one.
    EXPECT_FALSE(entry.bar->shown);
    EXPECT_FALSE(p.container(entry.bar->space).shown);
}

TEST(ChromeRiding, TheNextFrameAfterTheLandingEndsRidesAndFollowsAndRestsTheChrome) {
    ChromeProgram p(std::map<std::string, std::string>{{"KESTRUNE_STACK_TRACE", "1"}});
    StackBackdropItem item = gliding(ChromeProgram::itemOnA("s", 40));
    p.update({item}, chromeDisplayA);
    // The zoom overview's ride target: a taller card re-homes for the ride.
    StackBackdropItem taller = item;
    taller.backdrop.size.height += 40;
    p.now([&] { p.chrome->entries.at(StackID("s")).rideTarget = taller; });
    const auto riders = ridersNow(p);
    EXPECT_TRUE(p.logged("op=panel-retarget"));
    const WindowNumber card = riders.at(glideSpace)[0].window;
    // The card's place after the full glide, 200 points left of its item.
    const Point landed{item.backdrop.minX() - 200, item.backdrop.minY()};
    p.now([&] {
        // Stands in for the glide's own bookkeeping by recording where the ride left the card. The
        // tick reads it to settle the window before placing it at rest.
        p.context->hostGlide().locked()->riderOrigins[card] = landed;
        // The glide state is given no move for space 4242, so this follow counts as landed at the
        // next tick.
        p.chrome->following[StackID("f")] = {4242, glideSpan, Point{}, Point{}};
    });
    p.now([&] { p.chrome->followerTick(); });
    EXPECT_TRUE(p.ask([&] { return p.chrome->riding.empty() && p.chrome->following.empty(); }));
    EXPECT_TRUE(p.ask([&] { return p.chrome->follower->isPaused(); }));
    const auto entry = p.entry("s");
    // Settled where the ride left it, then placed at rest at its item.
    EXPECT_EQ(Point(entry.card->home.minX() + entry.card->translation.x, entry.card->home.minY() + entry.card->translation.y),
              item.backdrop.origin);
    EXPECT_EQ(p.ask([&] { return p.context->hostGlide().riderOrigin(card); }), std::nullopt);
    EXPECT_EQ(p.ask([&] { return p.chrome->zones.size(); }), 1u);
}

TEST(ChromeRiding, AFollowedStackIsPlacedAlongItsGlideAndAtRestOnceItLanded) {
    ChromeProgram p;
    p.now([&] { p.context->chromeHostingRefused = true; });
    const StackBackdropItem item = gliding(ChromeProgram::itemOnA("s", 400));
    p.update({item}, chromeDisplayA);
    p.now([&] {
        // The follow starts 100 points right of the resting place and ends on it.
        p.chrome->following[StackID("s")] = {glideSpace, glideSpan, Point{item.backdrop.minX() + 100, item.backdrop.minY()},
                                             item.backdrop.origin};
        // The glide state stays locked until this lambda ends, so the tick runs in a call of its
        // own.
        auto state = p.context->hostGlide().locked();
        state->moves[glideSpace] = HostGlide::Move{glideSpan.from, glideSpan.to};
        // -100 of -200 is half the glide, so half of the 100 points is left and the card stands at
        // minX + 50.
        state->current[glideSpace] = Point{-100, 0};
    });
    p.now([&] { p.chrome->followerTick(); });
    EXPECT_EQ(p.entry("s").backdrop->frame().minX(), item.backdrop.minX() + 50) << "half-way along the glide";
    // Removing the move is what marks the landing. The current offset still says -100, yet the
    // card goes to its resting frame, so a leftover offset must not be used.
    p.now([&] { p.context->hostGlide().locked()->moves.clear(); });
    p.now([&] { p.chrome->followerTick(); });
    EXPECT_EQ(p.entry("s").backdrop->frame(), item.backdrop);
    EXPECT_TRUE(p.ask([&] { return p.chrome->following.empty(); }));
}

}  // namespace
}  // namespace kestrune
