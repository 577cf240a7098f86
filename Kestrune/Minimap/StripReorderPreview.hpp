#pragma once

// A strip drag being previewed in a minimap.

#include "Kestrune/Minimap/StripReorderRequest.hpp"

#include <optional>

namespace kestrune {

struct StripReorderPreview {
    StripReorderRequest request;
    double offset = 0;
    std::optional<double> caretY;
    friend bool operator==(const StripReorderPreview&, const StripReorderPreview&) = default;
};

}  // namespace kestrune
