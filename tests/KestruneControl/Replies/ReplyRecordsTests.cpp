/*
 * Fixes the JSON text of the config and events replies in both directions. Encoding is compared
 * with exact strings, which pins the alphabetical order of the keys, and the encoded text is
 * decoded again to show that nothing is lost. Hand-written JSON then shows what decoding has to
 * refuse. An empty optional leaves its key out, while a JSONValue member is written even when it
 * is null.
 */
#include "KestruneControl/Replies/ConfigReplies.hpp"
#include "KestruneControl/Replies/EventsReply.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

#include <gtest/gtest.h>

using namespace kestrune;
using namespace std::chrono;

TEST(DiagnosticSeverity, WordsAreExact) {
    EXPECT_EQ(fromRawValue<DiagnosticSeverity>("error"), DiagnosticSeverity::error);
    EXPECT_EQ(fromRawValue<DiagnosticSeverity>("warning"), DiagnosticSeverity::warning);
    EXPECT_EQ(fromRawValue<DiagnosticSeverity>("Error"), std::nullopt);
}

TEST(ConfigDiagnostic, CodingWritesOnlyPresentMembers) {
    EXPECT_EQ(*encodeRecord(ConfigDiagnostic(DiagnosticSeverity::warning, std::nullopt, std::nullopt, std::nullopt, "m")),
              R"({"message":"m","severity":"warning"})");
    const ConfigDiagnostic full(DiagnosticSeverity::error, "layout.inner-gap", 3, 7, "config parse error: x");
    EXPECT_EQ(*encodeRecord(full),
              R"({"column":7,"key":"layout.inner-gap","line":3,"message":"config parse error: x","severity":"error"})");
    EXPECT_EQ(*decodeRecord<ConfigDiagnostic>(*encodeRecord(full)), full);

    // Another severity word still decodes; required members must be there.
    auto other = decodeRecord<ConfigDiagnostic>(R"({"severity":"notice","message":"m","key":null})");
    ASSERT_TRUE(other.ok());
    // The severity is kept as text, so a word outside DiagnosticSeverity survives. A null key
    // reads the same as an absent one.
    EXPECT_EQ(other->severity, "notice");
    EXPECT_FALSE(other->key.has_value());
    EXPECT_FALSE(decodeRecord<ConfigDiagnostic>(R"({"severity":"error"})").ok());
    // A line number has to be whole: 1.5 is refused and not cut to 1.
    EXPECT_FALSE(decodeRecord<ConfigDiagnostic>(R"({"severity":"error","message":"m","line":1.5})").ok());
}

TEST(ConfigReplies, NullValuesAreWrittenAndRequired) {
    const ConfigGetReply reply{"rules", JSONValue(), false, JSONValue(), std::nullopt};
    EXPECT_EQ(*encodeRecord(reply), R"({"defaultValue":null,"explicit":false,"key":"rules","value":null})");
    EXPECT_EQ(*decodeRecord<ConfigGetReply>(*encodeRecord(reply)), reply);
    // defaultValue is missing here, which is not the same as null and must fail.
    EXPECT_FALSE(decodeRecord<ConfigGetReply>(R"({"explicit":false,"key":"rules","value":null})").ok());

    const ConfigGetAllReply all{JSONObject{{"config-version", 2}}, {"config-version"},
                                {ConfigDiagnostic::warning("rules[0].float", "expected a boolean")}};
    EXPECT_EQ(*decodeRecord<ConfigGetAllReply>(*encodeRecord(all)), all);

    const ConfigReloadReply reload{true, {}};
    // An empty list is still written, as [].
    EXPECT_EQ(*encodeRecord(reload), R"({"applied":true,"diagnostics":[]})");
    auto failed = decodeRecord<ConfigReloadReply>(
        R"({"applied":false,"diagnostics":[{"severity":"error","message":"config parse error: x"}]})");
    ASSERT_TRUE(failed.ok());
    EXPECT_EQ(failed->diagnostics.size(), 1u);
    // The number 1 does not count as true.
    EXPECT_FALSE(decodeRecord<ConfigReloadReply>(R"({"applied":1,"diagnostics":[]})").ok());
}

TEST(EventsReply, FreshLogAndRoundTrip) {
    const ReplyDate launch = sys_days{2026y / 12 / 13} + 19h + 53min + 22s;
    EventsReply fresh{launch, {}, {}};
    // Without events each part keeps its count of 0 and leaves out the last event.
    EXPECT_EQ(*encodeRecord(fresh),
              R"({"launchedAt":"2026-12-13T19:53:22Z","spaceSwitch":{"count":0},"windowAdopted":{"count":0}})");

    EventsReply busy = fresh;
    busy.spaceSwitch = {3, SpaceSwitchEvent{"D1", std::nullopt, 42, launch + 5s}};
    // 4294967295 is the largest unsigned 32-bit number and must survive the round trip.
    busy.windowAdopted = {1, WindowAdoptedEvent{4294967295u, "Window", "D1", 42, 1, launch + 6s}};
    EXPECT_EQ(*decodeRecord<EventsReply>(*encodeRecord(busy)), busy);
    EXPECT_EQ(encodeJSON(*busy.spaceSwitch.last).find("fromSpaceID"), nullptr);

    // The other members are complete, so the negative window id alone causes the refusal.
    EXPECT_FALSE(decodeRecord<WindowAdoptedEvent>(
                     R"({"windowID":-1,"app":"a","displayUUID":"D","spaceID":1,"index":1,"at":"2026-12-13T19:53:22Z"})")
                     .ok());
    // fromSpaceID may be absent, so what fails here is the time without its "Z".
    EXPECT_FALSE(decodeRecord<SpaceSwitchEvent>(R"({"displayUUID":"D","toSpaceID":1,"at":"2026-12-13T19:53:22"})").ok());
}
