/*
 * Checks how many windows are counted for each desktop, and when a window without a title may be
 * one that the rules ignore. Survey bundles the inputs of one count with defaults under which an
 * ordinary window is placeable, and each test changes the few that matter. A window has to pass
 * the level and process checks first; then a tracked one is placed by the lists and the model, and
 * an untracked one by the lists alone under stricter conditions. The expected maps also pin that a
 * desktop where nothing counted is absent and not zero.
 */
#include "KestruneRules/Onboarding/OnboardingJumpTargets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kestrune::onboarding_jump_targets_tests {

using Row = OnboardingJumpTargets::Row;
using Tracked = OnboardingJumpTargets::Tracked;
using Counts = std::map<std::uint64_t, std::int64_t>;

constexpr std::int32_t ownPID = 100;
// Besides level 0 this is the one level whose windows count; the levels next to it do not.
constexpr std::int64_t backstop = -20;

// The defaults describe a window that nothing rules out: normal level, a process other than ownPID
// and a size well above the 300 x 200 minimum. A test names only what it varies.
Row row(std::uint32_t id, std::int64_t layer = 0, std::int32_t pid = 7, Size size = {800, 600}) {
    return Row{id, pid, layer, size, "Window"};
}

// The window list, the manager's model and the window server's answers of one survey.
struct Survey {
    std::vector<Row> rows;
    // The desktop being shown. Its order is used as evidence of where windows are, but it gets no
    // count unless it is also in desktops.
    std::optional<std::uint64_t> current;
    std::set<std::uint64_t> desktops{1, 2};
    // The model's view by window id: whether the window is a tile, and the desktop it is filed
    // under.
    std::unordered_map<std::uint32_t, Tracked> tracked;
    // Desktop by window id for windows placed as if that desktop's order listed them.
    std::unordered_map<std::uint32_t, std::uint64_t> hosted;
    /// A desktop missing here has no order.
    std::map<std::uint64_t, std::vector<std::uint32_t>> orders{{1, {}}, {2, {}}};
    // Ids that the eligibility callback refuses; an id not named here is accepted.
    std::set<std::uint32_t> ineligible;

    Counts counts() const {
        return OnboardingJumpTargets::counts(
            rows, ownPID, backstop, current, desktops, tracked, hosted,
            [&](const Row& r) { return !ineligible.contains(r.windowID); },
            [&](std::uint64_t desktop) -> std::optional<std::vector<std::uint32_t>> {
                const auto it = orders.find(desktop);
                // No order and an empty order mean different things: without one nothing is known
                // about the desktop, while an empty one says that no window is there.
                if (it == orders.end()) return std::nullopt;
                return it->second;
            });
    }
};

