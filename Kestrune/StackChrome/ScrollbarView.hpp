#pragma once

// The content of a stack's scrollbar panel: a groove with a thumb at the
// stack's right edge, resting narrow at alpha 0.65 and coming to full opacity
// when woken. It reaches the controller only through its two closures.
// Drawing, pointer input and the animated fade come with the scrollbar's
// look; here are what placement and the developer hooks write, the wake at
// its least (full opacity at once) and the hook line's entry. Main thread.

#include "Kestrune/StackChrome/StackBackdropItem.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class StackChromePanel;

struct ScrollbarView {
    /// The thumb drag under way.
    struct Drag {
        double startOffset = 0;
        double startMouseY = 0;
        double thumbLength = 0;
        friend bool operator==(const Drag&, const Drag&) = default;
    };

    /// The alpha it rests at, and the one it is woken to.
    static constexpr double restingAlpha = 0.65;
    static constexpr double awakeAlpha = 1.0;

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
    /// Times it was marked for redrawing or drawn at once.
    std::int64_t redisplays = 0;

    /// Wide while hovered, dragged, forced or announced at uptime `now`.
    bool isWide(double now) const;
    /// Its window's alpha; 0 without a window.
    double alpha() const;
    void setAlpha(double value);
    void setNeedsDisplay() { ++redisplays; }
    /// Full opacity at once and drawn (the developer hooks' showing).
    void showNow();
    /// The fade check of a wake whose token was `seenActivity`: nothing when a
    /// later wake happened; else redrawn and, unless hovered, dragged or
    /// forced, back at its resting alpha.
    void fadeIfIdle(std::int64_t seenActivity);
    /// Brings it to full opacity at once; nothing while frozen.
    void wake(bool announce, bool instant);
    /// "<id>(slot=<8|12>pt alpha=<a>)" for the hook line.
    std::string hookDescription(const std::string& id, double now) const;
};

}  // namespace kestrune
