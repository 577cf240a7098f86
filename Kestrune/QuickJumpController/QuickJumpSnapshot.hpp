#pragma once

// One Quick Jump session's targets, built by the host's capture callbacks.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Switcher/SpatialJump.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace kestrune {

struct QuickJumpTarget {
    std::string title;
    /// Whether the target can still be selected.
    std::function<bool()> valid;
    /// Focuses the target.
    std::function<void()> select;
};

struct QuickJumpSnapshot {
    SpaceKey key;
    SpatialJump::Map map;
    std::map<uint32_t, QuickJumpTarget> targets;
    /// Whether the situation the snapshot was taken in still holds.
    std::function<bool()> validContext;

    /// Every target answers valid, asked in table order up to the first that does not.
    bool allTargetsValid() const;
};

}  // namespace kestrune
