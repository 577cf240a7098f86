#pragma once

// The zoom overview in progress, as focus and quick jump see it: the desktop
// it shows. The overview itself is not built yet; until it is, nothing but a
// test sets one, and leaving it only drops the record.

#include "Kestrune/ManagedWindow/SpaceKey.hpp"

namespace kestrune {

struct ZoomSession {
    /// The desktop the overview shows.
    SpaceKey key;
    friend bool operator==(const ZoomSession&, const ZoomSession&) = default;
};

}  // namespace kestrune
