/*
 * These tests settle which stored desktop name may be replaced, how a name record travels through
 * JSON and back, and what label a desktop shows. A name's source drives the first two: the user's
 * name yields only to the user, and a suggestion is written as an ai record with an extra flag.
 * Label text is trimmed first, and the desktop's number steps in when nothing remains.
 */
#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"
#include "KestruneRules/DesktopNaming/DesktopName.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrune {
namespace {

using Source = DesktopNameSource;

// The time keeps its default value, so two records built here differ only by text and source.
DesktopName named(const std::string& text, Source source) { return DesktopName{text, source, {}}; }

TEST(DesktopName, NothingAutomaticOverwritesTheUsersName) {
    struct Case {
        Source incoming;
        std::optional<Source> stored;
        bool expected;
    };
    // The source that is stored decides, not the text: over a user's name only another user's name
    // goes through, while an ai name gives way to any source tried here.
    for (const Case& c : {Case{Source::user, Source::user, true}, Case{Source::ai, Source::user, false},
                          Case{Source::suggestion, Source::user, false}, Case{Source::ai, Source::ai, true},
                          Case{Source::ai, Source::suggestion, true}, Case{Source::suggestion, std::nullopt, true},
                          Case{Source::user, Source::ai, true}})
        EXPECT_EQ(DesktopName::canApply(c.incoming, c.stored), c.expected)
            << toString(c.incoming) << " over " << (c.stored ? toString(*c.stored) : "none");
}

// The exception concerns applied ai names: a suggestion with the same text as a user's name is
// still redundant. In the other direction, an ai name equal to a stored suggestion is redundant as
// well.
TEST(DesktopName, TheSameTextIsRedundantExceptASuggestionOverAnAppliedName) {
    struct Case {
        std::string candidate;
        Source source;
        std::optional<DesktopName> stored;
        bool expected;
    };
    // Both spell the same word, with U+00E9 as one character or as e followed by U+0301. Their
    // bytes differ, so a plain string comparison would call the name new.
    const std::string precomposed = "Caf\xC3\xA9", decomposed = "Cafe\xCC\x81";
    for (const Case& c : {Case{"Mail", Source::ai, named("Mail", Source::ai), true},
                          Case{"Mail", Source::suggestion, named("Mail", Source::ai), false},
                          Case{"Mail", Source::ai, named("Mail", Source::suggestion), true},
                          Case{"Mail", Source::suggestion, named("Mail", Source::user), true},
                          Case{"Mail", Source::ai, std::nullopt, false},
                          Case{"Code", Source::ai, named("Mail", Source::ai), false},
                          Case{decomposed, Source::ai, named(precomposed, Source::ai), true}})
        EXPECT_EQ(DesktopName::isRedundant(c.candidate, c.source, c.stored), c.expected)
            << c.candidate << " from " << toString(c.source);
}

TEST(DesktopName, RemovingAutomaticKeepsTheUsersAndSuggestions) {
    // Only the ai entry goes; the others keep their keys, so names stay with their desktops.
    const auto kept = DesktopName::removingAutomatic(
        {{"1", named("a", Source::user)}, {"2", named("b", Source::ai)}, {"3", named("c", Source::suggestion)}});
    EXPECT_EQ(kept, (std::map<std::string, DesktopName>{{"1", named("a", Source::user)},
                                                         {"3", named("c", Source::suggestion)}}));
    EXPECT_TRUE(DesktopName::removingAutomatic({}).empty());
}

TEST(DesktopName, ASuggestionEncodesAsAnAISuggestedRecordInKeyOrderAndDecodesBack) {
    // The time 100.5 has an exact binary form, so it prints in full and compares equal after the
    // round trip.
    const DesktopName suggestion{"Atlas", Source::suggestion, DesktopName::fromReferenceSeconds(100.5)};
    const auto encoded = suggestion.encoded();
    // The text also fixes the order of members. A plain nlohmann::json object sorts its keys and
    // would put "suggested" before "updatedAt", so the encoder has to keep insertion order.
    EXPECT_EQ(encoded.dump(), R"({"name":"Atlas","source":"ai","updatedAt":100.5,"suggested":true})");
    EXPECT_EQ(DesktopName::decoded(nlohmann::json::parse(encoded.dump())), suggestion);
    // The flag is left out altogether for other sources rather than written as false.
    EXPECT_EQ(named("x", Source::user).encoded().dump().find("suggested"), std::string::npos);
}

TEST(DesktopName, DecodingTakesTheSourceAsStoredAndFailsTheRecordOnAnyBadMember) {
    struct Case {
        const char* json;
        std::optional<Source> expected;
    };
    // The flag turns only an ai record into a suggestion; beside "user" it changes nothing. It may
    // be missing, but a value of the wrong type fails the whole record, just as a missing name,
    // source or time does.
    for (const Case& c : {Case{R"({"name":"a","source":"ai","updatedAt":1})", Source::ai},
                          Case{R"({"name":"a","source":"ai","updatedAt":1,"suggested":false})", Source::ai},
                          Case{R"({"name":"a","source":"ai","updatedAt":1,"suggested":true})", Source::suggestion},
                          Case{R"({"name":"a","source":"user","updatedAt":1,"suggested":true})", Source::user},
                          Case{R"({"name":"a","source":"suggestion","updatedAt":1})", Source::suggestion},
                          Case{R"({"name":"a","source":"robot","updatedAt":1})", std::nullopt},
                          Case{R"({"source":"ai","updatedAt":1})", std::nullopt},
                          Case{R"({"name":"a","updatedAt":1})", std::nullopt},
                          Case{R"({"name":"a","source":"ai"})", std::nullopt},
                          Case{R"({"name":7,"source":"ai","updatedAt":1})", std::nullopt},
                          Case{R"({"name":"a","source":"ai","updatedAt":"1"})", std::nullopt},
                          Case{R"({"name":"a","source":"ai","updatedAt":1,"suggested":"yes"})", std::nullopt},
                          Case{R"(["a"])", std::nullopt}}) {
        // Parsing throws on malformed text, so each row must be valid JSON; the refusal under test
        // is then the decoder's own.
        const auto decoded = DesktopName::decoded(nlohmann::json::parse(c.json));
        EXPECT_EQ(decoded ? std::optional(decoded->source) : std::nullopt, c.expected) << c.json;
    }
}

TEST(DesktopLabel, TheCustomNameTrimmedElseTheDesktopsNumber) {
    // The last three bytes are U+2028, the line separator, so trimming goes beyond ASCII blanks.
    // Text that is all blank counts as no name.
    EXPECT_EQ(DesktopLabel::normalized(" \n\t\xE2\x80\xA8"), std::nullopt);
    EXPECT_EQ(DesktopLabel::normalized("  Atlas Two \n"), "Atlas Two");
    EXPECT_EQ(DesktopLabel::full(std::nullopt, 3), "Desktop 3");
    EXPECT_EQ(DesktopLabel::full("  ", 3), "Desktop 3");
    EXPECT_EQ(DesktopLabel::full(" Atlas ", 3), "Atlas");
    // The number is printed as given, without a range check.
    EXPECT_EQ(DesktopLabel::full(std::nullopt, -2), "Desktop -2");
}

}  // namespace
}  // namespace kestrune
