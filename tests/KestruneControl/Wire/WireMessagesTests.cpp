/*
 * Pins the texts and decoding rules of the control messages: error codes, method names, request
 * heads, parameters and results. Encoding is compared with exact JSON, whose members come out in
 * alphabetical order whatever the order of the struct. Decoding is strict about types and ranges
 * but ignores members it does not know, and the optional parameters tested treat null like a
 * missing member.
 */
#include "KestruneControl/Wire/ControlError.hpp"
#include "KestruneControl/Wire/ControlRequestHead.hpp"
#include "KestruneControl/Wire/WireErrorCode.hpp"
#include "KestruneControl/Wire/WireParams.hpp"
#include "KestruneControl/Wire/WireProtocol.hpp"
#include "KestruneControl/Wire/WireResults.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace std::chrono;

TEST(WireMessages, ErrorCodesHaveTheirWireTexts) {
    // Each pair is checked in both directions below. The one text that differs from its enumerator
    // is internalError, written as "internal".
    const std::vector<std::pair<WireErrorCode, std::string>> expected = {
        {WireErrorCode::parseError, "parseError"},       {WireErrorCode::unsupportedVersion, "unsupportedVersion"},
        {WireErrorCode::unknownMethod, "unknownMethod"}, {WireErrorCode::invalidParams, "invalidParams"},
        {WireErrorCode::unknownCommand, "unknownCommand"}, {WireErrorCode::unknownKey, "unknownKey"},
        {WireErrorCode::invalidValue, "invalidValue"},   {WireErrorCode::readOnlyKey, "readOnlyKey"},
        {WireErrorCode::failed, "failed"},               {WireErrorCode::internalError, "internal"},
        {WireErrorCode::notReady, "notReady"},           {WireErrorCode::tooLarge, "tooLarge"},
        {WireErrorCode::busy, "busy"},
    };
    for (const auto& [code, text] : expected) {
        EXPECT_EQ(toString(code), text);
        EXPECT_EQ(parseWireErrorCode(text), code);
    }
    // The enumerator's own name is not accepted as a wire text, and matching is case-sensitive.
    // The record decoder has to agree with parseWireErrorCode on this.
    EXPECT_EQ(parseWireErrorCode("internalError"), std::nullopt);
    EXPECT_EQ(parseWireErrorCode("Failed"), std::nullopt);
    EXPECT_FALSE(decodeRecord<WireErrorCode>(R"("internalError")"));
    EXPECT_EQ(*encodeRecord(WireErrorCode::internalError), R"("internal")");
}

TEST(WireMessages, MethodsAreDistinctAndCaseSensitive) {
    // A duplicate name would collapse in the set and lower the count, so the size check catches
    // it. Adding a method means raising the 19.
    const std::set<std::string_view> methods(WireMethod::all.begin(), WireMethod::all.end());
    EXPECT_EQ(methods.size(), 19u);
    EXPECT_TRUE(methods.contains("query.focusedWindow"));
    EXPECT_TRUE(methods.contains("debug.dumpTrace"));
    // Fixes the two ends of the list, so a method appended after debug.dumpTrace also needs this
    // line changed.
    EXPECT_EQ(WireMethod::all.front(), "ping");
    EXPECT_EQ(WireMethod::all.back(), "debug.dumpTrace");
}

TEST(WireMessages, RequestHeadNeedsAllThreeMembers) {
    // The unknown member "extra" is skipped, which lets a head be read from a request that carries
    // more than these three.
    const auto head = decodeRecord<ControlRequestHead>(R"({"v":1,"id":"a","method":"ping","extra":[1]})");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->v, 1);
    EXPECT_EQ(head->id, "a");
    EXPECT_EQ(head->method, "ping");
    // A missing id and an id of the wrong type give different error kinds, so a caller can tell
    // them apart.
    EXPECT_EQ(decodeRecord<ControlRequestHead>(R"({"v":1,"method":"ping"})").error().kind,
              JSONError::Kind::keyNotFound);
    EXPECT_EQ(decodeRecord<ControlRequestHead>(R"({"v":1,"id":7,"method":"ping"})").error().kind,
              JSONError::Kind::typeMismatch);
    EXPECT_EQ(*encodeRecord(ControlRequestHead{1, "x", "ping"}), R"({"id":"x","method":"ping","v":1})");
}

