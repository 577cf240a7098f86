/*
 * Checks the rules editor's logic without opening a window: plain values go in and the results are
 * compared. It covers the list of applications on offer, the edits that turn one rule into
 * another, the text of a width and the sharing out of a table's width among its columns. The edit
 * functions return a changed rule and leave their argument alone, so the calls can be nested to
 * stand for several clicks in a row.
 */
#include "Kestrune/RulesEditorView/AppChoices.hpp"
#include "Kestrune/RulesEditorView/RuleEdit.hpp"
#include "Kestrune/RulesEditorView/WidthControl.hpp"
#include "Kestrune/Views/ViewTable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The rules editor's pure parts: the running applications it offers, what
// each cell does to its rule, the width's percentage, and the table's
// column widths.

namespace kestrune {
namespace {

// Bundle and name are optional because a running application may lack either, and the two gaps are
// treated differently: no bundle drops the entry, no name does not.
RunningApp app(Pid pid, std::optional<std::string> bundle, std::optional<std::string> name) {
    RunningApp out;
    out.pid = pid;
    out.bundleIdentifier = std::move(bundle);
    out.localizedName = std::move(name);
    return out;
}

// Joins name and id, so that one comparison covers order, naming and which entries were kept.
std::vector<std::string> names(const std::vector<AppChoice>& choices) {
    std::vector<std::string> out;
    for (const auto& choice : choices) out.push_back(choice.name + "=" + choice.id);
    return out;
}

TEST(AppChoices, SkipsDedupesNamesAndSortsByTheLocaleIgnoringCase) {
    // Twelve candidates give nine choices: 2 and 10 have no usable bundle and 4 repeats the bundle
    // of 1. The accented literal is split after its escapes because the c that follows is itself a
    // hex digit and would be read as part of the escape.
    const std::vector<RunningApp> candidates{
        app(1, "com.z", "zeta"),          app(2, std::nullopt, "No Bundle"), app(3, "com.a", "Alpha"),
        app(4, "com.z", "Zeta Two"),      app(5, "com.b", "beta"),           app(6, "com.nameless", std::nullopt),
        app(7, "com.same1", "Same"),      app(8, "com.same2", "same"),       app(9, "com.e", "\xC3\x89" "clair"),
        app(10, "", "Empty Bundle"),      app(11, "com.blank", ""),          app(12, "com.j", "\xE6\x97\xA5\xE6\x9C\xAC"),
    };
    std::vector<Pid> iconsAsked;
    const auto choices = AppChoices::from(candidates, "en_US", [&](Pid pid) -> std::optional<Image> {
        iconsAsked.push_back(pid);
        if (pid == 1) return Image::rgba(1, 1, {1, 2, 3, 4});
        return std::nullopt;
    });
    // Entries 6 and 11 have no name, or an empty one, and show their bundle identifier. The
    // accented name sorts among the e's and not after z, and the two spellings of "same" stay next
    // to each other.
    EXPECT_EQ(names(choices),
              (std::vector<std::string>{"Alpha=com.a", "beta=com.b", "com.blank=com.blank", "com.nameless=com.nameless",
                                        "\xC3\x89" "clair=com.e", "Same=com.same1", "same=com.same2", "zeta=com.z",
                                        "\xE6\x97\xA5\xE6\x9C\xAC=com.j"}));
    // The first instance of a bundle gives the name and the icon; the second is not asked.
    const auto zeta = std::find_if(choices.begin(), choices.end(), [](const AppChoice& c) { return c.id == "com.z"; });
    ASSERT_NE(zeta, choices.end());
    EXPECT_TRUE(zeta->icon);
    EXPECT_EQ(std::count(iconsAsked.begin(), iconsAsked.end(), 4), 0);
    EXPECT_TRUE(AppChoices::from({}, "en_US").empty());
}

TEST(RuleEdit, EachCellChangesItsOwnFieldAndClearsToAbsent) {
    AppRule rule;
    rule.id = UUID::random();
    rule.displayName = "Notes";
    rule.isFloating = false;
    rule.unknownConfigFields = std::map<std::string, std::string>{{"future", "1"}};
    const AppRule before = rule;

    // Compares whole rules, so an edit that also touched the id, the name or the unknown fields
    // would fail, not just one that missed its own field.
    const auto unchangedBut = [&](const AppRule& edited, auto field) {
        AppRule expected = before;
        field(expected);
        EXPECT_EQ(edited, expected);
    };
    unchangedBut(RuleEdit::enabled(rule, false), [](AppRule& r) { r.isEnabled = false; });
    // The trailing space is kept: the edit stores the text as typed.
    unchangedBut(RuleEdit::bundleID(rule, "com.a "), [](AppRule& r) { r.bundleID = "com.a "; });
    unchangedBut(RuleEdit::bundleID(RuleEdit::bundleID(rule, "com.a"), ""), [](AppRule&) {});
    unchangedBut(RuleEdit::displayName(rule, std::nullopt), [](AppRule& r) { r.displayName.reset(); });
    // A lone parenthesis is no valid pattern, yet it has to be stored, since a pattern passes
    // through such states while it is typed.
    unchangedBut(RuleEdit::titleRegex(rule, "("), [](AppRule& r) { r.titleRegex = "("; });
    unchangedBut(RuleEdit::titleRegex(RuleEdit::titleRegex(rule, "^Mail"), ""), [](AppRule&) {});
    // A stored false stays until checked; checking then unchecking leaves it absent.
    unchangedBut(RuleEdit::floating(rule, true), [](AppRule& r) { r.isFloating = true; });
    // The rule starts with a stored false and ends with no value, so the two clicks do not lead
    // back to the starting rule.
    unchangedBut(RuleEdit::floating(RuleEdit::floating(rule, true), false), [](AppRule& r) { r.isFloating.reset(); });
    unchangedBut(RuleEdit::ignored(RuleEdit::floating(rule, true), true), [](AppRule& r) {
        r.isFloating = true;
        r.isIgnored = true;
    });
    unchangedBut(RuleEdit::ignored(RuleEdit::ignored(rule, true), false), [](AppRule&) {});
    // Checking the box starts the width at one half; unchecking it removes the fraction, whatever
    // it was.
    unchangedBut(RuleEdit::widthOverride(rule, true), [](AppRule& r) { r.widthFraction = 0.5; });
    unchangedBut(RuleEdit::widthFraction(RuleEdit::widthOverride(rule, true), 0.35), [](AppRule& r) { r.widthFraction = 0.35; });
    unchangedBut(RuleEdit::widthOverride(RuleEdit::widthFraction(rule, 0.35), false), [](AppRule&) {});
}

// The second argument tells whether the box is checked now. An unscoped rule may be unchecked but
// not checked, since it would then act on every window; a bundle or a title lifts the limit.
TEST(RuleEdit, BoxesOfARuleForEveryWindowOnlyUncheck) {
    AppRule fresh;
    EXPECT_FALSE(RuleEdit::isScoped(fresh));
    EXPECT_FALSE(RuleEdit::boxEnabled(fresh, false));
    EXPECT_TRUE(RuleEdit::boxEnabled(fresh, true)) << "a hand-written global rule can be unchecked";
    EXPECT_TRUE(RuleEdit::boxEnabled(RuleEdit::bundleID(fresh, "com.a"), false));
    EXPECT_TRUE(RuleEdit::boxEnabled(RuleEdit::titleRegex(fresh, "Mail"), false));
    AppRule unreadable = fresh;
    // The bundle is held as an unknown field, so the rule looks unscoped by its own fields but
    // matches nothing.
    unreadable.unknownConfigFields = std::map<std::string, std::string>{{"bundle-id", "42"}};
    EXPECT_TRUE(unreadable.matchesNoWindow());
    EXPECT_TRUE(RuleEdit::boxEnabled(unreadable, false)) << "it reaches no window, not every one";
}

// 0.125 is 12.5 percent and gives 13, where rounding to even would give 12; 0.005 is 0.5 percent
// and gives 1, not 0.
TEST(WidthControl, PercentagesRoundHalvesAwayFromZero) {
    const struct {
        double fraction;
        const char* text;
    } cases[] = {{0.5, "50%"}, {0.333, "33%"}, {0.125, "13%"}, {1.0, "100%"}, {0.05, "5%"},
                 {0.03, "3%"}, {0.005, "1%"}, {0.665, "67%"}, {0.35, "35%"}};
    for (const auto& c : cases) EXPECT_EQ(widthPercentText(c.fraction), c.text) << c.fraction;
}

TEST(ViewTable, ColumnsResolveFixedThenMinimumThenIdealThenFlexible) {
    using W = ViewTable::Width;
    // The fixed columns take 34 + 44 + 48 = 126. Of 651 that leaves 525: 200 for the range and 325
    // for the two flexible columns, 162.5 each.
    const std::vector<ViewTable::Column> rules{{"On", W::fixed(34)},    {"Application", W::flexible()},
                                               {"Title", W::flexible()}, {"Float", W::fixed(44)},
                                               {"Ignore", W::fixed(48)}, {"Width", W::range(160, 200)}};
    const auto widths = [&](double available) { return ViewTable::columnWidths(rules, available); };
    // Room for all: the range at its ideal, the flexible ones share the rest.
    EXPECT_EQ(widths(651), (std::vector<double>{34, 162.5, 162.5, 44, 48, 200}));
    // Less: the range grows towards its ideal before the flexible ones get any.
    EXPECT_EQ(widths(306), (std::vector<double>{34, 0, 0, 44, 48, 180}));
    // 286 less the fixed 126 is exactly the range's minimum of 160. At 306 the 20 more all go to
    // the range.
    EXPECT_EQ(widths(286), (std::vector<double>{34, 0, 0, 44, 48, 160}));
    // Too little even for the fixed ones: left to right, nothing negative.
    EXPECT_EQ(widths(100), (std::vector<double>{34, 0, 0, 44, 22, 0}));
    // At 100, the first two fixed columns use 78, so the third gets the remaining 22. A negative
    // width counts as none.
    EXPECT_EQ(widths(-5), (std::vector<double>{0, 0, 0, 0, 0, 0}));
    // No flexible column: the range has no maximum.
    EXPECT_EQ(ViewTable::columnWidths({{"A", W::fixed(10)}, {"B", W::range(20, 30)}}, 100), (std::vector<double>{10, 90}));
}

}  // namespace
}  // namespace kestrune
