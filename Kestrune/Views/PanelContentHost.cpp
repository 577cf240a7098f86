/*
 * Keeps a drawn surface for a panel or a status item and hands the platform the pixels that came
 * out different. Invalidations gather in dirty_ and changed_ and ask for a commit through
 * schedule(). commit() reads the geometry again when needed, turns the damage into pixel
 * rectangles, redraws them, compares them with the picture last accepted and sends the differences
 * as patches. afterCommit() then sets timers for the next tick or animation frame, which
 * invalidate again and so keep the cycle going.
 */
#include "Kestrune/Views/PanelContentHost.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kestrune {

namespace {

// Marks a dirty entry that means everything, whatever size the panel has by the time it is drawn.
// It replaces the whole list, so looking at the first entry's width is enough to find it.
constexpr double wholePanel = std::numeric_limits<double>::infinity();

// More dirty rectangles than this are drawn as their bounding rectangle:
// merging them one pair at a time would cost more than drawing.
constexpr std::size_t mostContentRects = 1024;

// The screen holding most of a bottom-left frame, for its frame rate.
double contentHostFramesPerSecond(const std::vector<Screen>& screens, const Rect& frame) {
    // The strict comparison from 0 leaves a frame that touches no screen at 60, and gives a tie to
    // the earlier screen. With 300 square points on a 60 Hz screen and 500 on a 120 Hz one, the
    // answer is 120.
    double best = 0;
    double fps = 60;
    for (const Screen& screen : screens) {
        const Rect overlap = screen.frame.intersection(frame);
        const double area = overlap.isNull() ? 0 : overlap.width() * overlap.height();
        if (area > best) {
            best = area;
            fps = screen.maximumFramesPerSecond;
        }
    }
    return std::isfinite(fps) && fps > 0 ? fps : 60;
}

}  // namespace

PanelContentHost::PanelContentHost(ViewCommits& commits, Logger& logger, PanelId panel, Draw draw)
    : commits_(commits), logger_(logger), panel_(panel), draw_(std::move(draw)),
      self_(std::make_shared<PanelContentHost*>(this)) {
    commits_.watch(commits_.host().panels().windowNumber(panel_), *this);
}

// Registers no window with commits_. panel_ is a filler here: targetFrame(), targetScale() and
// hand() test statusItem_ before they use it.
PanelContentHost::PanelContentHost(ViewCommits& commits, Logger& logger, StatusItemTarget target, Draw draw)
    : commits_(commits), logger_(logger), panel_(0), statusItem_(std::move(target)), draw_(std::move(draw)),
      self_(std::make_shared<PanelContentHost*>(this)) {}

std::optional<Rect> PanelContentHost::targetFrame() {
    Panels& panels = commits_.host().panels();
    if (!statusItem_) return panels.frame(panel_);
    auto frame = panels.statusItemFrame(statusItem_->item);
    // The width function may overrule the platform's width, but an item without a frame stays
    // without one.
    if (frame && statusItem_->width)
        if (const auto width = statusItem_->width()) frame->size.width = *width;
    return frame;
}

double PanelContentHost::targetScale() {
    if (!statusItem_) return commits_.host().panels().backingScale(panel_);
    const auto screens = commits_.host().workspace().screens();
    // A status item takes the scale of the first screen listed, or 1 when there is none.
    return screens.empty() ? 1 : screens.front().backingScaleFactor;
}

PanelContentStatus PanelContentHost::hand(const PanelContent& content) {
    Panels& panels = commits_.host().panels();
    return statusItem_ ? panels.setStatusItemContent(statusItem_->item, content) : panels.setContent(panel_, content);
}

PanelContentHost::~PanelContentHost() {
    // Pending timers go first, then the registration, and last the surface, which a later host may
    // take over through reuse().
    frameTimer_.cancel();
    intervalTimer_.cancel();
    tickTimer_.cancel();
    commits_.forget(*this);
    commits_.retire(std::move(surface_));
}

void PanelContentHost::invalidate() {
    dirty_.assign(1, Rect{0, 0, wholePanel, wholePanel});
    schedule();
}

