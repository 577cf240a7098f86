#include "Sim/Host/LocalHost.hpp"
#include "Sim/LanguageModel/LocalLanguageModel.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"
#include "tests/Sim/ScenarioOf.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace kestrune::sim {
namespace {

std::string modelScenario(int major, const std::string& model = "") {
    return R"({ "format": 1, "os": {"major": )" + std::to_string(major) +
           R"(}, "displays": [ { "id": 1, "frame": [0, 0, 400, 300], "desktops": [1], "current": 1 } ])" +
           (model.empty() ? "" : ", \"languageModel\": " + model) + "}";
}

/// A fault on `operation` hitting `times` calls (none: every call).
FaultRecord fault(const char* operation, FaultEffect effect, std::optional<std::uint64_t> times = std::nullopt) {
    FaultRecord record;
    record.on = operation;
    record.effect = std::move(effect);
    record.times = times;
    return record;
}

struct ModelProgram {
    explicit ModelProgram(const std::string& scenario) : world(scenarioOf(scenario)), host(world) {}
    World world;
    LocalHost host;

    /// The answer to `prompt` within `wait` seconds (none: it did not come).
    std::optional<Result<std::string, LMError>> ask(const std::string& prompt, double wait = 5) {
        auto answer = std::make_shared<std::optional<Result<std::string, LMError>>>();
        host.mainQueue().async([this, prompt, answer] {
            host.languageModel().respond(LMRequest{"Name it.", prompt, "{}", true, {}}, host.mainQueue(),
                                         [answer](auto result) { *answer = result; });
        });
        world.advance(wait);
        return *answer;
    }
    LMAvailability availability() {
        LMAvailability answer;
        host.mainQueue().async([&] { answer = host.languageModel().availability(); });
        world.advance(0);
        return answer;
    }
};

TEST(LocalLanguageModel, AvailabilityFollowsTheOSTheScenarioAndTheFault) {
    EXPECT_EQ(ModelProgram(modelScenario(26)).availability(), (LMAvailability{true, ""}));
    EXPECT_EQ(ModelProgram(modelScenario(25)).availability(), (LMAvailability{false, "deviceNotEligible"}));
    EXPECT_EQ(ModelProgram(modelScenario(27, R"({"availability": "modelNotReady"})")).availability(),
              (LMAvailability{false, "modelNotReady"}));
    EXPECT_EQ(ModelProgram(modelScenario(15, R"({"availability": "available"})")).availability(),
              (LMAvailability{true, ""}));
    ModelProgram faulted(modelScenario(27));
    ASSERT_TRUE(faulted.world.addFault(fault("languageModel.availability",
                                              FaultEffect::answer(PlistValue(std::string("appleIntelligenceNotEnabled"))))));
    EXPECT_EQ(faulted.availability(), (LMAvailability{false, "appleIntelligenceNotEnabled"}));
}

TEST(LocalLanguageModel, TheEchoAnswersTheRuleBasedNameElseTheFirstWindowItemElseWorkspace) {
    const struct {
        const char* prompt;
        const char* name;
        const char* kind;
    } cases[] = {
        {"Task.\nHeading.\n- \"main.cpp\" \u2014 Editor\nA rule-based namer chose \"Atlas\" for this desktop. Prefer it.",
         "Atlas", "project"},
        {"Task.\nHeading.\n- \"Trip plans\", \"example.org\" \u2014 Browser\n- \"Other\" \u2014 Notes", "Trip plans",
         "activity"},
        {"Task.\nHeading.\n- Terminal", "Terminal", "activity"},
        {"Task.", "Workspace", "activity"},
    };
    for (const auto& c : cases) {
        const auto decoded = WireCoder::decode(LocalLanguageModel::echoAnswer(c.prompt));
        ASSERT_TRUE(decoded) << c.prompt;
        EXPECT_EQ(decoded.value().find("name")->stringValue(), c.name) << c.prompt;
        EXPECT_EQ(decoded.value().find("kind")->stringValue(), c.kind) << c.prompt;
        EXPECT_EQ(decoded.value().find("confidence")->doubleValue(), 0.5);
    }
}

TEST(LocalLanguageModel, TheFirstMatchingRuleAnswersAfterItsLatencyAndEveryRequestIsJournalled) {
    ModelProgram program(modelScenario(26, R"({"rules": [
        {"contains": "slow", "answer": {"name": "Slow"}, "latency": 2},
        {"contains": "broken", "raw": "not json"},
        {"contains": "refused", "error": {"kind": "guardrailViolation", "description": "Refused."}},
        {"contains": "slow", "answer": {"name": "Never"}}]})"));
    EXPECT_FALSE(program.ask("a slow one", 1.5));
    EXPECT_EQ(program.ask("a slow one", 2.5)->value(), R"({"name":"Slow"})");
    EXPECT_EQ(program.ask("broken")->value(), "not json");
    EXPECT_EQ(program.ask("refused")->error(), (LMError{"guardrailViolation", "Refused."}));

    const auto entries = program.world.journal().entries(program.host.pid());
    std::size_t requests = 0;
    for (const auto& entry : entries)
        if (entry.method == "languageModel.respond") {
            ++requests;
            const std::string text = entry.text();
            EXPECT_NE(text.find("Name it."), std::string::npos) << text;
            EXPECT_NE(text.find("includeSchemaInPrompt"), std::string::npos) << text;
            EXPECT_NE(text.find("samplingMode=none temperature=none maximumResponseTokens=none"), std::string::npos)
                << text;
        }
    EXPECT_EQ(requests, 4u);
}

TEST(LocalLanguageModel, FaultsThrowAnErrorAnswerRawTextDelayOrNeverAnswer) {
    ModelProgram program(modelScenario(26));
    ASSERT_TRUE(program.world.addFault(fault("languageModel.respond", FaultEffect::error(6), 1)));
    const auto thrown = program.ask("x");
    ASSERT_TRUE(thrown && !thrown->ok());
    EXPECT_EQ(thrown->error().kind, "decodingFailure");
    ASSERT_TRUE(program.world.addFault(fault("languageModel.respond", FaultEffect::answer(PlistValue(std::string("{"))), 1)));
    EXPECT_EQ(program.ask("x")->value(), "{");
    ASSERT_TRUE(program.world.addFault(fault("languageModel.respond", FaultEffect::latency(3), 1)));
    EXPECT_FALSE(program.ask("x", 2));
    ASSERT_TRUE(program.world.addFault(fault("languageModel.respond", FaultEffect::of(FaultEffectKind::drop), 1)));
    EXPECT_FALSE(program.ask("x", 60));
}

TEST(LocalLanguageModel, ARuleWithoutOneAnswerIsRefusedByTheScenario) {
    EXPECT_FALSE(Scenario::decode(modelScenario(26, R"({"rules": [{"contains": "x"}]})"), "t.json"));
    EXPECT_FALSE(Scenario::decode(modelScenario(26, R"({"rules": [{"contains": "x", "raw": "a", "answer": {}}]})"),
                                  "t.json"));
    EXPECT_FALSE(Scenario::decode(modelScenario(26, R"({"rules": [{"contains": "x", "answer": "text"}]})"), "t.json"));
}

}  // namespace
}  // namespace kestrune::sim
