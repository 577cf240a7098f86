#pragma once

// Where the command-line tool lives in the application bundle and where it is
// linked, and what an entry at the link path means for this copy. Pure path
// rules: the caller reads the file system.

#include <string>
#include <string_view>

namespace kestrune {

struct CLIInstall {
    static constexpr std::string_view linkPath = "/usr/local/bin/kestrune";
    static constexpr std::string_view homebrewLinkPath = "/opt/homebrew/bin/kestrune";
    static constexpr std::string_view bundleRelativePath = "Contents/Helpers/kestrune";

    /// What stands at a link path.
    struct Entry {
        enum class Kind { symlink, missing, other };
        Kind kind = Kind::missing;
        /// The link's target exactly as stored (symlink only).
        std::string destination;

        static Entry symlink(std::string destination) { return {Kind::symlink, std::move(destination)}; }
        static Entry missing() { return {Kind::missing, {}}; }
        /// A file, a directory, or a path that cannot be examined.
        static Entry other() { return {Kind::other, {}}; }
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    enum class State {
        absent,   // nothing at the path
        linked,   // a link to this copy's tool
        stale,    // a link to the tool inside some other application bundle
        foreign,  // anything else; never touched
    };

    /// The bundle path and the tool's place in it, with one separator between them.
    static std::string cliPath(std::string_view bundlePath);
    static State state(const Entry& entry, std::string_view linkPath, std::string_view cli);
    /// Running from a read-only volume or a quarantined copy under "/AppTranslocation/".
    static bool bundleIsTransient(std::string_view bundlePath, bool onReadOnlyVolume);
};

std::string_view toString(CLIInstall::State state);

}  // namespace kestrune