void PanelContentHost::invalidate(const Rect& points) {
    // A pending whole redraw covers any rectangle, so nothing is added to it.
    if (!dirty_.empty() && std::isinf(dirty_.front().size.width)) return;
    const Rect r = points.standardized();
    if (r.isNull() || r.isEmpty() || !std::isfinite(r.minX()) || !std::isfinite(r.minY())) return;
    dirty_.push_back(r);
    schedule();
}

void PanelContentHost::setDamage(Damage damage) { damage_ = std::move(damage); }

void PanelContentHost::invalidateChanged() {
    // Leaves open what changed: commit() asks the damage function, and redraws everything when
    // there is none.
    changed_ = true;
    schedule();
}

void PanelContentHost::setScale(std::optional<double> scale) {
    if (scale == fixedScale_) return;
    fixedScale_ = scale;
    frameChanged(false);
}

void PanelContentHost::setAnimating(std::function<bool()> animating) { animating_ = std::move(animating); }

void PanelContentHost::setNextTick(std::function<std::optional<double>()> nextTick) { nextTick_ = std::move(nextTick); }

void PanelContentHost::setMinimumInterval(double seconds) {
    // 0 means no limit; negative, infinite and NaN values become 0 too.
    minimumInterval_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void PanelContentHost::frameChanged(bool resized) {
    // A plain move adds no damage. If the scale turns out different, readGeometry() takes another
    // surface and marks it all dirty itself.
    geometryStale_ = true;
    if (resized) invalidate();
    else schedule();
}

// True when there is a surface to draw on. An unchanged size and scale keep the surface, its
// pixels and the pending damage; an unusable size drops all three, and a later commit with
// something pending reads the size again.
bool PanelContentHost::readGeometry() {
    geometryStale_ = false;
    const Size size = targetFrame().value_or(Rect::zero()).size;
    const auto nothing = [&] {
        surface_.reset();
        forgetHanded();
        dirty_.clear();
        changed_ = false;
        return false;
    };
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width <= 0 || size.height <= 0)
        return nothing();
    double scale = fixedScale_ ? *fixedScale_ : targetScale();
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    if (surface_ && surface_->size() == size && surface_->scale() == scale) return true;
    // Rounded up so that a partly covered pixel still exists: 100.5 points at scale 1.5 make
    // 150.75, so 151 pixels.
    const double width = std::ceil(size.width * scale);
    const double height = std::ceil(size.height * scale);
    // The sides are compared as doubles first; the casts to integers run only once both are known
    // to be within maxSide.
    const bool fits = width <= static_cast<double>(PanelContentLimits::maxSide) &&
                      height <= static_cast<double>(PanelContentLimits::maxSide) &&
                      PanelContentLimits::fits(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height));
    if (!fits) {
        // Capped before the cast, because converting a double beyond the integer's range is
        // undefined.
        noteStatus(PanelContentStatus::overLimit,
                   "views: panel content of " + std::to_string(static_cast<std::int64_t>(std::min(width, 1e15))) + "x" +
                       std::to_string(static_cast<std::int64_t>(std::min(height, 1e15))) +
                       " px is over the limit of 16384 px a side and 33554432 px in all");
        return nothing();
    }
    // A surface of this size and scale a closed panel left, else a new one.
    surface_ = commits_.reuse(size, scale);
    if (!surface_) surface_ = std::make_unique<ViewSurface>(size, scale);
    // Cairo draws onto a surface it knows to be clear by another path, whose
    // translucent edges round a unit apart from the same drawing over a
    // cleared region: told it may hold anything, the first drawing rounds as
    // every later one, and a redraw of the same picture changes no pixel.
    surface_->flush();
    cairo_surface_mark_dirty(surface_->cairo());
    // The new surface has nothing in common with the picture handed before, so the next hand must
    // be whole. The frame period is worked out afresh as well.
    forgetHanded();
    dirty_.assign(1, Rect{0, 0, wholePanel, wholePanel});
    framePeriod_.reset();
    return true;
}

