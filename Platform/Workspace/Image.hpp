#pragma once

// A bitmap image (CGImage, NSImage): an application's icon as the program's
// lists carry it, a screen or window capture, a scaled thumbnail. Its pixels,
// when it has any, are RGBA with 8 bits per channel and premultiplied alpha,
// row after row from the top, shared between copies and never changed. An
// image without pixels carries only its size and cannot be drawn.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrune {

struct Image {
    Size size;
    int pixelWidth = 0;
    int pixelHeight = 0;
    int bytesPerRow = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;

    /// An image of `width` × `height` pixels from RGBA bytes (4 per pixel,
    /// rows packed); its size in points is its size in pixels.
    static Image rgba(int width, int height, std::vector<std::uint8_t> bytes) {
        Image image;
        image.size = Size{static_cast<double>(width), static_cast<double>(height)};
        image.pixelWidth = width;
        image.pixelHeight = height;
        image.bytesPerRow = width * 4;
        image.pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        return image;
    }
    /// Whether it holds pixels enough for its dimensions.
    bool drawable() const {
        return pixels && pixelWidth > 0 && pixelHeight > 0 && bytesPerRow >= pixelWidth * 4 &&
               pixels->size() >= static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(pixelHeight);
    }
    /// Bytes of image memory: bytes per row × height.
    std::int64_t byteCount() const { return static_cast<std::int64_t>(bytesPerRow) * pixelHeight; }

    friend bool operator==(const Image& a, const Image& b) {
        if (a.size != b.size || a.pixelWidth != b.pixelWidth || a.pixelHeight != b.pixelHeight ||
            a.bytesPerRow != b.bytesPerRow)
            return false;
        if (a.pixels == b.pixels) return true;
        return a.pixels && b.pixels && *a.pixels == *b.pixels;
    }
};

}  // namespace kestrune
