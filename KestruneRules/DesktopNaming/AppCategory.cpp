#include "KestruneRules/DesktopNaming/AppCategory.hpp"

#include "KestruneRules/DesktopNaming/NamingText.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr std::string_view developmentFragments[]{
    "dt.xcode", "vscode",   "code",    "cursor", "jetbrains", "intellij", "pycharm", "goland",    "sublime",
    "iterm",    "terminal", "ghostty", "warp",   "nova",      "zed",      "kitty",   "alacritty", "tabby"};
constexpr std::string_view designFragments[]{"figma", "sketch", "photoshop", "illustrator", "affinity", "pixelmator"};
constexpr std::string_view communicationFragments[]{"mail",      "slack", "msteams",  "discord",  "messages",
                                                    "mobilesms", "zoom",  "telegram", "whatsapp", "spark",
                                                    "openai.chat"};
constexpr std::string_view browsingFragments[]{"safari", "chrome", "arc",   "firefox", "edgemac",    "brave",  "orion",
                                               "openai.atlas",     "atlas", "dia",     "comet",      "perplexity",
                                               "vivaldi"};
constexpr std::string_view writingFragments[]{"pages",  "keynote", "microsoft.word", "obsidian",
                                              "notion", "bear",    "ulysses",        "ia.writer"};
constexpr std::string_view dataFragments[]{"numbers", "microsoft.excel", "tableplus", "sequel", "dbeaver"};
constexpr std::string_view mediaFragments[]{"music", "spotify", "tv", "podcasts", "vlc", "iina"};
constexpr std::string_view readingFragments[]{"preview", "books", "skim", "pdfexpert", "acrobat"};

struct DeclaredCategory {
    std::string_view name;
    AppCategory category;
};
constexpr DeclaredCategory declaredCategories[]{
    {"developer-tools", AppCategory::development}, {"graphics-design", AppCategory::design},
    {"photography", AppCategory::design},          {"social-networking", AppCategory::communication},
    {"music", AppCategory::media},                 {"video", AppCategory::media},
    {"entertainment", AppCategory::media},         {"news", AppCategory::reading},
    {"education", AppCategory::reading},           {"reference", AppCategory::reading},
    {"books", AppCategory::reading},               {"finance", AppCategory::data},
    {"business", AppCategory::data},
};

}  // namespace

const std::array<AppCategoryBundleRow, 8> appCategoryBundleTable{{
    {AppCategory::development, developmentFragments},
    {AppCategory::design, designFragments},
    {AppCategory::communication, communicationFragments},
    {AppCategory::browsing, browsingFragments},
    {AppCategory::writing, writingFragments},
    {AppCategory::data, dataFragments},
    {AppCategory::media, mediaFragments},
    {AppCategory::reading, readingFragments},
}};

std::string_view phrase(AppCategory category) {
    switch (category) {
    case AppCategory::development: return "Development";
    case AppCategory::communication: return "Communication";
    case AppCategory::browsing: return "Research & Browsing";
    case AppCategory::design: return "Design";
    case AppCategory::writing: return "Writing";
    case AppCategory::data: return "Data";
    case AppCategory::media: return "Media";
    case AppCategory::reading: return "Reading";
    case AppCategory::other: return "Workspace";
    }
    return "Workspace";
}

AppCategory appCategoryOf(std::string_view bundleID, const std::optional<std::string>& uti) {
    const std::string lower = NamingText::lowerCased(bundleID);
    for (const AppCategoryBundleRow& row : appCategoryBundleTable)
        for (std::string_view fragment : row.fragments)
            if (lower.find(fragment) != std::string::npos) return row.category;
    return appCategoryFrom(uti).value_or(AppCategory::other);
}

std::optional<AppCategory> appCategoryFrom(const std::optional<std::string>& uti) {
    if (!uti) return std::nullopt;
    std::string rest = NamingText::lowerCased(*uti);
    constexpr std::string_view prefix = "public.app-category.";
    for (std::size_t at = rest.find(prefix); at != std::string::npos; at = rest.find(prefix, at))
        rest.erase(at, prefix.size());
    const auto found = std::find_if(std::begin(declaredCategories), std::end(declaredCategories),
                                    [&](const DeclaredCategory& entry) { return entry.name == rest; });
    if (found == std::end(declaredCategories)) return std::nullopt;
    return found->category;
}

}  // namespace kestrune
