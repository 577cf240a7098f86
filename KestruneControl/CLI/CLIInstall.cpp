/*
 * Works out, from text alone, what an entry at the link path means for a given tool path. A
 * relative link target is first joined to the link's directory, then both paths are reduced to one
 * normal form and compared. Links inside a path are not followed, so two routes to the same file
 * count as different.
 */
#include "KestruneControl/CLI/CLIInstall.hpp"

#include <vector>

namespace kestrune {

namespace {

// The path without "." components, with ".." taking away the component before it.
std::string standardized(std::string_view path) {
    const bool absolute = path.starts_with('/');
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The bound includes the end itself, so an empty last part after a trailing slash is visited
    // and dropped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // At the root ".." has nothing to take away and vanishes: "/a/../../b" becomes "/b". A
            // relative path keeps it: "a/../../b" becomes "../b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    return out;
}

std::string_view directoryOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    return path.substr(0, slash);
}

}  // namespace

std::string CLIInstall::cliPath(std::string_view bundlePath) {
    while (bundlePath.size() > 1 && bundlePath.ends_with('/')) bundlePath.remove_suffix(1);
    std::string out(bundlePath);
    if (!out.ends_with('/')) out += '/';
    out += bundleRelativePath;
    return out;
}

CLIInstall::State CLIInstall::state(const Entry& entry, std::string_view link, std::string_view cli) {
    if (entry.kind == Entry::Kind::missing) return State::absent;
    if (entry.kind == Entry::Kind::other) return State::foreign;
    std::string destination = entry.destination;
    // With the link "/usr/local/bin/kestrune", a stored "../x" becomes "/usr/local/bin/../x" and
    // then "/usr/local/x".
    if (!destination.starts_with('/')) destination = std::string(directoryOf(link)) + "/" + destination;
    const std::string target = standardized(destination);
    // Must come before the suffix test, since this copy's own path can end the same way and would
    // be reported as stale.
    if (target == standardized(cli)) return State::linked;
    if (target.ends_with(".app/Contents/Helpers/kestrune")) return State::stale;
    return State::foreign;
}

bool CLIInstall::bundleIsTransient(std::string_view bundlePath, bool onReadOnlyVolume) {
    return onReadOnlyVolume || bundlePath.find("/AppTranslocation/") != std::string_view::npos;
}

std::string_view toString(CLIInstall::State state) {
    switch (state) {
    case CLIInstall::State::absent: return "absent";
    case CLIInstall::State::linked: return "linked";
    case CLIInstall::State::stale: return "stale";
    case CLIInstall::State::foreign: return "foreign";
    }
    return "foreign";
}

}  // namespace kestrune
