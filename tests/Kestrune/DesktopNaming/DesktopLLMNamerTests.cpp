/*
 * Drives a DesktopLLMNamer inside a simulated program and checks what it returns, what it logs and
 * which model requests it makes. A scenario string fixes the OS version and scripts the language
 * model; NamerProgram starts the namer's task on the program's lane, advances the simulated world
 * and hands back the result. The journal of recorded calls then shows whether the model was asked
 * and with which arguments. The last test needs no program: it checks the schema text and the
 * decoding of answers directly.
 */
#include "Kestrune/DesktopNaming/DesktopLLMNamer.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace kestrune::desktop_llm_namer_tests {

// The model text is pasted in without quotes, so it must be a complete JSON value, such as the
// object that answering() builds.
std::string namerScenario(int major, const std::string& model) {
    return R"({"format": 1, "os": {"major": )" + std::to_string(major) +
           R"(}, "displays": [{"id": 1, "frame": [0, 0, 1440, 900], "desktops": [1], "current": 1}],
              "languageModel": )" + model + "}";
}

/// A model that answers every prompt holding "desk" with `answer`.
std::string answering(const std::string& answer) {
    // The answer is pasted in unquoted too, so it reaches the model as a JSON value and not as a
    // string. Both prompts sent by NamerProgram contain "desk", so this rule matches them.
    return R"({"rules": [{"contains": "desk", "answer": )" + answer + "}]}";
}

struct NamerProgram : ProgramOnWorld {
    explicit NamerProgram(const std::string& scenario) : ProgramOnWorld(scenario) {}

    // Returns nullopt both when the namer answers none and when the task has not finished after
    // the advance, so a test that expects none also looks at the journal or the log.
    template <class T>
    std::optional<T> run(std::function<Task<std::optional<T>>(DesktopLLMNamer&)> call) {
        // The task works on this object through a reference, so the namer has to stay alive until
        // the world has been advanced and the value read.
        auto namer = std::make_shared<DesktopLLMNamer>(*context);
        auto task = onLane([&] {
            auto started = std::make_shared<Task<std::optional<T>>>(call(*namer));
            started->start(host->mainQueue());
            return started;
        });
        world.advance(5);
        if (!task->isDone()) return std::nullopt;
        return *task->value();
    }
    // The set is copied into the lambda, and the lambda lives in run's parameter until run
    // returns, so the names outlast the task's work.
    std::optional<DesktopLLMNamer::Suggestion> suggest(std::set<std::string> apps = {}) {
        return run<DesktopLLMNamer::Suggestion>(
            [apps](DesktopLLMNamer& namer) { return namer.suggest("a desk prompt", apps); });
    }
    std::optional<std::string> describe() {
        return run<std::string>([](DesktopLLMNamer& namer) { return namer.describe("a desk prompt"); });
    }
};

// Confidence goes in unquoted and so becomes a JSON number. The other values are put between
// quotes without escaping, so a quote or backslash in them would break the JSON.
std::string content(const std::string& name, const std::string& kind, const std::string& confidence,
                    const std::string& summary = "", const std::string& overview = "") {
    return R"({"name": ")" + name + R"(", "kind": ")" + kind + R"(", "confidence": )" + confidence +
           R"(, "summary": ")" + summary + R"(", "overview": ")" + overview + "\"}";
}

TEST(DesktopLLMNamer, AnUnavailableModelAnswersNoneSilentlyAndIsNotAsked) {
    NamerProgram program(namerScenario(26, R"({"availability": "modelNotReady"})"));
    EXPECT_FALSE(program.suggest());
    EXPECT_FALSE(program.describe());
    EXPECT_TRUE(program.calls("languageModel.respond").empty());
    EXPECT_FALSE(program.logged("DesktopLLMNamer"));
}

