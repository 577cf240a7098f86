/*
 * Checks the text that asks for a desktop's name from its open windows. build joins a fixed task
 * line, a heading with up to twelve window lines, and a line with the rule-based name, leaving out
 * the parts that have nothing to show. Titles are tidied first: blanks collapse, private-use
 * glyphs go and long text is shortened. Branch names, bare ticket ids and text that looks
 * confidential are dropped.
 */
#include "KestruneRules/DesktopNaming/DesktopDigest.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune::desktop_digest_tests {

// Held as a std::string so that it can be joined with + below.
const std::string heading = DesktopDigest::windowListHeading;

// Takes the title first, although WindowSignal wants the document before it. The category is fixed
// and there is no address, so a line depends on title and document alone.
WindowSignal editor(std::optional<std::string> title, std::optional<std::string> document = std::nullopt) {
    return WindowSignal("com.example.editor", "Editor", AppCategory::other, std::move(document), std::nullopt,
                        std::move(title));
}

TEST(DesktopDigest, TheFixedLinesAndTheWindowLimit) {
    // With no windows and no name only the task line remains, without the heading.
    EXPECT_EQ(DesktopDigest::build({}, std::nullopt), DesktopDigest::taskLine);
    EXPECT_EQ(std::string(DesktopDigest::taskLine),
              "A macOS virtual desktop. In 1 or 2 words (prefer one), name the WORK shown below \u2014 a project or an "
              "activity \u2014 NOT the apps used.");
    EXPECT_EQ(heading,
              "Each line below is one open window \u2014 its content, then the app. (Reference for your prose summary; "
              "do not copy this list or its format verbatim.)");

    std::vector<WindowSignal> thirteen;
    // Makes one window more than the limit.
    for (int i = 1; i <= 13; ++i) thirteen.push_back(editor("Window " + std::to_string(i)));
    const std::string digest = DesktopDigest::build(thirteen, std::nullopt);
    std::size_t lines = 0;
    // A window line starts with a line feed, a dash and a blank. The search resumes one character
    // after a hit, so each start is counted once.
    for (std::size_t at = digest.find("\n- "); at != std::string::npos; at = digest.find("\n- ", at + 1)) ++lines;
    EXPECT_EQ(lines, 12u);
    // The first twelve windows are kept in the given order; the closing quote in the search text
    // makes the number match exactly.
    EXPECT_NE(digest.find("\"Window 12\""), std::string::npos);
    EXPECT_EQ(digest.find("\"Window 13\""), std::string::npos);
    EXPECT_NE(digest.back(), '\n') << "no line feed at the end";

    // Pins the whole layout in order: task line, heading, window line, rule line. A window without
    // title or document appears as its application name alone.
    EXPECT_EQ(DesktopDigest::build({editor(std::nullopt)}, "Atlas"),
              std::string(DesktopDigest::taskLine) + "\n" + heading +
                  "\n- Editor\nA rule-based namer chose \"Atlas\" for this desktop. Prefer it unless the page titles or "
                  "documents clearly point to a more specific or accurate name.");
}

TEST(DesktopDigest, WindowLines) {
    WindowSignal browser("com.example.browser", "Browser", AppCategory::browsing, std::nullopt,
                         "https://www.example.org/x", "Title");
    WindowSignal tabs("com.example.browser", "Browser", AppCategory::browsing, std::nullopt, std::nullopt, "Plan",
                      {"plan", "feature/onboarding", "  ", "Budget"});
    // A line is the quoted parts, a dash and the application; if no part survives, only the
    // application is left, as for the branch title hotfix/login. The tab plan equals the title
    // Plan apart from case, so of the four tabs only Budget stays. In the confidentiality row the
    // path goes but the title remains.
    const struct {
        const char* what;
        WindowSignal window;
        std::string line;
    } cases[] = {
        {"nothing to show", editor(std::nullopt), "Editor"},
        {"a browser's title and host without www", browser, "\"Title\", \"example.org\" \u2014 Browser"},
        {"a title equal to a tab but for case, a branch tab and a blank one left out", tabs,
         "\"Plan\", \"Budget\" \u2014 Browser"},
        {"the last two path components", editor(std::nullopt, "/Users/me/Projects/atlas/notes.md"),
         "\"atlas/notes.md\" \u2014 Editor"},
        {"a path tail with a confidentiality word", editor("Notes", "/Users/me/confidential/plan.md"),
         "\"Notes\" \u2014 Editor"},
        {"a branch as the title", editor("hotfix/login"), "Editor"},
        {"doubled blanks and a private-use glyph", editor("\uE001 Design   review"), "\"Design review\" \u2014 Editor"},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopDigest::windowLine(c.window), c.line) << c.what;
}

TEST(DesktopDigest, LongItemsAreShortenedKeepingAShortTail) {
    const std::string tail20 = "Project Atlas Boards";  // 20 characters
    ASSERT_EQ(tail20.size(), 20u);
    // 77 + 3 + 20 = 100 characters, over the limit of 80. The tail after the bar is short enough
    // to keep, so the head is cut to 58: 58 + ellipsis + blank + 20 = 80.
    const std::string title100 = std::string(77, 'x') + " | " + tail20;
    ASSERT_EQ(title100.size(), 100u);
    EXPECT_EQ(DesktopDigest::cleaned(title100), std::string(58, 'x') + "\u2026 " + tail20);

    const std::string tail45(45, 'y');
    // Also 52 + 3 + 45 = 100 characters, but a tail of 45 is too long to keep. The text is cut
    // after 80 characters, 25 of them from the tail, and the ellipsis comes on top.
    const std::string title = std::string(52, 'x') + " | " + tail45;
    EXPECT_EQ(DesktopDigest::cleaned(title), title.substr(0, 80) + "\u2026");
    EXPECT_EQ(DesktopDigest::cleaned(std::string(80, 'z')), std::string(80, 'z')) << "80 stays";
    EXPECT_EQ(DesktopDigest::cleaned("   "), std::nullopt);
    // Text that looks like a credential is dropped whole, not masked.
    EXPECT_EQ(DesktopDigest::cleaned("password: hunter2"), std::nullopt);
}

TEST(DesktopDigest, TheRuleBasedName) {
    // Returns an empty string when the line is absent. No windows are passed, so the digest holds
    // only the task line and perhaps this one; at + 1 skips the line feed that the search text
    // includes.
    const auto ruleLine = [](const std::optional<std::string>& name) {
        const std::string digest = DesktopDigest::build({}, name);
        const auto at = digest.find("\nA rule-based namer chose ");
        return at == std::string::npos ? std::string() : digest.substr(at + 1);
    };
    EXPECT_EQ(ruleLine("ABC-123"), "") << "a bare ticket id";
    EXPECT_EQ(ruleLine("   "), "");
    EXPECT_EQ(ruleLine("\uF8FF Design   System"),
              "A rule-based namer chose \"Design System\" for this desktop. Prefer it unless the page titles or "
              "documents clearly point to a more specific or accurate name.");
}

}  // namespace kestrune::desktop_digest_tests
