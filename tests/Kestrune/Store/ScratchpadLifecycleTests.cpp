/*
 * Tests the decisions of ScratchpadLifecycle as plain functions of their arguments, with lambdas
 * in place of window and desktop queries. They cover finding leftover hosts, handing their windows
 * back, confirming that each window arrived, and deciding when a member or a container may go.
 * Answers from the system may be unknown, passed as an empty optional, and much of the checking is
 * about keeping unknown apart from no.
 */
#include "Kestrune/Store/ScratchpadLifecycle.hpp"

#include "Kestrune/Store/Labs.hpp"

#include <gtest/gtest.h>

#include <map>

namespace kestrune {
namespace {

// A name is stale if it carries the full scratchpad prefix and is not in the live list. The tile
// name fails the prefix test, as does the one cut off at "scratchpa", while backdrop hosts do
// count. The input order is kept, not sorted.
TEST(ScratchpadLifecycle, StaleHostsAreTheScratchpadNamesNotLiveInOrder) {
    const std::string pad = Labs::scratchpadHostPrefix();
    const std::string tile = "org.kestrune.Kestrune.tile-host.";
    const std::vector<std::string> names{pad + "b", tile + "x", pad + "backdrop.1", pad + "a", pad + "live",
                                         "org.kestrune.Kestrune.tile-host.scratchpa"};
    EXPECT_EQ(ScratchpadLifecycle::staleHosts(names, {pad + "live", tile + "x"}),
              (std::vector<std::string>{pad + "b", pad + "backdrop.1", pad + "a"}));
    EXPECT_TRUE(ScratchpadLifecycle::staleHosts({}, {}).empty());
}

// The failure of b must not stop the loop, or the windows of c would stay stranded. The result is
// true only if every host succeeded, so it is also true for no hosts.
TEST(ScratchpadLifecycle, HandBackAsksEveryHostEvenAfterAFailure) {
    std::vector<std::string> asked;
    const auto returning = [&](const std::string& name) {
        asked.push_back(name);
        return name != "b";
    };
    EXPECT_FALSE(ScratchpadLifecycle::handBackStaleHosts({"a", "b", "c"}, returning));
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(ScratchpadLifecycle::handBackStaleHosts({}, returning));
}

TEST(ScratchpadLifecycle, ADesktopHandBackIsConfirmedOnlyOnTheTargetAndOutOfTheSource) {
    struct Case {
        std::optional<std::vector<SpaceId>> spaces;
        bool confirmed;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, false},
                                           {std::vector<SpaceId>{}, false},
                                           {std::vector<SpaceId>{4}, true},
                                           {std::vector<SpaceId>{4, 90}, false},
                                           {std::vector<SpaceId>{5}, false}}) {
        // The target is 4 and the source 90. Being on both, as in the fourth row, means the move
        // is not finished, and an unreadable list proves nothing.
        EXPECT_EQ(ScratchpadLifecycle::confirmsDesktopHandBack(c.spaces, 4, 90), c.confirmed)
            << (c.spaces ? c.spaces->size() : 99);
    }
}

TEST(ScratchpadLifecycle, StaleHandBacksAreConfirmedOnTheirHomeOrDroppedWhenGone) {
    using Membership = ScratchpadLifecycle::Membership;
    // 1: home reached, out of the source; 2: home reached but still in the
    // source; 3: not home, gone; 4: not home, still there; 5: unreadable, gone;
    // 6: still in the source and gone (not asked).
    const std::map<WindowNumber, Membership> reads{
        {1, {std::vector<SpaceId>{4}, 4}},      {2, {std::vector<SpaceId>{4, 90}, 4}},
        {3, {std::vector<SpaceId>{7}, 4}},      {4, {std::vector<SpaceId>{7}, 4}},
        {5, {std::nullopt, std::nullopt}},      {6, {std::vector<SpaceId>{90}, 4}}};
    // The call edits this set in place: windows that are settled leave it, and those left over are
    // to be tried again. It returns true once the set is empty.
    std::set<WindowNumber> pending{1, 2, 3, 4, 5, 6};
    std::set<WindowNumber> asked, confirmed;
    const bool done = ScratchpadLifecycle::confirmStaleHandBack(
        pending, SpaceId{90}, [&](WindowNumber w) { return reads.at(w); },
        [&](WindowNumber w) {
            // Records which windows are asked about and answers whether each is gone; only window
            // 4 still exists. Windows 1, 2 and 6 must not reach this question, since their
            // desktops already decide the case.
            asked.insert(w);
            return w != 4;
        },
        [&](WindowNumber w) { confirmed.insert(w); });
    EXPECT_FALSE(done);
    EXPECT_EQ(pending, (std::set<WindowNumber>{2, 4, 6}));
    // Windows 3 and 5 leave the set because they are gone, but they are not reported as confirmed.
    EXPECT_EQ(confirmed, std::set<WindowNumber>{1});
    EXPECT_EQ(asked, (std::set<WindowNumber>{3, 4, 5}));
    // Without a known source nothing counts as still in it.
    std::set<WindowNumber> rest{2};
    // Window 2 is on desktops 4 and 90 with home 4. It had to wait while 90 was the source, and is
    // confirmed once no source is given.
    EXPECT_TRUE(ScratchpadLifecycle::confirmStaleHandBack(
        rest, std::nullopt, [&](WindowNumber w) { return reads.at(w); }, [](WindowNumber) { return false; },
        [](WindowNumber) {}));
}

