#pragma once

// The click-through panel that carries one ring: non-activating, clear, no
// shadow, no animation, floating until its user lowers it, transient and out
// of the window cycle, kept out of the screenshot picker, never key or main.
// Its content view is `ring`, made before the panel; what the ring strokes
// reaches the window server through the panel's content host, which hands
// only the pixels that changed (a move of a same-size ring hands nothing).
// Users set its level, alpha, frame and ordering. Main thread; dropping the
// panel closes its window.

#include "Kestrune/Overlays/BorderView.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

typedef struct _cairo cairo_t;

namespace kestrune {

class PanelContentHost;
class ProcessContext;

class BorderPanel {
public:
    /// The non-activating panel bit alone.
    static constexpr std::uint32_t styleMask = 128;
    /// Buffered.
    static constexpr std::uint32_t backing = 2;
    /// NSWindow.AnimationBehavior none.
    static constexpr std::int64_t animationBehavior = 2;
    static constexpr std::int32_t floatingLevel = 3;
    static constexpr std::int32_t normalLevel = 0;
    /// Transient and ignores-cycle.
    static constexpr std::uint32_t collection = 72;

    explicit BorderPanel(ProcessContext& context);
    ~BorderPanel();
    BorderPanel(const BorderPanel&) = delete;
    BorderPanel& operator=(const BorderPanel&) = delete;

    bool canBecomeKeyWindow() const { return false; }
    bool canBecomeMainWindow() const { return false; }

    /// 0 once the window is gone.
    WindowNumber windowNumber();
    bool isVisible();
    /// Bottom-left.
    Rect frame();
    /// Bottom-left, without immediate redisplay; the ring's bounds follow.
    void setFrame(const Rect& bottomLeft);
    /// The frame last set through setFrame, without asking the window server;
    /// the window server's own after forgetPlacement (a glide moved the panel).
    Rect placedFrame();
    void forgetPlacement() { placed_.reset(); }
    void setLevel(std::int32_t level);
    void setAlphaValue(double alpha);
    void orderFrontRegardless();
    void orderOut();
    /// Directly above that window in the z-order.
    void orderAbove(WindowNumber window);
    /// The window goes; every later call does nothing.
    void close();
    bool isClosed() const { return closed_; }

    /// Kept by the program: nothing in the simulated Mac reads them.
    void disableCursorRects() { cursorRectsEnabled_ = false; }
    void setReleasedWhenClosed(bool released) { releasedWhenClosed_ = released; }
    bool cursorRectsEnabled() const { return cursorRectsEnabled_; }
    bool releasedWhenClosed() const { return releasedWhenClosed_; }

    /// Drawn over the ring, in the panel's points from its top-left corner
    /// (the drag cue's label and handle); `redraw` after it changes.
    std::function<void(cairo_t*)> drawOver;
    void redraw();
    /// Hands what changed to the window server now, not at the commit point.
    void displayNow();

    PanelId id() const { return id_; }
    BorderView& ring() { return *ring_; }
    const PanelContentHost& content() const { return *content_; }

private:
    std::unique_ptr<BorderView> ring_;
    Panels& panels_;
    PanelId id_ = 0;
    std::unique_ptr<PanelContentHost> content_;
    std::optional<Rect> placed_;
    bool closed_ = false;
    bool cursorRectsEnabled_ = true;
    bool releasedWhenClosed_ = true;
};

}  // namespace kestrune
