#pragma once

// The overlay's content: it dims everything but the selected window, rings
// the selection in the accent colour and draws the jump-label badges, and it
// turns the pointer into screen points for the overview (hover, click, drag,
// scroll). Drawn code with the copy operator, redrawn only where invalidated:
// the old and new selection grown by 7 pt, the old and new badges grown by
// 2 pt. Its rectangles are screen rectangles (top-left); view point +
// `origin` = screen point. Main thread.

#include "KestruneRules/Chords/KeyModifiers.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Geometry/Vector.hpp"
#include "Platform/Panels/PanelEvent.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace kestrune {

class BenchSwitches;
class ZoomBadges;

/// What assistive software reads of one badge.
struct ZoomBadgeElement {
    std::string role = "AXStaticText";
    std::string label;
    std::string identifier;
    /// The window's rectangle in view coordinates.
    Rect frame;
    friend bool operator==(const ZoomBadgeElement&, const ZoomBadgeElement&) = default;
};

class ZoomOverlayView {
public:
    /// A mouse press in progress.
    struct Press {
        Point start;
        Point last;
        bool dragging = false;
        bool pans = false;
        friend bool operator==(const Press&, const Press&) = default;
    };
    struct Badge {
        Rect rect;
        std::string key;
        friend bool operator==(const Badge&, const Badge&) = default;
    };
    static constexpr double dragThreshold = 3;
    static constexpr double selectionMargin = 7;
    static constexpr double badgeMargin = 2;
    static constexpr double dimAlpha = 0.22;
    /// Not 0, so the window under the selection still takes no click-through.
    static constexpr double selectionAlpha = 0.01;
    /// Tracking: in the visible rectangle, active always, mouse moved.
    static constexpr std::uint32_t trackingOptions = 642;

    ZoomOverlayView(Rect frame, std::shared_ptr<ZoomBadges> badges, const BenchSwitches* switches);

    std::function<void(Point, KeyModifiers)> onClick;
    std::function<void(Point)> onHover;
    std::function<bool(Point)> onDragBegan;
    std::function<void(Vector)> onPan;
    /// The screen point of the view's top-left corner.
    Point origin;
    std::map<std::uint32_t, Rect> rects;
    std::optional<Rect> selected;
    std::optional<Press> press;
    std::map<std::uint32_t, std::string> labels;
    std::vector<ZoomBadgeElement> jumpAccessibility;
    std::vector<Badge> badges;

    /// Where invalidated view rectangles go (the panel's content host).
    std::function<void(const Rect&)> setNeedsDisplay;
    /// The application's effective appearance is dark.
    std::function<bool()> darkAppearance;
    /// The system's control accent colour.
    AccentColor accent;
    /// Pixels per point of the badge images.
    std::function<double()> scale;

    Rect frame() const { return frame_; }
    bool isFlipped() const { return true; }
    bool acceptsFirstMouse() const { return true; }
    bool isAccessibilityElement() const { return true; }
    std::string accessibilityRole() const { return "AXGroup"; }
    const std::vector<ZoomBadgeElement>& accessibilityChildren() const { return jumpAccessibility; }

    void setSelected(std::optional<Rect> rect);
    void rebuildBadges();
    std::optional<ZoomBadgeElement> badgeElement(std::uint32_t window) const;
    /// The rectangle of the first badge showing each window's label, by window.
    std::map<std::uint32_t, Rect> badgeFrames() const;

    /// Screen points; `modifiers` are the platform's flags.
    void mouseDown(Point at);
    void mouseDragged(Point at);
    void mouseUp(std::uint64_t modifierFlags);
    void mouseMoved(Point at);
    void scrollWheel(double deltaX, double deltaY, bool precise);
    /// A panel event of a panel `height` points high, bottom-left in its window.
    void handle(const PanelEvent& event, double height);

    /// Draws the dirty rectangle `dirty` (view coordinates).
    void drawRect(cairo_t* cr, const Rect& dirty);
    void drawBadges(cairo_t* cr, const Rect& dirty);

private:
    Rect toView(const Rect& screen) const { return screen.offsetBy(-origin.x, -origin.y); }
    void invalidate(const Rect& view) const {
        if (setNeedsDisplay && !view.isNull()) setNeedsDisplay(view);
    }

    Rect frame_;
    std::shared_ptr<ZoomBadges> badges_;
    const BenchSwitches* switches_;
};

/// NSEvent modifier flags as hot-key modifiers.
KeyModifiers zoomKeyModifiers(std::uint64_t modifierFlags);

}  // namespace kestrune
