#pragma once

// An `Image` as the view tree draws it: its RGBA pixels as premultiplied
// ARGB words, converted once per image and kept while the image lives. An
// image without pixels gives a node that draws nothing.

#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kestrune {

class ViewImageCache {
public:
    /// An image node `size` large, resizable and smoothed.
    ViewNode node(const Image& image, Size size);

private:
    struct Entry {
        std::weak_ptr<const std::vector<std::uint8_t>> source;
        std::shared_ptr<const std::vector<std::uint32_t>> words;
    };
    std::map<const void*, Entry> converted_;
};

}  // namespace kestrune
