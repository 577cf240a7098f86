/*
 * Window titles and file names pass through cleaning rules and refusal rules, with the cases on
 * either side of a limit set next to each other. Cleaning drops badges, browser suffixes and
 * invisible characters and composes accents; refusal looks for confidential words, credentials and
 * version-control names. Both meet in candidateName, which returns a cleaned name or std::nullopt.
 * The tests share no state, so a row can be added without regard to the others.
 */
#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune::desktop_name_safety_tests {

TEST(DesktopNameSafety, StableTitleDropsBadgesSpinnersAndBullets) {
    // The row of noise alone ends in U+0340, which composing would turn into U+0300; getting it
    // back unchanged shows that this way out skips composition. U+0663, U+0664 and U+3000 show
    // that digits and blanks are not limited to ASCII.
    const struct {
        const char* what;
        std::string title;
        std::string stable;
    } cases[] = {
        {"an unread badge and a blank", "(3) Inbox", "Inbox"},
        {"a Braille spinner and a blank", "\u280B Building atlas", "Building atlas"},
        {"a badge alone comes back whole", "  (3) ", "(3)"},
        {"a bullet", "\u2022 Notes", "Notes"},
        {"a filled circle", "\u25CF Unsaved", "Unsaved"},
        {"a bar", "| Board", "Board"},
        {"an asterisk", "*scratch", "scratch"},
        {"noise after the badge", "(12) \u2022 Mail", "Mail"},
        {"a badge further in stays", "Mail (3)", "Mail (3)"},
        {"a badge of other digits and a wide blank", "(\u0663\u0664)\u3000Inbox", "Inbox"},
        {"no digits: no badge", "() Inbox", "() Inbox"},
        {"an open badge stays", "(3 Inbox", "(3 Inbox"},
        {"a letter in the badge", "(3a) Inbox", "(3a) Inbox"},
        {"a mark after the badge's blank stays", "(3) \u0301Inbox", "\u0301Inbox"},
        {"composed", "Cafe\u0301", "Caf\u00E9"},
        {"noise alone: the title as given, not composed", " \u2800\u0340 ", "\u2800\u0340"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopNameSafety::stableTitle(c.title), c.stable) << c.what;
}

// The suffix is " - " followed by the application's name, in any case, and everything from its
// last occurrence on goes, so "Docs - Google Chrome - Profile 2" becomes "Docs". A cut that would
// leave nothing is not made, and an em dash does not stand in for the hyphen.
TEST(DesktopNameSafety, StrippingBrowserChromeTakesTheTextBeforeTheLastSuffix) {
    const struct {
        const char* what;
        std::string title;
        std::string appName;
        std::string stripped;
    } cases[] = {
        {"the suffix in another case", "Docs - Google Chrome", "google chrome", "Docs"},
        {"the suffix in the middle", "Docs - Google Chrome - Profile 2", "Google Chrome", "Docs"},
        {"the last of two", "A - Safari - B - Safari", "Safari", "A - Safari - B"},
        {"only the suffix", " - Safari", "Safari", " - Safari"},
        {"no application name", "Docs - Safari", "", "Docs - Safari"},
        {"no suffix", "Docs \u2014 Safari", "Safari", "Docs \u2014 Safari"},
        {"non-ASCII case", "\u00C9t\u00E9 - \u00C9DITEUR", "\u00E9diteur", "\u00C9t\u00E9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopNameSafety::strippingBrowserChrome(c.title, c.appName), c.stripped) << c.what;
}

TEST(DesktopNameSafety, TokenizeSplitsAtEverySeparator) {
    using Tokens = std::vector<std::string>;
    EXPECT_EQ(DesktopNameSafety::tokenize("design_system-notes.v2"), (Tokens{"design", "system", "notes", "v2"}));
    EXPECT_EQ(DesktopNameSafety::tokenize("a/b\\c:d|e f"), (Tokens{"a", "b", "c", "d", "e", "f"}));
    // Neighbouring separators produce no empty tokens, so text made of separators alone gives an
    // empty list.
    EXPECT_EQ(DesktopNameSafety::tokenize("-_ ./\\:|"), Tokens{});
    // Tokens come out composed, so callers can compare them without regard to how an accent was
    // typed.
    EXPECT_EQ(DesktopNameSafety::tokenize("Cafe\u0301--Bar"), (Tokens{"Caf\u00E9", "Bar"}));
}

// Words must match a whole token, which keeps "secretary" and "internals" apart from the markers
// they contain. The phrase is also sought with the separators taken out: "DoNot_Distribute.pdf"
// splits into DoNot, Distribute and pdf, and only the joined letters show it.
TEST(DesktopNameSafety, SensitiveWordsAsTokensAndTheRunOn) {
    const struct {
        std::string text;
        bool sensitive;
    } cases[] = {
        {"NDA draft", true},
        {"Classified memo", true},
        {"do not distribute", true},
        {"do-not-distribute", true},
        {"donotdistribute", true},
        {"DoNot_Distribute.pdf", true},
        {"Q3 SECRET plan", true},
        {"secretary", false},
        {"internals", false},
        {"Design System", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopNameSafety::containsSensitiveWord(c.text), c.sensitive) << c.text;
}

// Two ways lead to a yes: a known form, such as a label followed by a colon or an equals sign, or
// a long run of varied characters. A label needs no value after it, but without its colon or
// equals sign it is an ordinary word.
TEST(DesktopNameSafety, CredentialsByFormAndByEntropy) {
    // Hexadecimal text has 16 symbols, so it carries at most 4 bits a character.
    const std::string hash40 = "3f786850e387550fdab836ed7e6dc881de23001b";
    // With 32 different characters each one carries log2(32) = 5 bits. The row of 30 equal letters
    // is long too but carries 0 bits, so length by itself does not decide.
    const std::string distinct32 = "abcdefghijklmnopqrstuvwxyz012345";
    // The prefixed forms come in pairs around their minimum: 8 characters after "sk-" or "ghp_"
    // and 12 after "AKIA". In "risk-analysis" the part after "sk-" has 8 letters and would be long
    // enough; only the letters before the prefix rule it out.
    const struct {
        const char* what;
        std::string text;
        bool credential;
    } cases[] = {
        {"a password label", "password: x", true},
        {"a 40-digit hexadecimal hash", hash40, true},
        {"the hash inside a title", "commit " + hash40 + " (HEAD)", true},
        {"32 distinct letters and digits, not all hex", distinct32, true},
        {"30 equal letters", std::string(30, 'a'), false},
        {"23 distinct letters: too short to count", "abcdefghijklmnopqrstuvw", false},
        {"an API-key assignment", "api_key=", true},
        {"api key joined", "APIKEY : v", true},
        {"a bearer label", "Bearer:", true},
        {"a token label", "token = x", true},
        {"a label without a colon", "the token is gone", false},
        {"a secret key with 8", "sk-abcd1234", true},
        {"a secret key with 7", "sk-abcd123", false},
        {"an access token with 8", "ghp_abcd1234", true},
        {"an access token with 7", "gho_abcd123", false},
        {"an access-key id with 12", "AKIAABCDEFGH1234", true},
        {"an access-key id with 11", "AKIAABCDEFGH123", false},
        {"a web token's header", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIi", true},
        {"a prefix inside a word is none", "risk-analysis", false},
        {"an ordinary title", "Quarterly planning notes", false},
        {"blank", "   ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopNameSafety::looksLikeCredential(c.text), c.credential) << c.what;
}

// A ticket is made of capitals, a hyphen and digits, and may be followed by a colon or a slash.
// Seven digits are too many, small letters do not count, and outer blanks are ignored.
TEST(DesktopNameSafety, VCSRefsAreBranchesCommitsAndTickets) {
    // A commit label may stand further in, as in "wip notes fix: later", but must begin a word:
    // "prefix: value" also contains "fix:" and is no match.
    const struct {
        std::string text;
        bool ref;
    } cases[] = {
        {"hotfix/login", true},
        {"Feature/Onboarding", true},
        {"origin/release/2.1", true},
        {"feat(ui): x", true},
        {"fix: crash on launch", true},
        {"wip notes fix: later", true},
        {"ABC-123", true},
        {"ABC-123: title", true},
        {"  ABC-123/login  ", true},
        {"ABC-1234567", false},
        {"abc-123", false},
        {"", false},
        {"   ", false},
        {"Release notes", false},
        {"prefix: value", false},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopNameSafety::looksLikeVCSRef(c.text), c.ref) << c.text;
}

// Order matters: "Report (2).pdf" must lose its extension before the copy counter stands at the
// end and can go. In "plan-final.docx" the unlisted extension stays, so "final" is not at the end
// and stays too. Refusal looks at the cleaned text, which is how "readme.md" is caught as the
// generic "readme".
TEST(DesktopNameSafety, CandidateNameCleansOrRefuses) {
    const struct {
        const char* what;
        std::string text;
        std::optional<std::string> name;
    } cases[] = {
        {"a copy counter and a listed extension", "Report (2).pdf", "Report"},
        {"a version suffix", "atlas_v3", "atlas"},
        {"an extension outside the list keeps the status word", "plan-final.docx", "plan-final.docx"},
        {"a status word at the end", "budget-final", "budget"},
        {"edge characters", "\u25CF * Atlas \u2022", "Atlas"},
        {"generic after its extension goes", "readme.md", std::nullopt},
        {"generic", "untitled", std::nullopt},
        {"generic in capitals", "INDEX", std::nullopt},
        {"an application's name", "Slack", std::nullopt},
        {"a year alone", "2024", std::nullopt},
        {"a slash", "a/b", std::nullopt},
        {"one character", "x", std::nullopt},
        {"a branch name", "fix/login", std::nullopt},
        {"no letter", "--__--!!", std::nullopt},
        {"a confidentiality marker", "nda-review", std::nullopt},
        {"a credential", "sk-abcdefgh1234", std::nullopt},
        {"a hidden file's only dot", ".env", ".env"},
        {"composed", "Cafe\u0301.md", "Caf\u00E9"},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopNameSafety::candidateName(c.text), c.name) << c.what;
}

TEST(DesktopNameSafety, InvisibleAndPrivateUseScalarsGo) {
    // A private-use icon glyph and a zero-width space (a format character)
    // go; the joiner inside the family emoji stays; blanks fold.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    // The joiner U+200D is a format character like the zero-width space, so dropping the whole
    // class would break the family into three separate emoji.
    EXPECT_EQ(DesktopNameSafety::strippingPrivateUse("\uE0A0 Atlas\u200B   " + family + " \t "), "Atlas " + family);
    EXPECT_EQ(DesktopNameSafety::removingInvisibleScalars("a\U000F0001b\u2060c\u00ADd\u200Ce"), "abcde");
    EXPECT_EQ(DesktopNameSafety::removingInvisibleScalars("ok \xFF"), "ok \uFFFD");
    // Each of the three refusals is enough by itself: a branch name, a credential label or a
    // confidential word.
    EXPECT_FALSE(DesktopNameSafety::isDisplaySafe("hotfix/login"));
    EXPECT_FALSE(DesktopNameSafety::isDisplaySafe("password: hunter2"));
    EXPECT_FALSE(DesktopNameSafety::isDisplaySafe("Confidential roadmap"));
    EXPECT_TRUE(DesktopNameSafety::isDisplaySafe("Design System"));
}

// Other programs' text: bytes that start no character, controls and long
// runs all get an answer.
TEST(DesktopNameSafety, AnyBytesGetAnAnswer) {
    // The byte C3 opens a two-byte character, but 28 is "(" and cannot continue it. C3 alone is
    // therefore replaced and the parenthesis survives; FF and FE become one replacement character
    // each.
    const std::string bad = "\xC3\x28 (4) \xFF\xFE Atlas\x01";
    EXPECT_EQ(DesktopNameSafety::stableTitle(bad), "\uFFFD( (4) \uFFFD\uFFFD Atlas\x01");
    // The literal is split because \x takes every hexadecimal digit that follows, and the A of
    // Atlas would become part of the escape.
    EXPECT_EQ(DesktopNameSafety::candidateName("\xFF"
                                               "Atlas"),
              "\uFFFDAtlas");
    // Every character could open a badge or a group, so a search that starts over at each of them
    // would take billions of steps, and one that recurses could run out of stack.
    const std::string huge(200000, '(');
    EXPECT_FALSE(DesktopNameSafety::looksLikeVCSRef(huge));
    EXPECT_FALSE(DesktopNameSafety::looksLikeCredential(huge));
    EXPECT_EQ(DesktopNameSafety::candidateName(huge), std::nullopt);
}

}  // namespace kestrune::desktop_name_safety_tests
