/*
 * Holds the checks that folder names pass before they become contributions, and the two ways of
 * building one. A name is first cleaned and either refused or kept; a kept name is then tested for
 * whether it may be applied without the user. Anchored folders and folders under a development
 * root share these steps and differ in weight and in the anchor flag.
 */
#include "KestruneRules/DesktopNaming/SignalContribution.hpp"

#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"
#include "KestruneRules/DesktopNaming/NamingText.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

#include <algorithm>
#include <array>

namespace kestrune {

namespace {

// Folders that never name a project, lower-case.
constexpr std::array<std::string_view, 11> genericFolderNames{
    "downloads", "desktop", "documents", "library",          "applications", "tmp",
    "users",     "home",    "icloud",    "mobile documents", "private"};

// Long names, names of many words and folders under a private root are only
// offered.
bool contributionPrivateName(std::string_view name, bool privatePath) {
    const std::string_view trimmed = WhiteSpace::trimmed(name);
    // The length is counted in user-perceived characters: 24 is still short enough, 25 is not.
    // Likewise three tokens pass and four do not.
    if (NamingText::characterCount(trimmed) >= 25) return true;
    if (DesktopNameSafety::tokenize(trimmed).size() > 3) return true;
    return privatePath;
}

}  // namespace

std::optional<std::string> SignalContribution::folderName(std::string_view name,
                                                          std::span<const std::string> userNames) {
    // Composing and trimming come first, so every check below sees the same text that is returned.
    // The result keeps its original capitals; folding is for comparison alone.
    const std::string composed = NamingText::composed(name);
    const std::string trimmed(WhiteSpace::trimmed(composed));
    if (trimmed.empty() || !NamingText::hasLetter(trimmed)) return std::nullopt;
    if (DesktopNameSafety::looksLikeCredential(trimmed) || DesktopNameSafety::containsSensitiveWord(trimmed))
        return std::nullopt;
    if (NamingText::isListed(trimmed, genericFolderNames)) return std::nullopt;
    const std::string key = NamingText::key(trimmed);
    // Both sides are folded, so a folder named after the user is refused whatever its capitals.
    if (std::any_of(userNames.begin(), userNames.end(),
                    [&](const std::string& user) { return NamingText::key(user) == key; }))
        return std::nullopt;
    return trimmed;
}

bool SignalContribution::isPrivate(std::string_view path, std::span<const std::string> roots) {
    return std::any_of(roots.begin(), roots.end(), [&](const std::string& root) {
        // The slash test keeps the match on a folder boundary: the root "/w/private" covers
        // "/w/private/x" but not "/w/privateer". Roots must come without a trailing slash, or the
        // folders below them would not match.
        return path == root || (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/');
    });
}

std::optional<SignalContribution> SignalContribution::anchored(std::string_view name, std::string_view path,
                                                               const DeriveConfig& config) {
    const auto validated = folderName(name, config.userNames);
    if (!validated) return std::nullopt;
    // A long name or a private path does not refuse the contribution; it keeps its full weight and
    // only carries the block flag.
    const bool block = contributionPrivateName(*validated, isPrivate(path, config.privatePathRoots));
    return SignalContribution{*validated, 1.0, true, true, block};
}

std::optional<SignalContribution> SignalContribution::underDevRoot(std::string_view name, std::string_view path,
                                                                   const DeriveConfig& config) {
    const auto validated = folderName(name, config.userNames);
    if (!validated) return std::nullopt;
    const bool block = contributionPrivateName(*validated, isPrivate(path, config.privatePathRoots));
    // Without an anchor the place alone suggests a project, hence 0.7 instead of 1.0 and no anchor
    // flag.
    return SignalContribution{*validated, 0.7, true, false, block};
}

}  // namespace kestrune
