#pragma once

// What one panel draws, on its way to the window server: a surface of the
// panel's frame size at its backing scale (or at a scale its owner fixes),
// a draw function (a ViewHost's draw, or the panel's own Cairo drawing) and
// the pixels last handed. `invalidate` marks what must be drawn again; at
// the process's commit point (ViewCommits, once a turn) the host draws the
// dirty region only, compares it with the pixels it last handed and hands
// the changed pixels as the next generation: each dirty rectangle (those
// that overlap merged, at most `maxPatches`, the closest merged first) cut
// to the bounding rectangle of its changed pixels. So a commit with nothing
// invalidated makes no platform call, a redraw of the same pixels hands
// nothing, and a new frame size or scale (a resize, a move to a screen of
// another scale) makes a new surface, handed whole; a move alone hands
// nothing.
//
// Refusals are logged once per panel and status, at WARN; a panel gone
// meanwhile and a window server that is unavailable add nothing. Main thread.

#include "Kestrune/Views/ViewCommits.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace kestrune {

class PanelContentHost {
public:
    /// Draws the content into `cr`, whose user space is the panel's points
    /// from its top-left corner, onto cleared pixels; only what is drawn
    /// again is kept of it (ViewSurface::redraw).
    using Draw = std::function<void(cairo_t* cr)>;
    /// What draws differently since the last draw (points from the top-left
    /// corner); none: all of it. A ViewHost's takeDamage.
    using Damage = std::function<std::optional<std::vector<Rect>>()>;
    /// Patches of one hand-off at most.
    static constexpr std::size_t maxPatches = 64;

    /// A status item's button in place of a panel: drawn at the primary
    /// screen's scale, as tall as the item's frame and as wide as `width`
    /// answers (the button's own width while the item is of variable length,
    /// which its content then decides; none: the frame's), handed through
    /// setStatusItemContent. Nothing is drawn while the item has no frame;
    /// its owner tells the host when its size changes (frameChanged).
    struct StatusItemTarget {
        StatusItemId item = 0;
        std::function<std::optional<double>()> width;
    };

    PanelContentHost(ViewCommits& commits, Logger& logger, PanelId panel, Draw draw);
    PanelContentHost(ViewCommits& commits, Logger& logger, StatusItemTarget target, Draw draw);
    ~PanelContentHost();
    PanelContentHost(const PanelContentHost&) = delete;
    PanelContentHost& operator=(const PanelContentHost&) = delete;

    /// The whole panel is drawn again at the next commit point.
    void invalidate();
    /// A rectangle of it, in points from its top-left corner.
    void invalidate(const Rect& points);
    /// Asked at each commit point that draws, just before the draw, so that
    /// it tells what was last drawn; what it answers is drawn again.
    void setDamage(Damage damage);
    /// The content changed: what the damage function answers is drawn
    /// again at the next commit point (all of it without one). An
    /// animation's frames are drawn so too.
    void invalidateChanged();
    /// Draws at this scale in place of the panel's backing scale (a flat
    /// fill needs few pixels); none: the backing scale.
    void setScale(std::optional<double> scale);
    /// While this answers true after a commit, the host invalidates itself
    /// again one frame period later (1 / the screen's maximum frames per
    /// second): a ViewHost's isAnimating.
    void setAnimating(std::function<bool()> animating);
    /// After each commit, when this answers a time (the main queue's clock),
    /// what the damage function answers is drawn again then: a ViewHost's
    /// nextTick, for looks on a period slower than the frames.
    void setNextTick(std::function<std::optional<double>()> nextTick);
    /// The least time between two hand-offs (0, the default: none); what
    /// is invalidated meanwhile is handed at its end.
    void setMinimumInterval(double seconds);
    /// The panel moved or was resized: its size and scale are read again at
    /// the next commit point; a resize draws it whole.
    void frameChanged(bool resized);
    /// Draws and hands what changed now; the commit point's work.
    void commit();

    PanelId panel() const { return panel_; }
    /// The generation last accepted; 0 before the first.
    std::uint64_t generation() const { return accepted_; }
    /// The surface drawn last; none before the first commit or while the
    /// panel has no size.
    const ViewSurface* surface() const { return surface_.get(); }
    /// Something is to be drawn at the next commit point.
    bool dirty() const { return !dirty_.empty() || changed_ || geometryStale_; }

private:
    using PixelRect = ViewSurface::PixelRect;
    void schedule() { commits_.schedule(*this); }
    /// Reads the panel's size and scale; false when there is nothing to draw.
    bool readGeometry();
    std::vector<PixelRect> dirtyPixels() const;
    void render(const std::vector<PixelRect>& region);
    /// The changed part of `rect`, against the pixels last handed.
    PixelRect changedWithin(const PixelRect& rect) const;
    PanelContentPatch patchOf(const PixelRect& rect) const;
    void keepHanded(const std::vector<PixelRect>& rects, const PanelContent& content);
    void noteStatus(PanelContentStatus status, const std::string& line);
    /// Asks for the next frame while an animation runs.
    void afterCommit();

    /// The frame and scale of what is drawn (bottom-left frame), and the hand-off.
    std::optional<Rect> targetFrame();
    double targetScale();
    PanelContentStatus hand(const PanelContent& content);

    ViewCommits& commits_;
    Logger& logger_;
    PanelId panel_;
    std::optional<StatusItemTarget> statusItem_;
    Draw draw_;
    Damage damage_;
    /// invalidateChanged since the last draw.
    bool changed_ = false;
    std::optional<double> fixedScale_;
    std::function<bool()> animating_;
    std::function<std::optional<double>()> nextTick_;
    WorkItem tickTimer_;
    double minimumInterval_ = 0;
    std::unique_ptr<ViewSurface> surface_;
    /// The pixels last accepted, the surface's size; empty: the next hand is whole.
    /// After a whole hand they are that hand's own bytes, shared with it, and
    /// copied out only when a later hand changes part of them: a panel drawn
    /// once (most chrome) never copies its picture a second time.
    std::vector<std::uint32_t> handed_;
    std::shared_ptr<const std::vector<std::uint8_t>> handedWhole_;
    bool handedNothing() const { return handed_.empty() && !handedWhole_; }
    void forgetHanded() {
        handed_.clear();
        handedWhole_.reset();
    }
    const std::uint32_t* handedPixels() const {
        return handedWhole_ ? reinterpret_cast<const std::uint32_t*>(handedWhole_->data()) : handed_.data();
    }
    /// In points; one rectangle of infinite size stands for the whole panel.
    std::vector<Rect> dirty_;
    bool geometryStale_ = true;
    /// 1 / the screen's frames per second, read when first needed for a surface.
    std::optional<double> framePeriod_;
    std::uint64_t generation_ = 0;
    std::uint64_t accepted_ = 0;
    std::optional<double> lastHandOff_;
    WorkItem frameTimer_;
    WorkItem intervalTimer_;
    std::set<PanelContentStatus> logged_;
    /// Deferred work holds this weakly and does nothing once the host is gone.
    std::shared_ptr<PanelContentHost*> self_;
};

}  // namespace kestrune
