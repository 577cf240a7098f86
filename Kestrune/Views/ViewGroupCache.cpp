/*
 * Keeps pixels already drawn, by node id, so that a draw can copy them in instead of painting
 * again. Pictures with their composites and nodes drawn straight share one byte count: a store
 * takes what it replaces out of the count first, and keepOnly gives back what it drops. The
 * backdrop is a single entry outside that count. A lookup by id does not check what the entry was
 * drawn from; its caller has to compare that before using the pixels.
 */
#include "Kestrune/Views/ViewGroupCache.hpp"

#include <cairo.h>

#include <algorithm>
#include <iterator>

namespace kestrune {

namespace {

// Four bytes a pixel, for both copies: 100 by 50 pixels under and over make 40,000 bytes.
std::size_t compositeBytes(const ViewGroupCache::Picture::Composite& composite) {
    return (composite.under.size() + composite.over.size()) * sizeof(std::uint32_t);
}

std::size_t straightBytes(const ViewGroupCache::Straight& straight) {
    return (straight.under.size() + straight.over.size()) * sizeof(std::uint32_t);
}

}  // namespace

const ViewGroupCache::Straight* ViewGroupCache::findStraight(const std::string& id) const {
    const auto found = straights_.find(id);
    return found == straights_.end() ? nullptr : &found->second;
}

void ViewGroupCache::storeStraight(const std::string& id, Straight straight) {
    std::size_t held = bytes_;
    const auto found = straights_.find(id);
    if (found != straights_.end()) held -= straightBytes(found->second);
    const std::size_t bytes = straightBytes(straight);
    // An entry without pixels counts 0 bytes, so it still fits when the budget is used up.
    if (held + bytes > byteBudget) {
        // The last is no longer what the node draws: it goes too.
        if (found != straights_.end()) {
            bytes_ = held;
            straights_.erase(found);
        }
        return;
    }
    bytes_ = held + bytes;
    straights_.insert_or_assign(id, std::move(straight));
}

std::size_t ViewGroupCache::bytesOf(const Picture& picture) {
    const std::size_t kept = picture.composite ? compositeBytes(*picture.composite) : 0;
    if (!picture.surface) return kept;
    // Stride times height, so any padding at the end of a row is counted too.
    return kept + static_cast<std::size_t>(cairo_image_surface_get_stride(picture.surface.get())) *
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
    // A refused picture leaves the id's earlier one and the count as they were.
    if (held + bytes > byteBudget) return;
    bytes_ = held + bytes;
    pictures_.insert_or_assign(id, std::move(picture));
}

void ViewGroupCache::storeComposite(const std::string& id, Picture::Composite composite) {
    const auto found = pictures_.find(id);
    if (found == pictures_.end()) return;
    Picture& picture = found->second;
    // Only the composite is swapped, so only its bytes leave the count; the picture's own stay in
    // it.
    const std::size_t held = bytes_ - (picture.composite ? compositeBytes(*picture.composite) : 0);
    const std::size_t bytes = compositeBytes(composite);
    if (held + bytes > byteBudget) return;
    bytes_ = held + bytes;
    picture.composite = std::move(composite);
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
    // The predicate also keeps the count, which works because std::erase_if asks it once for each
    // entry. The binary search needs `ids` sorted.
    std::erase_if(pictures_, [&](const auto& entry) {
        if (holds(entry.first)) return false;
        bytes_ -= bytesOf(entry.second);
        return true;
    });
    std::erase_if(straights_, [&](const auto& entry) {
        if (holds(entry.first)) return false;
        bytes_ -= straightBytes(entry.second);
        return true;
    });
    if (backdropKey_ && !holds(backdropKey_->id)) {
        backdropKey_.reset();
        backdrop_.reset();
    }
}

}  // namespace kestrune
