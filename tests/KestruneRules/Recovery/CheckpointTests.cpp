/*
 * Checks the checkpoint's own rules and the free-standing decisions of layout recovery. The first
 * half follows a canvas through update and freeze: once its key is frozen, an unconfirmed update
 * may only merge window records, while a confirmed one replaces the canvas. The second half feeds
 * tables of inputs to the functions that match saved desktops to live ones, merge window orders,
 * and judge readiness, size and focus. Where a case list is used, the failure message or the
 * compared values identify the row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/KestruneRules/Recovery/CheckpointFixtures.hpp"

namespace kestrune::checkpoint_tests {

using namespace fixtures;
using Readiness = LayoutRecovery::Readiness;

// The key is the display and the uuid, with a fixed word in place of an empty uuid. All desktops
// without a uuid on one display therefore share a key, which the matching further down has to
// allow for.
TEST(Checkpoint, DesktopKeyIgnoresIdAndIndex) {
    EXPECT_EQ(desktop("D", "U", 3, 99).key(), "D:U");
    EXPECT_EQ(desktop("D", "", 0, 1).key(), "D:uuidless");
    EXPECT_EQ(desktop("D", "", 5, 2).key(), desktop("D", "", 0, 1).key());
}

TEST(Checkpoint, UsableInSession) {
    const struct {
        std::string epoch;
        std::string session;
        std::optional<bool> usable;
    } cases[] = {
        {"A:B", "A:B", true},     {"A:B", "A:C", false},   {"A:B", "A:b", false},
        {"A:B", "?:B", std::nullopt}, {"A:?", "A:?", std::nullopt}, {"A:B", "A:??", false},
        {"", "", true},           {"A", "", false},        {"A::B", "A::B", true},
        {"A:B", "A::B", false},   {"A:B", "A::?", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Checkpoint(c.epoch).usable(c.session), c.usable) << c.epoch << " in " << c.session;
    }
}

// A missing id or stamp counts as a mismatch, not as a wildcard. The pid is 107 because the
// fixture adds 100 to the id.
TEST(Checkpoint, WindowMatchesOnlyWithIdPidAndStamp) {
    const Window w = window(7);
    EXPECT_TRUE(w.matches(7, 107, ProcessStamp{1'700'000'000, 7}));
    EXPECT_FALSE(w.matches(7, 107, std::nullopt));
    EXPECT_FALSE(w.matches(std::nullopt, 107, ProcessStamp{1'700'000'000, 7}));
    EXPECT_FALSE(w.matches(7, 107, ProcessStamp{1'700'000'000, 8}));
    EXPECT_FALSE(w.matches(7, 108, ProcessStamp{1'700'000'000, 7}));
    EXPECT_FALSE(w.matches(8, 107, ProcessStamp{1'700'000'000, 7}));
}

// A checkpoint whose canvas D:U is frozen with windows 1, 2, 3 and 2 pending.
Checkpoint frozenCheckpoint() {
    Checkpoint cp("s");
    Canvas c = canvas("U", {1, 2, 3});
    c.board.lanes = {lane("L", {1, 2, 3})};
    c.scrollOffset = 25;
    c.selected = {1};
    // The canvas has to be stored before the freeze, since freezing an unknown key does nothing.
    cp.update(c, false);
    cp.freeze("D:U");
    // Freezing made all three windows pending; narrowing the set to 2 lets the tests tell pending
    // records from replaceable ones.
    cp.pendingWindows = {2};
    return cp;
}

// The stored order 1, 2, 3 stays although the live canvas lists 4, 2, 1. Window 1 is refreshed in
// place, pending 2 keeps its width of 500, 3 survives although it is not live, and the new 4 goes
// to the end. Scroll offset, lanes and selection stay as frozen.
TEST(Checkpoint, UnconfirmedUpdateOfAFrozenCanvasMergesOnlyWindows) {
    Checkpoint cp = frozenCheckpoint();
    const uint64_t generation = cp.generation;
    Canvas live = canvas("U", {4, 2, 1});
    live.windows[0].width = 111;  // new
    live.windows[1].width = 222;  // pending: keeps its record
    live.windows[2].width = 333;  // replaced in place
    live.scrollOffset = 90;
    cp.update(live, false);
    const Canvas& stored = cp.canvases.at("D:U");
    EXPECT_EQ(windowIDs(stored), (IDs{1, 2, 3, 4}));
    EXPECT_EQ(stored.windows[0].width, 333);
    EXPECT_EQ(stored.windows[1].width, 500);
    EXPECT_EQ(stored.windows[3].width, 111);
    EXPECT_EQ(stored.scrollOffset, 25);
    EXPECT_EQ(stored.board.lanes, std::vector{lane("L", {1, 2, 3})});
    EXPECT_EQ(stored.selected, IDs{1});
    // An unconfirmed merge is not a new generation.
    EXPECT_EQ(cp.generation, generation);
}

// Confirmation overrides the freeze for the canvas content but does not lift it: the frozen keys
// and pending ids stay as they were.
TEST(Checkpoint, ConfirmedOrUnfrozenUpdatesReplaceTheCanvas) {
    Checkpoint cp = frozenCheckpoint();
    const Checkpoint was = cp;
    const Canvas live = canvas("U", {5});
    cp.update(live, true);
    EXPECT_EQ(cp.canvases.at("D:U"), live);
    EXPECT_EQ(cp.generation, was.generation + 1);
    EXPECT_EQ(cp.frozen, was.frozen);
    EXPECT_EQ(cp.pendingWindows, was.pendingWindows);

    // Frozen key without a stored canvas: stored whole, no generation.
    cp.frozen.insert("D:V");
    // With no stored canvas there is nothing to merge into, so even a frozen key accepts the whole
    // canvas.
    cp.update(canvas("V", {6}), false);
    EXPECT_EQ(windowIDs(cp.canvases.at("D:V")), IDs{6});
    EXPECT_EQ(cp.generation, was.generation + 1);
}

TEST(Checkpoint, FreezingRecordsWindowsOnceAndPendsThemEachTime) {
    Checkpoint cp("s");
    cp.freeze("D:nothing");
    // The key of an unknown canvas is not even remembered as frozen, or the checkpoints would
    // differ.
    EXPECT_EQ(cp, Checkpoint("s"));

    cp.update(canvas("U", {1, 2}), false);
    cp.freeze("D:U");
    // This update must come after the first freeze, so that window 3 is stored but missing from
    // the recorded set.
    cp.update(canvas("U", {1, 2, 3}), false);  // frozen: 3 appended
    cp.pendingWindows.clear();
    cp.freeze("D:U");
    // The second freeze leaves the recorded set at 1 and 2, yet makes every stored window pending,
    // including 3.
    EXPECT_EQ(cp.frozenWindows.at("D:U"), (std::set<uint32_t>{1, 2}));
    EXPECT_EQ(cp.pendingWindows, (std::set<uint32_t>{1, 2, 3}));
    EXPECT_EQ(cp.generation, 0u);
}

// Freezing without a key covers all canvases and current desktops. Unlike freezing one key, it
// counts as a change, even for an empty checkpoint.
TEST(Checkpoint, FreezeAllRaisesGenerationEvenWhenEmpty) {
    Checkpoint empty("s");
    empty.freeze();
    EXPECT_EQ(empty.generation, 1u);

    Checkpoint cp("s");
    cp.update(canvas("U", {1}), false);
    cp.update(canvas("V", {2}), false);
    cp.confirmCurrentDesktop(desktop("D", "U"));
    cp.freeze();
    EXPECT_EQ(cp.frozen, (std::set<std::string>{"D:U", "D:V"}));
    EXPECT_EQ(cp.frozenCurrent, std::set<std::string>{"D"});
    EXPECT_EQ(cp.pendingWindows, (std::set<uint32_t>{1, 2}));
    // The two updates were unconfirmed and add nothing; confirming the current desktop gives 1 and
    // the freeze gives 2.
    EXPECT_EQ(cp.generation, 2u);

    cp.confirmCurrentDesktop(desktop("D", "V", 1, 8));
    EXPECT_EQ(cp.current.at("D"), desktop("D", "V", 1, 8));
    // Confirming a current desktop for display D lifts the freeze of that display's entry, so a
    // later confirmation is enough to release it.
    EXPECT_TRUE(cp.frozenCurrent.empty());
    EXPECT_EQ(cp.generation, 3u);
}

// A uuid found once on each side decides first, wherever the desktop now stands. A saved uuid that
// is no longer live falls back to the same display and index, provided that the place is
// unambiguous and its live desktop has a uuid and is unclaimed. Without a saved uuid, display,
// index and id must all agree. For example, D1:Old at index 2 maps to the live desktop with id 9
// at that index.
TEST(Checkpoint, MatchesSavedDesktopsToLiveOnes) {
    const struct {
        const char* what;
        std::vector<Desktop> saved;
        std::vector<Desktop> live;
        std::map<std::string, uint64_t> expected;  // saved key -> live id
    } cases[] = {
        {"uuid unique on both sides, display and index changed",
         {desktop("D1", "U", 0, 1)}, {desktop("D2", "U", 3, 9)}, {{"D1:U", 9}}},
        {"uuid saved twice: ambiguous, and still live so no positional match",
         {desktop("D1", "U", 0, 1), desktop("D2", "U", 1, 2)}, {desktop("D1", "U", 0, 9)}, {}},
        {"uuid vanished: same display and index",
         {desktop("D1", "Old", 2, 1)}, {desktop("D1", "New", 2, 9), desktop("D1", "X", 3, 8)}, {{"D1:Old", 9}}},
        {"positional candidate already claimed by uuid",
         {desktop("D1", "A", 0, 1), desktop("D1", "Old", 1, 2)}, {desktop("D1", "A", 1, 9)}, {{"D1:A", 9}}},
        {"positional candidate without uuid is not taken",
         {desktop("D1", "Old", 0, 1)}, {desktop("D1", "", 0, 9)}, {}},
        {"two saved at the same place", {desktop("D1", "P", 0, 1), desktop("D1", "Q", 0, 2)},
         {desktop("D1", "R", 0, 9)}, {}},
        {"empty uuid matches on the same display only, at its place with its id",
         {desktop("D1", "", 4, 9)}, {desktop("D2", "", 4, 9), desktop("D1", "", 4, 9)}, {{"D1:uuidless", 9}}},
        // The uuid-less Desktops of a display share the key: another one may stand here now.
        {"empty uuid at its place under another id", {desktop("D1", "", 1, 5)}, {desktop("D1", "", 1, 9)}, {}},
        {"empty uuid with its id at another place", {desktop("D1", "", 1, 5)}, {desktop("D1", "", 0, 5)}, {}},
        {"empty uuid beside another uuid-less one",
         {desktop("D1", "", 1, 5)}, {desktop("D1", "", 0, 4), desktop("D1", "", 1, 5)}, {{"D1:uuidless", 5}}},
        {"Main never maps", {desktop("Main", "U", 0, 1), desktop("Main", "Old", 1, 2)},
         {desktop("Main", "U", 0, 9), desktop("Main", "New", 1, 8)}, {}},
    };
    for (const auto& c : cases) {
        std::map<std::string, uint64_t> got;
        for (const auto& [key, live] : LayoutRecovery::matches(c.saved, c.live)) got.emplace(key, live.id);
        EXPECT_EQ(got, c.expected) << c.what;
        // Neither list has a meaningful order, so reversing both must give the same matches.
        auto reversedSaved = c.saved;
        auto reversedLive = c.live;
        std::reverse(reversedSaved.begin(), reversedSaved.end());
        std::reverse(reversedLive.begin(), reversedLive.end());
        EXPECT_EQ(LayoutRecovery::matches(reversedSaved, reversedLive), LayoutRecovery::matches(c.saved, c.live))
            << c.what;
        // A Desktop removed long ago changes nothing, and the saved ones a live
        // one could stand for answer as all of them do.
        const Desktop gone = desktop("D9", "Gone", 7, 3);
        // The extra desktop shares no display or uuid with any live one in the table, so it has to
        // be ruled out in each row.
        EXPECT_FALSE(LayoutRecovery::couldMatch(gone, c.live)) << c.what;
        auto withGone = c.saved;
        withGone.insert(withGone.begin() + static_cast<std::ptrdiff_t>(withGone.size() / 2), gone);
        std::vector<Desktop> candidates;
        for (const auto& d : withGone)
            if (LayoutRecovery::couldMatch(d, c.live)) candidates.push_back(d);
        EXPECT_EQ(LayoutRecovery::matches(withGone, c.live), LayoutRecovery::matches(c.saved, c.live)) << c.what;
        EXPECT_EQ(LayoutRecovery::matches(candidates, c.live), LayoutRecovery::matches(c.saved, c.live)) << c.what;
    }
}

// Returning windows are taken out of the live order and put back next to their saved neighbours,
// while the others keep their live order. In the fourth row, 2 leaves 1, 3, 9, 2 and goes back in
// front of 3, giving 1, 2, 3, 9. In the second row, 3 is inactive and cannot serve as an anchor,
// so 2 goes after 1 instead of before 3.
TEST(Checkpoint, MergeReturningOrder) {
    const struct {
        IDs saved, live;
        std::set<uint32_t> returning, floating, inactive;
        IDs expected;
    } cases[] = {
        {{1, 2, 3, 4}, {1, 3, 4, 2}, {2}, {}, {}, {1, 2, 3, 4}},
        {{1, 2, 3}, {3, 1, 2}, {2}, {}, {3}, {3, 1, 2}},
        {{1, 5, 2}, {1, 2, 5}, {5}, {5}, {}, {1, 5, 2}},
        {{1, 2, 3}, {1, 3, 9, 2}, {2}, {}, {}, {1, 2, 3, 9}},
        {{1, 2, 3}, {3, 2, 1}, {}, {}, {}, {3, 2, 1}},
        // Two returning neighbours: placed from the end, each before its successor.
        {{1, 2, 3, 4}, {3, 4, 1, 2}, {1, 2}, {}, {}, {1, 2, 3, 4}},
        // No saved successor present: after the nearest unmoved predecessor.
        {{1, 2, 3}, {2, 1, 3}, {3}, {}, {}, {2, 1, 3}},
        {{4, 1}, {1, 4}, {1}, {}, {}, {4, 1}},
        // A returning window not in the live order is left out.
        {{1, 2, 3}, {1, 3}, {2}, {}, {}, {1, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayoutRecovery::mergeReturningOrder(c.saved, c.live, c.returning, c.floating, c.inactive),
                  c.expected);
    }
}

// A round starts with a new name or with the last argument set, and each start raises the
// generation. The first observation fills the held set; a later one in the same round moves
// repeated names to failed.
TEST(Checkpoint, ReadinessRounds) {
    Readiness r;
    r.observe("A", {"D1", "D2"}, false);
    EXPECT_EQ(r.generation(), 1u);
    EXPECT_EQ(r.held(), (std::set<std::string>{"D1", "D2"}));
    r.observe("A", {"D1", "D3"}, false);
    // D1 shows up again and fails, D2 is absent and stays held, and D3 was not part of the round's
    // start, so it lands in neither set.
    EXPECT_EQ(r.failed(), std::set<std::string>{"D1"});
    EXPECT_EQ(r.held(), std::set<std::string>{"D2"});
    EXPECT_EQ(r.generation(), 1u);
    // The name is still A, but the flag starts a fresh round, which also clears the failure of D1.
    r.observe("A", {"D2"}, true);
    EXPECT_EQ(r.generation(), 2u);
    EXPECT_EQ(r.held(), std::set<std::string>{"D2"});
    EXPECT_TRUE(r.failed().empty());
    r.observe("B", {}, false);
    EXPECT_EQ(r.generation(), 3u);
    EXPECT_TRUE(r.held().empty());
}

// The position must lie within the tolerance and the size must really differ from the one asked
// for. At a tolerance of 1.0, an origin off by exactly one point passes and one off by 1.5 does
// not. A frame half a point wider than requested counts as the requested frame.
TEST(Checkpoint, AWindowKeepsItsOwnSizeOnlyWhereItWasPlaced) {
    const Rect expected{100, 50, 800, 900};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Rect actual;
        bool keeps;
    };
    const std::vector<Case> cases{
        {"a fixed size at the place", Rect{100, 50, 230, 380}, true},
        {"within a point of the place", Rect{101, 49, 230, 380}, true},
        {"larger than asked", Rect{100, 50, 900, 1000}, true},
        {"the frame asked for", Rect{100.5, 50, 800.5, 900}, false},
        {"elsewhere", Rect{101.5, 50, 230, 380}, false},
        {"no size", Rect{100, 50, 0, 380}, false},
        {"not finite", Rect{100, 50, nan, 380}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(LayoutRecovery::keepsOwnSize(c.actual, expected, 1.0), c.keeps) << c.what;
}

// The first flag is required for eligibility and the last one rules it out. Arrival focus needs
// the first number to be strictly below the second, so 0.5 against 0.5 already ends it. A leading
// true holds it even at 9, a trailing true ends it in any of the tested cases, and a NaN on either
// side never holds it.
TEST(Checkpoint, EligibilityAndArrivalFocus) {
    EXPECT_TRUE(LayoutRecovery::eligible(true, false, false, false, false));
    EXPECT_FALSE(LayoutRecovery::eligible(false, false, false, false, false));
    EXPECT_FALSE(LayoutRecovery::eligible(true, false, false, false, true));
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(LayoutRecovery::holdsArrivalFocus(false, 0.4, 0.5, false));
    EXPECT_FALSE(LayoutRecovery::holdsArrivalFocus(false, 0.5, 0.5, false));
    EXPECT_TRUE(LayoutRecovery::holdsArrivalFocus(true, 9, 0.5, false));
    EXPECT_FALSE(LayoutRecovery::holdsArrivalFocus(true, 0.1, 0.5, true));
    EXPECT_FALSE(LayoutRecovery::holdsArrivalFocus(false, nan, 0.5, false));
    EXPECT_FALSE(LayoutRecovery::holdsArrivalFocus(false, 0.1, nan, false));
}

}  // namespace kestrune::checkpoint_tests