// Gives rectangles that do not overlap, at most maxPatches of them, covering all damage on the
// surface. The result is empty when the damage lies outside it.
std::vector<PanelContentHost::PixelRect> PanelContentHost::dirtyPixels() const {
    const PixelRect all{0, 0, surface_->pixelWidth(), surface_->pixelHeight()};
    std::vector<PixelRect> rects;
    for (const Rect& r : dirty_) {
        if (std::isinf(r.size.width)) return {all};
        if (const PixelRect p = surface_->pixelsOf(r); !p.empty()) rects.push_back(p);
    }
    const auto unite = [](const PixelRect& a, const PixelRect& b) {
        return PixelRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    };
    if (rects.size() > mostContentRects) {
        PixelRect bounds = rects.front();
        for (const auto& r : rects) bounds = unite(bounds, r);
        return {bounds};
    }
    // Overlapping rectangles become one, until none overlap.
    const auto mergeOverlaps = [&] {
        for (bool merged = true; merged;) {
            // The scan starts over after each merge, since the union may reach a rectangle already
            // passed. Leaving the inner loop at once also matters because the erase invalidates a
            // and b.
            merged = false;
            for (std::size_t i = 0; i < rects.size() && !merged; ++i)
                for (std::size_t j = i + 1; j < rects.size(); ++j) {
                    const PixelRect& a = rects[i];
                    const PixelRect& b = rects[j];
                    // The far edges are exclusive: 0 to 10 and 10 to 20 touch but stay apart.
                    if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) {
                        rects[i] = unite(a, b);
                        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                        merged = true;
                        break;
                    }
                }
        }
    };
    mergeOverlaps();
    // Too many: the closest two become one, again and again.
    while (rects.size() > maxPatches) {
        std::size_t bestI = 0, bestJ = 1;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                // The gap along each axis, 0 where the two share a stretch. For x ranges 0 to 10
                // and 14 to 20 it is 14 - 10 = 4; with a vertical gap of 3 the squared distance is
                // 25. Comparing squares spares the root.
                const double dx = std::max(0, std::max(rects[i].x0, rects[j].x0) - std::min(rects[i].x1, rects[j].x1));
                const double dy = std::max(0, std::max(rects[i].y0, rects[j].y0) - std::min(rects[i].y1, rects[j].y1));
                if (dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    bestI = i;
                    bestJ = j;
                }
            }
        rects[bestI] = unite(rects[bestI], rects[bestJ]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
        // The union may now overlap others. Each round removes at least one rectangle, so the loop
        // ends.
        mergeOverlaps();
    }
    return rects;
}

void PanelContentHost::render(const std::vector<PixelRect>& region) { surface_->redraw(region, draw_); }

// Shrinks a redrawn rectangle to the bounds of the pixels that differ from the handed picture.
// Something must have been handed at this surface's size, which is why commit() checks
// handedNothing() first.
PanelContentHost::PixelRect PanelContentHost::changedWithin(const PixelRect& rect) const {
    const auto width = static_cast<std::size_t>(surface_->pixelWidth());
    // Starts inside out, so the first differing row sets all four edges through min and max. If no
    // row differs it stays that way and commit() drops it as empty.
    PixelRect changed{rect.x1, rect.y1, rect.x0, rect.y0};
    const auto span = static_cast<std::size_t>(rect.x1 - rect.x0);
    for (int y = rect.y0; y < rect.y1; ++y) {
        const std::uint32_t* now = surface_->row(y) + rect.x0;
        const std::uint32_t* before = handedPixels() + static_cast<std::size_t>(y) * width + rect.x0;
        if (std::memcmp(now, before, span * 4) == 0) continue;
        // Neither scan needs a bound, as memcmp has just found a difference in the row. In a
        // rectangle starting at x 10, first 2 and last 30 give the range 12 to 41, the end being
        // exclusive.
        std::size_t first = 0;
        while (now[first] == before[first]) ++first;
        std::size_t last = span - 1;
        while (now[last] == before[last]) --last;
        changed.x0 = std::min(changed.x0, rect.x0 + static_cast<int>(first));
        changed.x1 = std::max(changed.x1, rect.x0 + static_cast<int>(last) + 1);
        changed.y0 = std::min(changed.y0, y);
        changed.y1 = std::max(changed.y1, y + 1);
    }
    return changed;
}

