/*
 * Gives back an image's pixels at the size they are drawn, scaled through Cairo at the first
 * asking and found in a store after that. A request looks its key up under the mutex, scales
 * without the lock when nothing fits, then locks again to keep the copy and, past the byte limit,
 * to evict. `bytes_` has to follow each insertion and removal in `kept_`, since eviction goes by
 * that sum. Copies are shared pointers, so an evicted one lives on while a caller holds it.
 */
#include "Kestrune/Views/ScaledImages.hpp"

#include <algorithm>

#include <cairo.h>

namespace kestrune {

ScaledImages& ScaledImages::shared() {
    static ScaledImages images;
    return images;
}

std::size_t ScaledImages::KeyHash::operator()(const Key& key) const {
    std::uint64_t hash = 0xcbf29ce484222325u;
    const auto mix = [&](std::uint64_t v) {
        hash ^= v + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2);
        hash *= 0x100000001b3u;
    };
    mix(reinterpret_cast<std::uintptr_t>(key.pixels));
    for (const int v : {key.width, key.height, key.targetWidth, key.targetHeight, static_cast<int>(key.smoothed)})
        mix(static_cast<std::uint32_t>(v));
    return static_cast<std::size_t>(hash);
}

std::optional<ScaledImages::Scaled> ScaledImages::scaled(const Pixels& pixels, int width, int height, bool smoothed,
                                                         int targetWidth, int targetHeight) {
    if (!pixels || width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0 ||
        pixels->size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return std::nullopt;
    // Comes before the side limit, so an image wider than `maxSide` still passes when it is drawn
    // at its own size.
    if (targetWidth == width && targetHeight == height) return Scaled{pixels, width, height};
    if (targetWidth > maxSide || targetHeight > maxSide) return std::nullopt;
    const Key key{pixels.get(), width, height, smoothed, targetWidth, targetHeight};
    {
        std::lock_guard lock{mutex_};
        if (const auto found = kept_.find(key); found != kept_.end()) {
            // Neither owner ordered before the other means one control block, so the copy was made
            // from this very image. An equal address alone proves nothing once the first image is
            // gone; such an entry is dropped and made anew.
            if (!found->second.image.owner_before(pixels) && !pixels.owner_before(found->second.image)) {
                found->second.used = ++clock_;
                return Scaled{found->second.scaled, targetWidth, targetHeight};
            }
            bytes_ -= found->second.bytes;
            kept_.erase(found);
        }
    }
    // Made outside the lock: another band's thread may make the same copy
    // meanwhile, and the first one kept is the one handed out after.
    auto made = std::make_shared<std::vector<std::uint32_t>>(static_cast<std::size_t>(targetWidth) *
                                                             static_cast<std::size_t>(targetHeight));
    cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(made->data()),
                                                                  CAIRO_FORMAT_ARGB32, targetWidth, targetHeight,
                                                                  targetWidth * 4);
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels->data())), CAIRO_FORMAT_ARGB32, width,
        height, width * 4);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, static_cast<double>(targetWidth) / width, static_cast<double>(targetHeight) / height);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothed ? CAIRO_FILTER_BEST : CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // An error in either surface or in the painting ends up in the context's status, so one check
    // covers them all, provided it is read before the context is destroyed.
    const bool painted = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(target);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
    if (!painted) return std::nullopt;
    Pixels scaled = std::move(made);
    const std::size_t bytes = scaled->size() * 4;
    std::lock_guard lock{mutex_};
    ++made_;
    // Handed out but not kept, as it would push out many small copies: 1024 × 1024 pixels are
    // exactly 4 MiB and are kept, one more row is not.
    if (bytes > maxBytes / 4) return Scaled{scaled, targetWidth, targetHeight};
    const auto [at, added] = kept_.try_emplace(key, Kept{pixels, scaled, bytes, ++clock_});
    // Another thread kept the same copy first; `bytes_` stays as it is because nothing was added.
    if (!added) return Scaled{at->second.scaled, targetWidth, targetHeight};
    bytes_ += bytes;
    if (bytes_ > maxBytes) evict();
    return Scaled{scaled, targetWidth, targetHeight};
}

// Called with the mutex held. It starts past 16 MiB and stops at 12, and the copy just kept has
// the highest `used`, so it is the last to go.
void ScaledImages::evict() {
    // The copies of images gone first, then the least lately used, until a
    // quarter of the room is free again.
    std::erase_if(kept_, [&](const auto& entry) {
        if (!entry.second.image.expired()) return false;
        bytes_ -= entry.second.bytes;
        return true;
    });
    if (bytes_ <= maxBytes * 3 / 4) return;
    std::vector<std::pair<std::uint64_t, Key>> byUse;
    byUse.reserve(kept_.size());
    for (const auto& [key, kept] : kept_) byUse.emplace_back(kept.used, key);
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, key] : byUse) {
        if (bytes_ <= maxBytes * 3 / 4) break;
        const auto found = kept_.find(key);
        bytes_ -= found->second.bytes;
        kept_.erase(found);
    }
}

std::uint64_t ScaledImages::made() const {
    std::lock_guard lock{mutex_};
    return made_;
}

}  // namespace kestrune
