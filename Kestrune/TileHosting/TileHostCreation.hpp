#pragma once

// The making of one tile host's container Space: a name never used before,
// written durably to the owned-host ledger first, then the Space itself. A
// failure pauses hosting on the desktop; a creation refused while the
// session is active switches hosting off for the run. Main thread.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Identity/UUID.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

class WindowManager;

class TileHostCreation {
public:
    static constexpr std::string_view infix = ".tile-host.";

    explicit TileHostCreation(WindowManager& manager) : manager_(manager) {}

    /// The bundle identifier, ".tile-host." and the UUID in upper case.
    static std::string hostName(std::string_view bundleIdentifier, const UUID& uuid);
    /// A fresh name for a new host of this program.
    std::string newHostName();
    /// The new Space, or none: the ledger could not record the name, or the
    /// window server would not make the Space.
    std::optional<SpaceId> createHostSpace(const std::string& name, WindowNumber window, Pid pid,
                                           const SpaceKey& key, const Rect& frame);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
