#pragma once

// The content of a stack's scrollbar panel: a groove with a thumb at the
// stack's right edge, resting narrow at alpha 0.65, wide while hovered,
// dragged, forced or announced, and at full opacity after every wake until
// its fade. Dragging the thumb, pressing the groove and turning the wheel
// become scroll requests through its two closures, its only way to the
// controller. One view fills its panel, so the panel's mouse, scroll and
// tracking events come straight here. Main thread.

#include "Kestrune/StackChrome/StackBackdropItem.hpp"
#include "Kestrune/Views/PanelScrollEvent.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class MainQueue;
class ProcessInfo;
class StackChromePanel;

struct ScrollbarView : std::enable_shared_from_this<ScrollbarView> {
    /// The thumb drag under way.
    struct Drag {
        double startOffset = 0;
        double startMouseY = 0;
        double thumbLength = 0;
        friend bool operator==(const Drag&, const Drag&) = default;
    };

    /// A mouse event of its panel: the location in the window (bottom-left,
    /// as AppKit gives it) and, when the event came with its window-server
    /// event, that event's global location (top-left).
    struct MouseEvent {
        Point locationInWindow;
        std::optional<Point> global;
        friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
    };

    /// The alpha it rests at, and the one it is woken to.
    static constexpr double restingAlpha = 0.65;
    static constexpr double awakeAlpha = 1.0;
    static constexpr double wakeSeconds = 0.1;
    static constexpr double fadeDelay = 0.3;
    static constexpr double fadeSeconds = 1.0;
    static constexpr double announceSeconds = 1.2;
    /// A wheel line without precise deltas, in points.
    static constexpr double lineHeight = 16;
    static constexpr double grooveRadius = 2;
    static constexpr double darkGrooveAlpha = 0.18;
    static constexpr double lightGrooveAlpha = 0.24;
    static constexpr double thumbAlpha = 0.55;
    /// acceptsFirstMouse: the first click on the inactive program already acts.
    static constexpr bool acceptsFirstMouse = true;

    /// An absolute scroll offset of the stack is asked for.
    std::function<void(double)> onScrollTo;
    /// A relative scroll of the stack is asked for.
    std::function<void(double)> onScrollBy;
    /// The frame of its scrollbar panel (global, top-left).
    Rect panel;
    /// The stack as last laid out.
    std::optional<StackBackdropItem> item;
    std::optional<Drag> drag;
    bool hovering = false;
    /// System uptime until which an announcement keeps it wide.
    double announcedUntil = 0;
    /// Bumped by every wake; a fade goes ahead only while it is unchanged.
    std::int64_t activity = 0;
    /// Drawn and held as if dragged (development hook).
    bool forcedDrag = false;
    /// Wakes and fades do nothing (the zoom overview took it over).
    bool frozen = false;
    /// Its panel; alpha changes are skipped without one.
    std::weak_ptr<StackChromePanel> window;
    /// The fade checks' queue and the uptime; without them no fade is scheduled.
    MainQueue* mainQueue = nullptr;
    ProcessInfo* processInfo = nullptr;
    /// Times it was marked for redrawing or drawn at once.
    std::int64_t redisplays = 0;

    /// Wide while hovered, dragged, forced or announced at uptime `now`.
    bool isWide(double now) const;
    double uptime() const;
    /// Its window's presented alpha; 0 without a window.
    double alpha() const;
    void setAlpha(double value);
    void animateAlpha(double to, double seconds);
    /// Redrawn at the next turn of the main queue.
    void setNeedsDisplay();
    /// Redrawn now.
    void display();
    /// The appearance or its window changed: redrawn.
    void viewDidChangeEffectiveAppearance() { setNeedsDisplay(); }

    /// The tree at its panel's size in an appearance at uptime `now`; empty
    /// without item or track.
    ViewNode body(bool dark, double now) const;

    // --- Input. Without an item, track, thumb or underlying event, nothing.
    void mouseDown(const MouseEvent& event);
    void mouseDragged(const MouseEvent& event);
    void mouseUp(const MouseEvent& event);
    void scrollWheel(const PanelScrollEvent& event);
    void mouseEntered();
    void mouseExited();

    /// Full opacity, then a fade back to rest unless something holds it.
    void wake(bool announce, bool instant);
    /// The fade check of the wake whose token was `token`.
    void fadeIfIdle(std::int64_t token);
    /// The zoom overview takes it over: no wake or fade changes it again.
    void freeze();

    // --- Development hooks.
    /// Held and drawn as if dragged, or released again.
    void forceDrag(bool on);
    /// Shown wide for the announcement's time.
    void announce();
    /// "<id>(slot=<8|12>pt alpha=<a>)" for the hook line.
    std::string hookDescription(const std::string& id, double now) const;

private:
    /// The fade check after `delay`, holding the view weakly.
    void scheduleFade(std::int64_t token, double delay);
    /// Where a press or drag stands in global y: the location in the view
    /// (flipped) plus the panel's top.
    double pressHeight(const MouseEvent& event) const;
    void dragTo(const MouseEvent& event);
};

}  // namespace kestrune