TEST(DesktopLLMNamer, SuggestionsAreCleanedAndTheirConfidencePassedThrough) {
    // Confidence is not clamped: 1.7 and -0.2 come back unchanged. NamerCleanup::normalizedName
    // alone would keep "Notes" in the first case, so the namer itself shortens that name to two
    // words. The last four answers decode properly but give no usable name: an application's name,
    // two with a slash, and a blank.
    const struct {
        std::string answer;
        std::optional<DesktopLLMNamer::Suggestion> wanted;
    } cases[] = {
        {content("  design-system-notes ", "project", "1.7"), DesktopLLMNamer::Suggestion{"Design System", "project", 1.7, ""}},
        {content("reading", "activity", "-0.2", "Reads about cameras."),
         DesktopLLMNamer::Suggestion{"Reading", "activity", -0.2, "Reads about cameras."}},
        {content("Research &", "activity", "0.8"), DesktopLLMNamer::Suggestion{"Research", "activity", 0.8, ""}},
        {content("Terminal", "activity", "0.9"), std::nullopt},
        {content("Client/Site", "project", "0.9"), std::nullopt},
        {content("feature/login-fix", "project", "0.9"), std::nullopt},
        {content(" ", "project", "0.9"), std::nullopt},
    };
    for (const auto& c : cases) {
        NamerProgram program(namerScenario(26, answering(c.answer)));
        EXPECT_EQ(program.suggest({"Terminal"}), c.wanted) << c.answer;
        // Turning down a well-formed answer is an ordinary result, so it must not be logged as a
        // failed generation.
        EXPECT_FALSE(program.logged("on-device generation failed")) << c.answer;
    }
}

TEST(DesktopLLMNamer, AnAnswerThatFailsOrCannotBeDecodedIsOneWarningAndNone) {
    // Each warning is a fragment the log must contain. The first and last begin with the dash,
    // which pins the error's description directly behind the fixed prefix; the others only require
    // that the offending property or shape is mentioned.
    const struct {
        std::string model;
        const char* warning;
    } cases[] = {
        {answering(content("Atlas", "Project", "0.9")), "\u2014 Unexpected value \"Project\" for LLMDesktopKind"},
        {answering(R"({"name": "Atlas", "kind": "project", "summary": "", "overview": ""})"), "\"confidence\""},
        {answering(R"({"name": 3, "kind": "project", "confidence": 1, "summary": "", "overview": ""})"), "\"name\""},
        {R"({"rules": [{"contains": "desk", "raw": "[1, 2]"}]})", "not an object"},
        {R"({"rules": [{"contains": "desk", "error": {"kind": "guardrailViolation", "description": "Unsafe."}}]})",
         "\u2014 Unsafe."},
    };
    // The error kind for undecodable content differs between 26 and 27, as the schema test below
    // shows, yet the logged text must satisfy the same expectations on both.
    for (const int major : {26, 27})
        for (const auto& c : cases) {
            NamerProgram program(namerScenario(major, c.model));
            EXPECT_FALSE(program.suggest()) << c.model;
            EXPECT_EQ(program.loggedCount("DesktopLLMNamer: on-device generation failed \u2014 "), 1u) << c.model;
            EXPECT_TRUE(program.logged(c.warning)) << c.model;
        }
}

TEST(DesktopLLMNamer, DescribeNeedsMacOS26AndAnAnswerThatCleansToSomething) {
    // The model is available here, so only the OS version can be what stops the request.
    NamerProgram old(namerScenario(25, R"({"availability": "available"})"));
    EXPECT_FALSE(old.describe());
    EXPECT_TRUE(old.calls("languageModel.respond").empty());

    // The summary is blank and the overview holds nothing but the stock lead-in, so both clean to
    // empty text. The single journal entry shows that the model was asked and its answer dropped,
    // unlike the case above.
    NamerProgram empty(namerScenario(26, answering(content("Atlas", "project", "0.5", " ", "Open windows include: "))));
    EXPECT_FALSE(empty.describe());
    EXPECT_EQ(empty.calls("languageModel.respond").size(), 1u);

    // The overview repeats the summary except for its casing, so the sentence appears once in the
    // result.
    NamerProgram described(namerScenario(26, answering(content("Atlas", "project", "0.5", "Plans a trip.", "plans a trip."))));
    EXPECT_EQ(described.describe(), "Plans a trip.");
}

