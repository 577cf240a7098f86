/*
 * Finds a project name in a document path by walking up from the document's folder and asking the
 * probe about each level. The nearest anchored folder decides, except that a workspace root above
 * the document hands over to a search back down for the package. With no anchor at all, the folder
 * below a development root is used. Whichever name is found still has to pass the shared
 * folder-name checks, so a match can end in no contribution.
 */
#include "KestruneRules/DesktopNaming/SignalContribution.hpp"

#include "KestruneRules/DesktopNaming/NamingText.hpp"
#include "KestruneRules/Support/PathText.hpp"
#include "KestruneRules/Support/URLText.hpp"

#include <array>

namespace kestrune {

namespace {

// Folders of a workspace that hold packages rather than being one.
constexpr std::array<std::string_view, 10> packageContainerNames{"packages", "apps", "crates", "services", "libs",
                                                                 "modules",  "src",  "cmd",    "pkg",      "internal"};

// Empty pieces are dropped, so "/a//b/" gives "a" and "b". The leading slash is not recorded, and
// joined paths come out absolute.
std::vector<std::string> contributionComponents(std::string_view path) {
    std::vector<std::string> components;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        if (!piece.empty()) components.emplace_back(piece);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return components;
}

// "/" and the first `count` components joined with "/".
std::string contributionLevelPath(std::span<const std::string> components, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) path += "/" + components[i];
    return path;
}

}  // namespace

std::optional<SignalContribution> SignalContribution::fromDocumentPath(std::string_view path,
                                                                       const FileSystemProbing& probe,
                                                                       const DeriveConfig& config) {
    std::string document(path);
    if (document.starts_with("file://")) {
        const auto url = URLText::parse(document);
        document = url ? url->path : document.substr(7);
    }
    document = PathText::expandingTilde(document, config.home);
    // An extension marks a file, so the walk starts at its parent: "/w/app/main.cpp" starts at
    // "/w/app". A path without an extension is itself the first folder asked about.
    if (!PathText::pathExtension(document).empty()) document = PathText::deletingLastPathComponent(document);
    const std::vector<std::string> components = contributionComponents(document);
    const std::size_t n = components.size();
    if (n == 0) return std::nullopt;
    // The level counts components and stops at 1, so "/" is never probed and the unsigned counter
    // does not wrap.
    for (std::size_t h = n; h >= 1; --h) {
        const std::string folder = contributionLevelPath(components, h);
        const auto anchor = probe.anchor(folder);
        if (!anchor) continue;
        // When the document's own folder is the workspace root there is no package below it to
        // find, and the root names the project.
        if (h < n && anchor->isWorkspaceRoot) return workspacePackage(components, h, probe, config);
        // The nearest anchor is final: if its name is refused, the walk does not go on to a higher
        // folder.
        return anchored(anchor->declaredName ? *anchor->declaredName : components[h - 1], folder, config);
    }
    const auto folder = devRootFolder(components, config.devRoots);
    if (!folder) return std::nullopt;
    return underDevRoot(*folder, contributionLevelPath(components, n), config);
}

std::optional<SignalContribution> SignalContribution::workspacePackage(Components components, std::size_t rootLevel,
                                                                       const FileSystemProbing& probe,
                                                                       const DeriveConfig& config) {
    // For "/w/mono/packages/ui/src" with the root at level 2, "packages" is skipped and "ui" is
    // chosen, with the path "/w/mono/packages/ui". The root level must be at least 1 for the
    // fallback below.
    for (std::size_t k = rootLevel; k < components.size(); ++k) {
        if (NamingText::isListed(components[k], packageContainerNames)) continue;
        const std::string package = contributionLevelPath(components, k + 1);
        const auto anchor = probe.anchor(package);
        // A package without a declared name, or one that is itself a workspace root, goes by its
        // folder name. It still counts as anchored, since the workspace root above it was found.
        const bool declares = anchor && !anchor->isWorkspaceRoot && anchor->declaredName;
        return anchored(declares ? *anchor->declaredName : components[k], package, config);
    }
    return anchored(components[rootLevel - 1], contributionLevelPath(components, rootLevel), config);
}

std::optional<std::string> SignalContribution::devRootFolder(Components components,
                                                             std::span<const std::string> devRoots) {
    for (const std::string& root : devRoots) {
        const std::vector<std::string> rootComponents = contributionComponents(root);
        const std::size_t m = rootComponents.size();
        // The path must go deeper than the root to have a folder below it, and this also keeps the
        // comparison within the components. With the root "/u/dev", "/u/dev/app/src" gives "app".
        // The first matching root in the list wins.
        if (m >= components.size()) continue;
        if (std::equal(rootComponents.begin(), rootComponents.end(), components.begin())) return components[m];
    }
    return std::nullopt;
}

}  // namespace kestrune