// A drag shows the pill even with hiding on and nothing inside, which leaves a place to drop on. A
// negative count is treated like zero.
TEST(ScratchpadLifecycle, PresentationRules) {
    const struct {
        bool hideWhenEmpty;
        int count;
        bool dragging;
        bool shows;
    } pills[] = {
        {true, 0, true, true},  {true, 0, false, false}, {true, -1, false, false}, {true, 1, false, true},
        {false, 0, false, true}, {false, -1, false, true},
    };
    for (const auto& c : pills)
        EXPECT_EQ(ScratchpadLifecycle::showsMinimapPill(c.hideWhenEmpty, c.count, c.dragging), c.shows)
            << c.hideWhenEmpty << " " << c.count << " " << c.dragging;

    EXPECT_EQ(ScratchpadLifecycle::backdropOpacity(0.4, 0), 1.0);
    EXPECT_EQ(ScratchpadLifecycle::backdropOpacity(0.4, 1), 0.4);

    EXPECT_TRUE(ScratchpadLifecycle::dismissAfterReturn(true, 1));
    EXPECT_FALSE(ScratchpadLifecycle::dismissAfterReturn(true, 0));
    EXPECT_FALSE(ScratchpadLifecycle::dismissAfterReturn(false, 3));
}

// The order matters where several rules match. A terminated process or a dead element is removed
// even if minimized. Next, a minimized window goes back to its desktop although it is unlisted.
// Being unlisted leads to removal only if the window is known not to be minimized; in the
// remaining rows doubt keeps it.
TEST(ScratchpadLifecycle, MemberDispositionTakesTheFirstRuleThatApplies) {
    using D = ScratchpadLifecycle::MemberDisposition;
    const std::optional<bool> unknown;
    const struct {
        const char* name;
        std::optional<bool> listed;
        bool terminated;
        std::optional<bool> minimized;
        std::optional<bool> live;
        D expected;
    } cases[] = {
        {"terminated, minimized", true, true, true, true, D::remove},
        {"dead element, minimized", true, false, true, false, D::remove},
        {"minimized, unlisted", false, false, true, unknown, D::returnToDesktop},
        {"unlisted, not minimized", false, false, false, true, D::remove},
        {"unlisted, minimized unknown", false, false, unknown, true, D::keep},
        {"listing unknown, live, minimized unknown", unknown, false, unknown, true, D::keep},
        {"listed, not minimized", true, false, false, true, D::keep},
        {"nothing known", unknown, false, unknown, unknown, D::keep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScratchpadLifecycle::memberDisposition(c.listed, c.terminated, c.minimized, c.live), c.expected)
            << c.name;

    EXPECT_FALSE(ScratchpadLifecycle::needsQuitHandBack(false));
    EXPECT_TRUE(ScratchpadLifecycle::needsQuitHandBack(true));
    // An unknown answer counts as yes, so a window is not left behind for lack of information.
    EXPECT_TRUE(ScratchpadLifecycle::needsQuitHandBack(unknown));
}

// Destruction needs a readable list, a definite false for each entry, and confirmation. A single
// unknown entry blocks it; an empty list passes, but only when confirmed.
TEST(ScratchpadLifecycle, AContainerGoesOnlyOnceNothingMayStillBeListedInIt) {
    using Listed = std::optional<std::vector<std::optional<bool>>>;
    const struct {
        Listed listed;
        bool confirmed;
        bool destroys;
    } cases[] = {
        {std::vector<std::optional<bool>>{false, false}, true, true},
        {std::vector<std::optional<bool>>{}, true, true},
        {std::vector<std::optional<bool>>{false, std::nullopt}, true, false},
        {std::vector<std::optional<bool>>{true}, true, false},
        {std::nullopt, true, false},
        {std::vector<std::optional<bool>>{}, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScratchpadLifecycle::canDestroyContainer(c.listed, c.confirmed), c.destroys)
            << (c.listed ? c.listed->size() : 99) << " " << c.confirmed;
}

}  // namespace
}  // namespace kestrune
