#include "KestruneRules/Support/WhiteSpace.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrune::white_space_tests {

// The platform's sets: Unicode's separators and the C0 breaks (and next line)
// at the ends only; a zero-width space is no white space, and a byte that
// starts no character is kept.
TEST(WhiteSpace, TrimmedOfTheWhiteSpaceAndNewlineSetAtBothEndsOnly) {
    const struct {
        const char* what;
        std::string text;
        std::string trimmed;
        std::string spacesOnly;
    } cases[] = {
        {"ASCII blanks", " \t\r\nWork \v\f", "Work", "\r\nWork \v\f"},
        {"no-break and ideographic spaces", "\u00A0Notes\u3000", "Notes", "Notes"},
        {"em space, line and paragraph separators, next line", "\u2003\u2028a b\u2029\u0085", "a b",
         "\u2028a b\u2029\u0085"},
        {"Ogham, narrow no-break and medium mathematical spaces", "\u1680\u202F\u205Fx", "x", "x"},
        {"blanks only", "\u00A0\u00A0\u3000\n", "", "\n"},
        {"a zero-width space stays", "\u200Bx\u200B", "\u200Bx\u200B", "\u200Bx\u200B"},
        {"a stray byte ends the trim", " \xFF ", "\xFF", "\xFF"},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(WhiteSpace::trimmed(c.text)), c.trimmed) << c.what;
        EXPECT_EQ(std::string(WhiteSpace::trimmedSpaces(c.text)), c.spacesOnly) << c.what;
    }
    EXPECT_EQ(std::u16string(WhiteSpace::trimmed(std::u16string_view(u"\u00A0\u2028Tab\u3000\n"))), u"Tab");
    EXPECT_EQ(std::u16string(WhiteSpace::trimmed(std::u16string_view(u" \u200B "))), u"\u200B");
}

}  // namespace kestrune::white_space_tests
