#pragma once

// The enhanced-interface suppression every drag on a desktop holds and ends
// under one name, whichever drag feature began it.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"

#include <string>

namespace kestrune {

inline std::string dragSuppressionKey(const SpaceKey& key) {
    return "drag:" + key.displayUUID + ":" + std::to_string(key.spaceID);
}

}  // namespace kestrune
