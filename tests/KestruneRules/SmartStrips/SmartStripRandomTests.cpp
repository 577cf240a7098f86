// Random rule lists, windows and lane memberships against the routing
// verdicts and the sort plan, checking what must hold whatever the input.
// Set KESTRUNE_SEED to replay a failing seed.
#include "KestruneRules/SmartStrips/SmartRoute.hpp"
#include "KestruneRules/SmartStrips/SmartStripSort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>

namespace kestrune::smart_strip_random_tests {

using C = SmartRoute::Condition;
using S = SmartRoute::State;
using F = SmartRoute::MetadataField;
using Title = SmartRoute::Observed<std::string>;
using Verdict = SmartRoute::Verdict;

// Holds the one engine behind all random input of a test. Each draw advances it, so adding,
// removing or reordering draws changes what a given seed produces from that point on.
struct Draw {
    // The standard fixes the engine's numbers but not how distributions and shuffle use them, so a
    // seed may replay differently with another standard library.
    std::mt19937 random;

    // The distribution includes both ends, hence n - 1. n must be at least 1: for 0 the
    // subtraction would wrap round to the largest size_t.
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random); }
    template <class T>
    T pick(const std::vector<T>& from) {
        // The list must not be empty, because below needs at least one value to choose from.
        return from[below(from.size())];
    }

    // The values are chosen to hit and miss what observation() draws. "BOX" differs from "Inbox"
    // in case, "(bad" is a regex with an unclosed group, and "rel" is a folder path without a
    // root.
    C condition() {
        switch (below(4)) {
            case 0: return C::bundleID(pick<std::string>({"a", "b"}));
            case 1: return C::titleContains(pick<std::string>({"In", "BOX", "zz"}));
            case 2: return C::titleRegex(pick<std::string>({"^In", "x+", "(bad"}));
            default: return C::documentFolder(pick<std::string>({"~/P", "/", "/tmp", "rel"}));
        }
    }

    SmartRoute::Rule rule() {
        SmartRoute::Rule r;
        r.strip = pick<std::string>({"s0", "s1", "s2", "s3"});
        r.enabled = chance(0.8);
        // Drawn apart from enabled, so a rule can be disabled and inert at the same time.
        if (chance(0.25)) {
            r.inert = pick(std::vector<SmartRoute::RuleInert>{SmartRoute::RuleInert::unknownStrip(),
                                                              SmartRoute::RuleInert::inactiveStrip(),
                                                              SmartRoute::RuleInert::invalid("no strip")});
        }
        // Zero to three rows with zero to three conditions each, so rules without rows and rows
        // without conditions occur too.
        const std::size_t rows = below(4);
        for (std::size_t i = 0; i < rows; ++i) {
            SmartRoute::Row row;
            const std::size_t n = below(4);
            for (std::size_t j = 0; j < n; ++j) row.conditions.push_back(condition());
            if (chance(0.15)) row.inertReason = "unrecognized key";
            r.rows.push_back(std::move(row));
        }
        return r;
    }

    std::vector<SmartRoute::Rule> rules() {
        // Gives zero to six rules; the empty list is a wanted case.
        std::vector<SmartRoute::Rule> out(below(7));
        for (auto& r : out) r = rule();
        return out;
    }

    SmartRoute::Observation observation() {
        // Absent, unreadable and empty are three different inputs here, and an empty title is
        // still a title that was read.
        const std::vector<Title> titles{Title::absent(), Title::unreadable(), Title::of("Inbox"), Title::of("Drafts"),
                                        Title::of("")};
        const std::vector<Title> documents{Title::absent(), Title::unreadable(), Title::of("/Users/a/P/x"),
                                           Title::of("file:///tmp/y"), Title::of("relative")};
        // Braces evaluate their elements from left to right, so the three draws happen in a fixed
        // order. As arguments of an ordinary function call their order would be up to the
        // compiler, and a seed could give different input.
        return {pick<std::optional<std::string>>({std::nullopt, "a", "b"}), pick(titles), pick(documents)};
    }

    std::optional<F> field() { return pick<std::optional<F>>({std::nullopt, F::title, F::document}); }
};

// The seed is printed before any check runs, so it is known even if the test crashes. Text in
// KESTRUNE_SEED that does not start with a number gives seed 0.
uint32_t seedFromEnvironment(const char* name) {
    uint32_t seed;
    if (const char* given = std::getenv("KESTRUNE_SEED"))
        seed = static_cast<uint32_t>(std::strtoul(given, nullptr, 10));
    else
        seed = std::random_device{}();
    std::cout << name << " seed " << seed << " (replay with KESTRUNE_SEED=" << seed << ")\n";
    return seed;
}

// An empty state belongs to a skipped rule. It equals neither value, so such a rule does not
// decide anything.
bool decides(const std::optional<S>& state) { return state == S::match || state == S::unknown; }

