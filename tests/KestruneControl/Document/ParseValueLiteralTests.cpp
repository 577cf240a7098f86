#include "KestruneControl/Document/ConfigDocument.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(ConfigDocumentParseValueLiteral, Inputs) {
    const struct {
        std::string text;
        JSONValue value;
    } cases[] = {
        {"true", JSONValue(true)},
        {"  42\t", JSONValue(42)},
        {"0xff", JSONValue(255)},
        {"-1_000", JSONValue(-1000)},
        {"0.5", JSONValue(0.5)},
        {"\"a b\"", JSONValue("a b")},
        {"'C:\\x'", JSONValue("C:\\x")},
        {"[1, \"x\"]", JSONValue(JSONArray{1, "x"})},
        {"{ a = 1 }", JSONValue(JSONObject{{"a", 1}})},
        {"1979-05-27", JSONValue("1979-05-27")},
        {"flow", JSONValue("flow")},
        {"two words", JSONValue("two words")},
        {"", JSONValue("")},
        {" \t\u3000", JSONValue("")},
        {"3 # note", JSONValue(3)},
        {"a = 1", JSONValue("a = 1")},
        // One value, then a line break and another key: not one value.
        {"1\nb = 2", JSONValue("1\nb = 2")},
        {"\u00a0yes\u00a0", JSONValue("yes")},
    };
    for (const auto& c : cases) EXPECT_EQ(ConfigDocument::parseValueLiteral(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace kestrune
