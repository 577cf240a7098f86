#pragma once

// The jump-label badges of the overview: their size (the label measured in
// the badge font, at least a square), their images (rendered once per
// appearance and label at the panel's scale, kept for the run, never
// pruned: labels × 2 appearances at most) and their drawing. One per
// process. Main thread.

#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kestrune {

class TextSystem;

/// A rendered badge: a Cairo image surface, freed with the last holder.
class ZoomBadgeImage {
public:
    ZoomBadgeImage(cairo_surface_t* surface, Size size) : surface_(surface), size_(size) {}
    ~ZoomBadgeImage();
    ZoomBadgeImage(const ZoomBadgeImage&) = delete;
    ZoomBadgeImage& operator=(const ZoomBadgeImage&) = delete;
    cairo_surface_t* surface() const { return surface_; }
    /// In points.
    Size size() const { return size_; }

private:
    cairo_surface_t* surface_;
    Size size_;
};

class ZoomBadges {
public:
    /// The size of a text in the badge font.
    using Measure = std::function<Size(const std::string&)>;
    static constexpr double fontSize = 18;
    static constexpr double inset = 0.5;
    static constexpr double cornerRadius = 7;

    /// `measure` stands in for the text system's measurement when given.
    explicit ZoomBadges(const TextSystem* text, Measure measure = {});

    /// The badge font: the system font of 18 pt, semibold.
    static ViewText badgeText(const std::string& label);

    /// (max(w + 10, h + 4), h + 4) of the label's measured size, cached.
    Size zoomBadgeSize(const std::string& label);
    /// The badge rendered at `scale` pixels per point, stored under `key`.
    std::shared_ptr<const ZoomBadgeImage> zoomBadgeImage(const std::string& label, bool dark, const std::string& key,
                                                         Size size, double scale);
    /// Draws the badge into `rect` of `cr`'s user space.
    void drawZoomBadge(cairo_t* cr, const std::string& label, const Rect& rect, bool dark) const;

    const std::map<std::string, Size>& badgeSizeCache() const { return badgeSizeCache_; }
    const std::map<std::string, std::shared_ptr<const ZoomBadgeImage>>& badgeImageCache() const {
        return badgeImageCache_;
    }

private:
    Size measure(const std::string& label) const;

    const TextSystem* text_;
    Measure measure_;
    std::map<std::string, Size> badgeSizeCache_;
    std::map<std::string, std::shared_ptr<const ZoomBadgeImage>> badgeImageCache_;
};

}  // namespace kestrune
