/*
 * Checks how an application is sorted into a category and how the small records used in desktop
 * naming are filled. The category comes from the first table row with a fragment inside the
 * lower-cased bundle identifier, then from the declared category, and is otherwise other.
 * WindowSignal uses the bundle table when it is given no category. The remaining tests pin the
 * folders derived from a home directory and the equality of a name decision.
 */
#include "KestruneRules/DesktopNaming/AppCategory.hpp"
#include "KestruneRules/DesktopNaming/DeriveConfig.hpp"
#include "KestruneRules/DesktopNaming/DesktopNameDecision.hpp"
#include "KestruneRules/DesktopNaming/WindowSignal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::app_category_tests {

// Row order in the table is part of the behaviour: com.example.codemail holds both code and mail
// and becomes development, and org.example.media is browsing because dia occurs inside media. The
// declared category counts only when no fragment matches, so a design identifier stays design
// despite a declared music category.
TEST(AppCategory, ByBundleFragmentThenByDeclaredCategory) {
    const struct {
        const char* what;
        std::string bundleID;
        std::optional<std::string> uti;
        AppCategory category;
    } cases[] = {
        {"the identifier is lower-cased first", "com.apple.dt.Xcode", std::nullopt, AppCategory::development},
        {"VS Code", "com.microsoft.VSCode", std::nullopt, AppCategory::development},
        {"the first row wins: code before mail", "com.example.codemail", std::nullopt, AppCategory::development},
        {"media matches the browsing fragment dia", "org.example.media", std::nullopt, AppCategory::browsing},
        {"a chat application", "com.tinyspeck.slackmacgap", std::nullopt, AppCategory::communication},
        {"the fragment beats the declared category", "com.figma.Desktop", "public.app-category.music",
         AppCategory::design},
        {"no fragment: the declared category", "org.example.tool", "public.app-category.developer-tools",
         AppCategory::development},
        {"the declared category in capitals", "org.example.tool", "PUBLIC.APP-CATEGORY.MUSIC", AppCategory::media},
        {"a declared category outside the table", "org.example.tool", "public.app-category.productivity",
         AppCategory::other},
        {"none at all", "org.example.tool", std::nullopt, AppCategory::other},
        {"no bundle identifier", "", std::nullopt, AppCategory::other},
    };
    for (const auto& c : cases) EXPECT_EQ(appCategoryOf(c.bundleID, c.uti), c.category) << c.what;
    // Every fragment is found wherever it stands, in any case, and the table's
    // first row with a fragment in the identifier wins.
    for (const AppCategoryBundleRow& row : appCategoryBundleTable)
        for (std::string_view fragment : row.fragments) {
            std::string upper(fragment);
            // toupper is undefined for negative values other than EOF, so the char passes through
            // unsigned char first.
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // Places the fragment alone, at the end, and in capitals in the middle, so neither
            // position nor case may matter.
            for (const std::string& id : {std::string(fragment), "com.example." + std::string(fragment),
                                          "org." + upper + ".app"}) {
                std::string lower = id;
                for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                // Searches for the expected row again instead of using the outer loop's row. The
                // identifier may also contain a fragment of an earlier row, and then that earlier
                // row decides the category.
                const auto first = std::find_if(appCategoryBundleTable.begin(), appCategoryBundleTable.end(),
                                                [&](const AppCategoryBundleRow& r) {
                                                    return std::any_of(r.fragments.begin(), r.fragments.end(),
                                                                       [&](std::string_view f) {
                                                                           return lower.find(f) != std::string::npos;
                                                                       });
                                                });
                // ASSERT leaves the test here if no row was found, before first is dereferenced at
                // the end position.
                ASSERT_NE(first, appCategoryBundleTable.end()) << id;
                EXPECT_EQ(appCategoryOf(id, std::nullopt), first->category) << id;
            }
        }
    // The public.app-category. prefix is optional, since finance alone is recognised; the prefix
    // with nothing after it names no category.
    EXPECT_EQ(appCategoryFrom(std::string("finance")), AppCategory::data);
    EXPECT_EQ(appCategoryFrom(std::string("public.app-category.")), std::nullopt);
    EXPECT_EQ(appCategoryFrom(std::nullopt), std::nullopt);
}

// Raw values are matched with exact case and are separate from the phrase: browsing has the phrase
// Research & Browsing, and other has Workspace.
TEST(AppCategory, RawValuesPhrasesAndCases) {
    EXPECT_EQ(fromRawValue<AppCategory>("development"), AppCategory::development);
    EXPECT_EQ(fromRawValue<AppCategory>("Development"), std::nullopt);
    EXPECT_EQ(rawValue(AppCategory::browsing), "browsing");
    EXPECT_EQ(phrase(AppCategory::browsing), "Research & Browsing");
    EXPECT_EQ(phrase(AppCategory::other), "Workspace");
    // Pins the count and the last position of other, so a new category fails here until the number
    // is updated, as does one placed after other.
    EXPECT_EQ(allCases<AppCategory>().size(), 9u);
    EXPECT_EQ(allCases<AppCategory>().back(), AppCategory::other);
}

// A category that is passed in is kept even where the table says otherwise: the same identifier
// gives communication by itself and writing when writing is passed.
TEST(WindowSignal, WithoutACategoryTheBundleTableDecides) {
    EXPECT_EQ(WindowSignal("com.tinyspeck.slackmacgap", "Slack", std::nullopt).category, AppCategory::communication);
    EXPECT_EQ(WindowSignal("com.tinyspeck.slackmacgap", "Slack", AppCategory::writing).category, AppCategory::writing);
    // After the category come the document, the address, the title and the tab titles. The first
    // nullopt leaves the category to the table; the second means there is no document.
    const WindowSignal full("com.apple.Safari", "Safari", std::nullopt, std::nullopt, "https://example.com", "Docs",
                            {"Docs", "Mail"});
    EXPECT_EQ(full.category, AppCategory::browsing);
    EXPECT_EQ(full.tabTitles.size(), 2u);
}

// Everything is built from the home path: the folders are appended to it, and the user name is its
// last component, ann. The vectors are compared in order, and Code and code are separate entries.
TEST(DeriveConfig, DefaultsForAHome) {
    const DeriveConfig config = DeriveConfig::defaultFor("/Users/ann");
    EXPECT_EQ(config.devRoots,
              (std::vector<std::string>{"/Users/ann/Projects", "/Users/ann/dev", "/Users/ann/Developer",
                                        "/Users/ann/Code", "/Users/ann/code", "/Users/ann/src", "/Users/ann/work",
                                        "/Users/ann/repos", "/Users/ann/git"}));
    EXPECT_EQ(config.privatePathRoots,
              (std::vector<std::string>{"/Users/ann/Clients", "/Users/ann/Documents/Clients"}));
    EXPECT_EQ(config.userNames, std::vector<std::string>{"ann"});
    EXPECT_EQ(config.home, "/Users/ann");
}

TEST(DesktopNameDecision, KindsAndEquality) {
    using Kind = DesktopNameDecision::Kind;
    EXPECT_EQ(fromRawValue<Kind>("activity"), Kind::activity);
    EXPECT_EQ(fromRawValue<Kind>("Activity"), std::nullopt);
    const DesktopNameDecision plain{Kind::project, "atlas", 88, {}, "auto-apply", std::nullopt};
    // A copy with one field changed, so the inequality shows that the provenance identifier takes
    // part in the comparison.
    DesktopNameDecision withSource = plain;
    withSource.provenanceBundleID = "com.microsoft.VSCode";
    EXPECT_NE(plain, withSource);
}

}  // namespace kestrune::app_category_tests
