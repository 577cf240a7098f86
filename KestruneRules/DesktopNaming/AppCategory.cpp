#include "KestruneRules/DesktopNaming/AppCategory.hpp"

#include "KestruneRules/DesktopNaming/NamingText.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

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

unsigned appCategoryPairBit(char a, char b) {
    return (static_cast<unsigned>(static_cast<unsigned char>(a)) * 31u + static_cast<unsigned>(static_cast<unsigned char>(b))) &
           1023u;
}

// The bundle table's fragments filed by the hashed pair of their first two
// bytes, each by its place in the table: an identifier is then read once,
// every pair of it looking up the few fragments that could start there.
struct AppCategoryIndex {
    std::vector<AppCategory> categories;          // by place
    std::vector<std::string_view> fragments;      // by place
    std::array<std::uint16_t, 1025> starts{};     // of each pair's places in `places`
    std::vector<std::uint16_t> places;
    std::vector<std::uint16_t> shortPlaces;       // fragments of fewer than two bytes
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

namespace {

const AppCategoryIndex& appCategoryIndex() {
    static const AppCategoryIndex index = [] {
        AppCategoryIndex out;
        std::array<std::vector<std::uint16_t>, 1024> byPair;
        for (const AppCategoryBundleRow& row : appCategoryBundleTable)
            for (std::string_view fragment : row.fragments) {
                const auto place = static_cast<std::uint16_t>(out.fragments.size());
                out.fragments.push_back(fragment);
                out.categories.push_back(row.category);
                if (fragment.size() < 2)
                    out.shortPlaces.push_back(place);
                else
                    byPair[appCategoryPairBit(fragment[0], fragment[1])].push_back(place);
            }
        for (std::size_t bit = 0; bit < byPair.size(); ++bit) {
            out.starts[bit] = static_cast<std::uint16_t>(out.places.size());
            out.places.insert(out.places.end(), byPair[bit].begin(), byPair[bit].end());
        }
        out.starts[1024] = static_cast<std::uint16_t>(out.places.size());
        return out;
    }();
    return index;
}

}  // namespace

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
    // The first fragment of the table found anywhere wins.
    const AppCategoryIndex& index = appCategoryIndex();
    std::size_t best = index.fragments.size();
    for (std::uint16_t place : index.shortPlaces)
        if (place < best && lower.find(index.fragments[place]) != std::string::npos) best = place;
    for (std::size_t i = 0; i + 1 < lower.size(); ++i) {
        const unsigned bit = appCategoryPairBit(lower[i], lower[i + 1]);
        for (std::size_t at = index.starts[bit]; at < index.starts[bit + 1]; ++at) {
            const std::uint16_t place = index.places[at];
            if (place < best && std::string_view(lower).substr(i).starts_with(index.fragments[place])) best = place;
        }
    }
    if (best < index.fragments.size()) return index.categories[best];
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
