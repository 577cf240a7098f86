#include "KestruneControl/Config/AppRuleEntry.hpp"
#include "KestruneControl/Config/ConfigMaterializer.hpp"

#include <gtest/gtest.h>

using namespace kestrune;

TEST(AppRuleEntry, EntriesBecomeRulesAndBack) {
    EXPECT_EQ(AppRuleEntry::rules(std::nullopt).size(), 2u);  // the seeded rules
    EXPECT_TRUE(AppRuleEntry::rules(std::vector<RuleEntry>{}).empty());

    RuleEntry entry;
    entry.displayName = "Editor";
    entry.bundleID = "com.example.editor";
    entry.titleRegex = "^Prefs";
    entry.widthFraction = 0.5;
    entry.ignore = false;
    entry.unknown = PreservedKeys{{"colour", "\"red\""}};
    const UUID id = UUID::random();
    const AppRule rule = AppRuleEntry::rule(entry, id);
    EXPECT_EQ(rule.id, id);
    EXPECT_TRUE(rule.isEnabled);  // absent means enabled
    EXPECT_EQ(rule.isIgnored, false);
    EXPECT_FALSE(rule.isFloating.has_value());
    EXPECT_EQ(rule.unknownConfigFields, entry.unknown);
    EXPECT_FALSE(rule.matchesNoWindow());

    // Written back, every rule carries "enabled".
    RuleEntry back = AppRuleEntry::entry(rule);
    EXPECT_EQ(back.enabled, true);
    back.enabled.reset();
    EXPECT_EQ(back, entry);

    // The same entries give equal fields but new identities.
    const auto a = AppRuleEntry::rules(std::vector<RuleEntry>{entry});
    const auto b = AppRuleEntry::rules(std::vector<RuleEntry>{entry});
    EXPECT_NE(a, b);
    EXPECT_EQ(AppRuleEntry::entries(a), AppRuleEntry::entries(b));
}

// bundle-id = 42 with ignore = true: the unreadable value is kept under its
// own key, the rule matches no window instead of every application, and a
// rewrite keeps the user's value.
TEST(AppRuleEntry, UnreadableMatchKeysNeverWidenARule) {
    RuleEntry entry;
    entry.ignore = true;
    entry.unknown = PreservedKeys{{"bundle-id", "42"}};
    const AppRule rule = AppRuleEntry::rule(entry, UUID::random());
    EXPECT_FALSE(rule.bundleID.has_value());
    EXPECT_TRUE(rule.matchesNoWindow());

    const RuleEntry back = AppRuleEntry::entry(rule);
    EXPECT_EQ(back.unknown, entry.unknown);
    EXPECT_FALSE(back.bundleID.has_value());

    // Once the editor gives it a bundle identifier, that value applies and is
    // the only one written.
    AppRule edited = rule;
    edited.bundleID = "com.example.app";
    EXPECT_FALSE(edited.matchesNoWindow());
    const RuleEntry rewritten = AppRuleEntry::entry(edited);
    EXPECT_EQ(rewritten.bundleID, "com.example.app");
    EXPECT_FALSE(rewritten.unknown.has_value());
}

TEST(AppRuleEntry, UnreadableEnabledIsKeptNotRewritten) {
    RuleEntry entry;
    entry.bundleID = "com.example.app";
    entry.float_ = true;
    entry.unknown = PreservedKeys{{"enabled", "\"yes\""}};
    const AppRule rule = AppRuleEntry::rule(entry, UUID::random());
    EXPECT_TRUE(rule.isEnabled);
    EXPECT_FALSE(rule.matchesNoWindow());

    const RuleEntry back = AppRuleEntry::entry(rule);
    EXPECT_FALSE(back.enabled.has_value());
    EXPECT_EQ(back, entry);
}
