/*
 * Exercises the rules applied when a display switches desktop: decoding the event, finding which
 * display moved, remembering visited spaces and choosing the window to focus. SpaceArrival
 * compares a stored map of display to space with a fresh one, and updatedBaseline yields the map
 * for the next comparison. SpaceVisitHistory is changed by its calls, so the order of recordVisit
 * and forget in its test matters. The other rules are checked as plain results of their inputs.
 */
#include "KestruneRules/Membership/CurrentSpaceChange.hpp"
#include "KestruneRules/Membership/DesktopArrivalFocus.hpp"
#include "KestruneRules/Membership/SeqGuard.hpp"
#include "KestruneRules/Membership/SpaceArrival.hpp"
#include "KestruneRules/Membership/SpaceVisitHistory.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace desktop_change_tests {

using namespace kestrune;

TEST(CurrentSpaceChange, DecodesEveryLength) {
    // 0x0807060504030201 little-endian, then the flag byte.
    const std::vector<std::uint8_t> full{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x02, 0xff, 0x00};
    // Eight ID bytes and one flag byte make nine the shortest valid payload. Anything from 0 to 8
    // bytes gives no value rather than a partial one.
    for (std::size_t n = 0; n < 9; ++n) {
        EXPECT_EQ(CurrentSpaceChange::decode(std::span(full).first(n)), std::nullopt) << n;
    }
    // The flag byte in the data is 0x02 and must still decode as true, so it cannot be compared
    // with 1.
    const CurrentSpaceChange expected{0x0807060504030201ull, true};
    EXPECT_EQ(CurrentSpaceChange::decode(std::span(full).first(9)), expected);
    EXPECT_EQ(CurrentSpaceChange::decode(full), expected);  // trailing bytes are ignored

    // Eight bytes of 0xff must come out as UINT64_MAX, which catches a narrowing to 32 bits while
    // the bytes are joined.
    const std::vector<std::uint8_t> high{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00};
    EXPECT_EQ(CurrentSpaceChange::decode(high), (CurrentSpaceChange{UINT64_MAX, false}));
    EXPECT_EQ(CurrentSpaceChange::code, 1329u);
}

TEST(SpaceArrival, ChangedAndArrivedDisplays) {
    // Between the two maps A is new, B and C differ, and D is the same. A change needs a reading
    // on both sides, so just B and C count.
    const SpaceArrival::Baseline previous{{"B", 2}, {"C", 3}, {"D", 4}};
    const SpaceArrival::Baseline current{{"A", 9}, {"B", 20}, {"C", 30}, {"D", 4}};
    EXPECT_EQ(SpaceArrival::changedDisplays(previous, current), (std::set<std::string>{"B", "C"}));
    EXPECT_TRUE(SpaceArrival::changedDisplays({}, current).empty());
    EXPECT_TRUE(SpaceArrival::changedDisplays(previous, {}).empty());

    using A = SpaceArrival::Arrival;
    // C is chosen although B sorts first, because a changed display under the cursor takes
    // priority.
    EXPECT_EQ(SpaceArrival::arrivedDisplay(previous, current, std::string("C")), (A{"C", 30}));
    // The cursor's display did not change, or is new: smallest changed UUID.
    EXPECT_EQ(SpaceArrival::arrivedDisplay(previous, current, std::string("D")), (A{"B", 20}));
    EXPECT_EQ(SpaceArrival::arrivedDisplay(previous, current, std::string("A")), (A{"B", 20}));
    EXPECT_EQ(SpaceArrival::arrivedDisplay(previous, current, std::nullopt), (A{"B", 20}));
    EXPECT_EQ(SpaceArrival::arrivedDisplay(previous, previous, std::string("B")), std::nullopt);
}

TEST(SpaceArrival, UpdatedBaselineKeepsMissingReadingsAndDropsDisconnected) {
    const SpaceArrival::Baseline previous{{"A", 1}, {"B", 2}, {"Gone", 7}};
    const SpaceArrival::Baseline current{{"A", 10}, {"Gone", 70}};
    // The third argument lists the connected displays. A takes its new reading, B has none and
    // keeps 2, Gone is dropped although it has a reading, and New gets no entry because neither
    // map knows it.
    EXPECT_EQ(SpaceArrival::updatedBaseline(previous, current, {"A", "B", "New"}),
              (SpaceArrival::Baseline{{"A", 10}, {"B", 2}}));
}