TEST(WireMessages, ErrorAndResultRecordsLeaveOutAbsentMembers) {
    EXPECT_EQ(*encodeRecord(ControlError(WireErrorCode::internalError, "boom")),
              R"({"code":"internal","message":"boom"})");
    EXPECT_EQ(*encodeRecord(ControlError(WireErrorCode::unknownKey, "no such key", "a.b")),
              R"({"code":"unknownKey","detail":"a.b","message":"no such key"})");
    // An unknown code still decodes: the code is text.
    EXPECT_EQ(decodeRecord<ControlError>(R"({"code":"teapot","message":"m"})")->code, "teapot");
    EXPECT_EQ(*encodeRecord(ActionResult{"app.recover", std::nullopt, std::nullopt}), R"({"command":"app.recover"})");
    // changed is false yet still written: presence decides, not truth. Compare the line above,
    // where the absent members leave only the command.
    EXPECT_EQ(*encodeRecord(ActionResult{"scrollLeft", false, "n"}),
              R"({"changed":false,"command":"scrollLeft","note":"n"})");
    EXPECT_EQ(*encodeRecord(DumpTraceResult{"/tmp/t.log", 3}), R"({"lines":3,"path":"/tmp/t.log"})");
}

TEST(WireMessages, WindowParamsDecodeStrictly) {
    // nullopt as the expected value means the whole decode fails. 5.0 passes because it is a whole
    // number, while 5.5, -1, 2^32 and the quoted 12 do not. The deadline must be text with a zone:
    // a bare number, a time without "Z" or offset, and a missing deadline are all refused.
    const std::vector<std::pair<std::string, std::optional<uint32_t>>> cases = {
        {R"({"windowID":4294967295,"deadline":"2025-03-01T09:00:00Z"})", 4294967295u},
        {R"({"windowID":5.0,"deadline":"2025-03-01T09:00:00Z"})", 5u},
        {R"({"windowID":-1,"deadline":"2025-03-01T09:00:00Z"})", std::nullopt},
        {R"({"windowID":4294967296,"deadline":"2025-03-01T09:00:00Z"})", std::nullopt},
        {R"({"windowID":5.5,"deadline":"2025-03-01T09:00:00Z"})", std::nullopt},
        {R"({"windowID":"12","deadline":"2025-03-01T09:00:00Z"})", std::nullopt},
        {R"({"windowID":12,"deadline":1740819600})", std::nullopt},
        {R"({"windowID":12,"deadline":"2025-03-01T09:00:00"})", std::nullopt},
        {R"({"windowID":12})", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto params = decodeRecord<WindowSnoozeParams>(text);
        EXPECT_EQ(params ? std::optional<uint32_t>(params->windowID) : std::nullopt, expected) << text;
    }
    // 11:00 at +02:00 is 09:00 UTC. Only the instant is kept, so encoding it again gives the "Z"
    // form and not the original offset.
    const auto offset = decodeRecord<WindowSnoozeParams>(R"({"windowID":1,"deadline":"2025-03-01T11:00:00+02:00"})");
    EXPECT_EQ(offset->deadline, sys_days{2025y / March / 1} + 9h);
    EXPECT_EQ(*encodeRecord(*offset), R"({"deadline":"2025-03-01T09:00:00Z","windowID":1})");
    EXPECT_FALSE(decodeRecord<WindowFocusParams>(R"({"windowID":true})"));
    EXPECT_FALSE(decodeRecord<WindowUnsnoozeParams>(R"({})"));
}

TEST(WireMessages, OptionalParamsReadNullAndMissingAlike) {
    // An unrelated member does not count as a key, so all three texts leave the parameter absent.
    for (const char* text : {R"({"key":null})", R"({})", R"({"other":1})"})
        EXPECT_EQ(decodeRecord<ConfigGetParams>(text)->key, std::nullopt) << text;
    EXPECT_EQ(decodeRecord<ConfigGetParams>(R"({"key":"layout.gap"})")->key, "layout.gap");
    // Optional does not mean lenient: a key that is present with the wrong type fails instead of
    // reading as absent.
    EXPECT_FALSE(decodeRecord<ConfigGetParams>(R"({"key":3})"));
    EXPECT_EQ(decodeRecord<DumpTraceParams>(R"({"path":null})")->path, std::nullopt);
    EXPECT_EQ(*encodeRecord(ConfigSetParams{"layout.gap", "0.2"}), R"({"key":"layout.gap","value":"0.2"})");
    // The value travels as text even when it looks numeric, so a bare 0.2 is refused where "0.2"
    // is accepted.
    EXPECT_FALSE(decodeRecord<ConfigSetParams>(R"({"key":"layout.gap","value":0.2})"));
    EXPECT_FALSE(decodeRecord<ActionParams>(R"({"command":1})"));
}

}  // namespace
}  // namespace kestrune
