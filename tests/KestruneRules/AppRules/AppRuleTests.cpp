/*
 * Checks application rules and their identifiers: random UUIDs and their text, the rules seeded by
 * default, the effect of config fields that could not be read, and the JSON form. The id is part
 * of a rule's value, so the equality and coding checks first give it a known one.
 */
#include "KestruneRules/AppRules/AppRule.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace app_rule_tests {

using namespace kestrune;

TEST(UUID, RandomIsVersionFourAndRoundTripsThroughText) {
    UUID a = UUID::random();
    UUID b = UUID::random();
    EXPECT_NE(a, b);
    const std::string text = a.uuidString();
    ASSERT_EQ(text.size(), 36u);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // In the branch without a dash both conditions must hold, so letters have to be upper
        // case. The cast matters because the character functions are undefined for negative
        // values.
        EXPECT_TRUE(dash ? text[i] == '-' : std::isxdigit(static_cast<unsigned char>(text[i])) && !std::islower(text[i]))
            << text;
    }
    EXPECT_EQ(text[14], '4') << text;                                   // version 4
    // The variant fixes the top two bits of this digit at 10, which leaves 8, 9, A or B.
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;  // RFC 4122 variant
    EXPECT_EQ(UUID::parse(text), a);
    // Lower-case input is accepted, but text always comes out in upper case.
    EXPECT_EQ(UUID::parse("5e1f0c3a-7b42-4d9e-a6c1-2f8b3d704e19")->uuidString(), "5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E19");
    // Length alone is not enough: one of these keeps 36 characters by moving a dash to the end.
    for (const char* bad : {"", "5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E1", "5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E1G",
                            "5E1F0C3A7B42-4D9E-A6C1-2F8B3D704E19-", "{5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E19}"}) {
        EXPECT_EQ(UUID::parse(bad), std::nullopt) << bad;
    }
}

TEST(AppRule, SeededDefaultsAreTwoFloatingRulesWithFreshIds) {
    auto first = AppRule::seededDefaults();
    auto second = AppRule::seededDefaults();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].displayName, "System Settings");
    EXPECT_EQ(first[0].bundleID, "com.apple.systempreferences");
    EXPECT_EQ(first[1].displayName, "Calculator");
    EXPECT_EQ(first[1].bundleID, "com.apple.calculator");
    for (const AppRule& rule : first) {
        EXPECT_TRUE(rule.isEnabled);
        EXPECT_EQ(rule.isFloating, true);
        EXPECT_FALSE(rule.titleRegex || rule.widthFraction || rule.isIgnored || rule.unknownConfigFields);
    }
    // Same fields, different identities: the lists are not equal values.
    EXPECT_NE(first, second);
    // With the ids copied over, any remaining difference would lie in the other fields. Equal
    // rules must also hash alike to work in hashed containers.
    second[0].id = first[0].id;
    second[1].id = first[1].id;
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::hash<AppRule>{}(first[0]), std::hash<AppRule>{}(second[0]));
}

// Only the keys that choose windows count. An unreadable bundle-id or title-regex stops the rule
// from matching, since ignoring that condition could widen it; an unreadable colour, enabled flag
// or display name does not.
TEST(AppRule, UnreadableMatchKeyMatchesNoWindow) {
    AppRule rule;
    rule.isIgnored = true;
    EXPECT_FALSE(rule.matchesNoWindow());
    rule.unknownConfigFields = {{"color", "\"red\""}, {"enabled", "\"yes\""}, {"display-name", "7"}};
    EXPECT_FALSE(rule.matchesNoWindow());
    // The arrow needs the optional to hold a map already, which the assignment above ensures.
    rule.unknownConfigFields->emplace("bundle-id", "42");
    EXPECT_TRUE(rule.matchesNoWindow());
    rule.unknownConfigFields = std::map<std::string, std::string>{{"title-regex", "[1, 2]"}};
    EXPECT_TRUE(rule.matchesNoWindow());
}

TEST(AppRule, StructuredCodingUsesFieldNames) {
    AppRule rule;
    rule.id = *UUID::parse("5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E19");
    rule.isEnabled = false;
    rule.bundleID = "com.example.app";
    rule.widthFraction = 0.25;
    rule.unknownConfigFields = std::map<std::string, std::string>{{"colour", "\"red\""}};
    // The text is compared byte for byte: keys are sorted, absent fields are left out, and an
    // unknown field's raw text is stored as a string, hence the escaped quotes.
    EXPECT_EQ(*encodeRecord(rule),
              R"({"bundleID":"com.example.app","id":"5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E19","isEnabled":false,)"
              R"("unknownConfigFields":{"colour":"\"red\""},"widthFraction":0.25})");
    EXPECT_EQ(*decodeRecord<AppRule>(*encodeRecord(rule)), rule);
    // Both id and isEnabled are required, and an id that does not parse fails the record.
    EXPECT_FALSE(decodeRecord<AppRule>(R"({"isEnabled":true})").ok());
    EXPECT_FALSE(decodeRecord<AppRule>(R"({"id":"5E1F0C3A-7B42-4D9E-A6C1-2F8B3D704E19"})").ok());
    EXPECT_FALSE(decodeRecord<AppRule>(R"({"id":"not-a-uuid","isEnabled":true})").ok());
}

}  // namespace app_rule_tests
