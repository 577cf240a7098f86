#pragma once

// Where the focus ring of an admitted tile-hosted window is drawn: the
// window's frame, the clip its host shows it through, and the host when the
// ring follows a lifted window as a whole.

#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <optional>

namespace kestrune {

struct BorderPresentation {
    Rect frame;
    Rect clip;
    std::optional<TileHost> lift;
    friend bool operator==(const BorderPresentation&, const BorderPresentation&) = default;
};

}  // namespace kestrune
