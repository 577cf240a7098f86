/*
 * Checks that TOMLParser::parse runs each parse on a thread of its own and that a failed internal
 * check of the TOML library ends only that parse, reaching the caller as TOMLParserAbort.
 * Replacement parse bodies are passed in to trip such checks on purpose. Ordinary syntax errors
 * must still arrive as toml::parse_error with their position. The last test covers
 * TOMLLiteral::render, which turns JSON values into TOML text.
 */
#include "KestruneControl/TOML/TOMLLiteral.hpp"
#include "KestruneControl/TOML/TOMLParser.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace kestrune {
namespace {

// A body that trips one of the library's own checks, as a defect inside the
// parser would.
toml::table trippingBody(std::string_view) {
    // A default node_view refers to no node, so asking it for a reference fails the library's
    // check.
    toml::node_view<toml::node> nothing;
    (void)nothing.ref<std::int64_t>();
    return {};
}

// Has no return statement, which relies on the handler not returning. The null arguments are the
// file and the expression.
toml::table checkWithoutExpression(std::string_view) { tomlParserAssertHandler("f", nullptr, 1, nullptr); }

// Returns the abort message, or "no abort" when the parse ends normally; other exceptions pass
// through.
std::string abortCheck(TOMLParser::Body body, std::size_t stack = TOMLParser::stackSize) {
    try {
        TOMLParser::parse("a = 1", body, stack);
    } catch (const TOMLParserAbort& abort) {
        return abort.what();
    }
    return "no abort";
}

TEST(TOMLParser, ParsesOnItsOwnThreadRepeatably) {
    const std::string text = "a = 1\n[t]\nb = [1, 2]\n";
    const toml::table first = TOMLParser::parse(text);
    const toml::table second = TOMLParser::parse(text);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first["t"]["b"][1].value<std::int64_t>(), 2);
}

TEST(TOMLParser, SyntaxErrorKeepsItsPosition) {
    try {
        TOMLParser::parse("a = 1\nb = = 2\n");
        FAIL() << "no error";
    } catch (const toml::parse_error& error) {
        EXPECT_EQ(error.source().begin.line, 2u);
        EXPECT_GT(error.source().begin.column, 1u);
    }
}

TEST(TOMLParser, DeepNestingNeedsNoBigCallerStack) {
    // Parsed from a thread with a small stack of its own.
    std::string text = "a = " + std::string(200, '[') + std::string(200, ']');
    bool parsed = false;
    // The result is read after join, so the two threads do not race on it.
    std::thread([&] { parsed = TOMLParser::parse(text).contains("a"); }).join();
    EXPECT_TRUE(parsed);
}

TEST(TOMLParser, ConcurrentParsesDoNotInterfere) {
    std::vector<std::thread> threads;
    // Ints rather than bools: vector<bool> packs its elements into shared words, and threads
    // writing neighbouring ones would race.
    std::vector<int> ok(8, 0);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            const std::string text = "v = " + std::to_string(i);
            ok[i] = TOMLParser::parse(text)["v"].value<std::int64_t>() == i;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok, std::vector<int>(8, 1));
}

// Ending the thread skips the destructors of what the aborted parse held, as
// accepted; the check is tripped in a child so the sanitized suite stays clean.
TEST(TOMLParserDeathTest, FailedCheckAbortsOnlyThatParse) {
    // This style runs the test binary anew for the child instead of continuing after a bare fork,
    // which matters as the parser starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, 0 if all three checks held. It leaves with _exit,
    // which skips exit handlers and static destructors.
    EXPECT_EXIT(
        {
            const std::string message = abortCheck(trippingBody);
            const bool named = message.starts_with("the file is malformed (parser check: node_") &&
                               message.ends_with(")");
            // A real input that trips one.
            bool tripped = false;
            try {
                TOMLParser::parse("a = [}");
            } catch (const TOMLParserAbort& abort) {
                tripped = abort.check() == "!is_value_terminator(*cp)";
            }
            const bool next = TOMLParser::parse("x = true")["x"].value<bool>() == true;
            _exit(named && tripped && next ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TOMLParser, FailureWithoutThreadOrExpression) {
    EXPECT_EQ(abortCheck(checkWithoutExpression), "the file is malformed (parser check: unknown)");
    // No thread can get a stack of half the address range, so the body does not run and the
    // message names the failed start instead.
    EXPECT_EQ(abortCheck(checkWithoutExpression, std::numeric_limits<std::size_t>::max() / 2),
              "the file is malformed (parser check: parser thread not started)");
}

// Called outside a parse, the handler has nothing to unwind to and stops the process. The pattern
// is a regular expression, hence the escaped brackets and dot.
TEST(TOMLParserDeathTest, FailedCheckElsewhereStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(tomlParserAssertHandler("f", "a.cpp", 12, "n > 0"),
                 "Assertion failed: \\(n > 0\\), function f, file a.cpp, line 12\\.");
}

TEST(TOMLLiteral, RendersTemplateValues) {
    // A whole double keeps its ".0" so that it stays a float in TOML. Object keys come out in byte
    // order, "A" before "a b", whatever their order in the initializer.
    const struct {
        JSONValue value;
        std::string text;
    } cases[] = {
        {JSONValue(), "(unset)"},
        {JSONValue(true), "true"},
        {JSONValue(-3), "-3"},
        {JSONValue(1.0), "1.0"},
        {JSONValue(0.5), "0.5"},
        {JSONValue("a\t\"b\\\x1b"), "\"a\\t\\\"b\\\\\x1b\""},
        {JSONValue(JSONArray{}), "[]"},
        {JSONValue(JSONArray{1, "x"}), "[1, \"x\"]"},
        {JSONValue(JSONObject{{"a b", 1}, {"A", false}}), "{ A = false, a b = 1 }"},
        {JSONValue(JSONObject{}), "{  }"},
    };
    for (const auto& c : cases) EXPECT_EQ(TOMLLiteral::render(c.value), c.text);
}

}  // namespace
}  // namespace kestrune
