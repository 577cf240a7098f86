/*
 * Checks the rules between choosing a chord for a command and acting on it. KeybindingResolver
 * picks a command's chords from defaults and overrides and finds chords that collide;
 * ShortcutValidation judges one candidate chord; OptionKeyConflicts tells what an Option chord
 * would otherwise type or do. StableIDs hands out numbers per key, and HeldKeyTracker follows
 * pressed commands to decide when a lesson trigger may be credited. These last two keep state, so
 * the order of calls in their tests matters.
 */
#include "KestruneRules/Chords/HeldKeyTracker.hpp"
#include "KestruneRules/Chords/KeybindingResolver.hpp"
#include "KestruneRules/Chords/OptionKeyConflicts.hpp"
#include "KestruneRules/Chords/ShortcutValidation.hpp"
#include "KestruneRules/Chords/StableIDs.hpp"

#include <gtest/gtest.h>

namespace shortcut_rules_tests {

using namespace kestrune;

std::vector<KeyChord> oneChord(uint32_t key, uint32_t mods) { return {KeyChord{key, mods}}; }
// One bit per modifier, so they can be ORed. The 1024 written out in the rows below is caps lock.
constexpr uint32_t kCmd = 256, kShift = 512, kOpt = 2048, kCtrl = 4096;
using Bindings = std::vector<std::pair<std::string, std::vector<KeyChord>>>;

TEST(KeybindingResolver, DefaultsAndOverrides) {
    // Key 38 is also vim's down key, and vim is the layout in which openJump loses its default;
    // retile keeps its own there.
    const std::vector<KeyChord> given{{38, kOpt}};
    EXPECT_EQ(KeybindingResolver::defaults("openJump", given, ChordKeyLayout::vim), std::vector<KeyChord>{});
    for (auto layout : {ChordKeyLayout::homeRow, ChordKeyLayout::arrows, ChordKeyLayout::gaming}) {
        EXPECT_EQ(KeybindingResolver::defaults("openJump", given, layout), given);
    }
    EXPECT_EQ(KeybindingResolver::defaults("retile", given, ChordKeyLayout::vim), given);

    // retile maps to an empty list, which differs from having no entry: the empty list wins over
    // given and leaves the command unbound, while openJump, absent from the map, falls back to
    // given.
    const std::map<std::string, std::vector<KeyChord>> overrides{{"retile", {}}, {"scrollLeft", {{0, kCmd}}}};
    EXPECT_EQ(KeybindingResolver::effectiveChords("retile", given, overrides), std::vector<KeyChord>{});
    EXPECT_EQ(KeybindingResolver::effectiveChords("scrollLeft", given, overrides), oneChord(0, kCmd));
    EXPECT_EQ(KeybindingResolver::effectiveChords("openJump", given, overrides), given);
}

TEST(KeybindingResolver, ConflictsAreSortedDeduplicatedAndExact) {
    const KeyChord x{7, kCmd};
    // Same chord as x apart from caps lock. Conflicts compare raw bits, so the two do not collide.
    const KeyChord xCapsLock{7, kCmd | 1024};
    EXPECT_EQ(KeybindingResolver::conflicts(Bindings{{"scrollLeft", {x}}, {"moveWindowLeft", {x}}}),
              (std::map<KeyChord, std::vector<std::string>>{{x, {"moveWindowLeft", "scrollLeft"}}}));
    // A command that lists one chord twice is reported as a conflict with itself, its id given
    // once.
    EXPECT_EQ(KeybindingResolver::conflicts(Bindings{{"retile", {x, x}}}),
              (std::map<KeyChord, std::vector<std::string>>{{x, {"retile"}}}));
    // The uses of x by b, a and b collapse to the sorted list a, b. c is the sole user of its
    // chord and stays out.
    EXPECT_EQ(KeybindingResolver::conflicts(Bindings{{"b", {x}}, {"a", {x}}, {"b", {x}}, {"c", {{1, kCmd}}}}),
              (std::map<KeyChord, std::vector<std::string>>{{x, {"a", "b"}}}));
    EXPECT_TRUE(KeybindingResolver::conflicts(Bindings{{"a", {x}}, {"b", {xCapsLock}}}).empty());
    EXPECT_TRUE(KeybindingResolver::conflicts(Bindings{}).empty());
}

// A number is fixed when its key is first seen, and looking it up again does not use up another:
// a, b, a, A gives 1, 2, 1, 3.
TEST(StableIDs, SameKeySameNumberAndWrapping) {
    StableIDs ids(1);
    EXPECT_EQ(ids.id("a"), 1u);
    EXPECT_EQ(ids.id("b"), 2u);
    EXPECT_EQ(ids.id("a"), 1u);
    EXPECT_EQ(ids.id("A"), 3u);
    EXPECT_EQ(StableIDs().next, 1u);

    // Starting at the largest uint32_t makes the next number wrap to 0; the key seen before the
    // wrap keeps its own.
    StableIDs wrapping(4294967295u);
    EXPECT_EQ(wrapping.id("first"), 4294967295u);
    EXPECT_EQ(wrapping.id("second"), 0u);
    EXPECT_EQ(wrapping.id("first"), 4294967295u);
}

// A held fn comes before ownership, and ownership before the reserved list. Command+Q with fn and
// an owner gives FnOrGlobe; without fn, UsedBy; without the owner too, Reserved. A chord that
// clears these needs a modifier other than Shift, unless its key is a function key.
TEST(ShortcutValidation, VerdictsInTheirOrder) {
    const auto& macOS = ReservedChords::macOS();
    ASSERT_EQ(macOS.size(), 20u);
    using C = ShortcutCheck;
    struct Row {
        const char* what;
        KeyChord chord;
        bool fnHeld;
        // Empty when no command holds the chord; otherwise the id that UsedBy reports.
        std::optional<std::string> owner;
        ShortcutCheck expected;
    };
    // Reserved chords match on exact bits: key 12 with 256 + 4096 is Lock Screen, not Quit, and
    // adding 512 or 1024 to 256 matches no entry.
    const Row rows[] = {
        {"Command+Q", {12, kCmd}, false, {}, {C::Reserved{"Quit"}}},
        {"Control+Command+Q", {12, kCtrl | kCmd}, false, {}, {C::Reserved{"Lock Screen"}}},
        {"Command+Shift+Q is not Command+Q", {12, kCmd | kShift}, false, {}, {C::Accept{}}},
        {"caps lock is compared too", {12, kCmd | 1024}, false, {}, {C::Accept{}}},
        {"Option+Command+Escape", {53, kOpt | kCmd}, false, {}, {C::Reserved{"Force Quit"}}},
        {"Shift+A", {0, kShift}, false, {}, {C::NeedsModifier{}}},
        {"bare A", {0, 0}, false, {}, {C::NeedsModifier{}}},
        {"F5 alone", {96, 0}, false, {}, {C::Accept{}}},
        {"Shift+F5", {96, kShift}, false, {}, {C::Accept{}}},
        {"F20 alone", {90, 0}, false, {}, {C::Accept{}}},
        {"F5 owned", {96, 0}, false, "scrollLeft", {C::UsedBy{"scrollLeft"}}},
        {"owned beats reserved", {12, kCmd}, false, "retile", {C::UsedBy{"retile"}}},
        {"fn beats everything", {12, kCmd}, true, "retile", {C::FnOrGlobe{}}},
        {"fn on a bare key", {0, 0}, true, {}, {C::FnOrGlobe{}}},
        {"Option alone is a real modifier", {0, kOpt}, false, {}, {C::Accept{}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ShortcutValidation::check(row.chord, row.fnHeld, row.owner, macOS), row.expected);
    }
    // The first matching entry decides.
    const std::vector<ReservedChord> twice{{{1, kCmd}, "first"}, {{1, kCmd}, "second"}};
    // Both entries hold the same chord, so the name in the verdict shows which one was taken.
    EXPECT_EQ(ShortcutValidation::check({1, kCmd}, false, {}, twice), (C{C::Reserved{"first"}}));
    EXPECT_EQ(ShortcutValidation::functionKeys().size(), 20u);
}

// A row is found only when Option is held without Command or Control. Shift then selects a row of
// its own: key 27 gives an en dash bare and an em dash with Shift, while key 14 has a row only
// without Shift. Caps lock is ignored here, unlike in ShortcutValidation, so {1, 2048 | 1024}
// still finds its row.
TEST(OptionKeyConflicts, BareOptionChordsFindTheirRow) {
    struct Row {
        KeyChord chord;
        std::optional<std::string> produces;
    };
    const Row rows[] = {
        {{123, kOpt}, "word left"},
        {{123, kCtrl | kOpt}, std::nullopt},
        {{14, kOpt}, "\u00B4 acute accent"},
        {{14, kOpt | kShift}, std::nullopt},
        {{27, kOpt | kShift}, "\u2014 em dash"},
        {{27, kOpt}, "\u2013 en dash"},
        {{50, kOpt}, "` grave accent"},
        {{1, kOpt | 1024}, "\u00DF"},
        {{1, kOpt | kCmd}, std::nullopt},
        {{40, kOpt}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chord.displayString());
        const auto found = OptionKeyConflicts::conflict(row.chord);
        // A missing row becomes nullopt, so hits and misses go through one comparison.
        EXPECT_EQ(found ? std::optional<std::string>(found->produces) : std::nullopt, row.produces);
    }
    EXPECT_EQ(OptionKeyConflicts::conflict({123, kOpt})->severity, OptionKeyConflict::Severity::navigation);
    EXPECT_EQ(OptionKeyConflicts::conflict({14, kOpt})->severity, OptionKeyConflict::Severity::deadKey);
    // Looks at the modifiers only: key 40 with Option has no row in the table, yet Option+Shift on
    // it counts as bare Option.
    EXPECT_TRUE(OptionKeyConflicts::usesBareOption({40, kOpt | kShift}));
    EXPECT_FALSE(OptionKeyConflicts::usesBareOption({40, kOpt | kCmd}));
    EXPECT_EQ(OptionKeyConflicts::table().size(), 18u);
    EXPECT_EQ(parseOptionKeyConflictSeverity("deadKey"), OptionKeyConflict::Severity::deadKey);
    EXPECT_EQ(parseOptionKeyConflictSeverity("Navigation"), std::nullopt);
}

// canCredit needs the modifiers up (its second argument) and, for a command trigger, that same
// command released. Holding scrollLeft therefore blocks its own trigger but not those of retile,
// the overview or the switcher.
TEST(HeldKeyTracker, CreditsOnlyWithModifiersUpAndTheCommandReleased) {
    HeldKeyTracker tracker;
    EXPECT_TRUE(tracker.held.empty());
    const auto scroll = LessonTrigger::command("scrollLeft");
    tracker.press("scrollLeft");
    EXPECT_TRUE(tracker.isHeld("scrollLeft"));
    EXPECT_FALSE(tracker.canCredit(scroll, true));
    EXPECT_TRUE(tracker.canCredit(LessonTrigger::command("retile"), true));
    EXPECT_TRUE(tracker.canCredit(LessonTrigger::overviewClosed(), true));
    EXPECT_TRUE(tracker.canCredit(LessonTrigger::switcherCommit(), true));
    EXPECT_FALSE(tracker.canCredit(LessonTrigger::switcherCommit(), false));

    // The copy shows that releasing a command that was never pressed leaves the state unchanged.
    const HeldKeyTracker before = tracker;
    tracker.release("neverPressed");
    EXPECT_EQ(tracker, before);

    tracker.release("scrollLeft");
    EXPECT_TRUE(tracker.canCredit(scroll, true));
    EXPECT_FALSE(tracker.canCredit(scroll, false));

    // With two commands held, one reset has to clear both and leave the tracker equal to a new
    // one.
    tracker.press("scrollLeft");
    tracker.press("retile");
    tracker.reset();
    EXPECT_EQ(tracker, HeldKeyTracker{});
    EXPECT_TRUE(tracker.canCredit(scroll, true));
}

}  // namespace shortcut_rules_tests
