#pragma once

// The folder lists that tune the project rules of desktop naming.

#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct DeriveConfig {
    /// Folders the user keeps projects in, absolute.
    std::vector<std::string> devRoots;
    /// Folders whose projects are only offered, never applied, absolute.
    std::vector<std::string> privatePathRoots;
    /// Folder names that never name a desktop, compared without regard to case.
    std::vector<std::string> userNames;
    /// The home directory a leading "~" of a path stands for.
    std::string home;
    friend bool operator==(const DeriveConfig&, const DeriveConfig&) = default;

    /// The defaults for a home directory given without a trailing "/".
    static DeriveConfig defaultFor(std::string_view home);
};

}  // namespace kestrune
