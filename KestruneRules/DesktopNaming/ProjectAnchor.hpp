#pragma once

// Whether a folder is the root of a project, and the interface through which
// the naming rules ask it. The rules never read the disk: the application
// passes a probe that does (or a test's stand-in).

#include <optional>
#include <string>

namespace kestrune {

/// What made one folder a project root.
struct ProjectAnchor {
    enum class Kind {
        /// A version-control directory is present.
        vcs,
        /// An Xcode project or workspace, or a package manifest.
        manifest,
        /// A workspace marker and no version-control directory.
        workspaceRoot,
    };
    Kind kind = Kind::vcs;
    /// The name the project gives itself, when one could be read.
    std::optional<std::string> declaredName;
    /// The root of a workspace of several packages.
    bool isWorkspaceRoot = false;
    friend bool operator==(const ProjectAnchor&, const ProjectAnchor&) = default;
};

class FileSystemProbing {
public:
    virtual ~FileSystemProbing() = default;
    /// The anchor of the folder at this absolute path, none when it is no
    /// project root. Looks at that folder alone, never above or below it.
    virtual std::optional<ProjectAnchor> anchor(const std::string& path) const = 0;
};

}  // namespace kestrune
