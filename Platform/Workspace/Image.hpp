#pragma once

// An application's icon (NSImage), as the program's lists carry it. Nothing
// draws one yet, so it holds only its size.

#include "KestruneRules/Geometry/Geometry.hpp"

namespace kestrune {

struct Image {
    Size size;
    friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace kestrune