TEST(SmartStripRandom, VerdictsFollowTheirTraces) {
    const uint32_t seed = seedFromEnvironment("SmartStripRandom.VerdictsFollowTheirTraces");
    Draw draw{std::mt19937(seed)};
    // The rounds share one engine, so a failure in a late round is replayed by running all rounds
    // before it with the same seed.
    for (int round = 0; round < 2000; ++round) {
        const auto rules = draw.rules();
        const auto observation = draw.observation();
        const bool settled = draw.chance(0.5);
        const SmartRoute::Matcher matcher(rules, "/Users/a", "mac.local");
        const auto e = matcher.explain(observation, settled);
        const std::string at = "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", verdict " +
                               SmartRoute::toString(e.verdict);

        // The verdict must be the same by three ways: with a trace, without one, and through the
        // static call that takes the rules directly.
        ASSERT_EQ(matcher.evaluate(observation, settled), e.verdict) << at;
        ASSERT_EQ(SmartRoute::evaluate(rules, observation, settled, "/Users/a", "mac.local"), e.verdict) << at;
        // Later checks use one index for both rules and traces, so the sizes have to agree first.
        ASSERT_EQ(e.rules.size(), rules.size()) << at;
        // Settled input will not change by waiting, so a verdict of Wait is not allowed for it.
        if (settled) {
            ASSERT_FALSE(std::holds_alternative<Verdict::Wait>(e.verdict.value)) << at;
        }

        // Finds the first rule that matches or is unknown; an unknown rule holds back the ones
        // after it. If the states are no match, unknown, match, decided is 1 and the match at 2
        // must not be used.
        std::optional<std::size_t> decided;
        for (std::size_t i = 0; i < e.rules.size() && !decided; ++i)
            if (decides(e.rules[i].state)) decided = i;
        if (const auto* route = std::get_if<Verdict::Route>(&e.verdict.value)) {
            // Also fails when no rule decided, since an empty optional does not equal an index.
            ASSERT_EQ(decided, route->rule) << at;
            ASSERT_EQ(e.rules[route->rule].state, S::match) << at;
            ASSERT_EQ(route->strip, rules[route->rule].strip) << at;
        } else if (const auto* wait = std::get_if<Verdict::Wait>(&e.verdict.value)) {
            ASSERT_EQ(decided, wait->rule) << at;
            ASSERT_EQ(e.rules[wait->rule].state, S::unknown) << at;
        } else {
            const auto& reason = std::get<Verdict::Ordinary>(e.verdict.value).reason;
            // The settled counterpart of Wait: an unknown rule came first, but there is nothing
            // left to wait for, so the window is treated as ordinary.
            if (const auto* unresolved = std::get_if<SmartRoute::Reason::Unresolved>(&reason.value)) {
                ASSERT_TRUE(settled) << at;
                ASSERT_EQ(decided, unresolved->rule) << at;
                ASSERT_EQ(e.rules[unresolved->rule].state, S::unknown) << at;
            } else {
                // With any other reason no rule may have matched or been unknown, or the verdict
                // would have passed over it.
                ASSERT_EQ(decided, std::nullopt) << at;
            }
        }
        for (std::size_t i = 0; i < e.rules.size(); ++i) {
            ASSERT_EQ(e.rules[i].rows.size(), rules[i].rows.size()) << at << ", rule " << i;
            // A rule has either a state or a reason for being skipped, not both and not neither.
            ASSERT_EQ(e.rules[i].state.has_value(), !e.rules[i].skipped.has_value()) << at << ", rule " << i;
        }

        // The two arguments are drawn independently, so they can be empty or name the same field.
        const auto after = draw.field();
        const auto refreshing = draw.field();
        if (const auto next = e.nextMetadataField(after, refreshing)) {
            // A field is worth reading only if it can still change something: some row must be
            // unknown and hold an unknown condition on that field. An unknown condition in a row
            // that is already decided does not count.
            bool pendingReads = false;
            for (const auto& rule : e.rules)
                for (const auto& row : rule.rows)
                    for (const auto& condition : row.conditions)
                        pendingReads = pendingReads || (row.state == S::unknown && condition.state == S::unknown &&
                                                        condition.condition.metadataField() == *next);
            ASSERT_TRUE(pendingReads) << at << ": no pending condition reads the field asked for";
        }
    }
}

