// The language model on both hosts: availability, an echoed answer, a
// scripted error and raw content, each arriving on the asking queue.

#include "ParitySides.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kestrune::sim::daemon_test {
namespace {

// Plays one sequence of language model calls against a host and records every outcome as text, so
// that two hosts are compared by comparing vectors. The local transcript is taken first and
// becomes the expected value for the remote one; its entries are then checked by index, so their
// order matters. A failed request becomes a line of the transcript rather than ending the run.
std::string respondText(ParitySide& side, const std::string& prompt) {
    // Shared with the callback because the wait below can give up first; a late answer then still
    // has somewhere to go, and the text is "none".
    auto answer = std::make_shared<std::optional<Result<std::string, LMError>>>();
    side.host().languageModel().respond(LMRequest{"Name it.", prompt, "{}", true, {}}, side.host().mainQueue(),
                                        [answer](Result<std::string, LMError> result) { *answer = std::move(result); });
    side.waitUntil([&] { return answer->has_value(); });
    if (!*answer) return "none";
    return (*answer)->ok() ? (*answer)->value() : "error " + (*answer)->error().kind + " [" + (*answer)->error().description + "]";
}

std::vector<std::string> runModel(ParitySide& side) {
    std::vector<std::string> t;
    const LMAvailability availability = side.host().languageModel().availability();
    t.push_back(availability.available ? "available" : "unavailable " + availability.reason);
    t.push_back(respondText(side, "Task.\nHeading.\n- \"Trip\" \u2014 Browser"));
    // Each fault is set for one use, right before the call it is meant to change. The plain answer
    // above is therefore recorded before any fault exists.
    side.command("sim.fault", Json::array({"set", "languageModel.respond", R"({"effect": "error:3", "times": 1})"}));
    t.push_back(respondText(side, "x"));
    side.command("sim.fault", Json::array({"set", "languageModel.respond", R"({"effect": "value:\"[1]\"", "times": 1})"}));
    t.push_back(respondText(side, "x"));
    side.command("sim.fault",
                 Json::array({"set", "languageModel.availability", R"({"effect": "value:\"modelNotReady\"", "times": 1})"}));
    t.push_back(side.host().languageModel().availability().reason);
    return t;
}

TEST(LanguageModelParity, BothHostsAnswerAlike) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runModel(side);
    }
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    EXPECT_EQ(runModel(remoteSide), local);
    // Asserted, not expected, because the indexing below needs all five entries.
    ASSERT_EQ(local.size(), 5u);
    EXPECT_EQ(local[1], R"({"confidence":0.5,"kind":"activity","name":"Trip","overview":"","summary":""})");
    EXPECT_TRUE(local[2].starts_with("error guardrailViolation [")) << local[2];
    EXPECT_EQ(local[3], "[1]");
    EXPECT_EQ(local[4], "modelNotReady");
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
