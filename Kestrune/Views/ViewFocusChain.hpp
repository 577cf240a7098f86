#pragma once

// A window's keyboard focus: which of its focusable controls (a text
// field, a recorder) is the first responder, and where its key events go.
// A key goes first to the focused control, then, when that did not take
// it, Return (or keypad Enter) to the default button and Escape (or a
// cancel operation, Command-period) to the cancel button, the order the
// snooze picker keeps for its one field. Flag bits other than Shift,
// Control, Option, Command, Function and Caps Lock are dropped, the key kept.
//
// Focus moves by the program (`focus`, also on the next main-queue turn),
// by the owner's focus binding as a build shows it, by a control's own
// deferred request (`requestFocus`: one that asks for it as it comes into
// the window or is enabled again gets it on a later turn), and by clicks: a click
// on a focusable control focuses it, a click on another control takes the
// focus away (the control that had it hears it lost). One per window; main thread.
//
// A control that asks for it shows the platform's focus ring while it is
// the first responder of the key window: a 3-point outline of the accent at
// half opacity around its bounds, added to the window's tree as it is built
// (`addFocusRing`). Assistive software reads a control as focused while it
// is its window's first responder; a chain of no window focuses nothing for it.

#include "Kestrune/Views/ViewHost.hpp"
#include "Platform/Panels/PanelEvent.hpp"
#include "Platform/Queue/MainQueue.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ViewFocusChain {
public:
    /// The flags a key keeps on its way to the controls.
    static constexpr std::uint64_t keptFlags = modifierFlag::shift | modifierFlag::control | modifierFlag::option |
                                               modifierFlag::command | modifierFlag::function | modifierFlag::capsLock;

    ViewFocusChain(ViewHost& view, MainQueue* queue = nullptr);

    /// The focused control's id; none when nothing has focus.
    const std::optional<std::string>& focused() const { return focused_; }
    /// Gives focus to the focusable control of this id (none: takes it
    /// away), telling the control that lost it and the one that gained it;
    /// false when no enabled focusable control has the id.
    bool focus(const std::optional<std::string>& id);
    /// The same on the next main-queue turn (a control built this turn is
    /// in the tree by then).
    void focusLater(std::optional<std::string> id);
    /// A control's own request: when it is in the tree, enabled, and the
    /// chain is a window's with a main queue, one task on a later turn,
    /// holding the chain weakly, that focuses it only if by then it still is
    /// (a control removed or disabled meanwhile does not take the focus);
    /// otherwise nothing.
    void requestFocus(const std::string& id);
    /// After each rebuild: a control the owner's binding now shows focused
    /// takes the focus; a focused control that left the tree or was disabled
    /// loses it; a control that asks for the focus and was not in the tree,
    /// or not enabled, at the last one makes its request.
    void follow();
    /// A key event of the window; true when a control or button took it.
    bool handleKey(const PanelEvent& event);
    /// A press at a point of the tree, before the tree hears it.
    void pressed(Point location);

    /// The chain of a window (ViewWindowHost), and whether the window is key.
    void attachToWindow() { inWindow_ = true; }
    void setWindowKey(bool key) { windowKey_ = key; }
    /// NSView.isAccessibilityFocused: the control is its window's first
    /// responder; false for a chain of no window.
    bool isAccessibilityFocused(const std::string& id) const { return inWindow_ && focused_ == id; }
    /// Adds the focus ring, in `colour`, to the focused control of a tree
    /// just built, when its window is key and the control asks for one.
    void addFocusRing(ViewNode& root, ViewColor colour);
    /// The ring the last build added is not where focus and key status put it now.
    bool ringMoved() const { return ringTarget() != ringDrawn_; }
    /// Told after the focus moved, so the window can move the ring.
    std::function<void()> onFocusMoved;
    /// The id of the node a ring is added to: its control's id and this.
    static std::string focusRingID(const std::string& id) { return id + ".focusRing"; }

private:
    /// The control the ring belongs on now; none without one.
    std::optional<std::string> ringTarget() const;
    void tellFocusMoved();
    /// What `follow` does, without telling that the focus moved.
    void followBuild();
    /// The focusable node of this id, enabled and shown; nullptr for none.
    const PlacedNode* focusableNode(const std::string& id) const;
    /// Runs the tap of the first enabled button with the role; false without one.
    bool pressButton(ViewKeyRole role);

    ViewHost& view_;
    MainQueue* queue_;
    std::optional<std::string> focused_;
    bool inWindow_ = false;
    bool windowKey_ = false;
    /// The control the last build drew the ring around.
    std::optional<std::string> ringDrawn_;
    /// The controls that ask for the focus, live at the last follow, sorted.
    std::vector<std::string> asking_;
    std::shared_ptr<ViewFocusChain*> self_ = std::make_shared<ViewFocusChain*>(this);
};

}  // namespace kestrune