PanelContentPatch PanelContentHost::patchOf(const PixelRect& rect) const {
    // A whole hand shares the surface's bytes; the surface copies them before it draws again.
    if (rect == PixelRect{0, 0, surface_->pixelWidth(), surface_->pixelHeight()})
        return {0, 0, rect.x1, rect.y1, surface_->sharePixels()};
    // A part is copied with its rows packed together, without the rest of the surface's width: 30
    // by 2 pixels take 240 bytes.
    const auto span = static_cast<std::size_t>(rect.x1 - rect.x0);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(span * static_cast<std::size_t>(rect.y1 - rect.y0) * 4);
    for (int y = rect.y0; y < rect.y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(surface_->row(y) + rect.x0);
        bytes.insert(bytes.end(), row, row + span * 4);
    }
    return {rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0,
            std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))};
}

// Remembers what the panel now shows, for changedWithin(). The picture is held either as the
// shared bytes of a whole hand or as a private copy in handed_. Call it only after a hand was
// accepted, while the surface still holds the pixels that were sent.
void PanelContentHost::keepHanded(const std::vector<PixelRect>& rects, const PanelContent& content) {
    const auto width = static_cast<std::size_t>(surface_->pixelWidth());
    if (handedNothing()) {
        // A whole hand is one patch of the whole surface.
        handedWhole_ = content.patches.front().bytes;
        return;
    }
    if (handedWhole_) {
        // The shared bytes are const, so before the first update they are copied into handed_, and
        // released only after that.
        const std::uint32_t* words = handedPixels();
        handed_.assign(words, words + width * static_cast<std::size_t>(surface_->pixelHeight()));
        handedWhole_.reset();
    }
    for (const PixelRect& r : rects)
        for (int y = r.y0; y < r.y1; ++y)
            std::memcpy(handed_.data() + static_cast<std::size_t>(y) * width + r.x0, surface_->row(y) + r.x0,
                        static_cast<std::size_t>(r.x1 - r.x0) * 4);
}

void PanelContentHost::noteStatus(PanelContentStatus status, const std::string& line) {
    // The set lets each status through once per host, so a refusal repeated at every commit fills
    // no log.
    if (logged_.insert(status).second) logger_.log(LogLevel::warn, line);
}

