#pragma once

// A bounded cache of window thumbnails, least recently used first. Created
// empty; the images and their metadata come with previews.

#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <vector>

namespace kestrune {

class WindowThumbnailCache {
public:
    std::vector<WindowNumber> order;
    std::int64_t captureCount = 0;
};

}  // namespace kestrune
