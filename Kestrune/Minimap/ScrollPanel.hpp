#pragma once

// A floating panel that takes key status only when allowed (`allowKey`) and
// hands the scroll-wheel events reaching it to `onScrollWheel`, and nowhere
// else. The minimap's panels and the desktop preview card are ones. The
// window goes with the object. Main thread.

#include "Kestrune/Views/PanelScrollEvent.hpp"
#include "Platform/Panels/Panels.hpp"

#include <functional>
#include <memory>

namespace kestrune {

class ScrollPanel {
public:
    /// -initWithContentRect:styleMask:backing:defer: with `onScrollWheel`
    /// absent and `allowKey` false.
    ScrollPanel(Panels& panels, const PanelOptions& options);
    ~ScrollPanel();
    ScrollPanel(const ScrollPanel&) = delete;
    ScrollPanel& operator=(const ScrollPanel&) = delete;

    std::function<void(const PanelScrollEvent&)> onScrollWheel;
    /// The panel's other pointer events (its content view's), with their answer.
    std::function<bool(const PanelEvent&)> onEvent;

    bool allowKey() const { return allowKey_; }
    /// The panel may become the key window (-canBecomeKeyWindow answers it).
    void setAllowKey(bool allow);
    bool canBecomeKeyWindow() const { return allowKey_; }
    /// -scrollWheel:: to `onScrollWheel` when set; the event goes no further either way.
    void scrollWheel(const PanelScrollEvent& event);

    PanelId id() const { return panel_; }
    Panels& panels() const { return panels_; }
    WindowNumber windowNumber() { return panels_.windowNumber(panel_); }
    /// Bottom-left.
    Rect frame() { return panels_.frame(panel_); }
    void setFrame(const Rect& frame, bool display) { panels_.setFrame(panel_, frame, display); }
    void setAlphaValue(double alpha) { panels_.setAlpha(panel_, alpha); }
    /// The presented opacity, where an animation stands now.
    double alphaValue() { return panels_.alpha(panel_); }
    /// The animator's opacity to `to` over `seconds`; `done` once it is over.
    void animateAlpha(double to, double seconds, std::function<void()> done = {}) {
        panels_.animateAlpha(panel_, to, seconds, std::move(done));
    }
    /// NSWindow.animationBehavior's raw value, as last set (0, the default).
    std::int64_t animationBehavior() const { return animationBehavior_; }
    void setAnimationBehavior(std::int64_t behavior) {
        animationBehavior_ = behavior;
        panels_.set(panel_, PanelAttribute::animationBehavior(behavior));
    }
    void orderFrontRegardless() { panels_.orderFrontRegardless(panel_); }
    void orderOut() { panels_.orderOut(panel_); }
    bool isVisible() { return panels_.isVisible(panel_); }
    void makeKey() { panels_.makeKey(panel_); }
    bool isKey() { return panels_.isKey(panel_); }
    /// Gives key status up: the panel can no longer become key (the platform
    /// layer has no resign call of its own, so the next key window takes it).
    void resignKey() { panels_.setCanBecomeKey(panel_, false); }

private:
    /// A panel event: scrolls to scrollWheel, the others to onEvent.
    bool dispatch(const PanelEvent& event);

    Panels& panels_;
    PanelId panel_ = 0;
    bool allowKey_ = false;
    std::int64_t animationBehavior_ = 0;
    /// What the panel's event handler holds weakly: an event on its way finds no panel once it is gone.
    std::shared_ptr<ScrollPanel*> self_ = std::make_shared<ScrollPanel*>(this);
};

}  // namespace kestrune
