#pragma once

// Pictures of translucent subtrees (a dimmed tile) as they were drawn into
// their groups, kept by node id between draws of one tree. A redraw of a
// panel, of a part or of every pixel, composites a subtree that paints the
// same, at the same pixel phase, from its picture instead of rasterising it
// again; its pixels are the group's own, so the result is a fresh draw's,
// byte for byte.

#include "Kestrune/Views/ViewPaintRecord.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class ViewGroupCache {
public:
    struct Picture {
        /// The subtree's record, frames relative to its own origin, and the
        /// text colour it inherits: what it was drawn from.
        std::vector<ViewPaint> record;
        /// Inside a kept subtree that nothing animates, what it was drawn
        /// from is told without a record: that subtree (held), the node, and
        /// where it lay in the subtree's frame of that size (the same nodes
        /// laid out the same paint the same). Null: keyed by `record`.
        std::shared_ptr<const ViewNode> still;
        const ViewNode* node = nullptr;
        Rect within;
        Size stillSize;
        ViewColor inherited;
        /// The device scale it was drawn at, and where its origin fell in device pixels.
        double scaleX = 1;
        double scaleY = 1;
        Point origin;
        /// The group's pixels (a reference held), and the images it drew,
        /// held so that no other image takes their address meanwhile.
        std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> surface;
        std::vector<std::shared_ptr<const std::vector<std::uint32_t>>> images;
        /// The target's pixels under the picture where it was last
        /// composited, and what the composite made of them: each pixel's
        /// result is its own, so over the same pixels at the same opacity it
        /// makes the same, copied in instead (a moved lane's dimmed tiles).
        struct Composite {
            double alpha = 1;
            int width = 0;
            int height = 0;
            std::vector<std::uint32_t> under;
            std::vector<std::uint32_t> over;
        };
        std::optional<Composite> composite;
    };

    /// What the panel's first node paints under all else (its shadow,
    /// effect and backgrounds over nothing), and what it was drawn from: a
    /// redraw, of a part or of every pixel, copies these pixels in instead
    /// of filling the panel-wide shapes again.
    struct Backdrop {
        std::string id;
        Rect frame;
        std::vector<ViewShape> backgrounds;
        std::optional<ViewShape> clipShape;
        bool clipAliased = false;
        bool ownShapesClipped = false;
        std::optional<ViewShadow> shadow;
        std::optional<ViewMaterial> effect;
        double scale = 1;
        double shift = 0;
        /// The transform onto the target, and the target's size in pixels.
        double xx = 1, yy = 1, x0 = 0, y0 = 0;
        int width = 0;
        int height = 0;
        friend bool operator==(const Backdrop&, const Backdrop&) = default;
    };
    /// A node of shapes alone (a lane's wide card), or a small subtree, as
    /// it was last drawn straight onto the target: what it was drawn from,
    /// the pixels under it and what it made of them. Drawn the same over the
    /// same pixels at the same pixel phase, it makes the same, copied in
    /// instead. Without pixels: it was drawn otherwise than the time before
    /// (only what it was drawn from is kept, so that drawing the same again
    /// keeps them).
    struct Straight {
        Size size;
        std::vector<ViewShape> backgrounds;
        std::vector<ViewShape> overlays;
        double scaleX = 1;
        double scaleY = 1;
        /// Where its frame's origin fell in device pixels, and the box its
        /// pixels are kept for, from there.
        Point origin;
        Point boxOffset;
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> under;
        std::vector<std::uint32_t> over;
        /// A subtree (a chip, a tile) kept so: told by what a picture is
        /// told by (its record, else the still kept subtree, the node and
        /// its place there) and the colour it inherits, its images held.
        bool subtree = false;
        std::vector<ViewPaint> record;
        std::shared_ptr<const ViewNode> still;
        const ViewNode* node = nullptr;
        Rect within;
        Size stillSize;
        ViewColor inherited;
        std::vector<std::shared_ptr<const std::vector<std::uint32_t>>> images;
    };
    /// What the id's node made of the pixels under it when it was last drawn straight; null without it.
    const Straight* findStraight(const std::string& id) const;
    /// Keeps it, in place of the id's last; refused past the byte budget.
    void storeStraight(const std::string& id, Straight straight);

    /// The backdrop's pixels when they were drawn from `key`; null otherwise.
    cairo_surface_t* backdrop(const Backdrop& key) const;
    /// Keeps these pixels (a reference taken) as the backdrop drawn from `key`.
    void storeBackdrop(Backdrop key, cairo_surface_t* pixels);

    /// The picture kept for this id; null without one.
    const Picture* find(const std::string& id) const;
    /// Keeps a picture, in place of the id's last; refused past the byte budget.
    void store(const std::string& id, Picture picture);
    /// Keeps what the id's picture made of the pixels under it, in place of
    /// the last; refused past the byte budget or without a picture.
    void storeComposite(const std::string& id, Picture::Composite composite);
    /// Forgets the pictures of nodes no longer in the tree (`ids` sorted).
    void keepOnly(const std::vector<std::string_view>& ids);
    std::size_t size() const { return pictures_.size(); }

    /// Pictures beyond this many bytes in all are not kept.
    static constexpr std::size_t byteBudget = 32u << 20;

private:
    static std::size_t bytesOf(const Picture& picture);
    std::map<std::string, Picture> pictures_;
    std::map<std::string, Straight> straights_;
    std::optional<Backdrop> backdropKey_;
    std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> backdrop_;
    std::size_t bytes_ = 0;
};

}  // namespace kestrune
