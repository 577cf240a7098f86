#pragma once

// The project probe on the real disk: whether a folder holds a
// version-control directory, a workspace marker, an Xcode project or
// workspace, or a package manifest. It reads the disk anew on every call,
// never writes, and may run on any thread.
//
// Paths come from other programs (document paths, terminal titles), so the
// probe refuses what could hang or mislead it: a path with a "." or ".."
// component, a folder on a network or user-space file system (NFS, SMB,
// AFP, FUSE, autofs), and a "package.json" that is not a regular file, is a
// symbolic link, or is larger than 256 KiB.

#include "KestruneRules/DesktopNaming/ProjectAnchor.hpp"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class DiskProbe final : public FileSystemProbing {
public:
    /// The most of a "package.json" that is read.
    static constexpr std::size_t packageFileLimit = 256 * 1024;

    DiskProbe();
    std::optional<ProjectAnchor> anchor(const std::string& path) const override;

private:
    /// The package manifests, in priority order.
    std::vector<std::string> manifestFiles;

    /// The first workspace marker among a folder's entry names, or
    /// "package.json" when that file has a "workspaces" key.
    static std::optional<std::string> workspaceMarker(const std::set<std::string>& names, const std::string& path);
    /// The name "package.json" declares; none for other manifests.
    static std::optional<std::string> declaredName(const std::string& manifest, const std::string& path);
    /// The bytes of the folder's "package.json"; none when it cannot be read.
    static std::optional<std::string> packageBytes(const std::string& path);
};

}  // namespace kestrune