void PanelContentHost::commit() {
    if (dirty_.empty() && !changed_ && !geometryStale_) return;
    // Without a surface (none yet, or the last size was refused) the size is read again.
    if ((geometryStale_ || !surface_) && !readGeometry()) return;
    // A move that changed neither size nor scale ends here.
    if (dirty_.empty() && !changed_) return;
    MainQueue& queue = commits_.host().mainQueue();
    if (minimumInterval_ > 0 && lastHandOff_ && queue.now() < *lastHandOff_ + minimumInterval_) {
        // The damage waits for the interval's end, then goes in one hand-off.
        if (!intervalTimer_ || intervalTimer_.isCancelled() || intervalTimer_.deadline() <= queue.now()) {
            std::weak_ptr<PanelContentHost*> weak = self_;
            intervalTimer_ = queue.after(*lastHandOff_ + minimumInterval_ - queue.now(), [weak] {
                if (auto self = weak.lock()) (*self)->schedule();
            });
        }
        return;
    }
    // The damage function is asked before every draw, so that it always
    // compares with what was drawn last.
    const bool wholePending = !dirty_.empty() && std::isinf(dirty_.front().size.width);
    if (damage_) {
        const auto damage = damage_();
        // The answer counts only after invalidateChanged() and when no whole redraw is pending. No
        // answer means everything; an empty list adds nothing.
        if (changed_ && !wholePending) {
            if (!damage) dirty_.assign(1, Rect{0, 0, wholePanel, wholePanel});
            else dirty_.insert(dirty_.end(), damage->begin(), damage->end());
        }
    } else if (changed_) {
        dirty_.assign(1, Rect{0, 0, wholePanel, wholePanel});
    }
    // Both records are emptied before drawing, so an invalidation made while drawing is kept for
    // another commit.
    changed_ = false;
    const std::vector<PixelRect> region = dirtyPixels();
    dirty_.clear();
    if (region.empty()) {
        // Nothing shows differently, but an animation may still be waiting for its start.
        afterCommit();
        return;
    }
    render(region);

    const PixelRect all{0, 0, surface_->pixelWidth(), surface_->pixelHeight()};
    std::vector<PixelRect> changed;
    // With no earlier picture to patch, the whole surface goes, whatever region was redrawn.
    if (handedNothing()) {
        changed.push_back(all);
    } else {
        for (const PixelRect& r : region)
            if (const PixelRect c = changedWithin(r); !c.empty()) changed.push_back(c);
    }
    if (!changed.empty()) {
        PanelContent content{++generation_, all.x1, all.y1, surface_->scale(), {}};
        content.patches.reserve(changed.size());
        for (const PixelRect& r : changed) content.patches.push_back(patchOf(r));
        const PanelContentStatus status = hand(content);
        // Set whatever the status, so a refused hand also starts the minimum interval.
        lastHandOff_ = queue.now();
        switch (status) {
            case PanelContentStatus::accepted:
                accepted_ = generation_;
                keepHanded(changed, content);
                break;
            case PanelContentStatus::gone:
            case PanelContentStatus::unavailable: break;
            case PanelContentStatus::overLimit:
            case PanelContentStatus::badContent:
                noteStatus(status, "views: panel content refused: " + std::string(toString(status)));
                // What the panel keeps is unknown here: the next hand is whole.
                forgetHanded();
                break;
        }
    }
    afterCommit();
}

void PanelContentHost::afterCommit() {
    if (nextTick_)
        if (const auto tick = nextTick_(); tick && std::isfinite(*tick) && *tick > commits_.host().mainQueue().now()) {
            const double now = commits_.host().mainQueue().now();
            // A timer due no later than the tick stays, since its redraw asks for the tick again.
            // At time 8 with a tick at 10, a timer for 9 is kept and one for 12 is replaced.
            const bool pending = tickTimer_ && !tickTimer_.isCancelled() && tickTimer_.deadline() > now &&
                                 tickTimer_.deadline() <= *tick;
            if (!pending) {
                tickTimer_.cancel();
                std::weak_ptr<PanelContentHost*> weak = self_;
                // Only a redraw: a simulated Mac's idle wait need not wait for it.
                tickTimer_ = commits_.host().mainQueue().afterForLooks(*tick - now, [weak] {
                    if (auto self = weak.lock()) {
                        if ((*self)->damage_) (*self)->invalidateChanged();
                        else (*self)->invalidate();
                    }
                });
            }
        }
    // Asked after each commit that gets this far, so an animation goes on frame by frame and stops
    // once this answers false.
    if (!animating_ || !animating_()) return;
    // At most one frame timer is pending, however many commits fall within a frame.
    if (frameTimer_ && !frameTimer_.isCancelled() && frameTimer_.deadline() > commits_.host().mainQueue().now()) return;
    if (!framePeriod_) {
        Host& host = commits_.host();
        // Kept until readGeometry() takes another surface; 120 frames per second give about 8.3
        // ms.
        framePeriod_ = 1 / contentHostFramesPerSecond(host.workspace().screens(), targetFrame().value_or(Rect::zero()));
    }
    std::weak_ptr<PanelContentHost*> weak = self_;
    frameTimer_ = commits_.host().mainQueue().after(*framePeriod_, [weak] {
        if (auto self = weak.lock()) {
            if ((*self)->damage_) (*self)->invalidateChanged();
            else (*self)->invalidate();
        }
    });
}

}  // namespace kestrune