TEST(DesktopLLMNamer, EachCallIsOneFreshRequestWithTheInstructionsTheSchemaAndNoOptions) {
    for (const int major : {26, 27}) {
        NamerProgram program(namerScenario(major, answering(content("Harbor", "project", "0.9"))));
        ASSERT_TRUE(program.suggest());
        // A second identical request must reach the model again; an answer remembered from the
        // first would leave only one journal entry.
        ASSERT_TRUE(program.suggest());
        const auto requests = program.world.journal().entries(program.host->pid());
        std::size_t asked = 0;
        for (const auto& entry : requests) {
            if (entry.method != "languageModel.respond") continue;
            ++asked;
            // Argument 1 is left unchecked; the other four are compared exactly.
            ASSERT_EQ(entry.arguments.size(), 5u);
            EXPECT_EQ(entry.arguments[0], sim::JournalValue(DesktopLLMNamer::instructions));
            EXPECT_EQ(entry.arguments[2], sim::JournalValue(LLMDesktopName::schemaJSON()));
            EXPECT_EQ(entry.arguments[3], sim::JournalValue("includeSchemaInPrompt"));
            // The name of the first option changes with the OS: samplingMode from 27 on, sampling
            // before. The value none on all three shows that no option was set.
            EXPECT_EQ(entry.arguments[4], sim::JournalValue(major >= 27 ? "samplingMode=none temperature=none maximumResponseTokens=none"
                                                                   : "sampling=none temperature=none maximumResponseTokens=none"));
        }
        EXPECT_EQ(asked, 2u);
    }
    const std::string text = DesktopLLMNamer::instructions;
    // Counting starts at 1 because n blank-line separators divide the text into n + 1 blocks, so
    // six blocks mean five separators. The search resumes two characters on, past the separator
    // just found.
    std::size_t blocks = 1;
    for (std::size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2)) ++blocks;
    EXPECT_EQ(blocks, 6u);
    EXPECT_GT(text.size(), 3800u);
    EXPECT_LT(text.size(), 5000u);
}

TEST(LLMDesktopName, TheSchemaListsTheFivePropertiesInOrderWithTheirGuides) {
    const std::string& schema = LLMDesktopName::schemaJSON();
    ASSERT_TRUE(WireCoder::decode(schema));
    std::size_t last = 0;
    // The quotes and colon are part of the search text, so a property's name inside a guide
    // sentence does not match. Each position must lie beyond the previous one, which fixes the
    // order.
    for (const char* property : {"\"name\":", "\"kind\":", "\"confidence\":", "\"summary\":", "\"overview\":"}) {
        const std::size_t at = schema.find(property);
        ASSERT_NE(at, std::string::npos) << property;
        EXPECT_GT(at, last) << property;
        last = at;
    }
    EXPECT_NE(schema.find("Whether the chosen name is a project or an activity"), std::string::npos);
    EXPECT_NE(schema.find(R"("enum":["project"])"), std::string::npos);
    // A repeated property: the later value wins.
    const auto decoded = LLMDesktopName::decode(
        R"({"name": "A", "kind": "activity", "confidence": 1, "summary": "s", "overview": "o", "name": "B"})",
        OSVersion{26, 0, 0});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value(), (LLMDesktopName{"B", LLMDesktopKind::activity, 1.0, "s", "o"}));
    // The same bad kind, "Project" with a capital, is reported under a different error kind
    // depending on the OS version passed to decode.
    const auto wrongKind = LLMDesktopName::decode(content("A", "Project", "1"), OSVersion{27, 0, 0});
    ASSERT_FALSE(wrongKind);
    EXPECT_EQ(wrongKind.error().kind, "generatedContentParsing");
    EXPECT_EQ(LLMDesktopName::decode(content("A", "Project", "1"), OSVersion{26, 0, 0}).error().kind, "decodingFailure");
}

}  // namespace kestrune::desktop_llm_namer_tests
