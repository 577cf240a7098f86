#pragma once

// One piece of naming evidence from one window: a candidate name with its
// weight and flags, from the window's document path, the address it shows,
// or its title as editors and terminals write them. Each rule gives at most
// one piece, or none. Folders are asked about only through the probe given.

#include "KestruneRules/DesktopNaming/DeriveConfig.hpp"
#include "KestruneRules/DesktopNaming/ProjectAnchor.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct SignalContribution {
    /// The name as shown.
    std::string display;
    /// From 0 to 1.
    double weight = 0;
    /// A project folder's, a repository's or an editor workspace's name,
    /// not a title segment's or a service workspace's.
    bool isStructural = false;
    /// A project anchor vouches for the folder the name came from.
    bool isAnchor = false;
    /// The name may be offered but never applied without the user.
    bool blockAutoApply = false;
    friend bool operator==(const SignalContribution&, const SignalContribution&) = default;

    /// A path or "file://" address: the project folder found walking up from
    /// the document's folder, else the folder just below a development root.
    static std::optional<SignalContribution> fromDocumentPath(std::string_view path, const FileSystemProbing& probe,
                                                              const DeriveConfig& config);
    /// A repository on a code host, a workspace on the issue tracker or the
    /// notes service.
    static std::optional<SignalContribution> fromWebURL(std::string_view url);
    /// The workspace folder of a code editor's title, the path in a
    /// terminal's or a JetBrains IDE's, else the first segment of an Xcode or
    /// JetBrains title.
    static std::optional<SignalContribution> fromTitle(std::string_view title, std::string_view bundleID,
                                                       const FileSystemProbing& probe, const DeriveConfig& config);

private:
    using Components = std::span<const std::string>;

    static std::optional<std::string> folderName(std::string_view name, std::span<const std::string> userNames);
    static bool isPrivate(std::string_view path, std::span<const std::string> roots);
    static std::optional<SignalContribution> anchored(std::string_view name, std::string_view path,
                                                      const DeriveConfig& config);
    static std::optional<SignalContribution> underDevRoot(std::string_view name, std::string_view path,
                                                          const DeriveConfig& config);
    static std::optional<SignalContribution> workspacePackage(Components components, std::size_t rootLevel,
                                                              const FileSystemProbing& probe,
                                                              const DeriveConfig& config);
    static std::optional<std::string> devRootFolder(Components components, std::span<const std::string> devRoots);
    static std::vector<std::string> titleSegments(std::string_view title);
    static std::optional<SignalContribution> editorFolder(std::string_view segment, const FileSystemProbing& probe,
                                                          std::span<const std::string> devRoots);
    static std::optional<std::string> bracketedPath(std::string_view title);
    static std::optional<std::string> terminalPath(std::string_view title);
};

}  // namespace kestrune