TEST(OnboardingJumpTargets, OnlyNormalLevelWindowsOfOtherProcessesAreConsidered) {
    struct Case {
        const char* what;
        std::int64_t layer;
        std::int32_t pid;
        bool counts;
    };
    const Case cases[] = {
        {"normal level", 0, 7, true},
        {"above normal", 1, 7, false},
        {"at the backstop menu's level", backstop, 7, true},
        {"below it", backstop - 1, 7, false},
        {"our own, at normal level", 0, ownPID, false},
        {"our own, at the backstop level", backstop, ownPID, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Survey survey;
        survey.rows = {row(10, c.layer, c.pid)};
        // Tracked as a tile on desktop 1 and listed there, so placement is settled and only level
        // and process decide the row.
        survey.tracked = {{10, {true, 1}}};
        survey.orders[1] = {10};
        EXPECT_EQ(survey.counts(), (c.counts ? Counts{{1, 1}} : Counts{}));
    }
}

TEST(OnboardingJumpTargets, TrackedTilesCountWhereTheyAreListed) {
    struct Case {
        const char* what;
        std::vector<std::uint64_t> listedOn;
        std::optional<std::uint64_t> hostedOn;
        Tracked tracked;
        Counts expected;
    };
    // Lists win over the model: a tile listed on one desktop counts there, wherever it is filed.
    // On several lists its own desktop breaks the tie, and if that is not among them it counts
    // nowhere. On no list it counts at its own desktop only when that has no order, because an
    // order would have shown it. A host outside the desktops asked about, 9 here, adds no listing,
    // so the tile falls back to its own desktop 3.
    const Case cases[] = {
        {"listed on one desktop, filed under another", {2}, std::nullopt, {true, 1}, {{2, 1}}},
        {"listed on two, one of them its own", {1, 2}, std::nullopt, {true, 2}, {{2, 1}}},
        {"listed on two, neither its own", {1, 2}, std::nullopt, {true, 3}, {}},
        {"listed nowhere, its desktop has no order", {}, std::nullopt, {true, 3}, {{3, 1}}},
        {"listed nowhere, its desktop has an order", {}, std::nullopt, {true, 1}, {}},
        {"not a tile", {1}, std::nullopt, {false, 1}, {}},
        {"hosted: placed as if listed there", {}, 2, {true, 1}, {{2, 1}}},
        {"hosted where it is also listed: still one desktop", {2}, 2, {true, 1}, {{2, 1}}},
        {"hosted on a desktop not asked about", {}, 9, {true, 3}, {{3, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Survey survey;
        survey.desktops = {1, 2, 3};  // 3 has no order
        survey.rows = {row(10)};
        survey.tracked = {{10, c.tracked}};
        // Only 1 and 2 may be used in listedOn: indexing with 3 would create an order for it and
        // change what the rows without one test.
        for (const auto desktop : c.listedOn) survey.orders[desktop].push_back(10);
        if (c.hostedOn) survey.hosted = {{10, *c.hostedOn}};
        EXPECT_EQ(survey.counts(), c.expected);
    }
}

TEST(OnboardingJumpTargets, UntrackedWindowsNeedSizeEligibilityAndTwoOrders) {
    // Comparisons with a NaN are false, so a check that only turns away widths below 300 would let
    // it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Size size;
        std::set<std::uint64_t> desktops;
        std::optional<std::uint64_t> current;
        bool eligible;
        bool counts;
    };
    // Without a model entry, a window's desktop is known only from being on exactly one of at
    // least two orders. The window is always on the order of desktop 1; what varies is whether a
    // second order is available. Asking about 1 with 2 as the current desktop gives two, whereas
    // asking about 1 and 3 gives one, because 3 has none. The minimum itself, 300 x 200, still
    // counts.
    const Case cases[] = {
        {"300 x 200 with two orders", {300, 200}, {1, 2}, std::nullopt, true, true},
        {"299 wide", {299, 200}, {1, 2}, std::nullopt, true, false},
        {"199 high", {300, 199}, {1, 2}, std::nullopt, true, false},
        {"not something the manager would take", {300, 200}, {1, 2}, std::nullopt, false, false},
        {"only one known desktop", {300, 200}, {1}, std::nullopt, true, false},
        {"the current desktop makes the second order", {300, 200}, {1}, 2, true, true},
        {"the second desktop has no order", {300, 200}, {1, 3}, std::nullopt, true, false},
        {"a width that is no number", {nan, 200}, {1, 2}, std::nullopt, true, false},
        {"an infinite size", {inf, inf}, {1, 2}, std::nullopt, true, false},
        {"a negative size", {-400, -300}, {1, 2}, std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Survey survey;
        survey.rows = {row(10, 0, 7, c.size)};
        survey.desktops = c.desktops;
        survey.current = c.current;
        // The empty order of desktop 2 is what serves as the second one; it need not list
        // anything.
        survey.orders = {{1, {10}}, {2, {}}};
        if (!c.eligible) survey.ineligible = {10};
        EXPECT_EQ(survey.counts(), (c.counts ? Counts{{1, 1}} : Counts{}));
    }

    Survey twice;
    twice.rows = {row(10)};
    twice.orders = {{1, {10}}, {2, {10}}};
    EXPECT_EQ(twice.counts(), Counts{});  // listed on two desktops: no telling where it is
}

TEST(OnboardingJumpTargets, OnlyTheDesktopsAskedAboutAppearWithWhatCounted) {
    Survey survey;
    // Desktop 5 is current but not asked about at first, so its two windows must not show up in
    // the result.
    survey.current = 5;
    survey.desktops = {1, 2, 3};
    survey.orders = {{1, {10, 11, 12}}, {2, {}}, {3, {}}, {5, {20, 21}}};
    survey.rows = {row(10), row(11), row(12, 0, ownPID), row(20), row(21)};
    survey.tracked = {{10, {true, 1}}, {20, {true, 5}}};
    // 11 and 21 untracked and eligible; 12 ours; nothing on 2 or 3.
    EXPECT_EQ(survey.counts(), (Counts{{1, 2}}));

    // Now 5 is reported too: 20 as a listed tile, 21 as an untracked window found on that one
    // order. The count for desktop 1 stays at 2.
    survey.desktops.insert(5);
    EXPECT_EQ(survey.counts(), (Counts{{1, 2}, {5, 2}}));
}

// A missing bundle makes a rule for every application, and a missing ignored leaves that question
// open, which is not the same as false.
AppRule appRule(std::optional<std::string> bundle, std::optional<std::string> title, std::optional<bool> ignored,
                bool enabled = true) {
    AppRule rule;
    rule.bundleID = std::move(bundle);
    rule.titleRegex = std::move(title);
    rule.isIgnored = ignored;
    rule.isEnabled = enabled;
    return rule;
}

TEST(OnboardingJumpTargets, UntitledWindowsMayBeIgnoredWhenATitleCouldDecide) {
    const std::optional<std::string> a = "com.example.a";
    const std::optional<std::string> none;
    // Looks like a rule for every application, since its bundle is missing, but the unknown field
    // records that one was given and could not be read. Such a rule must not apply to everything.
    AppRule unreadableApp = appRule(std::nullopt, std::nullopt, true);
    unreadableApp.unknownConfigFields = std::map<std::string, std::string>{{"bundle-id", "42"}};
    struct Case {
        const char* what;
        std::vector<AppRule> rules;
        std::optional<std::string> bundle;
        bool expected;
    };
    // The rows that give true have two things: an enabled rule for the application with a title
    // pattern that sets ignoring either way, and an enabled one that ignores. In the first row
    // "^Main$" would keep the window but cannot be tested without a title, so the plain ignore
    // rule might be wrong about it. Without the title rule the answer does not hang on the title,
    // hence false. The ignoring rule may itself carry a pattern, as "y" does.
    const Case cases[] = {
        {"a title rule that keeps, and the app ignored",
         {appRule(a, "^Main$", false), appRule(a, std::nullopt, true)}, a, true},
        {"an ignore rule without a title pattern alone", {appRule(a, std::nullopt, true)}, a, false},
        {"an ignore rule whose pattern does not compile", {appRule(a, "(", true)}, a, false},
        {"a title rule that leaves ignoring unset", {appRule(a, "x", std::nullopt), appRule(a, std::nullopt, true)}, a,
         false},
        {"another application's rules", {appRule("b", "x", false), appRule("b", std::nullopt, true)}, a, false},
        {"rules for every application", {appRule(std::nullopt, "x", false), appRule(std::nullopt, std::nullopt, true)},
         a, true},
        {"no bundle id: an application's rules do not apply",
         {appRule(a, "x", true), appRule(a, std::nullopt, true)}, none, false},
        {"no bundle id: rules for every application do",
         {appRule(std::nullopt, "x", false), appRule(std::nullopt, "y", true)}, none, true},
        {"a disabled title rule", {appRule(a, "x", true, false), appRule(a, std::nullopt, true)}, a, false},
        {"a disabled ignore rule", {appRule(a, "x", false), appRule(a, std::nullopt, true, false)}, a, false},
        {"an ignore rule whose application could not be read", {appRule(a, "x", false), unreadableApp}, a, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OnboardingJumpTargets::untitledMayBeIgnored(c.rules, c.bundle), c.expected);
    }
}

}  // namespace kestrune::onboarding_jump_targets_tests
