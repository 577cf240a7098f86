#pragma once

// A probe that answers from a table of folders and records what it was asked.

#include "KestruneRules/DesktopNaming/ProjectAnchor.hpp"

#include <map>
#include <string>
#include <vector>

namespace kestrune::naming_fakes {

struct FakeProbe final : FileSystemProbing {
    std::map<std::string, ProjectAnchor> anchors;
    mutable std::vector<std::string> asked;

    std::optional<ProjectAnchor> anchor(const std::string& path) const override {
        asked.push_back(path);
        const auto found = anchors.find(path);
        if (found == anchors.end()) return std::nullopt;
        return found->second;
    }
};

inline ProjectAnchor git(bool workspace = false) { return {ProjectAnchor::Kind::vcs, std::nullopt, workspace}; }
inline ProjectAnchor manifest(std::optional<std::string> name = std::nullopt) {
    return {ProjectAnchor::Kind::manifest, std::move(name), false};
}

}  // namespace kestrune::naming_fakes
