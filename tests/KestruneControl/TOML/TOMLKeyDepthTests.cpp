/*
 * Checks how levels of key nesting are counted and that input past the limit is refused. The first
 * test calls TOMLKeyDepth::tooDeep directly and expects either nothing or the line and column
 * where the limit was crossed; the second sends extremely deep keys through TOMLParser::parse and
 * expects an ordinary parse error.
 */
#include "KestruneControl/TOML/TOMLKeyDepth.hpp"
#include "KestruneControl/TOML/TOMLParser.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrune {
namespace {

/// `count` bare segments joined by dots.
std::string dotted(std::size_t count) {
    // The result is 2 * count - 1 characters long, which the expected columns build on. A count of
    // 0 gives "k" as well.
    std::string key = "k";
    for (std::size_t i = 1; i < count; ++i) key += ".k";
    return key;
}

// The column is that of the character ending the key, the equals sign or the first closing
// bracket. dotted(29) has 57 characters and a blank follows, so the place is column 59.
TEST(TOMLKeyDepth, HeadersKeysAndInlineTablesAddUpToTheBound) {
    using Place = TOMLKeyDepth::Place;
    struct Case {
        std::string text;
        // Unset means that the text is within the limit.
        std::optional<Place> deep;
        const char* shows;
    };
    const std::string atBound = dotted(TOMLKeyDepth::maxDepth);
    const std::string past = dotted(TOMLKeyDepth::maxDepth + 1);
    // Literal counts assume a limit of 128: 100 + 28 just fits and 100 + 29 does not. Through an
    // inline table, 65 + 64 = 129 is too deep, while 65 + 63 fits.
    const Case cases[] = {
        {"a = 1\n[t]\nb.c = [1, {d = 2}]\n", std::nullopt, "a configuration's depth"},
        {atBound + " = 1\n", std::nullopt, "a key at the bound"},
        {past + " = 1\n", Place{1, static_cast<std::uint32_t>(past.size() + 2)}, "a key past it"},
        {"x = 1\n[" + past + "]\n", Place{2, static_cast<std::uint32_t>(past.size() + 2)}, "a header past it"},
        {"[[" + atBound + "]]\n", Place{1, static_cast<std::uint32_t>(atBound.size() + 3)}, "an array of tables adds one"},
        {"[" + dotted(100) + "]\n" + dotted(28) + " = 1\n", std::nullopt, "header and key at the bound"},
        {"[" + dotted(100) + "]\n" + dotted(29) + " = 1\n", Place{2, 59}, "header and key past it"},
        {"[" + dotted(100) + "]\n[x]\n" + dotted(100) + " = 1\n", std::nullopt, "a new header starts again"},
        {dotted(65) + " = { " + dotted(64) + " = 1 }\n", Place{1, 263}, "through an inline table"},
        {dotted(65) + " = [ { a = 1 }, { " + dotted(63) + " = 1 } ]\n", std::nullopt, "arrays add nothing"},
        {dotted(65) + " = { a = {}, " + dotted(63) + " = 1 }\n", std::nullopt, "after an empty inline table"},
        {"\"" + past + "\" = 1\n", std::nullopt, "dots in a quoted key are no levels"},
        {"a = \"" + past + "\"\nb = '" + past + "'\n", std::nullopt, "nor in strings"},
        {"a = \"\"\"\n[" + past + "]\n\"\"\"\n# " + past + " = 1\n", std::nullopt, "nor in a long string or a comment"},
        {"a = '''x'''\n\"k\".'k'." + std::string("k") + " = 1\n", std::nullopt, "quoted segments count one each"},
        {"s = \"\\\"\"\n" + past + " = 1\n", Place{2, static_cast<std::uint32_t>(past.size() + 2)}, "escaped quotes"},
        {"é = 'ü'\n" + past + " = 1\n", Place{2, static_cast<std::uint32_t>(past.size() + 2)}, "columns in code points"},
    };
    for (const Case& c : cases) EXPECT_EQ(TOMLKeyDepth::tooDeep(c.text), c.deep) << c.shows;
}

TEST(TOMLKeyDepth, AHundredThousandLevelsAreRefusedWithTheirPlace) {
    for (const std::string& text :
         {dotted(100000) + " = 1\n", "[" + dotted(100000) + "]\n", "a = { " + dotted(100000) + " = 1 }\n"}) {
        try {
            TOMLParser::parse(text);
            // Does not leave the loop, so the remaining texts are still tried.
            ADD_FAILURE() << "parsed";
        } catch (const toml::parse_error& error) {
            EXPECT_EQ(error.description(), "keys nested deeper than 128 levels");
            EXPECT_EQ(error.source().begin.line, 1u);
        }
    }
}

}  // namespace
}  // namespace kestrune
