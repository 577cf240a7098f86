#pragma once

// Images drawn on whole device pixels, each from a copy scaled once to the
// pixels it covers, as a layer's contents are: an application's icon of 128
// pixels smoothed down to a tile's 36 convolves some 500 source pixels for
// each pixel drawn, and a card that a drag resizes moves every icon at each
// step. Scaled at the origin and laid on at a whole pixel, an icon draws the
// same wherever it lies (on any band of a render, in any group), and is
// smoothed again only when its size in pixels changes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kestrune {

class ScaledImages {
public:
    using Pixels = std::shared_ptr<const std::vector<std::uint32_t>>;

    /// One store for the process: the bands of a render draw on several threads.
    static ScaledImages& shared();

    /// An image's pixels at the size they are drawn: rows of `width`
    /// premultiplied ARGB pixels, no more. Only pixels are shared between
    /// the threads that draw them, each wrapping them in a surface of its own.
    struct Scaled {
        Pixels pixels;
        int width = 0, height = 0;
    };
    /// `pixels` (premultiplied ARGB, `width` × `height`) scaled to
    /// `targetWidth` × `targetHeight`, smoothed or nearest; the image itself
    /// when it is that size already, none when a size is not positive or
    /// the copy cannot be made.
    std::optional<Scaled> scaled(const Pixels& pixels, int width, int height, bool smoothed, int targetWidth,
                                 int targetHeight);

    /// Scaled copies made, not found kept (for tests and benchmarks).
    std::uint64_t made() const;

    static constexpr std::size_t maxBytes = 16u << 20;
    static constexpr int maxSide = 4096;

private:
    struct Key {
        const void* pixels = nullptr;
        int width = 0, height = 0;
        bool smoothed = true;
        int targetWidth = 0, targetHeight = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Kept {
        /// Whose pixels: a later image at the same address is another.
        std::weak_ptr<const std::vector<std::uint32_t>> image;
        Pixels scaled;
        std::size_t bytes = 0;
        std::uint64_t used = 0;
    };
    void evict();

    mutable std::mutex mutex_;
    std::unordered_map<Key, Kept, KeyHash> kept_;
    std::size_t bytes_ = 0;
    std::uint64_t clock_ = 0;
    std::uint64_t made_ = 0;
};

}  // namespace kestrune
