#pragma once

// The transform registry of host Spaces: what was last sent to each Space,
// and the Spaces hidden behind an empty clip with what brings them back.
// Guarded by the Space mover's registry lock; a function handed the registry
// runs under that lock, held by its caller.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Bridge/AffineTransform.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>

namespace kestrune {

/// A Space pinned to an empty clip.
struct EmptyClipPin {
    /// The transform the Space shows again once restored.
    AffineTransform logical;
    /// The shape it gets back once restored.
    Rect clip;
    /// The identity transform went out while pinned: the Space is hidden.
    bool identityIssued = false;
    friend bool operator==(const EmptyClipPin&, const EmptyClipPin&) = default;
};

/// A pinned Space's logical translation, as `updatePinnedTranslation` takes it.
struct PinnedTranslation {
    SpaceId space = 0;
    double x = 0;
    double y = 0;
    friend bool operator==(const PinnedTranslation&, const PinnedTranslation&) = default;
};

struct TileTransforms {
    /// The transform last sent successfully to each Space.
    std::map<SpaceId, AffineTransform> physical;
    /// Changed only through SpaceMover, which counts each change of a pin.
    std::map<SpaceId, EmptyClipPin> pinned;

    bool isIdentityIssued(SpaceId space) const {
        auto found = pinned.find(space);
        return found != pinned.end() && found->second.identityIssued;
    }
    friend bool operator==(const TileTransforms&, const TileTransforms&) = default;
};

}  // namespace kestrune
