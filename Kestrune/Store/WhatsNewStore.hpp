#pragma once

// What the what's-new window remembers in the standard user defaults.

#include "Platform/Defaults/UserDefaults.hpp"

#include <cstdint>
#include <optional>

namespace kestrune {

struct WhatsNewStore {
    /// The build under "whatsNewLastSeenBuild" when it converts to an integer.
    static std::optional<std::int64_t> lastSeenBuild(const UserDefaults& defaults);
};

}  // namespace kestrune
