#pragma once

// The zoom overview in progress, as focus and quick jump see it: the desktop
// it shows. The overview itself is not built yet; until it is, nothing but a
// test sets one, and leaving it only drops the record.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>

namespace kestrune {

struct ZoomSession {
    /// The desktop the overview shows.
    SpaceKey key;
    /// The window number of the overview's overlay panel; none until the
    /// overview draws one.
    std::optional<WindowNumber> overlay() const { return std::nullopt; }
    friend bool operator==(const ZoomSession&, const ZoomSession&) = default;
};

}  // namespace kestrune
