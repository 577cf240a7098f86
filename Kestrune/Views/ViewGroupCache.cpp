#include "Kestrune/Views/ViewGroupCache.hpp"

#include <cairo.h>

#include <algorithm>
#include <iterator>

namespace kestrune {

std::size_t ViewGroupCache::bytesOf(const Picture& picture) {
    if (!picture.surface) return 0;
    return static_cast<std::size_t>(cairo_image_surface_get_stride(picture.surface.get())) *
           static_cast<std::size_t>(cairo_image_surface_get_height(picture.surface.get()));
}

const ViewGroupCache::Picture* ViewGroupCache::find(const std::string& id) const {
    const auto found = pictures_.find(id);
    return found == pictures_.end() ? nullptr : &found->second;
}

void ViewGroupCache::store(const std::string& id, Picture picture) {
    const std::size_t bytes = bytesOf(picture);
    std::size_t held = bytes_;
    const auto found = pictures_.find(id);
    if (found != pictures_.end()) held -= bytesOf(found->second);
    if (held + bytes > byteBudget) return;
    bytes_ = held + bytes;
    pictures_.insert_or_assign(id, std::move(picture));
}

cairo_surface_t* ViewGroupCache::backdrop(const Backdrop& key) const {
    return backdropKey_ && *backdropKey_ == key ? backdrop_.get() : nullptr;
}

void ViewGroupCache::storeBackdrop(Backdrop key, cairo_surface_t* pixels) {
    backdropKey_ = std::move(key);
    backdrop_.reset(cairo_surface_reference(pixels));
}

void ViewGroupCache::keepOnly(const std::vector<std::string_view>& ids) {
    const auto holds = [&](std::string_view id) { return std::binary_search(ids.begin(), ids.end(), id); };
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (holds(it->first)) {
            ++it;
            continue;
        }
        bytes_ -= bytesOf(it->second);
        it = pictures_.erase(it);
    }
    if (backdropKey_ && !holds(backdropKey_->id)) {
        backdropKey_.reset();
        backdrop_.reset();
    }
}

}  // namespace kestrune