// Builds one to four lanes and puts windows 1 to at most 12 into one lane each, so some lanes may
// stay empty. The IDs are also appended to windows.
LaneMembership randomMembership(Draw& draw, std::vector<uint32_t>& windows) {
    // Shuffling and taking the first few gives lanes without repeats. s0 and s1 are also strip
    // names in the rules, so a strip's lane may exist already; s2 and s3 have none at the start.
    std::vector<std::string> pool{"default", "L1", "s0", "s1", "L2"};
    std::shuffle(pool.begin(), pool.end(), draw.random);
    LaneMembership m;
    const std::size_t lanes = 1 + draw.below(4);
    for (std::size_t i = 0; i < lanes; ++i) m.order.emplace_back(pool[i]);
    const std::size_t count = 1 + draw.below(12);
    for (uint32_t w = 1; w <= count; ++w) {
        m.members[m.order[draw.below(lanes)]].push_back(w);
        windows.push_back(w);
    }
    for (const LaneID& lane : m.order) {
        auto& members = m.members[lane];
        // A selected window is drawn from its own lane, and some lanes that hold windows get no
        // selection.
        if (!members.empty() && draw.chance(0.7)) m.selected[lane] = draw.pick(members);
    }
    return m;
}

TEST(SmartStripRandom, SortPlansKeepEveryWindowOnce) {
    const uint32_t seed = seedFromEnvironment("SmartStripRandom.SortPlansKeepEveryWindowOnce");
    Draw draw{std::mt19937(seed)};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int round = 0; round < 1000; ++round) {
        std::vector<uint32_t> ids;
        const LaneMembership membership = randomMembership(draw, ids);
        const auto rules = draw.rules();
        // Strips left out here have no edge, and the last check of the round expects no window to
        // be assigned to them.
        std::map<std::string, ReturnPosition> edges;
        for (const char* strip : {"s0", "s1", "s2", "s3"})
            if (draw.chance(0.6)) edges[strip] = draw.chance(0.5) ? ReturnPosition::top : ReturnPosition::bottom;
        std::vector<SmartStripSort::Window> windows;
        std::vector<uint32_t> listed = ids;
        // Lane windows go up to 12 at most, so 99 cannot collide with one of them.
        listed.push_back(99);  // in no lane
        std::shuffle(listed.begin(), listed.end(), draw.random);
        std::set<uint32_t> suspended;
        std::map<uint32_t, double> minCross;
        for (uint32_t w : listed) {
            std::optional<SmartStripSort::Exclusion> exclusion;
            // The cast covers the values 0 to 3; an exclusion numbered higher would not be drawn.
            if (draw.chance(0.2)) exclusion = static_cast<SmartStripSort::Exclusion>(draw.below(4));
            windows.push_back({w, draw.observation(), exclusion});
            if (draw.chance(0.1)) suspended.insert(w);
            // With a tile of 800, 0 and 500 fit, 900 is too large, and NaN stands for a minimum
            // that compares false with everything.
            if (draw.chance(0.2)) minCross[w] = draw.pick(std::vector<double>{0, 500, 900, nan});
        }
        const auto mode = draw.chance(0.5) ? StripPlacement::PlacementMode::afterFocused : StripPlacement::PlacementMode::end;
        const auto plan = SmartStripSort::plan(windows, rules, membership, edges, suspended, minCross, 800, mode,
                                               "/Users/a", "mac.local");
        const std::string at = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
        const auto* ready = std::get_if<SmartStripSort::Ready>(&plan);
        if (!ready) {
            const auto& blocked = std::get<SmartStripSort::Blocked>(plan);
            // The limit is the tile of 800 plus one point of tolerance. The named window must have
            // a minimum at all, or at() throws, and NaN fails the comparison, so just a window
            // drawn with 900 can be the blocker.
            ASSERT_GT(minCross.at(blocked.windowID), 801) << at;
            continue;
        }
        const LaneMembership& out = ready->membership;
        // The result may hold lanes from the start and lanes of strips with an edge, nothing else.
        std::set<LaneID> allowed(membership.order.begin(), membership.order.end());
        for (const auto& [strip, edge] : edges) allowed.insert(LaneID(strip));
        std::set<LaneID> seenLanes;
        std::map<uint32_t, int> seen;
        for (const LaneID& lane : out.order) {
            ASSERT_TRUE(allowed.contains(lane)) << at << ": lane " << lane.raw << " from nowhere";
            ASSERT_TRUE(seenLanes.insert(lane).second) << at << ": lane " << lane.raw << " listed twice";
            if (auto m = out.members.find(lane); m != out.members.end())
                for (uint32_t w : m->second) ++seen[w];
        }
        // Has to come before the loop, because seen[w] would add a missing window. The size also
        // shows up extra windows, such as 99 put into a lane.
        ASSERT_EQ(seen.size(), ids.size()) << at;
        for (uint32_t w : ids) ASSERT_EQ(seen[w], 1) << at << ", window " << w;
        for (const auto& [w, strip] : ready->assignments) {
            const auto now = out.lane(w);
            // An assigned window ends up in its strip's lane or stays in the lane it came from; it
            // must not land in a third one.
            ASSERT_TRUE(now == LaneID(strip) || now == membership.lane(w)) << at << ", window " << w;
            ASSERT_TRUE(edges.contains(strip)) << at << ", window " << w;
        }
    }
}

}  // namespace kestrune::smart_strip_random_tests