TEST(SpaceVisitHistory, RecordsNewestFirstWithinCapacity) {
    // A capacity below 2 is raised to 2, which leaves room for the current space and the previous
    // one.
    SpaceVisitHistory tiny(0);
    EXPECT_EQ(tiny.capacity(), 2);
    EXPECT_EQ(SpaceVisitHistory(-5).capacity(), 2);

    SpaceVisitHistory h(8);
    EXPECT_EQ(h.currentSpaceID(), std::nullopt);
    h.recordVisit(1);
    h.recordVisit(2);
    // A revisit moves the space to the front instead of adding a second entry, so 1, 2, 1 leaves
    // {1, 2}.
    h.recordVisit(1);
    EXPECT_EQ(h.stack(), (std::vector<std::uint64_t>{1, 2}));
    const auto before = h;
    h.recordVisit(1);
    EXPECT_EQ(h, before);

    tiny.recordVisit(1);
    tiny.recordVisit(2);
    // The third visit exceeds the capacity of 2, so the oldest entry, 1, falls off the end.
    tiny.recordVisit(3);
    EXPECT_EQ(tiny.stack(), (std::vector<std::uint64_t>{3, 2}));

    // Forgetting the current space promotes the one behind it: 2 becomes current and nothing
    // precedes it.
    h.forget(1);
    EXPECT_EQ(h.currentSpaceID(), 2u);
    EXPECT_EQ(h.previousSpaceID(), std::nullopt);
    h.forget(99);
    EXPECT_EQ(h.stack(), (std::vector<std::uint64_t>{2}));
}

TEST(DesktopArrivalFocus, Decisions) {
    using Focus = DesktopArrivalFocus::Focus;
    using Keep = DesktopArrivalFocus::Keep;
    using Fallback = DesktopArrivalFocus::FloatFallback;
    using Action = DesktopArrivalFocus::Action;
    using Id = std::optional<std::uint32_t>;
    const std::vector<std::uint32_t> arrived{5, 6, 7};  // front to back
    // 5 is on the desktop but unmanaged, while 1 and 9 are managed but not on it. That leaves 6
    // and 7 as candidates, with 6 in front.
    const std::set<std::uint32_t> managed{1, 6, 7, 9};
    struct Row {
        const char* what;
        // Focus counts as left behind when the focused window equals the source, as with 1 and 1.
        // With nothing remembered, a source of 9 or none leaves focus where it is.
        Id focused, source;
        std::vector<std::uint32_t> arrived;
        Id remembered;
        // Once true, the remembered window is not restored: the first two rows differ in this flag
        // alone and give Focus{7} and Keep.
        bool acted;
        Action expected;
    };
    const Row rows[] = {
        {"remembered takes focus from a managed window", 6, std::nullopt, arrived, 7, false, Focus{7}},
        {"not once the user acted", 6, std::nullopt, arrived, 7, true, Keep{}},
        {"not from an unmanaged window", 5, std::nullopt, arrived, 7, false, Keep{}},
        {"already on the remembered window", 7, std::nullopt, arrived, 7, false, Keep{}},
        {"no focus: frontmost managed, not the remembered", std::nullopt, std::nullopt, arrived, 7, false, Focus{6}},
        {"remembered unmanaged is unusable", 6, std::nullopt, arrived, 5, false, Keep{}},
        {"remembered off the desktop is unusable", 1, 1, arrived, 9, false, Focus{6}},
        {"focus left behind moves", 1, 1, arrived, std::nullopt, false, Focus{6}},
        {"focus left behind, nothing managed", 1, 1, {5}, std::nullopt, false, Fallback{}},
        {"focus left behind, empty desktop", 1, 1, {}, std::nullopt, false, Fallback{}},
        {"focus elsewhere, no source", 1, std::nullopt, arrived, std::nullopt, false, Keep{}},
        {"focus elsewhere, other source", 1, 9, arrived, std::nullopt, false, Keep{}},
        {"remembered beats focus left behind", 1, 1, arrived, 7, false, Focus{7}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(DesktopArrivalFocus::decide(r.focused, r.source, r.arrived, managed, r.remembered, r.acted),
                  r.expected);
    }
}

TEST(SeqGuard, EqualityOnly) {
    EXPECT_TRUE(SeqGuard::isCurrent(3, 3));
    EXPECT_FALSE(SeqGuard::isCurrent(3, 4));
    EXPECT_TRUE(SeqGuard::isCurrent(std::string("a"), std::string("a")));
}

}  // namespace desktop_change_tests
