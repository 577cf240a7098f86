/*
 * Checks the exact JSON lines sent back on the control connection. ControlReplyBuilder wraps data
 * or an error into an envelope with sorted keys, and ControlActionDispatcher reads a request line,
 * resolves its command, runs a callback and turns the outcome into such a reply. Replies are
 * compared as whole strings, so key order, escaping and omitted fields are all part of the
 * contract. The dispatch tests also check whether the callback ran and which command it was given.
 */
#include "KestruneControl/Wire/ControlActionDispatcher.hpp"
#include "KestruneControl/Wire/ControlError.hpp"
#include "KestruneControl/Wire/ControlReplyBuilder.hpp"
#include "KestruneControl/Wire/WireResults.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kestrune {
namespace {

// Absent and empty are different: a nullopt id or detail leaves the key out, while an empty string
// is written as "". Slashes are not escaped.
TEST(ControlReplyBuilder, WritesTheEnvelopesWithSortedKeys) {
    EXPECT_EQ(ControlReplyBuilder::ok("r1", ActionResult{"tiling.toggle", true, std::nullopt}).line,
              R"({"data":{"changed":true,"command":"tiling.toggle"},"id":"r1","ok":true,"v":1})");
    EXPECT_EQ(ControlReplyBuilder::ok(std::nullopt, JSONValue(JSONObject{})).line, R"({"data":{},"ok":true,"v":1})");
    EXPECT_EQ(ControlReplyBuilder::ok("", JSONValue("/a/b")).line, R"({"data":"/a/b","id":"","ok":true,"v":1})");
    EXPECT_EQ(ControlReplyBuilder::error("7", WireErrorCode::unknownKey, "no such key", "x.y").line,
              R"({"error":{"code":"unknownKey","detail":"x.y","message":"no such key"},"id":"7","ok":false,"v":1})");
    EXPECT_EQ(ControlReplyBuilder::error(std::nullopt, WireErrorCode::failed, "m", "").line,
              R"({"error":{"code":"failed","detail":"","message":"m"},"ok":false,"v":1})");
    EXPECT_EQ(ControlReplyBuilder::error(std::nullopt, WireErrorCode::tooLarge, "request exceeds 1048576 bytes").line,
              R"({"error":{"code":"tooLarge","message":"request exceeds 1048576 bytes"},"ok":false,"v":1})");
    // The x delimiter is needed because the message ends in a bracket followed by a quote, which
    // would close a plain raw string early.
    EXPECT_EQ(ControlReplyBuilder::notReady("n").line,
              R"x({"error":{"code":"notReady","message":"window manager not started (Accessibility not granted?)"},)x"
              R"("id":"n","ok":false,"v":1})");
}

// okWithEncodedData receives data that is already JSON text and must still produce the same bytes
// as encoding everything together. The ids cover the absent and empty cases, quotes, control
// characters, multi-byte UTF-8 and invalid bytes, since the id has to be escaped identically on
// both paths.
TEST(ControlReplyBuilder, EncodedDataGivesTheLineOfTheWholeEncoding) {
    const JSONValue data(JSONObject{{"pong", JSONValue(true)}, {"path", JSONValue("/a \"b\"/\xc3\xa9")}});
    const std::optional<std::string> ids[] = {std::nullopt, "", "p", "q\"uote\\ \n\x01", "\xc3\xa9\xe2\x82\xac", "bad \xff\xc3"};
    for (const auto& id : ids) {
        SCOPED_TRACE(id.value_or("<none>"));
        EXPECT_EQ(ControlReplyBuilder::okWithEncodedData(id, *WireCoder::encode(data)).line,
                  ControlReplyBuilder::ok(id, data).line);
    }
}

TEST(ControlReplyBuilder, TurnsEncodeFailuresIntoErrors) {
    // JSON has no form for infinity, so encoding fails. The reply becomes an internal error that
    // still carries the request's id.
    const JSONValue unencodable(JSONArray{JSONValue(std::numeric_limits<double>::infinity())});
    EXPECT_EQ(ControlReplyBuilder::ok("q", unencodable).line,
              R"({"error":{"code":"internal","message":"encode failed"},"id":"q","ok":false,"v":1})");
    // The fixed last-resort line is what the encoder writes for that error without an id.
    EXPECT_EQ(ControlReplyBuilder::encodeFailureLine.size(), 72u);
    // Ties the constant to the encoder: changing the envelope or this message without updating the
    // constant fails here.
    EXPECT_EQ(ControlReplyBuilder::error(std::nullopt, WireErrorCode::internalError, "encode failed").line,
              ControlReplyBuilder::encodeFailureLine);
}

struct DispatchCase {
    const char* what;
    std::string line;
    // Its fields are, in order, whether something changed, an optional note, and whether the
    // window manager was started.
    ControlActionDispatcher::Outcome outcome;
    std::string expected;
    // Whether the callback is expected to run.
    bool performed;
};

TEST(ControlActionDispatcher, AnswersEachOutcome) {
    using Outcome = ControlActionDispatcher::Outcome;
    // Commands are echoed as sent: "gotoSpace.03" keeps its zero, and " ScrollLeft " is neither
    // trimmed nor matched without case. Two outcomes say not started: the one for retile drops its
    // note and answers notReady, while the one for toggleScratchpad answers failed with the note
    // as its message. A line that is not JSON gets the same invalidParams reply as one without a
    // command.
    const std::vector<DispatchCase> cases = {
        {"started and changed", R"({"v":1,"id":"a","method":"action.perform","params":{"command":"scrollLeft","x":1}})",
         Outcome{true, std::nullopt, true}, R"({"data":{"changed":true,"command":"scrollLeft"},"id":"a","ok":true,"v":1})",
         true},
        {"started, unchanged, with a note", R"({"params":{"command":"gotoSpace.03"}})", Outcome{false, "already there", true},
         R"({"data":{"changed":false,"command":"gotoSpace.03","note":"already there"},"ok":true,"v":1})", true},
        {"not started", R"({"params":{"command":"retile"}})", Outcome{true, "ignored", false},
         R"x({"error":{"code":"notReady","message":"window manager not started (Accessibility not granted?)"},"ok":false,"v":1})x",
         true},
        {"scratchpad off wins over not started", R"({"params":{"command":"toggleScratchpad"}})",
         Outcome{false, "Scratchpad is off in Labs", false},
         R"({"error":{"code":"failed","message":"Scratchpad is off in Labs"},"ok":false,"v":1})", true},
        {"unknown command echoed as sent", R"({"params":{"command":" ScrollLeft "}})", Outcome{},
         R"({"error":{"code":"unknownCommand","message":"unknown command id:  ScrollLeft "},"ok":false,"v":1})", false},
        {"command not a string", R"({"params":{"command":3}})", Outcome{},
         R"({"error":{"code":"invalidParams","message":"params.command required"},"ok":false,"v":1})", false},
        {"params not an object", R"({"params":"scrollLeft"})", Outcome{},
         R"({"error":{"code":"invalidParams","message":"params.command required"},"ok":false,"v":1})", false},
        {"no params", R"({"v":1})", Outcome{},
         R"({"error":{"code":"invalidParams","message":"params.command required"},"ok":false,"v":1})", false},
        {"not JSON", "params", Outcome{},
         R"({"error":{"code":"invalidParams","message":"params.command required"},"ok":false,"v":1})", false},
    };
    for (const auto& c : cases) {
        int calls = 0;
        // The id is an argument of its own, so the test derives it from the line. Just the first
        // case starts with v and id and gets "a"; the others pass nullopt, and their replies have
        // no id.
        const auto reply = ControlActionDispatcher::dispatch(
            c.line.starts_with(R"({"v":1,"id")") ? std::optional<std::string>("a") : std::nullopt, c.line,
            [&](const CommandIdentity&) {
                ++calls;
                return c.outcome;
            });
        EXPECT_EQ(reply.line, c.expected) << c.what;
        // The callback must run exactly once for a resolved command and not at all for a rejected
        // one, even though both produce a reply.
        EXPECT_EQ(calls, c.performed ? 1 : 0) << c.what;
    }
}

TEST(ControlActionDispatcher, PerformsTheResolvedIdentity) {
    // Stays unset if the callback does not run, so the comparison below fails in that case too.
    std::optional<CommandIdentity> seen;
    (void)ControlActionDispatcher::dispatch(std::nullopt, R"({"params":{"command":"sendToSpace.4.follow"}})",
                                            [&](const CommandIdentity& c) {
                                                seen = c;
                                                return ControlActionDispatcher::Outcome{true, std::nullopt, true};
                                            });
    // The command text is split into its parts before the callback sees it: 4 is the space and the
    // "follow" suffix becomes true.
    EXPECT_EQ(seen, CommandIdentity::sendToSpace(4, true));
}

}  // namespace
}  // namespace kestrune
