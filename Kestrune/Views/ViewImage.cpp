/*
 * Makes image nodes by looking the pixel buffer up by address in `converted_`, packing its words
 * on a miss and sharing them with later nodes of the same buffer.
 */
#include "Kestrune/Views/ViewImage.hpp"

namespace kestrune {

ViewNode ViewImageCache::node(const Image& image, Size size) {
    ViewNode node;
    node.kind = ViewNode::Kind::image;
    node.fixedWidth = size.width;
    node.fixedHeight = size.height;
    node.imageSmoothed = true;
    // The fixed size stays, so the node still takes its room in a layout.
    if (!image.drawable()) return node;
    // Images that went drop their conversions.
    std::erase_if(converted_, [](const auto& entry) { return entry.second.source.expired(); });
    auto& entry = converted_[image.pixels.get()];
    // An address alone does not prove identity, so the entry counts only while its weak source
    // still locks to this very buffer.
    if (!entry.words || entry.source.lock() != image.pixels) {
        auto words = std::make_shared<std::vector<std::uint32_t>>();
        words->reserve(static_cast<std::size_t>(image.pixelWidth) * static_cast<std::size_t>(image.pixelHeight));
        const auto& bytes = *image.pixels;
        for (int y = 0; y < image.pixelHeight; ++y)
            for (int x = 0; x < image.pixelWidth; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(image.bytesPerRow) +
                                       static_cast<std::size_t>(x) * 4;
                // Channels are reordered, not multiplied by alpha: bytes 10 20 30 FF become
                // 0xFF102030.
                words->push_back(std::uint32_t{bytes[at + 3]} << 24 | std::uint32_t{bytes[at]} << 16 |
                                 std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]});
            }
        entry = {image.pixels, std::move(words)};
    }
    node.image = entry.words;
    node.imageWidth = image.pixelWidth;
    node.imageHeight = image.pixelHeight;
    return node;
}

}  // namespace kestrune
